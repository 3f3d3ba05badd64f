// The compiler as a library: rule files read through a loader, and the
// tables built in memory, which are the tables that rulec writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "memory_files.h"
#include "rulec/build.h"
#include "rulec/limits.h"
#include "table_registry.h"

namespace {

// The fields of a rule entry (its padding aside).
std::vector<long long> fields(const tarsel::RuleEntry* rules, uint32_t count) {
    std::vector<long long> out;
    for (uint32_t i = 0; i < count; ++i) {
        const tarsel::RuleEntry& e = rules[i];
        out.insert(out.end(), {e.op_begin, e.op_count, e.head_len, e.trail_len, e.condition, e.kind});
    }
    return out;
}

// The tables built in memory hold what the generated source of the same
// rule set holds, array by array.
void expect_same(const tarsel::ScannerTables& got, const rulec::BuiltTables& built, const tarsel::ScannerTables& want) {
    ASSERT_EQ(got.num_rules, want.num_rules);
    ASSERT_EQ(got.num_conditions, want.num_conditions);
    ASSERT_EQ(got.num_classes, want.num_classes);
    ASSERT_EQ(got.num_states, want.num_states);
    ASSERT_EQ(got.comb_size, want.comb_size);
    EXPECT_EQ(got.max_trail, want.max_trail);
    auto same = [](const void* a, const void* b, size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; };
    EXPECT_TRUE(same(got.byte_class, want.byte_class, 256 * sizeof(uint16_t)));
    EXPECT_TRUE(same(got.condition_start, want.condition_start, got.num_conditions * sizeof(uint32_t)));
    for (uint32_t c = 0; c < got.num_conditions; ++c) EXPECT_STREQ(got.condition_names[c], want.condition_names[c]);
    EXPECT_TRUE(same(got.leads_on, want.leads_on, (got.num_states + 7) / 8));
    EXPECT_TRUE(same(got.comb_base, want.comb_base, got.num_states * sizeof(uint32_t)));
    EXPECT_TRUE(same(got.comb_check, want.comb_check, got.comb_size * sizeof(uint32_t)));
    EXPECT_TRUE(same(got.comb_next, want.comb_next, got.comb_size * sizeof(uint32_t)));
    ASSERT_TRUE(same(got.accept_begin, want.accept_begin, (got.num_states + 1) * sizeof(uint32_t)));
    EXPECT_TRUE(same(got.accept_rule, want.accept_rule, got.accept_begin[got.num_states] * sizeof(uint32_t)));
    EXPECT_EQ(fields(got.rules, got.num_rules + 1), fields(want.rules, want.num_rules + 1));
    EXPECT_TRUE(same(got.ops, want.ops, built.ops.size() * sizeof(tarsel::Op)));
    EXPECT_TRUE(same(got.strings, want.strings, built.strings.size() + 1));
}

TEST(Build, TablesInMemoryAreTheWrittenOnes) {
    for (const char* name : {"casa", "operators", "paradigms", "scan", "maxtrail"}) {
        SCOPED_TRACE(name);
        const tarsel::ScannerTables* want = find_rule_tables(name);
        ASSERT_NE(want, nullptr);
        rulec::RuleFile rf;
        ASSERT_TRUE(rulec::read_rule_file(std::string(TARSEL_RULE_SETS) + "/" + name + "/index", &rf));
        rulec::BuiltTables built;
        ASSERT_TRUE(rulec::build_tables(rf, &built));
        expect_same(built.tables, built, *want);
    }
}

// Files from memory: every file is asked of the loader, by the index's
// folder and the block's name, and its failures give the messages of files
// on disk. One process reads and builds many times, into the same tables,
// each time alike; a failed build leaves no tables.
TEST(Build, FilesThroughALoader) {
    const std::string frame =
        "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
        "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
        "condition INITIAL\n  frame  .  catch_all\n";
    std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock b.rules 4\n"},
        {"r/b.rules", frame + "  immediate  ab/c  word=match return\n"},
        {"r/no-block.index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock none.rules 1\n"},
        {"r/long.index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock long.rules 4\n"},
        {"r/long.rules", frame + "  blank  " + std::string(32768, 'a') + "\n"},
    };
    std::vector<std::string> asked;
    rulec::FileLoader load = memory_loader(files, &asked);
    struct Row {
        const char* index;
        std::vector<std::string> asked;
        const char* read_error;   // nullptr: read
        const char* build_error;  // nullptr: built
    };
    const Row rows[] = {
        {"r/index", {"r/index", "r/b.rules"}, nullptr, nullptr},
        {"r/none.index", {"r/none.index"}, "r/none.index: cannot open the rule index: No such file or directory\n", nullptr},
        {"r/no-block.index", {"r/no-block.index", "r/none.rules"}, "r/none.rules: cannot open the block file: No such file or directory\n",
         nullptr},
        {"r/long.index", {"r/long.index", "r/long.rules"},
         "r/long.rules:7: a fixed head of 32768 bytes does not fit the tables, which hold at most 32767\n", nullptr},
        {"r/index", {"r/index", "r/b.rules"}, nullptr, nullptr},
    };
    std::vector<long long> first_rules;
    rulec::BuiltTables built;  // built again and again
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        asked.clear();
        rulec::RuleFile rf;
        testing::internal::CaptureStderr();
        bool ok = rulec::read_rule_file(r.index, &rf, load);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(asked, r.asked);
        if (r.read_error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(err, r.read_error);
            continue;
        }
        ASSERT_TRUE(ok) << err;
        testing::internal::CaptureStderr();
        ok = rulec::build_tables(rf, &built);
        err = testing::internal::GetCapturedStderr();
        if (r.build_error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(err, r.build_error);
            EXPECT_EQ(built.tables.num_rules, 0u);
            EXPECT_EQ(built.tables.rules, nullptr);
            continue;
        }
        ASSERT_TRUE(ok) << err;
        const tarsel::ScannerTables& t = built.tables;
        EXPECT_EQ(t.num_rules, 4u);
        EXPECT_EQ(t.max_trail, 1u);
        EXPECT_EQ(t.rules[4].head_len, 2);
        EXPECT_EQ(t.rules[4].kind, tarsel::KIND_IMMEDIATE);
        std::vector<long long> entries = fields(t.rules, t.num_rules + 1);
        if (first_rules.empty()) first_rules = entries;
        EXPECT_EQ(entries, first_rules);
    }
}

