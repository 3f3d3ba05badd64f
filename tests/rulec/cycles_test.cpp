// The check that a scanner ends: on a rule file changed by hand where the
// reader cannot make it, a rule that puts text back without taking any is a
// round of its own wherever it can be taken, rescan gate or not; and a
// match of no bytes, which the runtime never tries, changes nothing (more
// rule sets that the reader makes are in tests/golden/rulec/endless-scanners).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "memory_files.h"
#include "rulec/build.h"

namespace {

TEST(Cycles, TextPutBackWithoutAnyTakenIsARound) {
    // The blank on line 7 is taken only where text is kept (the immediate
    // rule before it always takes "x" where none is), and only a gated rule
    // leads there: the lexicon stem, then the ending back to INITIAL.
    const std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS A\nblock b.rules 4\n"},
        {"r/b.rules",
         "family lexicon_stem 1 stems\n  do -> A\n  a\n\n"
         "condition INITIAL\n  immediate x word=match return\n  blank /x\n"
         "condition A\n  ending_chain /x -> INITIAL\n"},
    };
    rulec::RuleFile rf;
    ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
    rulec::BuiltTables built;
    EXPECT_TRUE(rulec::build_tables(rf, &built));

    // The same blank, made by hand to put text back.
    rulec::Rule& blank = rf.rules[2];
    ASSERT_EQ(blank.line, 7);
    rulec::Step unput{};
    unput.kind = rulec::Step::UNPUT;
    unput.text = "y";
    blank.steps = rulec::StepList(std::vector<rulec::Step>{unput});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rulec::build_tables(rf, &built));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "r/b.rules:7: the scanner would never end: this rule puts text back without taking any, and no rescan "
              "gate stops the round of the conditions INITIAL -> INITIAL\n");
}

// The patterns that match what `p` does and the text of no bytes too: its
// head made optional (behind a head of none, its trailing context).
std::vector<std::string> and_no_bytes(const std::string& p) {
    const size_t slash = p.find('/');
    if (slash == 0) return {"/(" + p.substr(1) + ")?", "/(|" + p.substr(1) + ")"};
    const std::string head = p.substr(0, slash), rest = slash == std::string::npos ? "" : p.substr(slash);
    return {"(" + head + ")?" + rest, "(|" + head + ")" + rest};
}

// The message and the status of a compile of `rows` with `@` replaced by
// `pattern`, in a block of the conditions INITIAL, FINISH_WORD,
// DISCARD_ANALYSIS and A.
std::pair<bool, std::string> compile(std::string rows, const std::string& pattern) {
    rows.replace(rows.find('@'), 1, pattern);
    int count = 0;
    for (size_t at = 0; (at = rows.find("\n  ", at)) != std::string::npos; ++at)
        if (rows.compare(at + 3, 3, "do ") != 0) ++count;
    const std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS A\nblock b.rules " + std::to_string(count) + "\n"},
        {"r/b.rules", rows},
    };
    rulec::RuleFile rf;
    EXPECT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files))) << rows;
    rulec::BuiltTables built;
    testing::internal::CaptureStderr();
    const bool compiled = rulec::build_tables(rf, &built);
    return {compiled, testing::internal::GetCapturedStderr()};
}

TEST(Cycles, AMatchOfNoBytesIsNeverTaken) {
    // Each rule set with a pattern that matches some bytes, refused or not,
    // and then with the same pattern matching no bytes as well: the runtime
    // tries no candidate of no bytes, so the verdict and the message are
    // the same.
    const std::string into_a = "family lexicon_stem 1 stems\n  do -> A\n  a\n";
    const std::string tie = "condition INITIAL\n  immediate x word=match return\n  blank @\n";
    const std::string tie_after = "condition INITIAL\n  blank @\n  immediate x word=match return\n";
    const std::string to_itself = into_a + "condition A\n  ending_chain @ -> A\n";
    const std::string put_back = "condition INITIAL\n  contraction @ unput=\"y\"\n";
    const std::string token = "condition INITIAL\n  immediate @ word=match return\n";
    const std::string given_back = "condition INITIAL\n  frame x catch_all\ncondition FINISH_WORD\n  ending_complete @ complete\n";
    const std::string catch_all = into_a + "condition A\n  frame @ catch_all\ncondition FINISH_WORD\n  ending_chain /x -> A\n";
    const struct {
        std::string rows;
        const char* pattern;
        bool refused;
    } cases[] = {
        // The blank is taken only on x, where the immediate rule wins.
        {tie, "/x", false},
        {tie, "x", false},
        {tie_after, "/x", true},
        {tie_after, "x", false},
        // The frame rule, which takes no text, wins on y.
        {into_a + "condition A\n  frame /[xy] finish_word\n  ending_chain @ -> A\n", "/y", false},
        {to_itself, "/x", true},
        {to_itself, "x", false},
        // With no bytes as well, a byte leads back to the start state of A.
        {to_itself, "x+", false},
        {to_itself, "x/\"\"", false},
        {put_back, "/x", true},
        {put_back, "x", false},
        {token, "/x", true},
        {token, "x", false},
        {given_back, "/y", true},
        {given_back, "y", true},
        // With no bytes as well, the rule accepts at the start state of
        // FINISH_WORD, which every x leads back to.
        {given_back, "x+", true},
        // Where text is kept, the frame rule, whose head takes none, wins on y.
        {"condition INITIAL\n  frame x catch_all\ncondition FINISH_WORD\n  frame /y finish_word\n"
         "  ending_complete @ complete\n",
         "y", false},
        {catch_all, "/x", true},
        {catch_all, "x", false},
        // Where 8,191 bytes are kept, the head of x does not fit in yytext,
        // nor does that of x? on x.
        {"condition INITIAL\n  frame [ab]+ catch_all\ncondition FINISH_WORD\n  ending_chain x -> FINISH_WORD\n"
         "  ending_chain @ -> FINISH_WORD\n",
         "/x", true},
        {"condition INITIAL\n  frame [ab]+ catch_all\ncondition FINISH_WORD\n  ending_chain @ -> FINISH_WORD\n"
         "  ending_chain /x -> FINISH_WORD\n",
         "x", true},
        // The rescan gate: of the entry, and of the rule before.
        {"family lexicon_stem 1 stems\n  do -> A\n  @\ncondition A\n  frame /x finish_word\n", "/x", true},
        {"family lexicon_stem 1 stems\n  do -> A\n  /x\ncondition A\n  ending_complete @ complete\n", "/x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows + "with " + c.pattern);
        const std::pair<bool, std::string> some = compile(c.rows, c.pattern);
        EXPECT_EQ(some.first, !c.refused) << some.second;
        EXPECT_EQ(some.second.find("the scanner would never end") != std::string::npos, c.refused) << some.second;
        for (const std::string& p : and_no_bytes(c.pattern)) {
            SCOPED_TRACE(p);
            EXPECT_EQ(compile(c.rows, p), some);
        }
    }
}

}  // namespace
