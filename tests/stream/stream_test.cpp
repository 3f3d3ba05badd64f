// The token stream on the real rules: the order in which words, enclitic
// pronouns and compound verbs come out, and the columns of the compounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scanner.h"
#include "stream/stream.h"
#include "table_registry.h"

namespace {

constexpr int NA = LABEL_NON_APPLICABLE;

// The attributes of one column that the stream decides or passes on.
struct Col {
    int category;
    int verbal_tense;
    int mode;
    int counter;
    std::string lemma;
    std::string word;
    bool operator==(const Col& o) const {
        return category == o.category && verbal_tense == o.verbal_tense && mode == o.mode &&
               counter == o.counter && lemma == o.lemma && word == o.word;
    }
};

void PrintTo(const Col& c, std::ostream* os) {
    auto name = [](int v) {
        const char* n = label_name(v);
        return n ? std::string(n) : std::to_string(v);
    };
    *os << "{" << name(c.category) << " " << name(c.verbal_tense) << " " << name(c.mode) << " counter="
        << c.counter << " \"" << c.lemma << "\" \"" << c.word << "\"}";
}

// A token's columns, head first.
using Tok = std::vector<Col>;

Tok columns(const vek_lex_object* r) {
    Tok t;
    for (int i = number_of_labels_token(r) - 1; i >= 0; --i)
        t.push_back({r->category.items[i], r->verbal_tense.items[i], r->mode.items[i], r->counter.items[i],
                     r->lemma.items[i], r->word.items[i]});
    return t;
}

// Frequent tokens.
Col pron(const std::string& word, const std::string& lemma = "'el") {
    return {CATEGORY_PERSONAL_PRONOUN, NA, NA, NA, lemma, word};
}
const Col kCantado{CATEGORY_VERB, NA, MODE_PARTICIPLE, NA, "cantar", "cantado"};
const Col kHa{CATEGORY_VERB_HABER, VERBAL_TENSE_PRESENT, MODE_INDICATIVE, NA, "haber", "ha"};
Col ha_cantado() { return {CATEGORY_VERB, VERBAL_TENSE_PAST_PERFECT, MODE_INDICATIVE, NA, "cantar", "ha cantado"}; }

class Stream : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool initialized = false;
        yy_tables = find_rule_tables("full");
        ASSERT_NE(yy_tables, nullptr);
        if (!initialized) yytarsellex_initialize();
        initialized = true;
    }
    void SetUp() override { yytarsellex_reset(); }
    // Also releases the records handed out last.
    void TearDown() override { yytarsellex_reset(); }

    // Every token of `text` up to the end; the calls after it must answer null.
    std::vector<Tok> run(const std::string& text) {
        std::string buffer = text;
        FILE* f = fmemopen(buffer.data(), buffer.size(), "r");
        EXPECT_NE(f, nullptr);
        yyrestart(f);
        std::vector<Tok> out;
        while (vek_lex_object* r = yytarsellex()) {
            Tok t = columns(r);
            EXPECT_FALSE(t.empty()) << "a record without a column after token " << out.size();
            out.push_back(t);
            // The caller may consume the record, as the printer does.
            reset_token(r);
            if (out.size() > 50) break;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(yytarsellex(), nullptr) << "call " << i << " after the end";
        std::fclose(f);
        return out;
    }
};

TEST_F(Stream, EmptyInput) { EXPECT_TRUE(run("").empty()); }

