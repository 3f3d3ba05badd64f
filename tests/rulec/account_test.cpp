// The account of all of rulec's memory (rulec/account.h), linked here as in
// the program: it holds the address space that the allocator takes for the
// blocks, the holes that freed blocks leave in the heap among it, as the
// heap grows; it refuses the block that would pass its limit, in every form
// of operator new; and every phase of a compile (the reading, the automaton, the check
// that the scanner ends, the packing, the tables, their writing, the
// listing) allocates through it, and gives the refusal back to its caller
// as it was thrown, or makes what it makes unlimited.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <streambuf>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "memory_files.h"
#include "rulec/account.h"
#include "rulec/build.h"
#include "rulec/comb.h"
#include "rulec/cycles.h"
#include "rulec/dfa.h"
#include "rulec/emit.h"
#include "rulec/limits.h"
#include "rulec/listing.h"

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED 1
#endif
#endif

namespace {

// The account's limit for the life of the object, `bytes` past what it
// holds; the old limit again after, the most held meanwhile in *peak.
class Budget {
public:
    explicit Budget(uint64_t bytes, uint64_t* peak = nullptr) : old_(rulec::account_limit()), peak_(peak) {
        rulec::set_account_limit(rulec::account_held() + bytes);
    }
    ~Budget() {
        if (peak_ != nullptr) *peak_ = rulec::account_peak();
        rulec::set_account_limit(old_);
    }
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

private:
    uint64_t old_;
    uint64_t* peak_;
};

#ifndef SANITIZED
// Keeps the compiler from leaving out a block that is made only to be
// counted.
void keep(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

// The address space of the process, from the kernel.
long long address_space() {
    unsigned long long pages = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
    std::fclose(f);
    return static_cast<long long>(pages) * 4096;
}
#endif

TEST(Account, LeavesRoomForWhatItDoesNotCount) {
#ifdef SANITIZED
    GTEST_SKIP() << "a sanitizer's runtime reserves address space of its own";
#else
    // The account's limit, and what the process takes that the account
    // does not count (the program, its libraries and stack, what malloc
    // gave before the first block), stay within the memory promised.
    EXPECT_EQ(rulec::account_limit(), rulec::kMaxAllocatedBytes);
    const long long outside = address_space() - static_cast<long long>(rulec::account_held());
    EXPECT_GT(outside, 0);
    EXPECT_LE(rulec::kMaxAllocatedBytes + static_cast<uint64_t>(outside), uint64_t{rulec::kPromisedMemoryMB} << 20);
#endif
}

TEST(Account, HoldsTheAddressSpaceOfItsBlocks) {
#ifdef SANITIZED
    GTEST_SKIP() << "a sanitizer's allocator maps memory of its own";
#else
    // Whatever the allocator took since the start, the account holds too,
    // and not much more (a size word a block that it counts twice).
    const long long space = address_space();
    const long long held = static_cast<long long>(rulec::account_held());
    auto holds = [&](const char* what, long long blocks) {
        SCOPED_TRACE(what);
        const long long more_space = address_space() - space;
        const long long more_held = static_cast<long long>(rulec::account_held()) - held;
        EXPECT_LE(more_space, more_held + (256 << 10));
        EXPECT_LE(more_held, more_space + 8 * blocks + (256 << 10));
    };
    // A mapping, counted at its pages to the byte.
    {
        const std::unique_ptr<char[]> one(new char[40 << 20]);
        keep(one.get());
        EXPECT_EQ(address_space() - space, static_cast<long long>(rulec::account_held()) - held);
    }
    // Mappings of their own, made by every form.
    std::vector<std::unique_ptr<char[]>> large;
    for (int i = 0; i < 4; ++i) large.emplace_back(new char[16 << 20]);
    void* nothrow = ::operator new(8 << 20, std::nothrow);
    void* aligned = ::operator new(8 << 20, std::align_val_t{4096});
    holds("blocks of mappings", 6);
    // Small blocks of the heap, then holes among them: most freed, every
    // 64th kept, the heap as large as it was.
    std::vector<std::unique_ptr<std::string>> small;
    for (int i = 0; i < 200000; ++i) small.emplace_back(new std::string(300, 'x'));
    holds("small blocks", 400000);
    for (size_t i = 0; i < small.size(); ++i)
        if (i % 64 != 0) small[i].reset();
    holds("holes among small blocks", 400000);
    // A mapping freed raises malloc's threshold of a mapping to its size:
    // a smaller block after it comes from the top of the heap.
    large.pop_back();
    large.emplace_back(new char[8 << 20]);
    holds("a block from the heap's top", 400000);
    ::operator delete(nothrow, std::nothrow);
    ::operator delete(aligned, std::align_val_t{4096});
#endif
}

TEST(Account, RefusesTheBlockThatPassesItsLimit) {
    // Blocks of 32 MiB and more are mappings of their own, whatever
    // malloc's threshold has become.
    constexpr size_t kMiB = 1 << 20;
    const uint64_t held = rulec::account_held();
    {
        const Budget budget(64 * kMiB);
        // The most held since the limit was set: what is held.
        EXPECT_EQ(rulec::account_peak(), rulec::account_held());
        // Each form: the throwing ones with the account's refusal, the
        // others with a null pointer; nothing held for it.
        EXPECT_THROW(static_cast<void>(::operator new(128 * kMiB)), rulec::AccountRefusal);
        EXPECT_THROW(static_cast<void>(::operator new[](128 * kMiB)), rulec::AccountRefusal);
        EXPECT_THROW(static_cast<void>(::operator new(128 * kMiB, std::align_val_t{64})), rulec::AccountRefusal);
        EXPECT_THROW(static_cast<void>(::operator new[](128 * kMiB, std::align_val_t{64})), rulec::AccountRefusal);
        EXPECT_EQ(::operator new(128 * kMiB, std::nothrow), nullptr);
        EXPECT_EQ(::operator new[](128 * kMiB, std::nothrow), nullptr);
        EXPECT_EQ(::operator new(128 * kMiB, std::align_val_t{64}, std::nothrow), nullptr);
        EXPECT_EQ(::operator new[](128 * kMiB, std::align_val_t{64}, std::nothrow), nullptr);
        EXPECT_EQ(rulec::account_held(), held);
        // What fits is made, and counted; at the alignment asked for.
        void* p = ::operator new(40 * kMiB);
        EXPECT_GT(rulec::account_held(), held + 40 * kMiB);
        EXPECT_EQ(rulec::account_peak(), rulec::account_held());
        void* aligned = ::operator new(100, std::align_val_t{4096});
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 4096, 0u);
        ::operator delete(aligned, std::align_val_t{4096});
        ::operator delete(p);
        // The most held stays the most once the blocks are freed.
        void* small = ::operator new(100);
        EXPECT_GT(rulec::account_peak(), held + 40 * kMiB);
        ::operator delete(small);
    }
    {
        // A block of just what is left, whose mapping takes its size words
        // (and its page rounding) more, is made, found past the limit and
        // freed again.
        const Budget budget(40 * kMiB);
        EXPECT_THROW(static_cast<void>(::operator new(40 * kMiB)), rulec::AccountRefusal);
        EXPECT_EQ(rulec::account_held(), held);
        // Small blocks add up to a refusal (the holes of the heap that they
        // fill aside).
        std::vector<std::unique_ptr<char[]>> blocks;
        blocks.reserve(1000000);
        rulec::set_account_limit(rulec::account_held() + (64 << 10));
        bool refused = false;
        try {
            while (blocks.size() < blocks.capacity()) blocks.emplace_back(new char[100]);
        } catch (const rulec::AccountRefusal&) {
            refused = true;
        }
        rulec::set_account_limit(~uint64_t{0});
        EXPECT_TRUE(refused);
        // Held past a limit set below it, not a byte more is given.
        rulec::set_account_limit(held);
        EXPECT_THROW(static_cast<void>(::operator new(1)), rulec::AccountRefusal);
        // Nor is a block asked of the allocator: one larger than the address
        // space, which malloc would refuse itself, is the account's refusal.
        rulec::set_account_limit(held / 2);
        EXPECT_THROW(static_cast<void>(::operator new(uint64_t{1} << 46)), rulec::AccountRefusal);
    }
    void* p = ::operator new(2 * kMiB);
    ::operator delete(p);
}

TEST(Account, CountsTheHeapAsItGrows) {
#ifdef SANITIZED
    GTEST_SKIP() << "a sanitizer's allocator has no heap";
#else
    // Holes in the heap that the blocks after them are too large for: the
    // heap grows past them, and the account refuses it where the heap's
    // extent would pass the limit (by its top at most), holes and all.
    std::vector<std::unique_ptr<char[]>> holes, blocks;
    blocks.reserve(1000);
    for (int i = 0; i < 64; ++i) holes.emplace_back(new char[100 << 10]);
    for (size_t i = 0; i < holes.size(); i += 2) holes[i].reset();
    bool refused = false;
    uint64_t held = 0, limit = 0;
    {
        const Budget budget(8 << 20);
        try {
            while (blocks.size() < 1000) blocks.emplace_back(new char[110 << 10]);
        } catch (const rulec::AccountRefusal&) {
            refused = true;
        }
        held = rulec::account_held();
        limit = rulec::account_limit();
    }
    EXPECT_TRUE(refused);
    EXPECT_LE(held, limit + (256 << 10));
#endif
}

// A digest of what a phase made (FNV-1a over numbers), made with no memory
// of its own.
class Digest {
public:
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) hash_ = (hash_ ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
    }
    template <typename T>
    void add_all(const std::vector<T>& v) {
        add(v.size());
        for (const T& x : v) add(static_cast<uint64_t>(x));
    }
    void add_text(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) add(static_cast<unsigned char>(s[i]));
    }
    bool operator==(const Digest& o) const { return hash_ == o.hash_; }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

