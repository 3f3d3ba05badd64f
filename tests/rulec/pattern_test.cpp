// The rule compiler's pattern parser: pattern text to head and trailing
// context as listed, their fixed lengths and the longest trailing context,
// or the error; and the bytes of a class.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "rulec/pattern.h"

namespace {

struct Case {
    const char* text;
    bool multi;         // a multi-word pattern: a blank is a run of separators
    const char* head;   // as listed; nullptr when an error is expected
    const char* trail;  // nullptr: no trailing context
    int head_len, trail_len;  // -1: the length varies
    int trail_max;            // the longest trailing context; -1: it has no longest
    const char* error;
};

const Case kCases[] = {
    // heads alone, shown in lower case
    {"casa", false, "casa", nullptr, 4, 0, 0, nullptr},
    {"CaSa", false, "casa", nullptr, 4, 0, 0, nullptr},
    {"ab?c", false, "ab?c", nullptr, -1, 0, 0, nullptr},
    {"(ab|cd)x", false, "(ab|cd)x", nullptr, 3, 0, 0, nullptr},
    {"(a|bc)", false, "(a|bc)", nullptr, -1, 0, 0, nullptr},
    {"(x)+", false, "(x)+", nullptr, -1, 0, 0, nullptr},
    {".w{B}{W}", false, ".w{B}{W}", nullptr, 4, 0, 0, nullptr},
    {"\\t\\n\\.", false, "\\t\\n.", nullptr, 3, 0, 0, nullptr},
    // a tab or a backslash, written as an escape or as itself, listed as an
    // escape: no listed tab parts the columns, and \t is a tab alone
    {"\"a\tb\"", false, "a\\tb", nullptr, 3, 0, 0, nullptr},
    {"[\t]x", false, "[\\t]x", nullptr, 2, 0, 0, nullptr},
    {"de\tacuerdo", true, "de\\tacuerdo", nullptr, 10, 0, 0, nullptr},
    {"a\\\\t", false, "a\\\\t", nullptr, 3, 0, 0, nullptr},
    {"de acuerdo", true, "de acuerdo", nullptr, -1, 0, 0, nullptr},
    // the trailing context
    {"s/{D}", false, "s", "{D}", 1, 1, 1, nullptr},
    {"/{D}", false, "", "{D}", 0, 1, 1, nullptr},
    {"{W}+/{D}", false, "{W}+", "{D}", -1, 1, 1, nullptr},
    {"ab/c+", false, "ab", "c+", 2, -1, -1, nullptr},
    // a trailing context whose longest match is not its only length, or has
    // no longest
    {"ab/c?d", false, "ab", "c?d", 2, -1, 2, nullptr},
    {"x/(ab|c)", false, "x", "(ab|c)", 1, -1, 2, nullptr},
    {"x/(c|ab)", false, "x", "(c|ab)", 1, -1, 2, nullptr},
    {"x/(ab|cd)", false, "x", "(ab|cd)", 1, 2, 2, nullptr},
    {"x/[abc]d?", false, "x", "[abc]d?", 1, -1, 2, nullptr},
    {"x/{W}?{D}", false, "x", "{W}?{D}", 1, -1, 2, nullptr},
    {"x/\"ab\"c?", false, "x", "abc?", 1, -1, 3, nullptr},
    {"x/\"a b\"", false, "x", "a b", 1, 3, 3, nullptr},
    {"x/c+", false, "x", "c+", 1, -1, -1, nullptr},
    {"x/c*d", false, "x", "c*d", 1, -1, -1, nullptr},
    {"x/(ab|c+)", false, "x", "(ab|c+)", 1, -1, -1, nullptr},
    {"x/(c+)?", false, "x", "(c+)?", 1, -1, -1, nullptr},
    {"x/c()*", false, "x", "c()*", 1, 1, 1, nullptr},
    {"al/ igual", true, "al", " igual", 2, -1, -1, nullptr},
    // a '/' inside a class, a quoted literal or an escape is a byte
    {"[^]/]x", false, "[^]/]x", nullptr, 2, 0, 0, nullptr},
    {"[^]/]x/[]/]", false, "[^]/]x", "[]/]", 2, 1, 1, nullptr},
    {"[]a]/b", false, "[]a]", "b", 1, 1, 1, nullptr},
    {"[a\\]/]/b", false, "[a\\]/]", "b", 1, 1, 1, nullptr},
    {"[\"/]/b", false, "[\"/]", "b", 1, 1, 1, nullptr},
    {"\"a/b\"/c", false, "a/b", "c", 3, 1, 1, nullptr},
    {"\\/x/y", false, "/x", "y", 2, 1, 1, nullptr},
    // errors
    {"[^]", false, nullptr, nullptr, 0, 0, 0, "missing ']' in pattern \"[^]\""},
    {"[]", false, nullptr, nullptr, 0, 0, 0, "missing ']' in pattern \"[]\""},
    {"[abc", false, nullptr, nullptr, 0, 0, 0, "missing ']' in pattern \"[abc\""},
    {"[z-a]", false, nullptr, nullptr, 0, 0, 0, "a range backwards in pattern \"[z-a]\""},
    {"[a\\", false, nullptr, nullptr, 0, 0, 0, "a backslash at the end in pattern \"[a\\\""},
    {"ab\\", false, nullptr, nullptr, 0, 0, 0, "a backslash at the end in pattern \"ab\\\""},
    {"(ab", false, nullptr, nullptr, 0, 0, 0, "missing ')' in pattern \"(ab\""},
    {"ab)", false, nullptr, nullptr, 0, 0, 0, "unexpected ')' in pattern \"ab)\""},
    {"{X}a", false, nullptr, nullptr, 0, 0, 0, "unknown byte set {X} in pattern \"{X}a\""},
    {"{D", false, nullptr, nullptr, 0, 0, 0, "missing '}' in pattern \"{D\""},
    {"\"ab", false, nullptr, nullptr, 0, 0, 0, "missing closing '\"' in pattern \"\"ab\""},
    {"a b", false, nullptr, nullptr, 0, 0, 0, "a blank (write \\  or \" \" for a blank byte) in pattern \"a b\""},
    {"*a", false, nullptr, nullptr, 0, 0, 0, "misplaced '*' in pattern \"*a\""},
    {"a]", false, nullptr, nullptr, 0, 0, 0, "misplaced ']' in pattern \"a]\""},
    {"a/", false, nullptr, nullptr, 0, 0, 0, "an empty trailing context in pattern \"a/\""},
    {"a/b/c", false, nullptr, nullptr, 0, 0, 0, "two trailing contexts in pattern \"a/b/c\""},
    {"[^]/", false, nullptr, nullptr, 0, 0, 0, "missing ']' in pattern \"[^]/\""},
};

TEST(Pattern, TextToHeadTrailAndLengths) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        rulec::Pattern p;
        std::string error;
        bool ok = rulec::parse_pattern(c.text, c.multi, &p, &error);
        if (c.error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(p.head_text, c.head);
        EXPECT_EQ(rulec::fixed_length(p.head), c.head_len);
        EXPECT_EQ(p.has_trail(), c.trail != nullptr);
        if (c.trail) {
            EXPECT_EQ(p.trail_text(), c.trail);
            EXPECT_EQ(rulec::fixed_length(p.trail()), c.trail_len);
            EXPECT_EQ(rulec::max_length(p.trail()), c.trail_max);
        }
        // The measure of the text, taken before any tree is built, is that
        // of the tree.
        rulec::Measure head, trail;
        bool has_trail = false;
        ASSERT_TRUE(rulec::measure_pattern(c.text, c.multi, &head, &trail, &has_trail, &error)) << error;
        EXPECT_EQ(has_trail, p.has_trail());
        const std::pair<const rulec::Measure*, const rulec::Regex*> parts[] = {{&head, &p.head}, {&trail, &p.trail()}};
        for (const auto& [text, tree] : parts) {
            if (text == &trail && !has_trail) continue;
            const rulec::Measure m = rulec::measure(*tree);
            EXPECT_EQ(text->states, m.states);
            EXPECT_EQ(text->shortest, m.shortest);
            EXPECT_EQ(text->longest, m.longest);
            EXPECT_EQ(text->depth, m.depth);
        }
    }
}

