// Every row is read as it is written, or refused: each step form of the
// rule format, with and without each record prefix, in every kind of rule
// and in a pronoun's definition, is either refused at its line or found in
// the rule's program in the tables as written (record, attribute, value,
// text) and in its line of `rulec --list`. Then tokens with junk glued on,
// control bytes, and the other tokens of a block file and of the index that
// the reader once misread; and the listing of whole actions and of texts
// that hold a tab.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "memory_files.h"
#include "rulec/build.h"
#include "rulec/listing.h"
#include "token/labels.h"
#include "token/token.h"

namespace {

// A step of the tables as the tests compare it: the text of the steps that
// carry one is read out of the string pool, and their value (its length)
// is left at 0.
struct Op {
    // A field that a step does not use is expected to be 0, as in {OP_GATE, 0, 0, 0, ""}, because
    // the comparison covers every field and makes no exception by code.
    int code, rec, attr, value;
    std::string text;
    // EXPECT_EQ on two std::vector<Op> compares them element by element with this operator, so a
    // missing, extra or reordered step fails as surely as a wrong field.
    bool operator==(const Op& o) const {
        return code == o.code && rec == o.rec && attr == o.attr && value == o.value && text == o.text;
    }
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Op.
// Without it a failed comparison of two programs would print raw bytes instead of the fields.
void PrintTo(const Op& o, std::ostream* os) {
    *os << "{op " << o.code << " rec " << o.rec << " attr " << o.attr << " value " << o.value << " \"" << o.text
        << "\"}";
}

// Lists the codes whose str and value fields mean a place and a length in the string pool. A new
// text step has to be added here, or program() would compare its length as a plain value and leave
// its text empty.
bool carries_text(int code) {
    return code == tarsel::OP_LEMMA_MATCH || code == tarsel::OP_LEMMA_NOACC || code == tarsel::OP_LEMMA_LITERAL ||
           code == tarsel::OP_LEMMA_COLLAPSE || code == tarsel::OP_LEMMA_TEXT || code == tarsel::OP_WORD_LITERAL ||
           code == tarsel::OP_UNPUT;
}

// Turns one rule's slice of the shared op array, op_count entries from op_begin, into comparable
// steps in their stored order. The rule number is used directly as the index into t.rules.
std::vector<Op> program(const tarsel::ScannerTables& t, uint32_t rule) {
    std::vector<Op> out;
    const tarsel::RuleEntry& e = t.rules[rule];
    for (uint32_t i = 0; i < e.op_count; ++i) {
        const tarsel::Op& o = t.ops[e.op_begin + i];
        Op d{o.code, o.rec, o.attr, o.value, ""};
        if (carries_text(o.code)) {
            // The copy goes by the stored length and not up to a terminator, so the whole text is
            // compared whatever bytes it holds. A collapse or text lemma has an empty text here.
            d.text.assign(t.strings + o.str, static_cast<size_t>(o.value));
            // The length is cleared once the text is read, so expected steps can be written
            // without counting characters: "el" is {OP_LEMMA_LITERAL, 1, 0, 0, "el"} and not a
            // step of value 2.
            d.value = 0;
        }
        out.push_back(d);
    }
    return out;
}

// Looks a constant up by name, so that the expected steps hold no hard-coded numbers. An unknown
// name fails the running test but does not stop it, and the code is then 0.
int label(const char* name) {
    int code = 0;
    EXPECT_TRUE(label_by_name(name, &code)) << name;
    return code;
}

// Finds an attribute's index by a linear search through the names the token module gives. An
// unknown name fails the test and yields -1. ADD_FAILURE is used since a fatal assertion cannot
// stand in a function that returns a value.
int attribute(const std::string& name) {
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a)
        if (name == token_attribute_name(a)) return a;
    ADD_FAILURE() << name;
    return -1;
}

// A rule set of one block, b.rules: the three frame rules (rules 1 to 3,
// lines 1 to 6), the pronoun lo (line 7), then `rest` from line 8 on, whose
// first rule is rule 4. Read and built; the messages of both are kept.
struct Compiled {
    // True only if both the reading and the building succeeded. The ops and the listed line stay
    // empty otherwise, so a test has to look at this before it compares them.
    bool ok = false;
    // All that was written to stderr during the read and the build, compared whole by the tests: a
    // second message, or a warning beside a success, would show up as a difference.
    std::string errors;
    std::vector<Op> ops;  // of rule 4
    std::string listed;   // rule 4's line of the listing
};
const char* const kFrame =
    "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
    "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
    "condition INITIAL\n  frame  .  catch_all\n"
    "pronoun lo category=CATEGORY_PERSONAL_PRONOUN lemma=\"el\"\n";
const char* const kIndex = "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\nblock b.rules 4\n";

// Runs the reader and the builder on files held in memory and collects what the tests compare. The
// index names its block as b.rules, and the block is looked up beside the index, hence the key
// r/b.rules.
Compiled compile(const std::string& rest, const std::string& index = kIndex) {
    const std::map<std::string, std::string> files = {{"r/index", index}, {"r/b.rules", kFrame + rest}};
    Compiled c;
    rulec::RuleFile rf;
    rulec::BuiltTables built;
    // Capturing has to end before anything returns from here: GoogleTest allows one stderr capture
    // at a time, and an open one would swallow the messages of the next compile.
    testing::internal::CaptureStderr();
    // The build runs only on a file that was read without fault, so the errors of a refused read
    // are the reader's alone.
    c.ok = rulec::read_rule_file("r/index", &rf, memory_loader(files)) && rulec::build_tables(rf, &built);
    c.errors = testing::internal::GetCapturedStderr();
    // The tables are indexed by the rule number itself, while rf.rules counts from zero, so rule 4
    // is entry 4 here and element 3 in the next line. The count is checked first because a rule
    // set may compile with fewer rules.
    if (c.ok && built.tables.num_rules >= 4) c.ops = program(built.tables, 4);
    if (c.ok && rf.rules.size() >= 4) c.listed = rulec::listing_line(rf.rules[3], rf);
    return c;
}

// Where a step form may take a record prefix: "clitN." stands for "{P}".
enum Prefix {
    TAKES,     // on the record it names
    NONE,      // a step that works on no pronoun record
    LEMMA,     // a lemma, which a pronoun's definition sets
    TEST,      // the test of a conditional set or of require()
    BRANCHES,  // one branch of a conditional set only
};
// What a step does beside setting things: a pronoun's definition holds
// steps on its own record only.
enum Use { OWN, TOKEN, READS_PRONOUN, PUTS_BACK };

struct Form {
    // The step as the rule file would hold it, with "{P}" at the one or two places where a record
    // prefix is tried. with_prefix() fills them in, or removes them for the form without a prefix.
    std::string text;
    Prefix prefix;
    Use use;
    // A function and not a fixed list, since the same form is tried on the token and on each
    // pronoun record, and the record number goes into some or all of its steps.
    std::function<std::vector<Op>(int rec)> ops;  // rec: the record the step works on
    // How the listing shows it among the other steps, "{P}" standing for
    // its record: empty when as written.
    std::string shown = "";
    // For a lemma step: the lemma column of the listing.
    std::string lemma = "";
};

// Builds the table of step forms, each with the steps it has to compile to. refusal() reads the
// prefix and use columns to decide where a form is refused, so a wrong entry there shows as a
// wrong message or an unexpected success.
std::vector<Form> forms() {
    using namespace tarsel;
    const int adverb = label("CATEGORY_ADVERB"), participle = label("MODE_PARTICIPLE");
    const int plural = label("NUMBER_PLUR"), singular = label("NUMBER_SING");
    const int personal = label("CATEGORY_PERSONAL_PRONOUN");
    const int category = attribute("category"), mode = attribute("mode"), number = attribute("number");
    std::vector<Form> out;
    // Each integer attribute is set to the same constant, whatever the attribute is for, so a step
    // stored under the wrong attribute shows up by its index alone. This rests on the reader
    // taking any known constant for any attribute.
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a)
        out.push_back({std::string("{P}") + token_attribute_name(a) + "=CATEGORY_ADVERB", TAKES, OWN,
                       [=](int rec) { return std::vector<Op>{{OP_SET, rec, a, adverb, ""}}; }});
    // Makes the expectation for a form that compiles to one step with a text. Its value is 0
    // because program() clears the length.
    auto text_op = [](int code, const std::string& text) {
        // The inner function is stored in a Form and called long after text_op has returned, so it
        // has to hold copies of code and text; references would dangle.
        return [=](int rec) { return std::vector<Op>{{code, rec, 0, 0, text}}; };
    };
    // For forms whose steps do not depend on the prefix: the record passed in is ignored.
    // pronoun=lo@2 belongs here too, since the 2 in its own text fixes the record.
    auto token_ops = [](std::vector<Op> ops) { return [=](int) { return ops; }; };
    const std::vector<Op> test_ops = {{OP_TEST, 0, mode, participle, ""}};
    // The test always reads record 0, the token, while both branches set the given record. With
    // clit1. on both branches this is a test on record 0, then a plural set on record 1 if true
    // and a singular one on record 1 if false.
    auto cond_ops = [=](int rec) {
        return std::vector<Op>{{OP_TEST, 0, mode, participle, ""},
                               {OP_SET_IF_TRUE, rec, number, plural, ""},
                               {OP_SET_IF_FALSE, rec, number, singular, ""}};
    };
    // The alternatives of a require() share one result: the first is a plain test, the next is
    // joined to it by OP_TEST_OR, and a single OP_ABANDON_IF_FALSE at the end acts on the outcome.
    const std::vector<Op> require_ops = {
        {OP_TEST, 0, category, adverb, ""}, {OP_TEST_OR, 0, mode, participle, ""}, {OP_ABANDON_IF_FALSE, 0, 0, 0, ""}};
    const std::string cond = "mode=MODE_PARTICIPLE?";
    // Two layers of escapes meet in the quoted forms. In the first lemma with a tab, the rule file
    // holds y, backslash, quote, a real tab, two backslashes and t; the reader must give y, quote,
    // tab, one backslash, t; the listing writes the tab as \t and keeps the backslash doubled.
    out.insert(out.end(), {
        {"{P}lemma=match+ar", LEMMA, OWN, text_op(OP_LEMMA_MATCH, "ar"), "", "match+ar"},
        {"{P}lemma=noacc+er", LEMMA, OWN, text_op(OP_LEMMA_NOACC, "er"), "", "noacc+er"},
        {"{P}lemma=\"yo\"", LEMMA, OWN, text_op(OP_LEMMA_LITERAL, "yo"), "", "=\"yo\""},
        {"{P}lemma=collapse", LEMMA, OWN, text_op(OP_LEMMA_COLLAPSE, ""), "", "collapse"},
        {"{P}lemma=text", LEMMA, OWN, text_op(OP_LEMMA_TEXT, ""), "", "text"},
        // A tab in a quoted text is shown as \t, so a backslash as \\.
        {"{P}lemma=\"y\\\"\t\\\\t\"", LEMMA, OWN, text_op(OP_LEMMA_LITERAL, "y\"\t\\t"),
         "{P}lemma=\"y\\\"\\t\\\\t\"", "=\"y\\\"\\t\\\\t\""},
        {"{P}counter=words", NONE, TOKEN, token_ops({{OP_COUNTER_WORDS, 0, 0, 0, ""}})},
        {"{P}aux", NONE, TOKEN, token_ops({{OP_AUX, 0, 0, 0, ""}})},
        {"{P}word=match", NONE, OWN, [](int rec) { return std::vector<Op>{{OP_WORD_MATCH, rec, 0, 0, ""}}; }},
        {"{P}word=last(2)", TAKES, OWN, [](int rec) { return std::vector<Op>{{OP_WORD_LAST, rec, 0, 2, ""}}; }},
        {"{P}word=\"lo\"", TAKES, OWN, text_op(OP_WORD_LITERAL, "lo")},
        {"{P}word=\"l\\\"\t\\\\t\"", TAKES, OWN, text_op(OP_WORD_LITERAL, "l\"\t\\t"),
         "{P}word=\"l\\\"\\t\\\\t\""},
        {"{P}pronoun=lo@2", NONE, READS_PRONOUN,
         token_ops({{OP_CLITIC, 2, 0, 2, ""}, {OP_SET, 2, category, personal, ""}, {OP_LEMMA_LITERAL, 2, 0, 0, "el"}}),
         "counter=2,clit2.category=CATEGORY_PERSONAL_PRONOUN,clit2.lemma=\"el\""},
        {"{P}second", NONE, TOKEN, token_ops({{OP_WORD, 0, 0, 0, ""}, {OP_COPY_COLUMN, 0, 0, 0, ""}})},
        {"{P}" + cond + "number=NUMBER_PLUR:number=NUMBER_SING", TEST, TOKEN, cond_ops},
        {cond + "{P}number=NUMBER_PLUR:{P}number=NUMBER_SING", TAKES, TOKEN, cond_ops},
        {cond + "{P}number=NUMBER_PLUR:number=NUMBER_SING", BRANCHES, TOKEN, cond_ops},
        {cond + "number=NUMBER_PLUR:{P}number=NUMBER_SING", BRANCHES, TOKEN, cond_ops},
        {"require({P}category=CATEGORY_ADVERB|mode=MODE_PARTICIPLE)", TEST, TOKEN, token_ops(require_ops)},
        {"require(category=CATEGORY_ADVERB|{P}mode=MODE_PARTICIPLE)", TEST, TOKEN, token_ops(require_ops)},
        {"{P}unput=\"de el\"", NONE, PUTS_BACK, text_op(OP_UNPUT, "de el")},
        {"{P}unput=\"a\\\\tl\t\"", NONE, PUTS_BACK, text_op(OP_UNPUT, "a\\tl\t"), "{P}unput=\"a\\\\tl\\t\""},
    });
    return out;
}