// A text of the rules and a program are stored once however many rules
// have them: rules with the same lemma and the same steps share both, a
// rule with other steps and the same text shares the text.
TEST(Build, TextsAndProgramsAreStoredOnce) {
    const std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\nblock b.rules 7\n"},
        {"r/b.rules",
         "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
         "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
         "condition SC3\n  ending_complete  a  lemma=\"same\" complete\n  ending_complete  b  lemma=\"same\" complete\n"
         "  ending_complete  c  aux lemma=\"same\" complete\n"
         "family ending_complete 2 w\n  do lemma=\"same\" complete\n  d, e\n"},
    };
    rulec::RuleFile rf;
    ASSERT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
    rulec::BuiltTables built;
    ASSERT_TRUE(rulec::build_tables(rf, &built));
    const tarsel::ScannerTables& t = built.tables;
    size_t texts = 0;
    for (size_t at = 0; (at = built.strings.find("same", at)) != std::string::npos; ++at) ++texts;
    EXPECT_EQ(texts, 1u);
    for (uint32_t r : {4u, 6u, 7u}) EXPECT_EQ(t.rules[r].op_begin, t.rules[3].op_begin) << r;
    EXPECT_NE(t.rules[5].op_begin, t.rules[3].op_begin);
}

// A family's steps with an entry's own lemma count the table steps and the
// texts of the same steps written out in full, the lemma in place of the
// first lemma step or, when there is none, before the steps.
TEST(Build, AnEntrysLemmaIsCountedAsWrittenOut) {
    auto lemma = [](const std::string& text) {
        rulec::Step s{};
        s.kind = rulec::Step::LEMMA;
        s.lemma_form = rulec::LEMMA_LITERAL;
        s.text = text;
        return s;
    };
    rulec::Step word{};
    word.kind = rulec::Step::WORD_LITERAL;
    word.text = "word";
    rulec::Step second{};
    second.kind = rulec::Step::SECOND;
    const std::vector<std::vector<rulec::Step>> shared = {
        {},
        {word, second},
        {word, lemma("first lemma"), second, lemma("second lemma")},
    };
    for (const std::vector<rulec::Step>& steps : shared) {
        SCOPED_TRACE(steps.size());
        std::vector<rulec::Step> written = steps;
        const auto first = std::find_if(written.begin(), written.end(),
                                        [](const rulec::Step& s) { return s.kind == rulec::Step::LEMMA; });
        if (first != written.end()) *first = lemma("own");
        else written.insert(written.begin(), lemma("own"));
        const rulec::StepList with = rulec::StepList::with_lemma(rulec::StepList(steps), lemma("own"));
        const rulec::StepList out(written);
        EXPECT_EQ(with.ops(), out.ops());
        EXPECT_EQ(with.text_bytes(), out.text_bytes());
        ASSERT_EQ(with.size(), out.size());
        for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(with[i].text, out[i].text) << i;
    }
}

