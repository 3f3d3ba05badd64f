// The limits of the automaton, set low: a rule set builds at its exact
// figures and fails one below either, naming the rule that makes the growth
// and the condition being built.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "memory_files.h"
#include "rulec/dfa.h"

namespace {

TEST(Dfa, LimitsOfStatesAndClosureMoves) {
    // In SC3, built last, a rule in every start set before the rule whose
    // states double with each [ab], and a rule after both.
    const std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\nblock b.rules 6\n"},
        {"r/b.rules",
         "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
         "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
         "condition INITIAL\n  frame  .  catch_all\n"
         "condition SC3\n"
         "  ending_complete  [ab]  complete\n"
         "  ending_complete  [ab]*a[ab][ab][ab][ab]  complete\n"
         "  ending_complete  b  complete\n"},
    };
    rulec::RuleFile rf;
    ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
    rulec::Dfa dfa;
    ASSERT_TRUE(rulec::build_dfa(rf, &dfa));
    const size_t states = dfa.trans.size();
    const uint64_t moves = dfa.moves;
    EXPECT_GT(states, 32u);

    struct Row {
        size_t states;
        uint64_t moves;
        std::string error;  // empty: built
    };
    const Row rows[] = {
        {states, moves, ""},
        {states - 1, moves, "r/b.rules:9: pattern too large: the automaton of condition SC3 needs more than " +
                                std::to_string(states - 1) + " states\n"},
        {states, moves - 1, "r/b.rules:9: pattern too large: the automaton of condition SC3 needs more than " +
                                std::to_string(moves - 1) + " closure moves to build\n"},
        {3, moves, "r/b.rules:2: pattern too large: the automaton of condition FINISH_WORD needs more than 3 states\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.states) + " states, " + std::to_string(r.moves) + " closure moves");
        rulec::DfaLimits limits;
        limits.states = r.states;
        limits.moves = r.moves;
        testing::internal::CaptureStderr();
        bool ok = rulec::build_dfa(rf, &dfa, limits);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.error);
        EXPECT_EQ(ok, r.error.empty());
        if (ok) {
            EXPECT_EQ(dfa.trans.size(), states);
        }
    }
}

}  // namespace