// Where a step stands: a rule of a kind (a row, or a family's do line), or
// a pronoun's definition read by an enclitic rule.
struct Place {
    // Used in failure messages, but also in the expected message for a kind that takes no steps,
    // so for those kinds it has to be spelled exactly as the rule format spells it.
    const char* name;
    int kind;  // -1: a pronoun's definition
    std::function<std::string(const std::string& step)> lines;  // from line 8 on
    // For a family's do line both are the line of the do, not that of the entry, and for a
    // pronoun's definition both are the definition's line, not that of the enclitic rule that uses
    // it.
    int step_line, rule_line;  // where a fault of the step, and of the rule, is reported
    // The expected program of the rule is before, then the form's own steps, then after. This
    // checks the place of a step as well as its content.
    std::vector<Op> before, after;  // the steps of the rule around the step
    // The rule's line of the listing: its condition, kind, head and
    // trailing context; the steps before the step; its end.
    std::string columns, shown_before, shown_end;
};

// Builds the table of places. For each it gives the text around the step and, separately, the
// steps and listing columns that this text has to yield on its own.
std::vector<Place> places() {
    using namespace tarsel;
    const int personal = label("CATEGORY_PERSONAL_PRONOUN"), category = attribute("category");
    // These are the steps that no one writes: the lexicon kinds start with a gate and a new
    // analysis, the immediate kind with a new analysis only. The value 3 of OP_ON is SC3, counted
    // from zero in the conditions line of kIndex.
    const Op gate{OP_GATE, 0, 0, 0, ""}, fresh{OP_NEW, 0, 0, 0, ""}, on{OP_ON, 0, 0, 3, ""};
    const Op lo{OP_LEMMA_LITERAL, 1, 0, 0, "el"};
    const std::string lo_shown = "counter=1,clit1.category=CATEGORY_PERSONAL_PRONOUN,clit1.lemma=\"el\"";
    // The word "complete" at the end of a rule compiles to these two steps, in this order.
    const std::vector<Op> complete = {{OP_WORD, 0, 0, 0, ""}, {OP_BACK, 0, 0, 0, ""}};
    auto row = [](const char* condition, const std::string& kind, const std::string& pattern, const std::string& head,
                  const std::string& end) {
        return [=](const std::string& step) {
            // For the lexicon_word place and the step aux this gives "condition INITIAL" and then
            // "  lexicon_word  ab/{D}  aux complete". The head goes straight before the step, so a
            // head such as "pronoun=lo@1 " has to bring its own blank.
            return "condition " + std::string(condition) + "\n  " + kind + "  " + pattern + "  " + head + step +
                   (end.empty() ? "" : " " + end) + "\n";
        };
    };
    // The kinds that take no steps have empty listing columns, since no form gets as far as a
    // listing there. A contraction writes no ending, yet its program ends in OP_BEGIN_SCAN and
    // OP_CONTINUE; a frame's finish_word is listed as "return".
    return {
        {"lexicon_stem", KIND_LEXICON_STEM, row("INITIAL", "lexicon_stem", "ab", "", "-> SC3"), 9, 9, {gate, fresh}, {on},
         "INITIAL\tlexicon_stem\tab\t", "", "SC3"},
        {"lexicon_word", KIND_LEXICON_WORD, row("INITIAL", "lexicon_word", "ab/{D}", "", "complete"), 9, 9,
         {gate, fresh}, complete, "INITIAL\tlexicon_word\tab\t{D}", "", "complete"},
        {"lexicon_multiword", KIND_LEXICON_MULTIWORD, row("INITIAL", "lexicon_multiword", "ab/{D}", "", "complete"),
         9, 9, {gate, fresh}, complete, "INITIAL\tlexicon_multiword\tab\t{D}", "", "complete"},
        {"immediate", KIND_IMMEDIATE, row("INITIAL", "immediate", "ab", "", "return"), 9, 9, {fresh},
         {{OP_RETURN, 0, 0, 0, ""}}, "INITIAL\timmediate\tab\t", "", "return"},
        {"contraction", KIND_CONTRACTION, row("INITIAL", "contraction", "al/{D}", "", ""), 9, 9, {},
         {{OP_BEGIN_SCAN, 0, 0, 0, ""}, {OP_CONTINUE, 0, 0, 0, ""}}, "INITIAL\tcontraction\tal\t{D}", "", ""},
        {"blank", KIND_BLANK, row("INITIAL", "blank", "ab", "", ""), 9, 9, {}, {}, "", "", ""},
        {"ending_chain", KIND_ENDING_CHAIN, row("SC3", "ending_chain", "ab", "", "-> SC3"), 9, 9, {}, {on},
         "SC3\tending_chain\tab\t", "", "SC3"},
        {"ending_complete", KIND_ENDING_COMPLETE, row("SC3", "ending_complete", "ab/{D}", "", "complete"), 9, 9, {},
         complete, "SC3\tending_complete\tab\t{D}", "", "complete"},
        {"ending_abandon", KIND_ENDING_ABANDON, row("SC3", "ending_abandon", "ab", "", ""), 9, 9, {}, {}, "", "", ""},
        {"enclitic", KIND_ENCLITIC, row("SC3", "enclitic", "lo/{D}", "pronoun=lo@1 ", "complete"), 9, 9,
         {{OP_CLITIC, 1, 0, 1, ""}, {OP_SET, 1, category, personal, ""}, lo}, complete, "SC3\tenclitic\tlo\t{D}",
         lo_shown, "complete"},
        {"enclitic_abandon", KIND_ENCLITIC_ABANDON, row("SC3", "enclitic_abandon", "ab", "", ""), 9, 9, {}, {}, "", "",
         ""},
        {"frame", KIND_FRAME, row("SC3", "frame", "ab", "", "finish_word"), 9, 9, {},
         {{OP_FINISH_WORD, 0, 0, 0, ""}}, "SC3\tframe\tab\t", "", "return"},
        {"a family's do line", KIND_LEXICON_WORD,
         [](const std::string& step) {
             return "condition INITIAL\nfamily lexicon_word 1 words\n  do trail={D} " + step + " complete\n  ab\n";
         },
         10, 10, {gate, fresh}, complete, "INITIAL\tlexicon_word\tab\t{D}", "", "complete"},
        {"a pronoun's definition", -1,
         [](const std::string& step) {
             return "pronoun q " + step + "\ncondition SC3\n  enclitic  q/{D}  pronoun=q@2 complete\n";
         },
         8, 8, {{OP_CLITIC, 2, 0, 2, ""}}, complete, "SC3\tenclitic\tq\t{D}", "counter=2", "complete"},
    };
}