// A stream buffer that keeps only the digest of what it takes.
class DigestBuffer : public std::streambuf {
public:
    Digest digest;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) digest.add(static_cast<unsigned char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        digest.add_text(s, static_cast<size_t>(n));
        return n;
    }
};

// A rule set of every kind of part: a family whose 'do' line requires and
// keeps the text, rows with lemmas of their own (the texts of the tables
// some 200,000 bytes), words whose states pack.
std::map<std::string, std::string> rule_files() {
    std::string rules =
        "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
        "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
        "condition INITIAL\n  frame  .  catch_all\n"
        "family lexicon_stem 40 stems\n"
        "  do require(category=CATEGORY_VERB|category=CATEGORY_ADVERB) lemma=match+ -> SC3\n  ";
    for (int i = 0; i < 40; ++i) rules += (i ? ", s" : "s") + std::to_string(i * 7919);
    rules += "\ncondition SC3\n";
    for (int i = 0; i < 200; ++i)
        rules += "  ending_complete  e" + std::to_string(i) + "/{D}  lemma=\"" + std::to_string(i) + std::string(1000, 'a') +
                 "\" category=CATEGORY_ADVERB complete\n";
    return {{"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\nblock b.rules 243\n"},
            {"r/b.rules", rules}};
}

// What the phases make, each from what those before it made.
struct Compile {
    rulec::RuleFile rf;
    rulec::Dfa dfa;
    rulec::Comb comb;
    rulec::BuiltTables built;
};

