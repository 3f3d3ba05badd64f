// What the reader may take, whatever the shape of the rule file: the memory
// that its records hold, charged as the rows come and close to what the
// allocator really gives them; the bytes of all the files it reads; the
// errors it reports; and each file read once.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "memory_files.h"
#include "rulec/build.h"
#include "rulec/limits.h"
#include "rulec/listing.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator, which keeps its own count of what it gave.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The bytes that the allocator has given and not had back.
size_t in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
std::string numbered(const std::string& before, const std::string& after, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += before + std::to_string(i) + after;
    return out;
}

const char* const kFrame =
    "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
    "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n";
const char* const kIndex = "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\nblock b.rules 1000000 partial\n";

struct Shape {
    const char* name;
    std::string index, block;
    // Whether what it holds is still held once the reading is done: a
    // block's pronouns go with the block.
    bool kept = true;
};

// Each shape of row of the format, many times over.
std::vector<Shape> shapes() {
    const int n = 5000;
    const std::string count = std::to_string(n);
    auto family = [&](const char* kind, const std::string& do_line, const std::string& entry) {
        return std::string(kFrame) + "condition INITIAL\nfamily " + kind + " " + count + " w\n  do " + do_line + "\n" +
               repeat("  " + entry + ",\n", n - 1) + "  " + entry + "\n";
    };
    return {
        {"rule rows", kIndex, kFrame + std::string("condition INITIAL\n") + repeat("  blank  a\n", n)},
        {"rows of repeats", kIndex, kFrame + std::string("condition INITIAL\n") + repeat("  blank  a?b?c?d?e?f?g?h?\n", n)},
        {"rows of words", kIndex,
         kFrame + std::string("condition INITIAL\n") + numbered("  immediate  w", "/{D}  word=match return\n", n)},
        {"rows of many steps", kIndex,
         kFrame + std::string("condition SC3\n") +
             repeat("  ending_complete  ab/{D}  " + repeat("aux ", 60) + "complete\n", n / 20)},
        {"rows of long texts", kIndex,
         kFrame + std::string("condition SC3\n") +
             repeat("  ending_complete  ab/{D}  word=\"" + std::string(100, 'x') + "\" complete\n", n)},
        {"entries", kIndex, family("lexicon_word", "trail={D} complete", "a")},
        {"entries with a lemma", kIndex, family("lexicon_word", "trail={D} lemma=match+ complete", "a -> b")},
        {"entries with a trail", kIndex, family("lexicon_word", "trail={D} complete", "a/b")},
        {"families", kIndex,
         kFrame + std::string("condition INITIAL\n") +
             repeat("family lexicon_word 1 w\n  do trail={D} lemma=match+ category=CATEGORY_ADVERB complete\n  a\n\n",
                    n)},
        {"pronouns", kIndex, kFrame + numbered("pronoun p", " category=CATEGORY_ADVERB lemma=\"yo\"\n", n), false},
        {"blocks", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\n" + numbered("block f", " 0 absent\n", n), ""},
        {"conditions", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3-SC" + count + "\n", ""},
    };
}

// What the reader charges is what its records take of the allocator, or
// a little more: never less, whatever the shape of the rows.
TEST(ReadLimits, WhatIsChargedIsWhatIsHeld) {
    for (const Shape& s : shapes()) {
        if (!s.kept) continue;
        SCOPED_TRACE(s.name);
        const std::map<std::string, std::string> files = {{"r/index", s.index}, {"r/b.rules", s.block}};
        rulec::RuleFile rf;
        const size_t before = in_use();
        ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
        const size_t held = in_use() - before;
        EXPECT_GE(rf.held_bytes, held);
        EXPECT_LE(rf.held_bytes, 3 * held);
    }
}

// The line of the last row of a file.
std::string last_line(const std::string& file, const std::string& text) {
    int line = 0, last = 0;
    for (size_t at = 0; at < text.size(); ++line) {
        const size_t end = text.find('\n', at);
        if (end > at) last = line + 1;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return file + ":" + std::to_string(last);
}

// The memory that the records hold, at its limit and one byte below it:
// the row that passes it, the last, is refused at its line, and nothing
// after it is read.
TEST(ReadLimits, WhatIsHeldUpToItsLimit) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const std::string last = s.block.empty() ? last_line("r/index", s.index) : last_line("r/b.rules", s.block);
        const std::map<std::string, std::string> files = {{"r/index", s.index}, {"r/b.rules", s.block}};
        rulec::RuleFile rf;
        ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
        const uint64_t held = rf.held_bytes;
        rulec::ReadLimits limits;
        limits.held_bytes = held;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files), limits));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(rf.held_bytes, held);
        limits.held_bytes = held - 1;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(rulec::read_rule_file("r/index", &rf, memory_loader(files), limits));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  last + ": rule data too large: with the rows before it, the rules hold more than " +
                      std::to_string(held - 1) + " bytes\n");
    }
}

