// The charge of the automaton's memory against what its construction, the
// tables' copy of its states' lists and the packing of its transitions
// allocate: this test's global allocation functions count every block made
// while they run, at what it takes of the allocator (heap_block, at which
// the charge counts it too). Nothing they hold escapes the charge, at its
// most or once the construction has freed what it frees, the copy
// included, and the charge asks not much more than they hold.
// (Every plain form of new and delete is replaced, so that under the
// address sanitizer no block is given back through another family.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "memory_files.h"
#include "rulec/build.h"
#include "rulec/comb.h"
#include "rulec/dfa.h"
#include "rulec/held.h"

namespace {

// Each block has a header before it: its size, and the count it was made
// in (0: none).
struct Header {
    std::size_t size;
    int count;
    char pad[16 - sizeof(std::size_t) - sizeof(int)];
};
static_assert(sizeof(Header) == 16, "blocks stay aligned as malloc aligns them");

// The blocks made in the count running, and given back in it, each at what
// it takes of the allocator.
int count = 0;
long long live = 0, most = 0;

void start_count() {
    static int counts = 0;
    count = ++counts;
    live = most = 0;
}

void* allocate(std::size_t size) {
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (h == nullptr) return nullptr;
    h->size = size;
    h->count = count;
    if (count != 0) most = std::max(most, live += static_cast<long long>(rulec::heap_block(size)));
    return h + 1;
}

void give_back(void* p) {
    if (p == nullptr) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->count != 0 && h->count == count) live -= static_cast<long long>(rulec::heap_block(h->size));
    std::free(h);
}

}  // namespace

void* operator new(std::size_t size) {
    void* p = allocate(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { give_back(p); }
void operator delete[](void* p) noexcept { give_back(p); }
void operator delete(void* p, std::size_t) noexcept { give_back(p); }
void operator delete[](void* p, std::size_t) noexcept { give_back(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give_back(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give_back(p); }

namespace {

std::string rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A rule set of the frame rules and the rows of SC3 given.
rulec::RuleFile rule_set(const std::string& rows, int count) {
    const std::map<std::string, std::string> files = {
        {"r/index",
         "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\nblock b.rules " + std::to_string(count + 3) + "\n"},
        {"r/b.rules",
         "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
         "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
         "condition INITIAL\n  frame  .  catch_all\n"
         "condition SC3\n" +
             rows},
    };
    rulec::RuleFile rf;
    EXPECT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
    return rf;
}

TEST(Charge, HoldsWhatTheAutomatonAllocates) {
    // Words of a Park-Miller generator: a tree of states.
    std::string words;
    unsigned long x = 1;
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        for (int k = 0; k < 12; ++k) w += static_cast<char>('a' + (x = x * 16807 % 2147483647) % 26);
        words += "  ending_complete  " + w + "/{D}  complete\n";
    }
    // States whose rows are of classes no two alike: many sets of classes
    // for the packing to start each from the last row of its own.
    std::string rows;
    std::string bytes = "0123456789!#$%&*+,:;<=>@_~";
    for (int b = 0xa0; b <= 0xff; ++b) bytes += static_cast<char>(b);
    int shapes = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        for (size_t j = i + 1; j < bytes.size(); ++j, ++shapes) {
            const std::string w = {static_cast<char>('a' + shapes % 26), static_cast<char>('a' + shapes / 26 % 26),
                                   static_cast<char>('a' + shapes / 676 % 26)};
            rows += "  ending_complete  " + w + "(\\" + bytes[i] + "|\\" + bytes[j] + "|x|y)  complete\n";
        }
    // States of many pattern states each, to which every letter, a class of
    // its own, leads again: most sets made are of a state made before.
    std::string loops = "  ending_complete  a|b|c|d|e|f  complete\n";
    for (int i = 0; i < 216; ++i)
        loops += std::string("  ending_complete  [a-f]*") + static_cast<char>('a' + i % 6) +
                 static_cast<char>('a' + i / 6 % 6) + static_cast<char>('a' + i / 36) + "  complete\n";
    // States that accept 257 rules each, one past a power of two.
    std::string accepting;
    for (int i = 0; i < 257; ++i) accepting += "  ending_complete  [ab]*a[ab][ab][ab][ab][ab]  complete\n";
    // Classes no two alike: many byte sets, each with its classes.
    std::string classes;
    for (char a = '0'; a <= '9'; ++a)
        for (char b = 'a'; b <= 'z'; ++b)
            for (char c = b + 1; c <= 'z'; ++c) classes += std::string("|[^") + a + b + c + "]";
    classes = "  ending_complete  " + classes.substr(1) + "  complete\n";
    const struct {
        const char* name;
        rulec::RuleFile rf;
    } sets[] = {
        {"a chain of [abd]", rule_set("  ending_complete  a|b|c|d  complete\n  ending_complete  " +
                                          rep("[abd]", 20000) + "q*  complete\n",
                                      2)},
        {"words", rule_set(words, 3000)},
        {"classes", rule_set(classes, 1)},
        {"states that double", rule_set("  ending_complete  [ab]*a" + rep("[ab]", 12) + "  complete\n", 1)},
        {"rows of many sets of classes", rule_set(rows, shapes)},
        {"states made again and again", rule_set(loops, 217)},
        {"states that accept many rules", rule_set(accepting, 257)},
    };
    for (const auto& s : sets) {
        SCOPED_TRACE(s.name);
        // The construction, then the packing on a charge of its own.
        rulec::MemoryCharge charge(~uint64_t{0}), packing(~uint64_t{0});
        rulec::Dfa dfa;
        rulec::Comb comb;
        size_t state = 0;
        start_count();
        const bool built = rulec::build_dfa(s.rf, &dfa, rulec::DfaLimits(), &charge);
        const long long kept = live, built_most = most;
        // The tables' copy, which the automaton's charge holds with it.
        rulec::BuiltTables tables;
        start_count();
        if (built) rulec::lay_out_states(dfa, &tables);
        const long long copied = most;
        start_count();
        const bool packed = built && rulec::pack_comb(dfa, &packing, &comb, &state);
        const long long packed_most = most;
        count = 0;
        ASSERT_TRUE(packed);
        // The few lists of a size fixed whatever the rule file (one for each
        // byte class, and the signatures' map) are not charged.
        const long long fixed = 16 << 10;
        EXPECT_GT(built_most, 1 << 18);
        EXPECT_LE(built_most, static_cast<long long>(charge.peak()) + fixed);
        // The charge of what the automaton keeps covers the tables' copy
        // too: all but the lists of the conditions' starts and first states
        // (an entry for each condition) and the rounding of the copy's
        // three lists to the allocator's blocks.
        EXPECT_LE(kept + copied, static_cast<long long>(charge.held()) + 1024);
        EXPECT_LE(packed_most, static_cast<long long>(packing.peak()) + fixed);
        // At most half as much again: the tables' part of each state,
        // charged with it, and the buckets of the hash tables, at three
        // links an element; what the automaton keeps at most twice, as the
        // tables' copy of each accept list is charged with it.
        EXPECT_LE(2 * charge.peak(), 3 * static_cast<uint64_t>(built_most));
        EXPECT_LE(charge.held(), 2 * static_cast<uint64_t>(kept) + fixed);
        EXPECT_LE(2 * packing.peak(), 3 * static_cast<uint64_t>(packed_most) + fixed);
    }
}

}  // namespace
