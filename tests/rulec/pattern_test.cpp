// The rule compiler's pattern parser: pattern text to head and trailing
// context as listed, their fixed lengths and the longest trailing context,
// or the error; the bytes of a class; and the listed text, which reads back
// as the same pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "memory_files.h"
#include "rulec/listing.h"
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
    // heads alone, shown in lower case, an escape only where the byte
    // alone would be read as more
    {"casa", false, "casa", nullptr, 4, 0, 0, nullptr},
    {"CaSa", false, "casa", nullptr, 4, 0, 0, nullptr},
    {"ab?c", false, "ab?c", nullptr, -1, 0, 0, nullptr},
    {"(ab|cd)x", false, "(ab|cd)x", nullptr, 3, 0, 0, nullptr},
    {"(a|bc)", false, "(a|bc)", nullptr, -1, 0, 0, nullptr},
    {"(x)+", false, "(x)+", nullptr, -1, 0, 0, nullptr},
    {".w{B}{W}", false, ".w{B}{W}", nullptr, 4, 0, 0, nullptr},
    {"\\t\\n\\.", false, "\\t\\n\\.", nullptr, 3, 0, 0, nullptr},
    {"\\T\\a\\-\\'\\|\\ \\/", false, "ta-'\\|\\ \\/", nullptr, 7, 0, 0, nullptr},
    // a tab or a backslash, written as an escape or as itself, listed as an
    // escape: no listed tab parts the columns, and \t is a tab alone
    {"\"a\tb\"", false, "\"a\\tb\"", nullptr, 3, 0, 0, nullptr},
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
    {"x/\"ab\"c?", false, "x", "\"ab\"c?", 1, -1, 3, nullptr},
    {"x/\"a b\"", false, "x", "\"a b\"", 1, 3, 3, nullptr},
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
    {"\"a/b\"/c", false, "\"a/b\"", "c", 3, 1, 1, nullptr},
    {"\\/x/y", false, "\\/x", "y", 2, 1, 1, nullptr},
    // patterns that match differently are listed apart: a quoted literal in
    // its quotes, an escape where the byte alone is more than a byte, and a
    // blank byte of a multi-word pattern apart from its separators
    {"\"a|b\"", false, "\"a|b\"", nullptr, 3, 0, 0, nullptr},
    {"a|b", false, "a|b", nullptr, 1, 0, 0, nullptr},
    {"\"ab\"+", false, "\"ab\"+", nullptr, -1, 0, 0, nullptr},
    {"\"\"*x", false, "\"\"*x", nullptr, 1, 0, 0, nullptr},
    {"\"\\\"\\q\\\\\"", false, "\"\\\"q\\\\\"", nullptr, 3, 0, 0, nullptr},
    {"\\.", false, "\\.", nullptr, 1, 0, 0, nullptr},
    {".", false, ".", nullptr, 1, 0, 0, nullptr},
    {"a\\ b", true, "a\\ b", nullptr, 3, 0, 0, nullptr},
    {"a b", true, "a b", nullptr, -1, 0, 0, nullptr},
    {"\" \"", false, "\" \"", nullptr, 1, 0, 0, nullptr},
    // a class member by member: a letter alone in lower case, the ends of a
    // range of letters of one case too, any other range as its ends are; a
    // ']', '^' or '-' with an escape only where it would close the class,
    // negate it or make a range
    {"[A-z]x", false, "[A-z]x", nullptr, 2, 0, 0, nullptr},
    {"[\\T]u", false, "[t]u", nullptr, 2, 0, 0, nullptr},
    {"[Z-a]w", false, "[Z-a]w", nullptr, 2, 0, 0, nullptr},
    {"[A-Z0-Z]", false, "[a-z0-Z]", nullptr, 1, 0, 0, nullptr},
    {"[\\]a\\]]", false, "[]a\\]]", nullptr, 1, 0, 0, nullptr},
    {"[\\^a^]", false, "[\\^a^]", nullptr, 1, 0, 0, nullptr},
    {"[^^]", false, "[^^]", nullptr, 1, 0, 0, nullptr},
    {"[-a\\-b-]", false, "[-a\\-b-]", nullptr, 1, 0, 0, nullptr},
    {"[a-c-e]", false, "[a-c-e]", nullptr, 1, 0, 0, nullptr},
    {"[a\\--z]", false, "[a\\--z]", nullptr, 1, 0, 0, nullptr},
    {"[!--]", false, "[!--]", nullptr, 1, 0, 0, nullptr},
    {"[\\\t\\\\]", false, "[\\t\\\\]", nullptr, 1, 0, 0, nullptr},
    {"[.*(/\" ]", true, "[.*(/\" ]", nullptr, 1, 0, 0, nullptr},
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