// Rule data made by hand where the reader would refuse it, built here only:
// a step of `kind` on the token record (a pronoun reads `sub`, at position
// 1), and a rule given steps in front of its own or a trailing context.
rulec::Step hand_step(rulec::Step::Kind kind, int attr, std::vector<rulec::Step> sub = {}) {
    rulec::Step st{};
    st.kind = kind;
    st.attr = attr;
    if (kind == rulec::Step::PRONOUN) st.value = 1;
    st.pronoun_steps = rulec::StepList(std::move(sub));
    return st;
}
void prepend_step(rulec::Rule* r, rulec::Step st) {
    std::vector<rulec::Step> steps(r->steps.begin(), r->steps.end());
    steps.insert(steps.begin(), std::move(st));
    r->steps = rulec::StepList(std::move(steps));
}
void set_trail(rulec::Rule* r, rulec::Regex trail) {
    auto context = std::make_shared<rulec::TrailingContext>();
    context->tree = std::move(trail);
    r->pattern.context = std::move(context);
}

// A sound rule file of three conditions, as the reader makes it: on line 6
// "frame  .  catch_all", on line 7 (the last) "immediate  ab/c  word=match
// return".
rulec::RuleFile sound_rule_file() {
    const std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock b.rules 4\n"},
        {"r/b.rules",
         "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
         "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
         "condition INITIAL\n  frame  .  catch_all\n  immediate  ab/c  word=match return\n"},
    };
    rulec::RuleFile rf;
    EXPECT_TRUE(rulec::read_rule_file("r/index", &rf, memory_loader(files)));
    return rf;
}

