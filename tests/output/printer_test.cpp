// The tagging output of one token record, byte for byte, in the short form
// and the long English and Spanish forms, with and without priorities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_capture.h"

namespace {

using namespace std::string_literals;

// One analysis of every category printer, with its short tag and long texts.
struct CategoryCase {
    // Attributes not listed stay 399, so a case with an empty list also checks each non-applicable
    // text of its category.
    Column column;
    // Expected between the parentheses in all three forms, and also the name of the case in a
    // failure message.
    const char* short_tag;
    // Ends in a comma and a space, as does the Spanish text, because the lemma is appended
    // directly.
    const char* english;
    const char* spanish;
};

// Columns use the named constants where the texts are literal, so a constant with a wrong value
// fails here. For example, the first imperative verb reads V2spm02: second person, singular,
// present, imperative, gender left at 399 as 0, and two enclitics. The possessive Mdfs1p sets
// number and person number to different values, so an exchange of the two fields shows. The last
// case uses a type code as the category and must come out as not found.
const CategoryCase kCategoryCases[] = {
    {{CATEGORY_SUSTANTIVE, {{ATTR_TYPE, TYPE_PROPER}, {ATTR_GENDER, GENDER_MASC}, {ATTR_NUMBER, NUMBER_PLUR}}, "L", "w"},
     "Spmp", "Substantive proper, masc, plur, ", "Sustantivo propio, masc, plur, "},
    // Values that no table holds: a gender code as type, 1000, 0.
    {{CATEGORY_SUSTANTIVE, {{ATTR_TYPE, GENDER_MASC}, {ATTR_GENDER, 1000}, {ATTR_NUMBER, 0}}, "L", "w"},
     "SNFNFNF", "Substantive type Not found, gender not found, number not found, ",
     "Sustantivo tipo No encontrado, genero no encontrado, numero no encontrado, "},
    {{CATEGORY_SUSTANTIVE, {}, "L", "w"},
     "SNA00", "Substantive type Non-Applicable, gender non-applicable, number non-applicable, ",
     "Sustantivo tipo No aplicable, genero no aplicable, numero no aplicable, "},
    {{CATEGORY_ADJECTIVE, {{ATTR_GENDER, GENDER_MASC_FEM}, {ATTR_NUMBER, NUMBER_SING_PLUR}, {ATTR_DEGREE, DEGREE_COMPARATIVE}}, "L", "w"},
     "Ayyc", "Adjective, masc & fem, sing & plur, comparative, ", "Adjetivo, masc y fem, sing y plur, comparativo, "},
    {{CATEGORY_DEMONSTRATIVE, {{ATTR_SUBTYPE, SUBTYPE_DETERMINER}, {ATTR_GENDER, GENDER_NEUTRAL}, {ATTR_NUMBER, NUMBER_SING}}, "L", "w"},
     "Edns", "Demonstrative, determiner, neutral, sing, ", "Demostrativo, determinante, neutro, sing, "},
    {{CATEGORY_RELATIVE, {{ATTR_SUBTYPE, SUBTYPE_DETERMINER_NON_DETERMINER}, {ATTR_NUMBER, NUMBER_SING_PLUR}}, "L", "w"},
     "Ty0y", "Relative, determiner & non-determiner, gender non-applicable, sing & plur, ",
     "Relativo, determinante y no determinante, genero no aplicable, sing y plur, "},
    {{CATEGORY_INDEFINITE, {{ATTR_SUBTYPE, SUBTYPE_NON_DETERMINER}, {ATTR_GENDER, GENDER_FEM}, {ATTR_NUMBER, NUMBER_PLUR}}, "L", "w"},
     "Infp", "Indefinite, non-determiner, fem, plur, ", "Indefinido, no determinante, fem, plur, "},
    {{CATEGORY_INTERROGATIVE, {{ATTR_GENDER, GENDER_MASC}, {ATTR_NUMBER, NUMBER_SING}}, "L", "w"},
     "GNAms", "Interrogative, subtype non-applicable, masc, sing, ", "Interrogativo, subtipo no aplicable, masc, sing, "},
    {{CATEGORY_POSSESSIVE, {{ATTR_SUBTYPE, SUBTYPE_DETERMINER}, {ATTR_GENDER, GENDER_FEM}, {ATTR_NUMBER, NUMBER_SING},
                            {ATTR_PERSON, PERSON_FIRST}, {ATTR_PERSON_NUMBER, NUMBER_PLUR}}, "L", "w"},
     "Mdfs1p", "Possessive, determiner, fem, sing, first, plur, ", "Posesivo, determinante, fem, sing, primera, plur, "},
    {{CATEGORY_NUMERAL, {{ATTR_TYPE, TYPE_PARTITIVE}, {ATTR_SUBTYPE, SUBTYPE_NON_DETERMINER}, {ATTR_GENDER, GENDER_MASC},
                         {ATTR_NUMBER, NUMBER_SING}}, "L", "w"},
     "Npnms", "Numeral partitive, non-determiner, masc, sing, ", "Numeral partitivo, no determinante, masc, sing, "},
    {{CATEGORY_ARTICLE, {{ATTR_GENDER, GENDER_FEM}, {ATTR_NUMBER, NUMBER_SING}}, "L", "w"},
     "Dfs", "Article, fem, sing, ", "Articulo, fem, sing, "},
    {{CATEGORY_PERSONAL_PRONOUN, {{ATTR_TYPE, TYPE_ENCLITIC_ATONIC}, {ATTR_PERSON, PERSON_THIRD}, {ATTR_PERSON_NUMBER, NUMBER_SING},
                                  {ATTR_LCASE, CASE_ACCUSATIVE}, {ATTR_GENDER, GENDER_FEM}}, "L", "w"},
     "Re3saf", "Personal Pronoun enclitic atonic, third, sing, accusative, fem, ",
     "Pronombre Personal enclitico atono, tercera, sing, acusativo, fem, "},
    {{CATEGORY_PERSONAL_PRONOUN, {{ATTR_TYPE, TYPE_TONIC}, {ATTR_PERSON, PERSON_FIRST}, {ATTR_PERSON_NUMBER, NUMBER_SING_PLUR},
                                  {ATTR_LCASE, CASE_NOMINATIVE_PREPOSITION}}, "L", "w"},
     "Rt1yq0", "Personal Pronoun tonic, first, sing & plur, nominative & case preposition, gender non-applicable, ",
     "Pronombre Personal tonico, primera, sing y plur, nominativo y caso con preposicion, genero no aplicable, "},
    {{CATEGORY_VERB, {{ATTR_PERSON, PERSON_SECOND}, {ATTR_PERSON_NUMBER, NUMBER_SING}, {ATTR_VERBAL_TENSE, VERBAL_TENSE_PRESENT},
                      {ATTR_MODE, MODE_IMPERATIVE}, {ATTR_COUNTER, 2}}, "L", "w"},
     "V2spm02", "Verb, second, sing, present, imperative, gender non-applicable, 2 enclitic pronouns, ",
     "Verbo, segunda, sing, presente, imperativo, genero no aplicable, 2 pronombres cliticos, "},
    // A counter of 0 is printed; only 399 is not.
    {{CATEGORY_VERB, {{ATTR_PERSON, PERSON_THIRD}, {ATTR_PERSON_NUMBER, NUMBER_SING}, {ATTR_VERBAL_TENSE, VERBAL_TENSE_SIMPLE_PERFECT},
                      {ATTR_MODE, MODE_PARTICIPLE}, {ATTR_GENDER, GENDER_MASC}, {ATTR_COUNTER, 0}}, "L", "w"},
     "V3sepm0", "Verb, third, sing, simple perfect, participle, masc, 0 enclitic pronouns, ",
     "Verbo, tercera, sing, preterito, participio, masc, 0 pronombres cliticos, "},
    {{CATEGORY_VERB_SER, {{ATTR_PERSON, PERSON_THIRD}, {ATTR_PERSON_NUMBER, NUMBER_PLUR}, {ATTR_VERBAL_TENSE, VERBAL_TENSE_PAST_PERFECT},
                          {ATTR_MODE, MODE_INFINITIVE}}, "L", "w"},
     "V3pPf0", "Verb, third, plur, past perfect, infinitive, gender non-applicable, ",
     "Verbo, tercera, plur, antepresente, infinitivo, genero no aplicable, "},
    {{CATEGORY_VERB_HABER, {{ATTR_PERSON, PERSON_FIRST_THIRD}, {ATTR_PERSON_NUMBER, NUMBER_SING_PLUR},
                            {ATTR_VERBAL_TENSE, VERBAL_TENSE_PERFECT_CONDITIONAL}, {ATTR_MODE, MODE_COMPOUND_GERUND},
                            {ATTR_GENDER, GENDER_MASC}, {ATTR_COUNTER, 1}}, "L", "w"},
     "VyyCGm1", "Verb, first & third, sing & plur, perfect conditional, compund gerund, masc, 1 enclitic pronouns, ",
     "Verbo, primera y tercera, sing y plur, antepostpreterito, gerundio compuesto, masc, 1 pronombres cliticos, "},
    {{CATEGORY_PREPOSITION, {}, "L", "w"}, "P", "Preposition, ", "Preposicion, "},
    {{CATEGORY_PREPOSITION, {{ATTR_COUNTER, 2}}, "L", "w"}, "P2", "Preposition, 2 words, ", "Preposicion, 2 palabras, "},
    {{CATEGORY_CONJUNCTION, {{ATTR_TYPE, TYPE_SUBORDINATE}, {ATTR_COUNTER, 3}}, "L", "w"},
     "Cs3", "Conjunction subordinate, 3 words, ", "Conjuncion subordinada, 3 palabras, "},
    {{CATEGORY_ADVERB, {{ATTR_TYPE, CATEGORY_INTERROGATIVE}}, "L", "w"},
     "Wv", "Adverb interrogative, ", "Adverbio interrogativo, "},
    {{CATEGORY_ADVERB, {{ATTR_TYPE, CATEGORY_RELATIVE}}, "L", "w"}, "Wr", "Adverb relative, ", "Adverbio relativo, "},
    {{CATEGORY_INTERJECTION, {}, "L", "w"}, "Y", "Interjection, ", "Interjeccion, "},
    {{CATEGORY_PUNCTUATION_MARK, {{ATTR_TYPE, TYPE_COMMA}}, "L", "w"},
     "Q,", "Punctuation mark comma, ", "Marca de Puntuacion coma, "},
    {{CATEGORY_PUNCTUATION_MARK, {{ATTR_TYPE, TYPE_QUOTES}}, "L", "w"},
     "Q\"", "Punctuation mark quotes, ", "Marca de Puntuacion comillas, "},
    {{CATEGORY_PUNCTUATION_MARK, {{ATTR_TYPE, TYPE_DOTS}}, "L", "w"},
     "Q...", "Punctuation mark dots, ", "Marca de Puntuacion puntos suspensivos, "},
    {{CATEGORY_PUNCTUATION_MARK, {{ATTR_TYPE, TYPE_OPEN_QUESTION_MARK}}, "L", "w"},
     "Q`?", "Punctuation mark open question mark, ", "Marca de Puntuacion abre interrogacion, "},
    {{CATEGORY_PERIPHERAL, {{ATTR_TYPE, TYPE_FOREIGN_WORD}}, "L", "w"},
     "Ze00", "Peripheral foreign word, gender non-applicable, number non-applicable, ",
     "Periferica palabra extranjera, genero no aplicable, numero no aplicable, "},
    // The unknown category prints no field, whatever the column holds.
    {{CATEGORY_UNKNOWN, {{ATTR_TYPE, TYPE_COMMON}, {ATTR_GENDER, GENDER_FEM}, {ATTR_COUNTER, 2}}, "L", "w"},
     "U", "Unknown, ", "Desconocida, "},
    {{LABEL_NON_APPLICABLE, {{ATTR_TYPE, TYPE_COMMON}}, "L", "w"},
     "NA", "Category Non-Applicable, ", "Categoria No aplicable, "},
    {{0, {}, "L", "w"}, "NF", "Category Not found, ", "Categoria No encontrada, "},
    {{TYPE_COMMON, {{ATTR_COUNTER, 2}}, "L", "w"}, "NF", "Category Not found, ", "Categoria No encontrada, "},
};

// Runs each case with the disambiguation flag off; no column here sets a priority, so the long
// text is followed directly by the lemma.
TEST(PrinterTest, EveryCategoryInTheThreeForms) {
    for (const CategoryCase& c : kCategoryCases) {
        // The trace gives the tag, which is enough to find the case in the table.
        SCOPED_TRACE(c.short_tag);
        // The first literal is made a std::string because two character pointers cannot be joined
        // with a plus.
        const std::string head = std::string("=> [\"w\", (") + c.short_tag + "), ";
        const std::string tail = "\"L\"] \n";
        // print hands the record to print_token, which empties it, so each form needs a record of
        // its own. For the preposition with counter 2 the short line is => ["w", (P2), "L"] and a
        // space.
        EXPECT_EQ(print(make_token({c.column}), {0, 0, 0}), head + tail);
        // The tag stays and the long text is added behind it: => ["w", (P2), Preposition, 2 words,
        // "L"].
        EXPECT_EQ(print(make_token({c.column}), {1, 0, 0}), head + c.english + tail);
        EXPECT_EQ(print(make_token({c.column}), {0, 1, 0}), head + c.spanish + tail);
    }
}

// Whole tokens: separators, order of the columns, priorities, raw bytes.
struct TokenCase {
    // Shown in the failure message; the expected text alone would not say which rule the case is
    // about.
    const char* name;
    // In the order English, Spanish, disambiguation; both languages may be on at once, and the
    // last case needs that.
    Flags flags;
    // May be empty: the record then has no column, and print_token writes just a line break.
    std::vector<Column> columns;  // newest first
    // A std::string and not a character pointer, because one case holds zero bytes, and a pointer
    // would end the text at the first of them. Literals with such bytes need the s suffix for the
    // same reason.
    std::string expected;
};

// Prints as V2spm0. It shares word and lemma with kCasaIndicative, so just the person and the mode
// tell the two columns apart in the expected order.
const Column kCasaImperative = {CATEGORY_VERB,
                                {{ATTR_PERSON, PERSON_SECOND}, {ATTR_PERSON_NUMBER, NUMBER_SING},
                                 {ATTR_VERBAL_TENSE, VERBAL_TENSE_PRESENT}, {ATTR_MODE, MODE_IMPERATIVE}},
                                "casar", "casa"};
// Prints as V3spi0, with the final 0 for the unset gender; the unset counter adds nothing.
const Column kCasaIndicative = {CATEGORY_VERB,
                                {{ATTR_PERSON, PERSON_THIRD}, {ATTR_PERSON_NUMBER, NUMBER_SING},
                                 {ATTR_VERBAL_TENSE, VERBAL_TENSE_PRESENT}, {ATTR_MODE, MODE_INDICATIVE}},
                                "casar", "casa"};
// Prints as Scfs. It has no priority, so it also serves as the column whose 399 must stay silent
// with the disambiguation flag on.
const Column kCasaNoun = {CATEGORY_SUSTANTIVE,
                          {{ATTR_TYPE, TYPE_COMMON}, {ATTR_GENDER, GENDER_FEM}, {ATTR_NUMBER, NUMBER_SING}},
                          "casa", "casa"};
// Carries priority 2 and is listed before kCasasNoun with priority 1, so the expected lines show
// the order of the record and not a sorting by priority.
const Column kCasasVerb = {CATEGORY_VERB,
                           {{ATTR_PERSON, PERSON_SECOND}, {ATTR_PERSON_NUMBER, NUMBER_SING},
                            {ATTR_VERBAL_TENSE, VERBAL_TENSE_PRESENT}, {ATTR_MODE, MODE_INDICATIVE}, {ATTR_PRIORITY, 2}},
                           "casar", "casas"};
// Prints as Scfp, with priority 1 as a bare number in the short form and as words in the long
// ones.
const Column kCasasNoun = {CATEGORY_SUSTANTIVE,
                           {{ATTR_TYPE, TYPE_COMMON}, {ATTR_GENDER, GENDER_FEM}, {ATTR_NUMBER, NUMBER_PLUR}, {ATTR_PRIORITY, 1}},
                           "casa", "casas"};
// Holds the same values that make_token passes to new_column_token, 399 and NA, so it prints like
// a column in which nothing has been set since.
const Column kFresh = {LABEL_NON_APPLICABLE, {}, "NA", "NA"};
// Word, lemma and type code are all a quote, so the expected entry has three quotes in a row, the
// middle one being the unescaped text.
const Column kQuotes = {CATEGORY_PUNCTUATION_MARK, {{ATTR_TYPE, TYPE_QUOTES}}, "\"", "\""};

// The expected texts fix the separators. In the short form all columns share one line, with the
// arrow once at the start and a space after each entry. In a long form each column has its own
// line, and the later ones start with three spaces, the width of the arrow and its space. The case
// with any byte puts %s into a word, which would not survive if the word were used as a format
// string, and a zero byte, which would cut it short if it were treated as a C string.
const TokenCase kTokenCases[] = {
    {"no column", {1, 0, 1}, {}, "\n"},
    {"casa, short", {0, 0, 0}, {kCasaImperative, kCasaIndicative, kCasaNoun},
     "=> [\"casa\", (V2spm0), \"casar\"] [\"casa\", (V3spi0), \"casar\"] [\"casa\", (Scfs), \"casa\"] \n"},
    {"casa, English", {1, 0, 0}, {kCasaImperative, kCasaIndicative, kCasaNoun},
     "=> [\"casa\", (V2spm0), Verb, second, sing, present, imperative, gender non-applicable, \"casar\"] \n"
     "   [\"casa\", (V3spi0), Verb, third, sing, present, indicative, gender non-applicable, \"casar\"] \n"
     "   [\"casa\", (Scfs), Substantive common, fem, sing, \"casa\"] \n"},
    {"casa, Spanish", {0, 1, 0}, {kCasaIndicative, kCasaNoun},
     "=> [\"casa\", (V3spi0), Verbo, tercera, sing, presente, indicativo, genero no aplicable, \"casar\"] \n"
     "   [\"casa\", (Scfs), Sustantivo comun, fem, sing, \"casa\"] \n"},
    {"casas, priorities", {0, 0, 1}, {kCasasVerb, kCasasNoun},
     "=> [\"casas\", (V2spi0), 2, \"casar\"] [\"casas\", (Scfp), 1, \"casa\"] \n"},
    {"casas, priorities in Spanish", {0, 1, 1}, {kCasasVerb, kCasasNoun},
     "=> [\"casas\", (V2spi0), Verbo, segunda, sing, presente, indicativo, genero no aplicable, prioridad 2, \"casar\"] \n"
     "   [\"casas\", (Scfp), Sustantivo comun, fem, plur, prioridad 1, \"casa\"] \n"},
    {"casas, priorities in English", {1, 0, 1}, {kCasasNoun},
     "=> [\"casas\", (Scfp), Substantive common, fem, plur, priority 1, \"casa\"] \n"},
    {"priorities only under the flag", {0, 0, 0}, {kCasasVerb, kCasasNoun},
     "=> [\"casas\", (V2spi0), \"casar\"] [\"casas\", (Scfp), \"casa\"] \n"},
    {"priority 399 and 0", {0, 0, 1},
     {kCasaNoun, {CATEGORY_ARTICLE, {{ATTR_GENDER, GENDER_FEM}, {ATTR_NUMBER, NUMBER_SING}, {ATTR_PRIORITY, 0}}, "el", "la"}},
     "=> [\"casa\", (Scfs), \"casa\"] [\"la\", (Dfs), 0, \"el\"] \n"},
    {"fresh column", {0, 0, 0}, {kFresh}, "=> [\"NA\", (NA), \"NA\"] \n"},
    {"fresh column, English", {1, 0, 0}, {kFresh}, "=> [\"NA\", (NA), Category Non-Applicable, \"NA\"] \n"},
    {"fresh column, Spanish", {0, 1, 0}, {kFresh}, "=> [\"NA\", (NA), Categoria No aplicable, \"NA\"] \n"},
    {"unknown category with priority", {1, 0, 1}, {{400, {{ATTR_PRIORITY, 3}}, "x", "x"}},
     "=> [\"x\", (NF), Category Not found, priority 3, \"x\"] \n"},
    {"nothing escaped", {0, 0, 0}, {kQuotes}, "=> [\"\"\", (Q\"), \"\"\"] \n"},
    {"any byte in word and lemma", {0, 0, 0}, {{CATEGORY_UNKNOWN, {}, "a\0b"s, "\xF1\0%s"s}},
     "=> [\"\xF1\0%s\", (U), \"a\0b\"] \n"s},
    {"both long forms: English first", {1, 1, 1}, {{CATEGORY_PREPOSITION, {{ATTR_COUNTER, 2}, {ATTR_PRIORITY, 1}}, "a", "a"}},
     "=> [\"a\", (P2), Preposition, 2 words, Preposicion, 2 palabras, priority 1, prioridad 1, \"a\"] \n"},
};

// Checks three things in turn on one record: the bytes written, the state in which printing leaves
// the record, and what a second printing gives.
TEST(PrinterTest, WholeTokens) {
    for (const TokenCase& c : kTokenCases) {
        SCOPED_TRACE(c.name);
        // Kept in a variable, unlike the records of the category test, because the checks below
        // look at the same record after it has been printed.
        auto tkn = make_token(c.columns);
        // Compares std::string values, so length and zero bytes count as well as the visible text.
        EXPECT_EQ(print(tkn, c.flags), c.expected);
        // Printing consumes the record, so a caller that needs the columns afterwards has to read
        // them before print_token.
        EXPECT_TRUE(is_empty_token(tkn.get()));
        // All fifteen lists are emptied, not only the categories.
        EXPECT_TRUE(IS_EMPTY_STRING_LIST(tkn->word) && IS_EMPTY_STRING_LIST(tkn->lemma) &&
                    IS_EMPTY_INT_LIST(tkn->priority));
        // The emptied record must behave like the case without columns and print one bare line
        // break. Entries left over from the first call would show up here.
        EXPECT_EQ(print(tkn, c.flags), "\n");
    }
}

}  // namespace