std::string with_prefix(std::string text, const std::string& prefix) {
    // Replaces every placeholder, as a conditional set may hold two. The loop ends only because no
    // prefix contains "{P}" itself. With "clit1." the text "{P}aux" becomes "clit1.aux", and with
    // an empty prefix just "aux".
    for (size_t at; (at = text.find("{P}")) != std::string::npos;) text.replace(at, 3, prefix);
    return text;
}

// The message for the step in that place, or empty when it is taken.
std::string refusal(const Form& f, bool prefixed, const std::string& step, const Place& p) {
    // The expectation is always one message and its newline, because the whole captured output is
    // compared with it.
    auto at = [](int line, const std::string& msg) { return "r/b.rules:" + std::to_string(line) + ": " + msg + "\n"; };
    // Misplaced prefixes come first, whatever the place: clit1.unput="de el" in a lexicon_word row
    // is refused for its prefix, not because the rule puts text back. The order of the checks in
    // this function is the order in which the faults have to be reported.
    if (prefixed && f.prefix != TAKES) {
        switch (f.prefix) {
            case NONE:
                return at(p.step_line, "'" + step + "': only ATTR=CONST, word=last(K) and word=\"...\" take a clitN. prefix");
            case LEMMA: return at(p.step_line, "a pronoun's lemma is set by its definition: '" + step + "'");
            case TEST:
                return at(p.step_line, "'" + step + "': a test reads the head column of token and takes no clitN. prefix");
            default: return at(p.step_line, "both branches of '" + step + "' must set the same record");
        }
    }
    using namespace tarsel;
    if (p.kind < 0) {
        // This has to precede the next check: a step that reads a pronoun is not an OWN step
        // either, and would get the more general message.
        if (f.use == READS_PRONOUN) return at(p.step_line, "a pronoun's definition reads no pronoun");
        if (f.use != OWN)
            return at(p.step_line, "'" + step + "': a pronoun's definition holds steps on its own record only "
                                                "(ATTR=CONST, lemma=..., word=...)");
        if (prefixed)
            return at(p.step_line, "'" + step + "': a pronoun's definition sets the record that its use names, "
                                                "and takes no clitN. prefix");
        return "";
    }
    if (p.kind == KIND_BLANK || p.kind == KIND_ENDING_ABANDON || p.kind == KIND_ENCLITIC_ABANDON)
        return at(p.rule_line, std::string("a ") + p.name + " rule takes no steps");
    // A contraction that reads a pronoun stops here, ahead of the contraction's own message
    // further down. In an enclitic rule the form passes, and the rule then reads a second pronoun
    // after its lo@1.
    if (f.use == READS_PRONOUN && p.kind != KIND_ENCLITIC) return at(p.rule_line, "only an enclitic rule reads a pronoun");
    if (f.use == PUTS_BACK && p.kind != KIND_CONTRACTION)
        return at(p.rule_line, "only a contraction rule puts text back");
    if (p.kind == KIND_CONTRACTION && f.use != PUTS_BACK)
        return at(p.rule_line, "a contraction rule has one unput=\"...\" step");
    // A failed require(...) drops the immediate rule's analysis through
    // DISCARD_ANALYSIS, whose frame gives the text back to INITIAL, where the
    // same rule takes it again.
    if (p.kind == KIND_IMMEDIATE && f.text.rfind("require(", 0) == 0)
        return at(4, "the scanner would never end: this rule gives the text back to INITIAL, where it started, and "
                     "no rescan gate stops the round of the conditions DISCARD_ANALYSIS -> INITIAL -> "
                     "DISCARD_ANALYSIS, by the rules at lines 4 and " + std::to_string(p.rule_line));
    return "";
}