// build_tables checks a rule file made any way, not only by the reader,
// against what the tables and the runtime can hold: each fault is refused
// with the line of its rule, and no tables are left.
TEST(Build, RuleFilesMadeByHandAreChecked) {
    const rulec::RuleFile sound = sound_rule_file();
    ASSERT_EQ(sound.rules.size(), 4u);
    auto pattern = [](const std::string& text) {
        rulec::Pattern p;
        std::string error;
        EXPECT_TRUE(rulec::parse_pattern(text, false, &p, &error)) << error;
        return p;
    };
    // A chain of repeats deeper than the parser makes.
    rulec::Regex deep;
    deep.nodes.push_back({rulec::PatNode::SET, rulec::ByteSet().set('a'), {}});
    for (int i = 0; i <= rulec::kMaxNesting; ++i) deep.nodes.push_back({rulec::PatNode::OPT, {}, {i}});
    deep.root = static_cast<int>(deep.nodes.size()) - 1;
    struct Row {
        const char* what;
        std::function<void(rulec::RuleFile*)> change;
        std::string error;
    };
    rulec::Rule* last = nullptr;  // the rule on line 7
    const std::string rule_line = "r/b.rules:7: ";
    // The rule reads a pronoun made of `step`.
    auto pronoun_with = [&](rulec::Step step) {
        return [&last, step](rulec::RuleFile*) {
            prepend_step(last, hand_step(rulec::Step::PRONOUN, 0, {step}));
        };
    };
    const std::string own_record_only =
        rule_line + "'': a pronoun's definition holds steps on its own record only (ATTR=CONST, lemma=..., word=...)";
    rulec::Step clit2_set = hand_step(rulec::Step::SET, 0);
    clit2_set.rec = tarsel::REC_CLIT2;
    const Row rows[] = {
        {"a trailing context with no longest match", [&](rulec::RuleFile*) { last->pattern = pattern("ab/c+"); },
         rule_line + "a trailing context with no longest match: the scanner looks at most 8191 bytes past a match's text"},
        {"a trailing context too long", [&](rulec::RuleFile*) { last->pattern = pattern("ab/" + std::string(8192, 'c')); },
         rule_line + "a trailing context of up to 8192 bytes: the scanner looks at most 8191 bytes past a match's text"},
        {"neither part fixed", [&](rulec::RuleFile*) { last->pattern = pattern("a+/c?"); },
         rule_line + "either the head or the trailing context must have a fixed length"},
        {"a fixed head too long", [&](rulec::RuleFile*) { last->pattern = pattern(std::string(32768, 'a')); },
         rule_line + "a fixed head of 32768 bytes does not fit the tables, which hold at most 32767"},
        {"too deep", [&](rulec::RuleFile*) { last->pattern.head = deep; }, rule_line + "a pattern nested more than 1000 deep"},
        {"a trailing context too deep", [&](rulec::RuleFile*) { set_trail(last, deep); },
         rule_line + "a pattern nested more than 1000 deep"},
        {"a child after its parent",
         [&](rulec::RuleFile*) { last->pattern.head.nodes.back().kids.push_back(last->pattern.head.root); },
         rule_line + "a pattern tree that is not well formed"},
        {"a misnumbered rule", [&](rulec::RuleFile*) { last->number = 7; },
         rule_line + "rule 4 is numbered 7: rules are numbered from 1 in their order"},
        {"no such condition", [&](rulec::RuleFile*) { last->condition = 3; }, rule_line + "a rule of no declared condition"},
        {"no such end condition",
         [&](rulec::RuleFile*) {
             last->end.kind = rulec::End::ON;
             last->end.condition = -1;
         },
         rule_line + "an end in no declared condition"},
        {"no such attribute", [&](rulec::RuleFile*) { prepend_step(last, hand_step(rulec::Step::SET, 1000)); },
         rule_line + "a step on no known attribute"},
        {"a pronoun that reads a pronoun",
         [&](rulec::RuleFile*) {
             prepend_step(last, hand_step(rulec::Step::PRONOUN, 0, {hand_step(rulec::Step::PRONOUN, 0)}));
         },
         rule_line + "a pronoun's definition reads no pronoun"},
        // A pronoun's definition holds what the reader lets it hold, and no
        // more: steps on its own record.
        {"a pronoun that keeps the verb part", pronoun_with(hand_step(rulec::Step::AUX, 0)), own_record_only},
        {"a pronoun that starts a second analysis", pronoun_with(hand_step(rulec::Step::SECOND, 0)), own_record_only},
        {"a pronoun that tests", pronoun_with(hand_step(rulec::Step::REQUIRE, 0)), own_record_only},
        {"a pronoun that sets another record", pronoun_with(clit2_set),
         rule_line + "'': a pronoun's definition sets the record that its use names, and takes no clitN. prefix"},
        {"two conditions", [&](rulec::RuleFile* rf) { rf->conditions.resize(2); },
         "r/index: 2 conditions: the tables hold from 3 (the runtime knows INITIAL, FINISH_WORD and "
         "DISCARD_ANALYSIS by number) to 65536"},
    };
    rulec::BuiltTables built;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        rulec::RuleFile rf = sound;
        last = &rf.rules.back();
        r.change(&rf);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(rulec::build_tables(rf, &built));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.error + "\n");
        EXPECT_EQ(built.tables.rules, nullptr);
    }
    EXPECT_TRUE(rulec::build_tables(sound, &built));
}

// The closure moves of a rule file, counted from below, may reach their limit
// but not pass it: every condition's start state, and for each rule the
// states of its pattern and the one where it accepts. The one rule here has
// the pattern "a?" (4 states) written (kMaxMoves - 4) / 4 times, made by hand as one node
// named at every place: the measure counts each place, and the pool stays
// small. With three conditions the file needs kMaxMoves moves; with a fourth,
// one more. The check alone runs: the automaton would be far too large.
TEST(Build, ClosureMovesUpToTheLimit) {
    static_assert(rulec::kMaxMoves % 4 == 0, "three start states, the accepting state and the repeats of a?");
    rulec::RuleFile rf = sound_rule_file();
    ASSERT_EQ(rf.rules.size(), 4u);
    rf.rules = {rf.rules[2]};  // line 6, with no trailing context
    rulec::Rule& r = rf.rules[0];
    r.number = 1;
    rulec::Regex& head = r.pattern.head;
    head.nodes = {{rulec::PatNode::SET, rulec::ByteSet().set('a'), {}},
                  {rulec::PatNode::OPT, {}, {0}},
                  {rulec::PatNode::CAT, {}, std::vector<int>((rulec::kMaxMoves - 4) / 4, 1)}};
    head.root = 2;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rulec::check_rule_file(rf));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    rf.conditions.push_back("SC3");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rulec::check_rule_file(rf));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "r/b.rules:6: pattern too large: with the rules before it, the automaton needs more than 8000000 "
              "closure moves to build\n");
}

}  // namespace