TEST_F(Stream, CompoundTensesAndModes) {
    struct Case {
        const char* haber;
        int tense;
        int mode;
    };
    const Case cases[] = {
        {"ha", VERBAL_TENSE_PAST_PERFECT, MODE_INDICATIVE},
        {"hubimos", VERBAL_TENSE_ANTERIOR_PAST, MODE_INDICATIVE},
        {"hab'iamos", VERBAL_TENSE_PLUSCUAMPERFECT, MODE_INDICATIVE},
        {"hubi'eramos", VERBAL_TENSE_PLUSCUAMPERFECT, MODE_SUBJUNCTIVE},
        {"hubi'esemos", VERBAL_TENSE_PLUSCUAMPERFECT_IN_SE, MODE_SUBJUNCTIVE},
        {"habremos", VERBAL_TENSE_PERFECT_FUTURE, MODE_INDICATIVE},
        {"hubiere", VERBAL_TENSE_PERFECT_FUTURE, MODE_SUBJUNCTIVE},
        {"habr'iamos", VERBAL_TENSE_PERFECT_CONDITIONAL, MODE_INDICATIVE},
        {"haya", VERBAL_TENSE_PAST_PERFECT, MODE_SUBJUNCTIVE},
        {"haber", NA, MODE_COMPOUND_INFINITIVE},
        {"habiendo", NA, MODE_COMPOUND_GERUND},
        // Only the lower-case impersonal form is excluded.
        {"Hay", VERBAL_TENSE_PAST_PERFECT, MODE_INDICATIVE},
    };
    for (const Case& c : cases) {
        const std::string haber = c.haber;
        const Col want{CATEGORY_VERB, c.tense, c.mode, NA, "cantar", haber + " cantado"};
        EXPECT_EQ(run(haber + " cantado\n"), (std::vector<Tok>{{want}})) << haber;
    }
}

TEST_F(Stream, CompoundKeepsPersonAndNumberAndDropsImperatives) {
    // "he": imperative second person (head), then present indicative first
    // person; only the indicative column makes a compound.
    std::string buffer = "he cantado\n";
    FILE* f = fmemopen(buffer.data(), buffer.size(), "r");
    ASSERT_NE(f, nullptr);
    yyrestart(f);
    vek_lex_object* r = yytarsellex();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(columns(r), (Tok{{CATEGORY_VERB, VERBAL_TENSE_PAST_PERFECT, MODE_INDICATIVE, NA, "cantar",
                                "he cantado"}}));
    EXPECT_EQ(get_person_token(r), PERSON_FIRST);
    EXPECT_EQ(get_person_number_token(r), NUMBER_SING);
    EXPECT_EQ(yytarsellex(), nullptr);
    std::fclose(f);
}

TEST_F(Stream, WordsAndEncliticsInOrder) {
    const Col ayer_noun{CATEGORY_SUSTANTIVE, NA, NA, NA, "ayer", "ayer"};
    const Col ayer_adv{CATEGORY_ADVERB, NA, NA, NA, "ayer", "ayer"};
    const Col hab_endo{CATEGORY_VERB_HABER, NA, MODE_GERUND, 1, "haber", "habi'endo"};
    const Col hab_endo2{CATEGORY_VERB_HABER, NA, MODE_GERUND, 2, "haber", "habi'endo"};
    struct Case {
        const char* input;
        std::vector<Tok> tokens;
    };
    const Case cases[] = {
        // A plain word, then its pronouns, first first.
        {"d'amelo ayer\n",
         {{{CATEGORY_VERB, VERBAL_TENSE_PRESENT, MODE_IMPERATIVE, 2, "dar", "d'a"}},
          {pron("me", "yo")},
          {pron("lo")},
          {ayer_noun, ayer_adv}}},
        // Enclitics on the haber form come after the compound, whose columns
        // count them; the participle's other analysis (vestir) is dropped.
        {"habi'endolo visto\n",
         {{{CATEGORY_VERB, NA, MODE_COMPOUND_GERUND, 1, "ver", "habi'endo visto"}}, {pron("lo")}}},
        {"habi'endoselo visto ayer\n",
         {{{CATEGORY_VERB, NA, MODE_COMPOUND_GERUND, 2, "ver", "habi'endo visto"}},
          {pron("se")},
          {pron("lo")},
          {ayer_noun, ayer_adv}}},
        {"haberlo dicho\n",
         {{{CATEGORY_VERB, NA, MODE_COMPOUND_INFINITIVE, 1, "decir", "haber dicho"}}, {pron("lo")}}},
        // After a compound the stream reads on into the compound's record.
        {"ha cantado ha cantado\n", {{ha_cantado()}, {ha_cantado()}}},
        // A haber form followed by anything but a masculine singular
        // participle: the haber form unchanged, its pronouns, the word.
        {"ha ayer\n", {{kHa}, {ayer_noun, ayer_adv}}},
        {"habi'endolo ayer\n", {{hab_endo}, {pron("lo")}, {ayer_noun, ayer_adv}}},
        {"ha cantada\n", {{kHa}, {{CATEGORY_VERB, NA, MODE_PARTICIPLE, NA, "cantar", "cantada"}}}},
        {"ha habidos\n",
         {{kHa}, {{CATEGORY_VERB_HABER, NA, MODE_PARTICIPLE, NA, "haber", "habidos"}}}},
        // Not held back: the impersonal form and the participle of haber.
        {"hay cantado\n",
         {{{CATEGORY_VERB_HABER, VERBAL_TENSE_PRESENT, MODE_INDICATIVE, NA, "haber", "hay"}}, {kCantado}}},
        {"habido cantado\n",
         {{{CATEGORY_VERB_HABER, NA, MODE_PARTICIPLE, NA, "haber", "habido"}}, {kCantado}}},
        // Two haber forms: the first comes out, the second joins.
        {"habi'endolo ha cantado\n", {{hab_endo}, {pron("lo")}, {ha_cantado()}}},
        {"ha habi'endolo visto\n",
         {{kHa}, {{CATEGORY_VERB, NA, MODE_COMPOUND_GERUND, 1, "ver", "habi'endo visto"}}, {pron("lo")}}},
        // A held-back haber form at the end comes out before the end.
        {"ha\n", {{kHa}}},
        {"habi'endoselo\n", {{hab_endo2}, {pron("se")}, {pron("lo")}}},
        {"ha ha\n", {{kHa}, {kHa}}},
        {"habi'endolo habi'endoselo\n", {{hab_endo}, {pron("lo")}, {hab_endo2}, {pron("se")}, {pron("lo")}}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.input), c.tokens) << c.input;
}