// Tries each form in each place, once bare and once for each pronoun record. refusal() alone
// decides which outcome is expected; an empty answer means that the program and the listing line
// are both compared.
TEST(Steps, EveryFormIsReadAsWrittenOrRefusedAtItsLine) {
    const std::vector<Form> all_forms = forms();
    const std::vector<Place> all_places = places();
    for (const Place& p : all_places) {
        for (const Form& f : all_forms) {
            // Counts through the record constants from the token to the third pronoun. The prefix
            // is made from the number itself, so REC_CLIT1 to REC_CLIT3 have to be 1 to 3.
            for (int rec = tarsel::REC_TOKEN; rec <= tarsel::REC_CLIT3; ++rec) {
                const bool prefixed = rec != tarsel::REC_TOKEN;
                // A step without a prefix of its own is written once.
                if (prefixed && f.text.find("{P}") == std::string::npos) continue;
                const std::string step = with_prefix(f.text, prefixed ? "clit" + std::to_string(rec) + "." : "");
                const Compiled c = compile(p.lines(step));
                const std::string error = refusal(f, prefixed, step, p);
                const std::string where = std::string(p.name) + ": " + step;
                if (!error.empty()) {
                    // Both are checked, since a compile could print the right message and still
                    // report success.
                    EXPECT_FALSE(c.ok) << where;
                    EXPECT_EQ(c.errors, error) << where;
                    continue;
                }
                // Fatal, unlike the checks for a refused step: without a compiled rule there is
                // nothing to compare below. It ends the whole test at the first form refused
                // against expectation.
                ASSERT_TRUE(c.ok) << where << "\n" << c.errors;
                std::vector<Op> want = p.before;
                // In a pronoun's definition the step is written without a prefix, so rec is the
                // token there, but it has to land on record 2 through q@2.
                const std::vector<Op> own = f.ops(p.kind < 0 ? tarsel::REC_CLIT2 : rec);
                want.insert(want.end(), own.begin(), own.end());
                want.insert(want.end(), p.after.begin(), p.after.end());
                EXPECT_EQ(c.ops, want) << where;
                // The listing shows the step once: a lemma of the rule's own
                // in the lemma column, but a collapse after a pronoun, which
                // clears the words that it counts; any other step after the
                // steps before it, a pronoun's on the record that its use names.
                const bool lemma_column =
                    p.kind >= 0 && !f.lemma.empty() && !(p.kind == tarsel::KIND_ENCLITIC && f.lemma == "collapse");
                const std::string record =
                    p.kind < 0 ? "clit2." : prefixed ? "clit" + std::to_string(rec) + "." : "";
                // Starts from what the place itself lists and adds the step after a comma if there
                // is anything before it. In the enclitic place, aux gives the constants of lo on
                // clit1 followed by ",aux".
                std::string constants = p.shown_before;
                if (!lemma_column) {
                    if (!constants.empty()) constants += ',';
                    constants += with_prefix(f.shown.empty() ? f.text : f.shown, record);
                }
                // The columns are number, condition, kind, head, trailing context, lemma,
                // constants and end. The step aux in the lexicon_word place, with | for a tab, is
                // 4|INITIAL|lexicon_word|ab|{D}||aux|complete, the lemma column being empty.
                EXPECT_EQ(c.listed, "4\t" + p.columns + "\t" + (lemma_column ? f.lemma : "") + "\t" + constants +
                                        "\t" + p.shown_end)
                    << where;
            }
        }
    }
}