// Two trees are the same: node for node, in the same order.
bool same_tree(const rulec::Regex& a, const rulec::Regex& b) {
    if (a.root != b.root || a.nodes.size() != b.nodes.size()) return false;
    for (size_t i = 0; i < a.nodes.size(); ++i) {
        const rulec::PatNode &x = a.nodes[i], &y = b.nodes[i];
        if (x.kind != y.kind || x.set != y.set || x.kids != y.kids) return false;
    }
    return true;
}

// The pattern that the listing shows: its head, then its trailing context
// after a '/'.
std::string listed(const rulec::Pattern& p) { return p.head_text + (p.has_trail() ? "/" + p.trail_text() : ""); }

// Whether `text` is a pattern; when it is, what the listing shows of it reads
// back as the same trees, and is listed as itself.
bool reads_back(const std::string& text, bool multi) {
    rulec::Pattern p, back;
    std::string error;
    if (!rulec::parse_pattern(text, multi, &p, &error)) return false;
    const std::string shown = listed(p);
    SCOPED_TRACE("listed as " + shown);
    EXPECT_TRUE(rulec::parse_pattern(shown, multi, &back, &error)) << error;
    EXPECT_TRUE(same_tree(back.head, p.head));
    EXPECT_EQ(back.has_trail(), p.has_trail());
    EXPECT_TRUE(same_tree(back.trail(), p.trail()));
    EXPECT_EQ(listed(back), shown);
    return true;
}

// Pattern texts at random, from a fixed seed: bytes, escapes of any byte,
// quoted literals, classes of bytes and ranges, named sets, groups, repeats
// and alternatives, a trailing context, and in a multi-word pattern blanks.
// The bytes are drawn mostly from those that mean something in a pattern, so
// that many of the texts are refused, and the rest hold those bytes in every
// place.
class RandomPatterns {
public:
    explicit RandomPatterns(unsigned seed) : rng_(seed) {}

    std::string next(bool multi) {
        multi_ = multi;
        std::string text = alternatives(2);
        if (pick(3) == 0) text += "/" + alternatives(1);
        return text;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    char byte() {
        static const std::string kMeaning = "aZzAtnT-^]\\[\"/.|()*+?{} \t\n'~#09,\x80\xff";
        return pick(4) == 0 ? static_cast<char>(pick(256)) : kMeaning[pick(static_cast<int>(kMeaning.size()))];
    }
    // A byte as itself or as an escape.
    std::string written() { return pick(3) == 0 ? std::string{'\\', byte()} : std::string{byte()}; }
    std::string alternatives(int depth) {
        std::string text = sequence(depth);
        while (pick(4) == 0) text += "|" + sequence(depth);
        return text;
    }
    std::string sequence(int depth) {
        std::string text;
        for (int n = pick(5); n > 0; --n) {
            text += atom(depth);
            while (pick(4) == 0) text += "*+?"[pick(3)];
        }
        return text;
    }
    std::string atom(int depth) {
        switch (pick(8)) {
            case 0: return std::string{byte()};
            case 1: return std::string{'\\', byte()};
            case 2: {
                std::string text = "\"";
                for (int n = pick(4); n > 0; --n) text += written();
                return text + "\"";
            }
            case 3: {
                std::string text = pick(3) == 0 ? "[^" : "[";
                for (int n = 1 + pick(4); n > 0; --n) text += pick(3) == 0 ? written() + "-" + written() : written();
                return text + "]";
            }
            case 4: return std::string("{") + "DBW"[pick(3)] + "}";
            case 5: return multi_ ? " " : ".";
            default: return depth > 0 ? "(" + alternatives(depth - 1) + ")" : written();
        }
    }

    std::mt19937 rng_;
    bool multi_ = false;
};

// What the listing shows of a pattern reads back as the same pattern: of
// every pattern above, and of patterns at random.
TEST(Pattern, ListedTextReadsBackAsTheSamePattern) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reads_back(c.text, c.multi), c.error == nullptr);
    }
    for (const char* text : {"[^]/]", "[]a]", "[a-c]", "[a-]", "[]-a]", "[a\\]x]", "[^a-z]", "[\\t\\n]", "[\"/]"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(reads_back(text, false));
    }
}