TEST_F(Stream, AllImperativeHaberFormIsNotJoined) {
    // "helo" has only its imperative analysis, which makes no compound: the
    // haber form, its pronoun and the participle come out as they are.
    const Col he{CATEGORY_VERB_HABER, VERBAL_TENSE_PRESENT, MODE_IMPERATIVE, 1, "haber", "he"};
    const Col habido{CATEGORY_VERB_HABER, NA, MODE_PARTICIPLE, NA, "haber", "habido"};
    EXPECT_EQ(run("helo habido\n"), (std::vector<Tok>{{he}, {pron("lo")}, {habido}}));
    EXPECT_EQ(run("helo cantado ha cantado\n"), (std::vector<Tok>{{he}, {pron("lo")}, {kCantado}, {ha_cantado()}}));
}

// ---- the parts on their own -------------------------------------------------

// Builds a record whose columns are given head first.
struct HandCol {
    int mode;
    int person_number;
    const char* lemma;
    const char* word;
    int verbal_tense = NA;
    int person = NA;
};

vek_lex_object* make_record(const std::vector<HandCol>& cols) {
    vek_lex_object* r = initialize_token();
    for (auto c = cols.rbegin(); c != cols.rend(); ++c) {
        new_column_token(r, NA, "NA");
        set_category_token(r, CATEGORY_VERB_HABER);
        set_mode_token(r, c->mode);
        set_person_number_token(r, c->person_number);
        set_verbal_tense_token(r, c->verbal_tense);
        set_person_token(r, c->person);
        set_lemma_token(r, c->lemma);
        set_word_token(r, c->word);
    }
    return r;
}

TEST_F(Stream, FilterHaber) {
    struct Case {
        std::vector<HandCol> cols;
        int want;
    };
    const Case cases[] = {
        {{}, 0},
        {{{MODE_INDICATIVE, NUMBER_SING, "haber", "ha"}}, 1},
        {{{MODE_INDICATIVE, NUMBER_SING, "haber", "hay"}}, 0},
        {{{MODE_INDICATIVE, NUMBER_SING, "haber", "Hay"}}, 1},
        {{{MODE_PARTICIPLE, NUMBER_SING, "haber", "habido"}}, 0},
        {{{MODE_IMPERATIVE, NUMBER_PLUR, "haber", "habed"}}, 0},
        {{{MODE_IMPERATIVE, NUMBER_SING, "haber", "he"}}, 1},
        {{{MODE_INDICATIVE, NUMBER_SING, "Haber", "ha"}}, 0},
        // Only the head column counts.
        {{{MODE_INDICATIVE, NUMBER_SING, "casar", "casa"}, {MODE_INDICATIVE, NUMBER_SING, "haber", "ha"}}, 0},
    };
    for (const Case& c : cases) {
        vek_lex_object* r = make_record(c.cols);
        EXPECT_EQ(filter_haber(r), c.want) << (c.cols.empty() ? "no column" : c.cols[0].word);
        delete r;
    }
}