std::string rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Alternatives nested n deep, each the first alternative of the next:
// "((a|b)|b)|b" for n = 3.
std::string nested_alternatives(int n) {
    std::string p = "a|b";
    for (int i = 1; i < n; ++i) p = "(" + p + ")|b";
    return p;
}

// The deepest nesting accepted and one more, in each way a pattern nests:
// groups (the parser's recursion, with no operator), repeats (built in a
// loop), alternatives, a quoted literal, the blank of a multi-word pattern
// and a trailing context. The lengths of the accepted ones are measured too,
// each pass over the tree once per level.
TEST(Pattern, NestingLimit) {
    const int n = rulec::kMaxNesting;
    const std::string groups = "groups nested more than " + std::to_string(n) + " deep";
    const std::string operators = "operators nested more than " + std::to_string(n) + " deep";
    struct Row {
        std::string text;
        bool multi;
        std::string error;  // empty: accepted
        int head_len, trail_max;
    };
    const Row rows[] = {
        {rep("(", n) + "a" + rep(")", n), false, "", 1, 0},
        {rep("(", n + 1) + "a" + rep(")", n + 1), false, groups, 0, 0},
        {rep("(", 20000), false, groups, 0, 0},
        {"a" + rep("*", n), false, "", -1, 0},
        {"a" + rep("*", n + 1), false, operators, 0, 0},
        {"a" + rep("*", 300000), false, operators, 0, 0},
        {nested_alternatives(n), false, "", 1, 0},
        {nested_alternatives(n + 1), false, operators, 0, 0},
        {"\"ab\"" + rep("?", n - 1), false, "", -1, 0},
        {"\"ab\"" + rep("?", n), false, operators, 0, 0},
        {"(a b)" + rep("?", n - 2), true, "", -1, 0},
        {"(a b)" + rep("?", n - 1), true, operators, 0, 0},
        {"x/c" + rep("?", n), false, "", 1, 1},
        {"x/c" + rep("?", n + 1), false, operators, 0, 0},
        {"x/" + rep("(", n + 1) + "c" + rep(")", n + 1), false, groups, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.substr(0, 40) + "... (" + std::to_string(r.text.size()) + " bytes)");
        rulec::Pattern p;
        std::string error;
        bool ok = rulec::parse_pattern(r.text, r.multi, &p, &error);
        if (!r.error.empty()) {
            EXPECT_FALSE(ok);
            const std::string part = r.text.substr(r.text.find('/') == std::string::npos ? 0 : 2);
            EXPECT_TRUE(error == r.error + " in pattern \"" + part + "\"") << error.substr(0, 80);
            continue;
        }
        ASSERT_TRUE(ok) << error.substr(0, 80);
        EXPECT_EQ(rulec::fixed_length(p.head), r.head_len);
        if (p.has_trail()) {
            EXPECT_EQ(rulec::max_length(p.trail()), r.trail_max);
        }
    }
}