// What --list prints of the rules, at its limit and one byte below it: what
// the reader charges is what the listing's lines take, and the rule whose
// line passes the limit, the last, is refused at its line.
TEST(ReadLimits, WhatIsListedUpToItsLimit) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const std::map<std::string, std::string> files = {{"r/index", s.index}, {"r/b.rules", s.block}};
        rulec::RuleFile rf;
        ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
        if (rf.rules.size() <= 2) continue;  // no rule but those of the frame
        uint64_t listed = 0;
        for (const rulec::Rule& r : rf.rules) listed += rulec::listing_line(r, rf).size() + 1;
        EXPECT_EQ(rf.listing_bytes, listed);
        rulec::ReadLimits limits;
        limits.listing_bytes = listed;
        EXPECT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files), limits));
        limits.listing_bytes = listed - 1;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(rulec::read_rule_file("r/index", &rf, memory_loader(files), limits));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  last_line("r/b.rules", s.block) +
                      ": listing too large: with the rules before it, the lines of --list take more than " +
                      std::to_string(listed - 1) + " bytes\n");
    }
}

// The files read together, at their limit and one byte below it: the file
// that would pass it is refused, naming the limit.
TEST(ReadLimits, TheFilesReadUpToTheirLimit) {
    const std::string index = "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock b.rules 3\n";
    const std::string block = kFrame + std::string("condition INITIAL\n  frame  .  catch_all\n");
    const std::map<std::string, std::string> files = {{"r/index", index}, {"r/b.rules", block}};
    const uint64_t all = index.size() + block.size();
    struct Row {
        uint64_t limit;
        std::string error;
    };
    const Row rows[] = {
        {all, ""},
        {all - 1, "r/b.rules: cannot read the block file: with the files before it, larger than " +
                      std::to_string(all - 1) + " bytes\n"},
        {index.size(), "r/b.rules: cannot read the block file: with the files before it, larger than " +
                           std::to_string(index.size()) + " bytes\n"},
        {index.size() - 1,
         "r/index: cannot read the rule index: larger than " + std::to_string(index.size() - 1) + " bytes\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.limit);
        rulec::ReadLimits limits;
        limits.file_bytes = r.limit;
        rulec::RuleFile rf;
        testing::internal::CaptureStderr();
        EXPECT_EQ(rulec::read_rule_file("r/index", &rf, memory_loader(files), limits), r.error.empty());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.error);
    }
    // A file that would pass the limit stops the reading: no file after it
    // is asked for.
    const std::map<std::string, std::string> two = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock big.rules 0 partial\nblock b.rules 3\n"},
        {"r/big.rules", std::string(1000, '#')},
        {"r/b.rules", block}};
    rulec::ReadLimits limits;
    limits.file_bytes = 1000;
    std::vector<std::string> asked;
    rulec::RuleFile rf;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rulec::read_rule_file("r/index", &rf, memory_loader(two, &asked), limits));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "r/big.rules: cannot read the block file: with the files before it, larger than 1000 bytes\n");
    EXPECT_EQ(asked, (std::vector<std::string>{"r/index", "r/big.rules"}));
}

// The errors, up to their limit: the one past it stops the reading, and
// says so at its line; nothing after it is reported.
TEST(ReadLimits, TheErrorsUpToTheirLimit) {
    const std::string index = "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock b.rules 2 partial\n";
    auto bad_lines = [](int n) { return std::string(kFrame) + repeat("  nokind  a\n", n); };
    auto messages = [](int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += "r/b.rules:" + std::to_string(5 + i) + ": unknown kind or keyword 'nokind'\n";
        return out;
    };
    struct Row {
        int limit, bad;
        std::string error;
    };
    const Row rows[] = {
        {3, 3, messages(3)},
        {3, 4, messages(3) + "r/b.rules:8: too many errors (more than 3): the reading stops here\n"},
        {3, 50, messages(3) + "r/b.rules:8: too many errors (more than 3): the reading stops here\n"},
        {rulec::ReadLimits().errors, 100, messages(100)},
        {rulec::ReadLimits().errors, 101, messages(100) + "r/b.rules:105: too many errors (more than 100): the reading stops here\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.limit) + " " + std::to_string(r.bad));
        const std::map<std::string, std::string> files = {{"r/index", index}, {"r/b.rules", bad_lines(r.bad)}};
        rulec::ReadLimits limits;
        limits.errors = r.limit;
        rulec::RuleFile rf;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(rulec::read_rule_file("r/index", &rf, memory_loader(files), limits));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.error);
    }
}