TEST_F(Stream, CompoundColumnsStandInReverseOrder) {
    vek_lex_object* haber = make_record({
        {MODE_INDICATIVE, NUMBER_SING, "haber", "x", VERBAL_TENSE_PRESENT, PERSON_FIRST},
        {MODE_IMPERATIVE, NUMBER_SING, "haber", "x", VERBAL_TENSE_PRESENT, PERSON_SECOND},
        {MODE_SUBJUNCTIVE, NUMBER_SING, "haber", "x", VERBAL_TENSE_IMPERFECT, PERSON_SECOND},
        {MODE_INDICATIVE, NUMBER_PLUR, "haber", "x", VERBAL_TENSE_FUTURE, PERSON_THIRD},
    });
    set_word_token(haber, "hw");  // the head column's word names the compound
    new_column_token(old_token_clit1, NA, "NA");
    vek_lex_object* c = make_compound_verb(haber, "ver", "visto");
    const Tok want{{CATEGORY_VERB, VERBAL_TENSE_PERFECT_FUTURE, MODE_INDICATIVE, NA, "ver", "hw visto"},
                   {CATEGORY_VERB, VERBAL_TENSE_PLUSCUAMPERFECT, MODE_SUBJUNCTIVE, NA, "ver", "hw visto"},
                   {CATEGORY_VERB, VERBAL_TENSE_PAST_PERFECT, MODE_INDICATIVE, NA, "ver", "hw visto"}};
    EXPECT_EQ(columns(c), want);
    EXPECT_EQ(std::vector<int>(c->person.items.rbegin(), c->person.items.rend()),
              (std::vector<int>{PERSON_THIRD, PERSON_SECOND, PERSON_FIRST}));
    EXPECT_TRUE(is_empty_token(haber));
    EXPECT_TRUE(is_empty_token(old_token_clit1));
    delete c;

    // All imperative: no column at all, which the stream never hands out.
    vek_lex_object* imperative = make_record({{MODE_IMPERATIVE, NUMBER_SING, "haber", "he"}});
    c = make_compound_verb(imperative, "haber", "habido");
    EXPECT_TRUE(is_empty_token(c));
    delete c;
    delete imperative;
    delete haber;
}

TEST_F(Stream, EncliticSlotsComeOutFromTheFirst) {
    vek_lex_object* slots[3] = {token_clit1, token_clit2, token_clit3};
    for (vek_lex_object* s : slots) new_column_token(s, NA, "NA");
    int flag = ExistenCliticosActuales();
    ASSERT_EQ(flag, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(DevolverCliticosActuales(&flag), slots[i]);
        EXPECT_EQ(flag, i < 2 ? 1 : 0) << "after slot " << i + 1;
    }
    // Every slot has a fresh record of its own.
    for (vek_lex_object* s : {token_clit1, token_clit2, token_clit3}) {
        EXPECT_TRUE(is_empty_token(s));
        for (vek_lex_object* old : slots) EXPECT_NE(s, old);
    }
    // An empty first slot means no enclitics, whatever the others hold.
    new_column_token(token_clit2, NA, "NA");
    EXPECT_EQ(ExistenCliticosActuales(), 0);
    reset_token(token_clit2);
    // A gap ends the hand-out after the first slot.
    new_column_token(token_clit1, NA, "NA");
    new_column_token(token_clit3, NA, "NA");
    vek_lex_object* first = token_clit1;
    flag = ExistenCliticosActuales();
    EXPECT_EQ(DevolverCliticosActuales(&flag), first);
    EXPECT_EQ(flag, 0);
    // The records handed out are the stream's to release.
}

// A stream that gives its parts in turn, each at most to the end of one
// read; a null part is a read that fails, kInterrupted one that a signal
// interrupts.
const char kInterrupted[] = "";

struct Parts {
    std::vector<const char*> parts;
    size_t next = 0;
    size_t offset = 0;  // into parts[next]
};

