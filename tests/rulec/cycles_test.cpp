// The check that a scanner ends, on a rule file changed by hand where the
// reader cannot make it: a rule that puts text back without taking any is a
// round of its own wherever it can be taken, rescan gate or not (the rule
// sets that the reader makes are in tests/golden/rulec/endless-scanners).
#include <gtest/gtest.h>

#include <map>
#include <string>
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

}  // namespace