// Tokens with junk glued on, control bytes, escapes in quoted texts and the
// lines of the index: each is refused at its line, or compiled as written.
TEST(Steps, OddTokensAreReadAsWrittenOrRefused) {
    using namespace tarsel;
    using namespace std::string_literals;
    const std::string complete_row = "condition SC3\n  ending_complete  ab/{D}  ";
    const std::string index = "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\n";
    const std::vector<Op> complete = {{OP_WORD, 0, 0, 0, ""}, {OP_BACK, 0, 0, 0, ""}};
    // Takes the steps by value, so that it can append to its own copy, and adds those that the
    // "complete" ending of the row yields.
    auto then_complete = [&](std::vector<Op> ops) {
        ops.insert(ops.end(), complete.begin(), complete.end());
        return ops;
    };
    struct Row {
        const char* what;
        std::string rest, index;
        std::string error;     // empty: compiled into `ops`
        std::vector<Op> ops;  // of rule 4
    };
    // Texts with a NUL need the s suffix: a plain literal would end at the NUL and the junk would
    // never reach the reader. The row with "lo -> x" shows that an entry's lemma replaces the
    // first lemma= of its family, match+r, and leaves the match+s after second. The row with two
    // entries counts 5 rules in its index, so that the family's count is the only one that is
    // wrong.
    const Row rows[] = {
        {"a NUL after a constant", complete_row + "category=CATEGORY_ADVERB\0junk complete\n"s, kIndex,
         "r/b.rules:9: a control byte (\\000) in the line\n", {}},
        {"a CR inside a row", complete_row + "category=CATEGORY_ADVERB\rcomplete\n", kIndex,
         "r/b.rules:9: a control byte (\\015) in the line\n", {}},
        {"a CR that ends the line", complete_row + "category=CATEGORY_ADVERB complete\r\n", kIndex, "",
         then_complete({{OP_SET, 0, attribute("category"), label("CATEGORY_ADVERB"), ""}})},
        {"a carriage return before a row", "condition SC3\n\r  ending_complete  ab/{D}  complete\n", kIndex,
         "r/b.rules:9: a control byte (\\015) in the line\n", {}},
        {"carriage returns around a row", "condition SC3\n\r  ending_complete  ab/{D}  complete\r\r\n", kIndex,
         "r/b.rules:9: a control byte (\\015) in the line\n", {}},
        {"a DEL in a row", complete_row + "category=CATEGORY_ADVERB\177 complete\n", kIndex,
         "r/b.rules:9: a control byte (\\177) in the line\n", {}},
        {"a control byte in a family's entry", "condition INITIAL\nfamily lexicon_word 1 words\n  do trail={D} complete\n  a\001b\n",
         kIndex, "r/b.rules:11: a control byte (\\001) in the line\n", {}},
        {"a control byte in a comment", "# a comment\001\n" + complete_row + "complete\n", kIndex,
         "r/b.rules:8: a control byte (\\001) in the line\n", {}},
        {"a control byte in a comment of the index", complete_row + "complete\n", "#\033[1m\n"s + kIndex,
         "r/index:1: a control byte (\\033) in the line\n", {}},
        {"an empty shared trailing context", "condition INITIAL\nfamily lexicon_word 1 w\n  do trail= complete\n  ab\n",
         kIndex, "r/b.rules:10: an empty trailing context in \"trail=\"\n", {}},
        {"a shared trailing context with a trailing context",
         "condition INITIAL\nfamily lexicon_word 1 w\n  do trail=a/b complete\n  ab\n", kIndex,
         "r/b.rules:10: two trailing contexts in \"trail=a/b\"\n", {}},
        {"a slash in a class of a shared trailing context",
         "condition INITIAL\nfamily lexicon_word 1 w\n  do trail=[/] complete\n  ab\n", kIndex, "",
         {{OP_GATE, 0, 0, 0, ""}, {OP_NEW, 0, 0, 0, ""}, {OP_WORD, 0, 0, 0, ""}, {OP_BACK, 0, 0, 0, ""}}},
        {"an entry's lemma in quotes", "condition INITIAL\nfamily lexicon_word 1 w\n  do trail={D} complete\n  dos -> \"q\"\n",
         kIndex,
         "r/b.rules:11: the lemma '\"q\"' of an entry: a lemma after '->' is plain text, without blanks, quotes or "
         "backslashes\n",
         {}},
        {"an entry's lemma with a backslash",
         "condition INITIAL\nfamily lexicon_word 1 w\n  do trail={D} complete\n  dos -> a\\b\n", kIndex,
         "r/b.rules:11: the lemma 'a\\b' of an entry: a lemma after '->' is plain text, without blanks, quotes or "
         "backslashes\n",
         {}},
        {"an entry's lemma of two words",
         "condition INITIAL\nfamily lexicon_word 1 w\n  do trail={D} complete\n  dos -> a b\n", kIndex,
         "r/b.rules:11: the lemma 'a b' of an entry: a lemma after '->' is plain text, without blanks, quotes or "
         "backslashes\n",
         {}},
        {"an entry with two arrows",
         "condition INITIAL\nfamily lexicon_word 1 w\n  do trail={D} complete\n  uno -> one -> two\n", kIndex,
         "r/b.rules:11: an entry with more than one '->'\n", {}},
        {"an entry's lemma before its family's pronoun",
         "condition SC3\nfamily enclitic 2 w\n  do trail={D} pronoun=lo@1 complete\n  lo -> x, la\n", kIndex,
         "r/b.rules:11: the entry's lemma would come before the steps of the family's 'do' line, which has no "
         "lemma= step for it to replace: an enclitic rule starts with its pronoun=P@N\n",
         {}},
        {"an entry's lemma in place of its family's first", "condition SC3\nfamily enclitic 1 w\n"
         "  do trail={D} pronoun=lo@1 lemma=match+r second lemma=match+s complete\n  lo -> x\n", kIndex, "",
         {{OP_CLITIC, 1, 0, 1, ""}, {OP_SET, 1, attribute("category"), label("CATEGORY_PERSONAL_PRONOUN"), ""},
          {OP_LEMMA_LITERAL, 1, 0, 0, "el"}, {OP_LEMMA_LITERAL, 0, 0, 0, "x"}, {OP_WORD, 0, 0, 0, ""}, {OP_COPY_COLUMN, 0, 0, 0, ""},
          {OP_LEMMA_MATCH, 0, 0, 0, "s"}, {OP_WORD, 0, 0, 0, ""}, {OP_BACK, 0, 0, 0, ""}}},
        {"junk after a constant", complete_row + "category=CATEGORY_ADVERBjunk complete\n", kIndex,
         "r/b.rules:9: unknown constant 'CATEGORY_ADVERBjunk'\n", {}},
        {"junk after an attribute", complete_row + "categoryjunk=CATEGORY_ADVERB complete\n", kIndex,
         "r/b.rules:9: unknown attribute 'categoryjunk'\n", {}},
        {"two prefixes", complete_row + "clit1.clit2.category=CATEGORY_ADVERB complete\n", kIndex,
         "r/b.rules:9: unknown attribute 'clit2.category'\n", {}},
        {"junk after a condition", "condition SC3 junk\n  frame  ab  finish_word\n", kIndex,
         "r/b.rules:8: expected: condition NAME\n", {}},
        {"a question mark in a word", complete_row + "clit1.word=\"que?\" complete\n", kIndex, "",
         then_complete({{OP_WORD_LITERAL, 1, 0, 0, "que?"}})},
        {"the escapes of a quoted text", complete_row + "lemma=\"a\\\"b\\\\c\" complete\n", kIndex, "",
         then_complete({{OP_LEMMA_LITERAL, 0, 0, 0, "a\"b\\c"}})},
        {"another escape", complete_row + "lemma=\"a\\tb\" complete\n", kIndex,
         "r/b.rules:9: the escape \\t in '\"a\\tb\"': a quoted text takes \\\" and \\\\ only\n", {}},
        {"no closing quote", complete_row + "word=\"x\\\" complete\n", kIndex,
         "r/b.rules:9: a quoted text without its closing quote: '\"x\\\" complete'\n", {}},
        {"text after the closing quote", complete_row + "lemma=\"a\"b complete\n", kIndex,
         "r/b.rules:9: text after the closing quote of '\"a\"b'\n", {}},
        {"a quoted suffix", complete_row + "lemma=match+\"a\" complete\n", kIndex,
         "r/b.rules:9: 'lemma=match+\"a\"': a suffix is plain text, without quotes or backslashes\n", {}},
        {"a backslash in a suffix", complete_row + "lemma=match+a\\b complete\n", kIndex,
         "r/b.rules:9: 'lemma=match+a\\b': a suffix is plain text, without quotes or backslashes\n", {}},
        {"a control byte in a family's line",
         "condition INITIAL\nfamily lexicon_word 1 w\001\n  do trail={D} complete\n  ab\n", kIndex,
         "r/b.rules:9: a control byte (\\001) in the line\n", {}},
        {"an entry past the family's count",
         "condition INITIAL\nfamily lexicon_word 1 w\n  do trail={D} complete\n  ab, cd\n", index + "block b.rules 5\n",
         "r/b.rules:11: an entry past the 1 that the family says (line 9)\n", {}},
        {"fewer entries than the family's count",
         "condition INITIAL\nfamily lexicon_word 2 w\n  do trail={D} complete\n  ab\n", kIndex,
         "r/b.rules:9: the family says 2 entries but lists 1\n", {}},
        {"an unquoted put-back", "condition INITIAL\n  contraction  al/{D}  unput=x\n", kIndex,
         "r/b.rules:9: expected a \"quoted\" text, got 'x'\n", {}},
        {"a pronoun defined twice",
         "pronoun lo category=CATEGORY_ADVERB\ncondition SC3\n  enclitic  lo/{D}  pronoun=lo@1 complete\n", kIndex,
         "r/b.rules:8: pronoun lo is defined twice (first at line 7)\n", {}},
        {"a pronoun that no step can name",
         "pronoun l@o category=CATEGORY_ADVERB\ncondition SC3\n  ending_complete  ab/{D}  complete\n", kIndex,
         "r/b.rules:8: pronoun 'l@o' is not a name (a letter or '_', then letters, digits or '_')\n", {}},
        {"a NUL in the index's block line", "",
         index + "block b.rules\0junk 4\n"s, "r/index:2: a control byte (\\000) in the line\n", {}},
        {"a kind counted twice", complete_row + "complete\n",
         index + "block b.rules 4\nkinds lexicon_stem=1 frame=3\nkinds lexicon_stem=2\n",
         "r/index:4: the kind lexicon_stem is counted twice (line 3)\n", {}},
        {"a second gate line", complete_row + "complete\n", index + "block b.rules 4\ngate 0\ngate 1\n",
         "r/index:4: a second gate line (the first is line 3)\n", {}},
        {"a gate with no count", complete_row + "complete\n", index + "block b.rules 4\ngate\n",
         "r/index:3: expected: gate COUNT\n", {}},
        {"a gate with junk", complete_row + "complete\n", index + "block b.rules 4\ngate 1 2\n",
         "r/index:3: expected: gate COUNT\n", {}},
        {"junk after a gate's count", complete_row + "complete\n", index + "block b.rules 4\ngate 0junk\n",
         "r/index:3: expected a number of gated rules, got '0junk'\n", {}},
        {"junk after a block's count", complete_row + "complete\n", index + "block b.rules 4junk\n",
         "r/index:2: expected a number of rules, got '4junk'\n", {}},
        {"junk after a block's status", complete_row + "complete\n", index + "block b.rules 4 partialjunk\n",
         "r/index:2: unknown block status 'partialjunk'\n", {}},
        {"junk after a kind", complete_row + "complete\n", index + "block b.rules 4\nkinds frame=3 blankjunk=0\n",
         "r/index:3: expected KIND=COUNT, got 'blankjunk=0'\n", {}},
        {"junk after a keyword of the index", complete_row + "complete\n", index + "block b.rules 4\ngatejunk 0\n",
         "r/index:3: unknown line in the index\n", {}},
    };
    for (const Row& r : rows) {
        // Adds the row's description to each failure below, which would otherwise not tell which
        // row it came from.
        SCOPED_TRACE(r.what);
        const Compiled c = compile(r.rest, r.index);
        // For an accepted row the expected text is empty, so this also checks that the compile
        // printed nothing.
        EXPECT_EQ(c.errors, r.error);
        EXPECT_EQ(c.ok, r.error.empty());
        if (r.error.empty()) {
            EXPECT_EQ(c.ops, r.ops);
        }
    }
}