// A file that cannot be had is an error as any other: the reading stops
// at the one past the limit, with no line to name, and no file after it is
// asked for.
TEST(ReadLimits, FilesThatCannotBeHadCountAsErrors) {
    const std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\n" + numbered("block m", ".rules 0\n", 5)}};
    rulec::ReadLimits limits;
    limits.errors = 3;
    rulec::RuleFile rf;
    std::vector<std::string> asked;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rulec::read_rule_file("r/index", &rf, memory_loader(files, &asked), limits));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "r/m0.rules: cannot open the block file: No such file or directory\n"
              "r/m1.rules: cannot open the block file: No such file or directory\n"
              "r/m2.rules: cannot open the block file: No such file or directory\n"
              "r/m3.rules: too many errors (more than 3): the reading stops here\n");
    EXPECT_EQ(asked, (std::vector<std::string>{"r/index", "r/m0.rules", "r/m1.rules", "r/m2.rules", "r/m3.rules"}));
}

// A family's 'do' line is checked once for all of its entries: a fault of
// its kind, its end or its steps is one message, at the 'do' line, and no
// entry is read; an entry's own lemma that passes the limit of an action's
// steps is refused at its own line.
TEST(ReadLimits, ADoLineIsCheckedOnce) {
    const std::string index = "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\nblock b.rules 1000 partial\n";
    // A lexicon word lays out four steps of its own around the 'do' line's.
    auto family = [](size_t steps, const std::string& entries) {
        return std::string(kFrame) + "condition INITIAL\nfamily lexicon_word 3 w\n  do trail={D}" +
               repeat(" category=CATEGORY_ADVERB", static_cast<int>(steps)) + " complete\n" + entries + "\n";
    };
    const size_t most = rulec::kMaxSteps - 4;
    struct Row {
        const char* what;
        std::string block;
        std::string error;
    };
    const Row rows[] = {
        {"steps at the limit", family(most, "  a, b, c"), ""},
        {"steps past the limit", family(most + 1, "  a, b, c"),
         "r/b.rules:7: an action of 65536 steps does not fit the tables, which hold at most 65535\n"},
        {"a lemma in place of the first at the limit",
         std::string(kFrame) + "condition INITIAL\nfamily lexicon_word 3 w\n  do trail={D} lemma=match+" +
             repeat(" category=CATEGORY_ADVERB", static_cast<int>(most) - 1) + " complete\n  a, b -> x, c -> y\n",
         ""},
        {"a lemma put before the steps at the limit", family(most, "  a, b -> x, c -> y"),
         "r/b.rules:8: an action of 65536 steps does not fit the tables, which hold at most 65535\n"
         "r/b.rules:8: an action of 65536 steps does not fit the tables, which hold at most 65535\n"},
        {"a kind out of its condition",
         std::string(kFrame) + "condition SC3\nfamily lexicon_word 3 w\n  do trail={D} complete\n  a, b, c\n",
         "r/b.rules:7: a lexicon_word rule belongs to INITIAL, not SC3\n"},
        {"a step that the kind takes not",
         std::string(kFrame) + "condition INITIAL\nfamily lexicon_word 3 w\n  do unput=\"x\" complete\n  a, b, c\n",
         "r/b.rules:7: only a contraction rule puts text back\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::map<std::string, std::string> files = {{"r/index", index}, {"r/b.rules", r.block}};
        rulec::RuleFile rf;
        testing::internal::CaptureStderr();
        EXPECT_EQ(rulec::read_rule_file("r/index", &rf, memory_loader(files)), r.error.empty());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.error);
    }
}

// Each file is read once: a block named twice is refused at its line,
// naming the first, and on disk so is a block that is the file of another
// under another name, or the index itself.
TEST(ReadLimits, EachFileIsReadOnce) {
    char dir[] = "/tmp/rulec-once-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string d = dir;
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(d + "/" + name) << text; };
    const std::string block = kFrame + std::string("condition INITIAL\n  frame  .  catch_all\n");
    write("b.rules", block);
    write("c.rules", block);
    struct Row {
        std::string blocks, error;
    };
    const Row rows[] = {
        {"block b.rules 3\nblock c.rules 3\n", ""},
        {"block b.rules 3\nblock c.rules 3\nblock b.rules 3\n",
         "index:4: block b.rules is named twice (first at line 2)\n"},
        {"block a.rules 0 absent\nblock a.rules 0 absent\n", "index:3: block a.rules is named twice (first at line 2)\n"},
        {"block b.rules 3\nblock ./b.rules 3\n", "index:3: block ./b.rules is the file of the block at line 2 (b.rules)\n"},
        {"block b.rules 3\nblock index 3\n", "index:3: block index is the index itself\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.blocks);
        write("index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\n" + r.blocks);
        rulec::RuleFile rf;
        testing::internal::CaptureStderr();
        EXPECT_EQ(rulec::read_rule_file(d + "/index", &rf), r.error.empty());
        std::string err = testing::internal::GetCapturedStderr();
        for (size_t at; (at = err.find(d + "/")) != std::string::npos;) err.erase(at, d.size() + 1);
        EXPECT_EQ(err, r.error);
    }
    for (const char* f : {"index", "b.rules", "c.rules"}) unlink((d + "/" + f).c_str());
    rmdir(dir);
}

}  // namespace