ssize_t read_part(void* cookie, char* buf, size_t size) {
    Parts& p = *static_cast<Parts*>(cookie);
    if (p.next == p.parts.size()) return 0;
    const char* part = p.parts[p.next];
    if (part == nullptr || part == kInterrupted) {
        ++p.next;
        errno = part == nullptr ? EIO : EINTR;
        return -1;
    }
    const size_t n = std::min(size, std::strlen(part) - p.offset);
    std::memcpy(buf, part + p.offset, n);
    p.offset += n;
    if (part[p.offset] == '\0') {
        ++p.next;
        p.offset = 0;
    }
    return static_cast<ssize_t>(n);
}

// The words of the stream's tokens up to the end; the calls after it answer
// null.
std::vector<std::string> words_of(Parts* parts) {
    FILE* f = fopencookie(parts, "r", {read_part, nullptr, nullptr, nullptr});
    EXPECT_NE(f, nullptr);
    yytarsellex_reset();
    yyrestart(f);
    std::vector<std::string> words;
    while (vek_lex_object* r = yytarsellex()) {
        words.push_back(*get_word_token(r));
        reset_token(r);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(yytarsellex(), nullptr) << "call " << i << " after the end";
    std::fclose(f);
    yyin = nullptr;
    return words;
}

// A read that fails ends the input for good, though the stream would give
// more after it: the haber form held back for a participle comes out, and
// no word of what follows.
TEST_F(Stream, AFailedReadEndsTheInputForGood) {
    Parts parts{{"yo he\n", nullptr, "cantado casa\n"}};
    EXPECT_EQ(words_of(&parts), (std::vector<std::string>{"yo", "he"}));
    ASSERT_NE(yy_input_error(), nullptr);
    EXPECT_STREQ(yy_input_error(), "input in flex scanner failed");
}

// A word that a failed read cuts waits in the reader, and goes with the
// failure; a run of 8,192 bytes with no blank, tab or line end goes to the
// scanner as it stands (here 8,191 bytes of it, a word of its own, before
// the failure), one byte less waits. The reads that a signal interrupts
// (after some bytes) leave the run just so long when the scanner asks.
TEST_F(Stream, AFailedReadDropsTheWordItCutsUpTo8192Bytes) {
    for (const size_t run : {8191, 8192}) {
        const std::string first = "yo he " + std::string(8185, 'x');
        const std::string rest(run - 8185, 'x');
        Parts parts{{first.c_str(), rest.c_str(), kInterrupted, nullptr, "casa\n"}};
        std::vector<std::string> want{"yo", "he"};
        if (run == 8192) want.push_back(std::string(8191, 'x'));
        EXPECT_EQ(words_of(&parts), want) << run;
        EXPECT_STREQ(yy_input_error(), "input in flex scanner failed");
    }
}

// Every position of the reader stays within its hold however long the
// input runs without a blank, tab or line end: runs of a word and a comma,
// read in pieces of the hold's size, come out whole, and after each token
// the positions are where the hold can hold them (a refill once took the
// bytes given from the place of the last separator, which went down by
// every byte given and wrapped past 2 GiB).
TEST_F(Stream, TheReadersPositionsStayWithinItsHold) {
    const std::string unit = std::string(8000, 'q') + ",";
    std::string piece;
    while (piece.size() < 3 * static_cast<size_t>(yy_hold_positions().capacity)) piece += unit;
    Parts parts{{piece.c_str(), piece.c_str(), piece.c_str()}};
    FILE* f = fopencookie(&parts, "r", {read_part, nullptr, nullptr, nullptr});
    ASSERT_NE(f, nullptr);
    yytarsellex_reset();
    yyrestart(f);
    size_t tokens = 0;
    while (vek_lex_object* r = yytarsellex()) {
        EXPECT_EQ(*get_word_token(r), tokens % 2 == 0 ? unit.substr(0, 8000) : ",") << "token " << tokens;
        reset_token(r);
        ++tokens;
        const YyHoldPositions h = yy_hold_positions();
        EXPECT_TRUE(0 <= h.begin && h.begin <= h.end && h.end <= h.capacity) << "token " << tokens;
        EXPECT_TRUE(0 <= h.sep_end && h.sep_end <= h.capacity) << "token " << tokens << ": " << h.sep_end;
    }
    std::fclose(f);
    yyin = nullptr;
    EXPECT_EQ(tokens, 3 * piece.size() / unit.size() * 2);
    EXPECT_EQ(yy_input_error(), nullptr);
}

}  // namespace