namespace {

// A head made by hand that names one node at many places passes the
// checks of the file, which measure each place once as the automaton holds
// it, when only its first byte set, which matches nothing, is ever reached;
// the automaton, which makes every place, is refused for its memory at the
// rule's line as it is built.
TEST(Build, APatternOfFewNodesAndManyPlacesWithinTheMemory) {
    rulec::RuleFile rf = sound_rule_file();
    rf.rules = {rf.rules[2]};  // line 6, with no trailing context
    rulec::Rule& r = rf.rules[0];
    r.number = 1;
    rulec::Regex& head = r.pattern.head;
    head.nodes = {{rulec::PatNode::SET, rulec::ByteSet(), {}},
                  {rulec::PatNode::SET, rulec::ByteSet().set('a'), {}},
                  {rulec::PatNode::OPT, {}, {1}},
                  {rulec::PatNode::CAT, {}, std::vector<int>(1000, 2)}};
    head.nodes.back().kids[0] = 0;
    head.root = 3;
    rulec::BuiltTables built;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rulec::build_tables(rf, &built));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    head.nodes.back().kids.resize(4000000, 2);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rulec::check_rule_file(rf));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rulec::build_tables(rf, &built));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "r/b.rules:6: pattern too large: the automaton of condition INITIAL needs more than 419430400 bytes to "
              "build\n");
}

// The steps of all the actions, and the texts that they carry, each at its
// limit and one past it, in rule files made by hand whose rules share one
// list of steps.
TEST(Build, ActionStepsUpToTheirLimits) {
    rulec::RuleFile rf = sound_rule_file();
    // rf passes; after `past`, which takes it one past a limit, it is
    // refused with `error`.
    auto at_limit_then_past = [&rf](const std::function<void()>& past, const std::string& error) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(rulec::check_rule_file(rf));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        past();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(rulec::check_rule_file(rf));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), error);
    };

    // 64 rules of 62,500 steps each, their own steps one shared list.
    const rulec::Rule one = rf.rules[2];
    const size_t frame = rulec::action_steps(one) - one.steps.ops();
    static_assert(rulec::kMaxFileSteps % 64 == 0, "64 rules of equal steps");
    const size_t each = rulec::kMaxFileSteps / 64;
    const rulec::StepList shared(std::vector<rulec::Step>(each - frame, hand_step(rulec::Step::SET, 0)));
    rf.rules.assign(64, one);
    for (size_t i = 0; i < rf.rules.size(); ++i) {
        rf.rules[i].number = static_cast<int>(i) + 1;
        rf.rules[i].steps = shared;
        ASSERT_EQ(rulec::action_steps(rf.rules[i]), each);
    }
    at_limit_then_past([&] { prepend_step(&rf.rules.back(), hand_step(rulec::Step::SET, 0)); },
                       "r/b.rules:6: actions too large: with the rules before it, the actions take more than 4000000 steps\n");

    // 16 rules whose shared steps carry a text of 1,000,000 bytes, counted
    // for each rule; then one byte more.
    rf = sound_rule_file();
    static_assert(rulec::kMaxFileTextBytes % 16 == 0, "16 rules of equal texts");
    rulec::Step lemma = hand_step(rulec::Step::LEMMA, 0);
    lemma.lemma_form = rulec::LEMMA_LITERAL;
    lemma.text.assign(rulec::kMaxFileTextBytes / 16, 'x');
    const rulec::StepList texts(std::vector<rulec::Step>{lemma});
    rf.rules.assign(16, one);
    for (size_t i = 0; i < rf.rules.size(); ++i) {
        rf.rules[i].number = static_cast<int>(i) + 1;
        rf.rules[i].steps = texts;
    }
    rulec::Step word = hand_step(rulec::Step::WORD_LITERAL, 0);
    word.text = "y";
    at_limit_then_past([&] { prepend_step(&rf.rules.back(), word); },
                       "r/b.rules:6: actions too large: with the rules before it, the texts of the actions take more "
                       "than 16000000 bytes\n");
}

}  // namespace