// The listing of whole actions, and of texts that hold a tab: each step
// once, in call order (a lemma in the lemma column only where its place
// among the steps before it changes nothing), and no tab but those between
// the columns; a backslash of a text is shown as \\, so \t is a tab alone.
TEST(Steps, ListingShowsEveryStepOnceInCallOrder) {
    const std::string ending = "condition SC3\n  ending_complete  ab/{D}  ";
    // Ends just before the lemma column, so each row goes on with lemma, tab, constants, tab and
    // end. A row without a lemma of its own therefore starts with a tab.
    const std::string ending_line = "4\tSC3\tending_complete\tab\t{D}\t";
    // The family's do line has a lemma=collapse, which an entry without a lemma keeps. The entry
    // ab -> a'b~n replaces it, so its lemma column shows the quoted text and not collapse.
    auto family = [](const char* kind, const std::string& entry) {
        return "condition INITIAL\nfamily " + std::string(kind) + " 1 words\n  do trail={D} lemma=collapse " +
               "counter=words complete\n  " + entry + "\n";
    };
    struct Row {
        const char* what;
        std::string rest;
        std::string listed;  // rule 4's line
    };
    // The pair with counter=words shows the rule for the lemma column: before the count, collapse
    // moves to its column; after it, it stays among the constants, since it acts on the words
    // counted. Lengths are listed by value: last(003) as last(3) and last(0000000000007) as
    // last(7). A pattern's quotes and doubled backslash are listed as written, only a real tab
    // turns into \t.
    const Row rows[] = {
        {"a lemma of each analysis", ending + "lemma=match+o second lemma=match+s complete\n",
         ending_line + "match+o\tsecond,lemma=match+s\tcomplete"},
        {"a lemma of the second analysis only", ending + "second lemma=match+s complete\n",
         ending_line + "\tsecond,lemma=match+s\tcomplete"},
        {"words counted before a collapse", ending + "counter=words lemma=collapse complete\n",
         ending_line + "\tcounter=words,lemma=collapse\tcomplete"},
        {"words counted after a collapse", ending + "lemma=collapse counter=words complete\n",
         ending_line + "collapse\tcounter=words\tcomplete"},
        {"a lemma after sets, tests and words",
         ending + "category=CATEGORY_ADVERB require(category=CATEGORY_ADVERB|mode=MODE_PARTICIPLE) word=match "
                  "lemma=text aux complete\n",
         ending_line + "text\tcategory=CATEGORY_ADVERB,require(category=CATEGORY_ADVERB|mode=MODE_PARTICIPLE),"
                       "word=match,aux\tcomplete"},
        {"an entry's own lemma", family("lexicon_word", "ab -> a'b~n"),
         "4\tINITIAL\tlexicon_word\tab\t{D}\t=\"a'b~n\"\tcounter=words\tcomplete"},
        {"a multi-word entry with a tab between its words", family("lexicon_multiword", "de\tacuerdo"),
         "4\tINITIAL\tlexicon_multiword\tde\\tacuerdo\t{D}\tcollapse\tcounter=words\tcomplete"},
        {"a tab in a class", family("lexicon_word", "[\ta]b"),
         "4\tINITIAL\tlexicon_word\t[\\ta]b\t{D}\tcollapse\tcounter=words\tcomplete"},
        {"lengths of many digits, as numbers",
         "pronoun le word=last(003)\ncondition SC3\n"
         "  enclitic  ab/{D}  pronoun=le@2 word=last(0000000000007) clit3.word=last(012) complete\n",
         "4\tSC3\tenclitic\tab\t{D}\t\tcounter=2,clit2.word=last(3),word=last(7),clit3.word=last(12)\tcomplete"},
        {"a tab in quotes and a backslash before a t",
         "condition SC3\n  ending_complete  \"a\tb\"\\\\t/\"\t\"  complete\n",
         "4\tSC3\tending_complete\t\"a\\tb\"\\\\t\t\"\\t\"\t\t\tcomplete"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Compiled c = compile(r.rest);
        // Every row here is a rule set that must compile, so a refusal is fatal and its messages
        // are printed; the rows after it are then not run.
        ASSERT_TRUE(c.ok) << c.errors;
        EXPECT_EQ(c.listed, r.listed);
    }
}

}  // namespace