TEST(Pattern, ListedTextOfRandomPatternsReadsBack) {
    RandomPatterns random(33);
    int patterns = 0;
    const int tries = 100000;
    for (int i = 0; i < tries; ++i) {
        const bool multi = i % 2 == 1;
        const std::string text = random.next(multi);
        SCOPED_TRACE(testing::PrintToString(text) + (multi ? " (multi-word)" : ""));
        if (reads_back(text, multi)) ++patterns;
        if (HasFailure()) break;
    }
    // Enough of them are patterns.
    EXPECT_GT(patterns, tries / 5);
}

// Every rule of a rule file reads back from its line of the listing: its
// head and trailing context (a family's trail= for an entry without one of
// its own), joined by a '/' and read as the rule's kind reads its pattern,
// give the trees of the rule.
void expect_listing_reads_back(const rulec::RuleFile& rf) {
    ASSERT_FALSE(rf.rules.empty());
    for (const rulec::Rule& r : rf.rules) {
        std::vector<std::string> columns;
        std::istringstream line(rulec::listing_line(r, rf));
        for (std::string column; std::getline(line, column, '\t');) columns.push_back(column);
        columns.resize(8);
        const std::string text = columns[3] + (columns[4].empty() ? "" : "/" + columns[4]);
        SCOPED_TRACE(rulec::where(r) + ": listed as " + text);
        rulec::Pattern back;
        std::string error;
        ASSERT_TRUE(rulec::parse_pattern(text, r.kind == tarsel::KIND_LEXICON_MULTIWORD, &back, &error)) << error;
        EXPECT_TRUE(same_tree(back.head, r.pattern.head));
        EXPECT_EQ(back.has_trail(), r.pattern.has_trail());
        EXPECT_TRUE(same_tree(back.trail(), r.pattern.trail()));
    }
}

// The listings of the rule data, of the test rule sets and of rules that
// write their bytes in odd ways, in rows and in families, read back.
TEST(Pattern, ListingsOfRuleFilesReadBack) {
    std::vector<std::string> indexes = {std::string(TARSEL_RULE_SETS) + "/../../../rules/index"};
    for (const auto& set : std::filesystem::directory_iterator(TARSEL_RULE_SETS))
        if (std::filesystem::exists(set.path() / "index")) indexes.push_back((set.path() / "index").string());
    for (const std::string& index : indexes) {
        SCOPED_TRACE(index);
        rulec::RuleFile rf;
        ASSERT_TRUE(rulec::read_rule_file(index, &rf));
        expect_listing_reads_back(rf);
    }
    const std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock b.rules 15\n"},
        {"r/b.rules",
         "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
         "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
         "condition INITIAL\n"
         "  blank  [A-z]x\n  blank  [\\T]u\n  blank  [Z-a]w\n  blank  \"a|b\"\n  blank  a|b\n  blank  \\.\n  blank  .\n"
         "  blank  \"ab\"+/\\/x\n"
         "family lexicon_multiword 3 m\n  do lemma=collapse complete\n  a\\ b, a b, \"a b\"\t[ \t]\n"
         "family lexicon_word 2 w\n  do trail=[^\\]A-Z\\-] complete\n  Q\\., [\\^Q-]/\"x\"\n"}};
    rulec::RuleFile rf;
    ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
    ASSERT_EQ(rf.rules.size(), 15u);
    expect_listing_reads_back(rf);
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
