// The limits of the automaton, set low: a rule set builds at its exact
// figures and fails one below each, naming the rule that makes the growth
// (or the one being built) and the condition being built; and below the
// memory it held, it fails at every limit with that message alone.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "memory_files.h"
#include "rulec/build.h"
#include "rulec/dfa.h"
#include "rulec/pattern.h"

namespace {

// In SC3, built last, a rule in every start set before the rule whose
// states double with each [ab], and a rule after both.
const std::map<std::string, std::string> kDoubling = {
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

// Bytes share a class when no set tells them apart, however many sets come
// before the one that does: 164 sets of a byte each (with its other case),
// after the frame's {W} and {D}; the classes numbered in the order of their
// first bytes.
TEST(Dfa, ByteClassesOfManySets) {
    std::vector<rulec::ByteSet> sets = {rulec::set_word_bytes(), rulec::set_delimiters()};
    std::string alternatives;
    for (int b = 0; b < 256; ++b) {
        if (!((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b >= 0x80)) continue;
        const std::string one = "[" + std::string(1, static_cast<char>(b)) + "]";
        alternatives += (alternatives.empty() ? "" : "|") + one;
        rulec::Regex re;
        std::string display, error;
        ASSERT_TRUE(rulec::parse_regex(one, false, &re, &display, &error)) << error;
        sets.push_back(re.nodes[re.root].set);
    }
    const std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock b.rules 3\n"},
        {"r/b.rules", "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
                      "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
                      "condition INITIAL\n  blank  " + alternatives + "\n"},
    };
    rulec::RuleFile rf;
    ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
    rulec::Dfa dfa;
    ASSERT_TRUE(rulec::build_dfa(rf, &dfa));
    auto same = [&](int x, int y) {
        for (const rulec::ByteSet& set : sets)
            if (set.test(x) != set.test(y)) return false;
        return true;
    };
    int seen = 0;
    for (int x = 0; x < 256; ++x) {
        if (dfa.byte_class[x] > seen) {
            EXPECT_EQ(dfa.byte_class[x], ++seen) << x;
        }
        for (int y = 0; y < x; ++y) EXPECT_EQ(dfa.byte_class[x] == dfa.byte_class[y], same(x, y)) << x << " " << y;
    }
    EXPECT_EQ(dfa.num_classes, seen + 1);
}

TEST(Dfa, LimitsOfStatesAndClosureMoves) {
    rulec::RuleFile rf;
    ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(kDoubling)));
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

// The memory of the construction, charged as it is allocated: the rule set
// builds within the most that it held and fails one byte below; and at
// limits from none to that, each build ends with the one message of the
// memory, at a rule's line (the rule being built, or the one that owns the
// most pattern states of the state being made), its charge within the
// limit. What it frees is given back, and what the automaton holds is not.
TEST(Dfa, MemoryUpToItsLimit) {
    rulec::RuleFile rf;
    ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(kDoubling)));
    rulec::MemoryCharge unlimited(~uint64_t{0});
    rulec::Dfa dfa;
    ASSERT_TRUE(rulec::build_dfa(rf, &dfa, rulec::DfaLimits(), &unlimited));
    const uint64_t peak = unlimited.peak();
    const size_t states = dfa.trans.size();
    EXPECT_GT(unlimited.held(), 0u);
    EXPECT_LT(unlimited.held(), peak);
    std::set<std::string> wheres;
    for (uint64_t limit = 0; limit <= peak + 1; limit += limit + 64 < peak ? 1 + peak / 300 : 1) {
        SCOPED_TRACE(std::to_string(limit) + " bytes of " + std::to_string(peak));
        rulec::DfaLimits limits;
        limits.bytes = limit;
        rulec::MemoryCharge charge(limit);
        testing::internal::CaptureStderr();
        const bool ok = rulec::build_dfa(rf, &dfa, limits, &charge);
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_LE(charge.held(), limit);
        EXPECT_LE(charge.peak(), limit);
        if (limit >= peak) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(error, "");
            EXPECT_EQ(dfa.trans.size(), states);
            continue;
        }
        EXPECT_FALSE(ok);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(error, m,
                                     std::regex("(r/b\\.rules:[0-9]+|r/index): pattern too large: the automaton of "
                                                "condition [A-Z_0-9]+ needs more than " +
                                                std::to_string(limit) + " bytes to build\n")))
            << error;
        wheres.insert(m[1]);
    }
    // The rule being built (the first, FINISH_WORD's frame, at the least
    // limits), a start's condition, and the rule whose states double.
    EXPECT_TRUE(wheres.count("r/b.rules:2"));
    EXPECT_TRUE(wheres.count("r/index"));
    EXPECT_TRUE(wheres.count("r/b.rules:9"));
}

// Past the memory, in the packing of the transitions too: rows of 26
// classes each, many more slots than the pattern states that make them. At
// a limit that the automaton's construction keeps within and its packing
// does not, the message names the condition of the state whose row would
// pass the limit, at the index.
TEST(Dfa, MemoryOfThePackedTransitions) {
    std::map<std::string, std::string> files = kDoubling;
    files["r/b.rules"] =
        "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
        "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
        "condition INITIAL\n  frame  .  catch_all\n"
        "condition SC3\n"
        "  ending_complete  a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t|u|v|w|x|y|z  complete\n"
        "  ending_complete  [a-z]*a[a-z][a-z][a-z][a-z][a-z][a-z]  complete\n"
        "  ending_complete  b  complete\n";
    rulec::RuleFile rf;
    ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
    rulec::BuiltTables built;
    ASSERT_TRUE(rulec::build_tables(rf, &built));
    const uint64_t peak = built.automaton_bytes;
    bool packing = false;
    const uint64_t step = 1 + peak / 2000;
    for (uint64_t limit = peak - 1; limit > step && !packing; limit -= step) {
        SCOPED_TRACE(std::to_string(limit) + " bytes of " + std::to_string(peak));
        rulec::DfaLimits limits;
        limits.bytes = limit;
        rulec::Dfa dfa;
        testing::internal::CaptureStderr();
        packing = rulec::build_dfa(rf, &dfa, limits);
        testing::internal::GetCapturedStderr();
        rulec::BuiltTables failed;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(rulec::build_tables(rf, &failed, limits));
        const std::string error = testing::internal::GetCapturedStderr();
        if (packing) {
            EXPECT_EQ(error, "r/index: pattern too large: the automaton of condition SC3 needs more than " +
                                 std::to_string(limit) + " bytes to build\n");
        }
    }
    EXPECT_TRUE(packing);
}

}  // namespace