struct Phase {
    const char* name;
    std::function<Digest(Compile&)> run;
};

const std::map<std::string, std::string>& files() {
    static const std::map<std::string, std::string> f = rule_files();
    return f;
}

const Phase kPhases[] = {
    {"reading",
     [](Compile& c) {
         Digest d;
         d.add(rulec::read_rule_file("r/index", &c.rf, memory_loader(files())));
         for (const rulec::Rule& r : c.rf.rules) d.add(r.line);
         return d;
     }},
    {"the automaton",
     [](Compile& c) {
         Digest d;
         d.add(rulec::build_dfa(c.rf, &c.dfa));
         for (const auto& row : c.dfa.trans)
             for (const auto& tr : row) d.add(tr.first * 0x100000000ull + tr.second);
         for (const auto& a : c.dfa.accept) d.add_all(a);
         return d;
     }},
    {"the ends check",
     [](Compile& c) {
         Digest d;
         d.add(rulec::check_scanner_ends(c.rf, c.dfa));
         return d;
     }},
    {"the packing",
     [](Compile& c) {
         rulec::MemoryCharge charge(~uint64_t{0});
         size_t state = 0;
         Digest d;
         d.add(rulec::pack_comb(c.dfa, &charge, &c.comb, &state));
         d.add_all(c.comb.base);
         d.add_all(c.comb.check);
         d.add_all(c.comb.next);
         return d;
     }},
    {"the tables",
     [](Compile& c) {
         Digest d;
         d.add(rulec::build_tables(c.rf, &c.built));
         d.add_all(c.built.comb_check);
         d.add_all(c.built.accept_rule);
         d.add_text(c.built.strings.data(), c.built.strings.size());
         return d;
     }},
    {"writing",
     [](Compile& c) {
         DigestBuffer buffer;
         std::ostream out(&buffer);
         rulec::emit_tables(c.built, "tables", "r/index", out);
         return buffer.digest;
     }},
    {"listing",
     [](Compile& c) {
         Digest d;
         for (const rulec::Rule& r : c.rf.rules) {
             const std::string line = rulec::listing_line(r, c.rf);
             d.add_text(line.data(), line.size());
         }
         return d;
     }},
};