TEST(Pattern, ClassBytes) {
    struct Row {
        const char* text;
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {"[^]/]", "a^[\n", "]/"},
        {"[]a]", "]aA", "b["},
        {"[a-c]", "abcABC", "d-"},
        {"[a-]", "a-A", "b"},
        {"[]-a]", "]^_`aA", "\\b"},
        {"[a\\]x]", "]xX", "\\"},
        {"[^a-z]", "0 ]", "aZ"},
        {"[\\t\\n]", "\t\n", "tn\\"},
        {"[\"/]", "\"/", "a"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        rulec::Pattern p;
        std::string error;
        ASSERT_TRUE(rulec::parse_pattern(r.text, false, &p, &error)) << error;
        ASSERT_FALSE(p.has_trail());
        const rulec::PatNode& n = p.head.nodes[p.head.root];
        ASSERT_EQ(n.kind, rulec::PatNode::SET);
        for (const char* b = r.in; *b; ++b) EXPECT_TRUE(n.set[static_cast<unsigned char>(*b)]) << "byte " << *b;
        for (const char* b = r.out; *b; ++b) EXPECT_FALSE(n.set[static_cast<unsigned char>(*b)]) << "byte " << *b;
    }
}

// Classes of random ranges and bytes, written from the ranges, against the
// bytes that the ranges hold with each letter in both cases: ranges that
// overlap, nest, end at 0xff or cross the letters, and long classes.
TEST(Pattern, ClassOfRandomRanges) {
    std::mt19937 random(33);
    auto written = [](unsigned char b) {
        if (b == '\t') return std::string("\\t");
        if (b == '\n') return std::string("\\n");
        const std::string plain(1, static_cast<char>(b));
        return b == ']' || b == '\\' || b == '-' || b == '^' ? "\\" + plain : plain;
    };
    for (int round = 0; round < 400; ++round) {
        const bool negate = round % 3 == 0;
        const int members = 1 + static_cast<int>(random() % (round < 300 ? 6 : 3000));
        std::string text = negate ? "[^" : "[";
        rulec::ByteSet want;
        for (int m = 0; m < members; ++m) {
            // Anywhere, or about the letters; a range to the last byte often.
            const unsigned lo = random() % 2 ? 1 + random() % 255 : 'A' - 8 + random() % 64;
            unsigned hi = lo;
            if (random() % 2) hi = std::min(255u, lo + static_cast<unsigned>(random() % 64));
            if (random() % 8 == 0) hi = 255;
            text += written(static_cast<unsigned char>(lo));
            if (hi != lo) text += "-" + written(static_cast<unsigned char>(hi));
            for (unsigned b = lo; b <= hi; ++b) {
                want.set(b);
                if (b >= 'a' && b <= 'z') want.set(b - 'a' + 'A');
                if (b >= 'A' && b <= 'Z') want.set(b - 'A' + 'a');
            }
        }
        text += "]";
        if (negate) want.flip();
        SCOPED_TRACE(text.substr(0, 200));
        rulec::Pattern p;
        std::string error;
        ASSERT_TRUE(rulec::parse_pattern(text, false, &p, &error)) << error;
        const rulec::PatNode& n = p.head.nodes[p.head.root];
        ASSERT_EQ(n.kind, rulec::PatNode::SET);
        EXPECT_EQ(n.set, want);
    }
}

}  // namespace