TEST(Account, RefusesEveryPhaseOfACompile) {
    // What each phase makes with no limit.
    std::vector<Digest> unlimited;
    {
        Compile c;
        for (const Phase& p : kPhases) unlimited.push_back(p.run(c));
    }
    // Each phase under budgets from nothing to more than it takes, after
    // the phases before it: refused, the refusal coming out of it as the
    // account threw it, no block made past the limit; or what it makes is
    // what it makes unlimited.
    const uint64_t budgets[] = {0, 64, 4 << 10, 64 << 10, 1 << 20, 16 << 20, uint64_t{1} << 40};
    for (size_t i = 0; i < std::size(kPhases); ++i) {
        SCOPED_TRACE(kPhases[i].name);
        int refused = 0;
        for (uint64_t budget : budgets) {
            SCOPED_TRACE(budget);
            Compile c;
            for (size_t j = 0; j < i; ++j) kPhases[j].run(c);
            bool done = false;
            Digest made;
            uint64_t limit = 0, peak = 0;
            try {
                const Budget b(budget, &peak);
                limit = rulec::account_limit();
                made = kPhases[i].run(c);
                done = true;
            } catch (const rulec::AccountRefusal&) {
                ++refused;
            }
            EXPECT_LE(peak, limit);
            if (done) {
                EXPECT_EQ(made.value(), unlimited[i].value());
            }
            // Every phase allocates; none needs the last budget.
            if (budget == 0) {
                EXPECT_FALSE(done);
            }
            if (budget == budgets[std::size(budgets) - 1]) {
                EXPECT_TRUE(done);
            }
        }
        EXPECT_GT(refused, 0);
    }
    // The writing holds a few small texts at once, whatever the tables.
    Compile c;
    for (size_t j = 0; j + 2 < std::size(kPhases); ++j) kPhases[j].run(c);
    ASSERT_GT(c.built.strings.size(), 200000u);
    const Budget b(4 << 10);
    EXPECT_EQ(kPhases[5].run(c).value(), unlimited[5].value());
}

TEST(Account, CountsTheBlocksOfAHeapThatCannotGrow) {
#ifdef SANITIZED
    GTEST_SKIP() << "a sanitizer's allocator has no heap";
#else
    // A mapping just past the heap's end (a library or a stack placed
    // there): brk cannot grow the heap, and malloc takes the blocks of its
    // heap from mappings of its own, which the heap's extent does not
    // measure. Blocks of more bytes than the account held before are held
    // still. (Last in this file: malloc's heap stays in pieces after it.)
    const long page = sysconf(_SC_PAGESIZE);
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    void* const at = reinterpret_cast<void*>((end + page - 1) / page * page);
    constexpr size_t kWall = 256 << 20;
    void* wall = mmap(at, kWall, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (wall == MAP_FAILED || wall != at) {
        if (wall != MAP_FAILED) munmap(wall, kWall);
        GTEST_SKIP() << "no mapping can be placed at the heap's end";
    }
    const uint64_t before = rulec::account_held();
    std::vector<std::unique_ptr<char[]>> blocks;
    const size_t count = static_cast<size_t>(before / 1000) + 20000;
    blocks.reserve(count);
    for (size_t i = 0; i < count; ++i) blocks.emplace_back(new char[1000]);
    keep(blocks.back().get());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sbrk(0)), end);
    EXPECT_GE(rulec::account_held(), count * 1000);
    blocks.clear();
    munmap(wall, kWall);
#endif
}

}  // namespace
