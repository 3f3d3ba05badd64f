// Attribute printers. Every coded attribute has a table of its label codes
// with the short code, the English words and the Spanish words of each, the
// texts for 399 (not applicable) and the texts for any value the table does
// not hold (not found). No value is an error.
#include "output/attribute_printer.h"

#include <cstddef>
#include <string_view>

#include "output/writer.h"

namespace {

// Short code, English words, Spanish words (indexed by print_form).
struct label_texts {
    // Holds views, not copies, so each entry must refer to characters that outlive the tables; the
    // string literals used here do. The three entries follow print_form: 0 short, 1 English, 2
    // Spanish.
    std::string_view text[3];
};

// Pairs one label code with its texts. The order of rows carries no meaning for lookups, because
// they go through the index built from the codes, except when two rows share a code.
struct label_row {
    int code;
    label_texts texts;
};

// Label codes run from 301 to 430; every table is also indexed by code, so
// that a value is looked up in one step. A slot holds the row number, or -1
// where the table has no row for the code.
constexpr int kFirstCode = 301;
// Counts both ends of the range: 430 - 301 + 1 = 130. A label code above 430 needs a larger span
// here before it can have a row.
constexpr int kCodeSpan = 130;

// The element type must be signed. Plain char is unsigned on some platforms, where -1 would read
// back as 255 and pass for a row number. One byte per slot also limits a table to 128 rows,
// numbered 0 to 127.
struct code_index {
    signed char row[kCodeSpan];
};

// Ties one list of the record to everything needed to print its head value. The table itself is
// only pointed to, which lets two attributes use the same rows, while the fallback texts and the
// index are held by value.
struct coded_attribute {
    INT_LIST vek_lex_object::*list;  // the record list read
    // First row of the table. Its length is not kept, since the index yields only row numbers that
    // exist or -1.
    const label_row* rows;
    label_texts non_applicable;
    label_texts not_found;
    code_index index;
};

// Inverts a table from row to code into code to row. It runs while compiling, as part of the
// constexpr array below, so a row whose code lies outside 301 to 430 stops the build instead of
// writing past the index.
template <std::size_t N>
constexpr code_index index_rows(const label_row (&rows)[N]) {
    // Value initialization sets the slots to 0, which is a valid row number. The loop that follows
    // must therefore overwrite them with -1, or codes without a row would print the texts of row
    // 0.
    code_index index{};
    for (signed char& slot : index.row) slot = -1;
    // The first row of a code is the one that counts.
    for (std::size_t i = N; i-- > 0;) index.row[rows[i].code - kFirstCode] = static_cast<signed char>(i);
    // The rows were stored from last to first, so a later write for the same code comes from an
    // earlier row. With one code in rows 2 and 5, slot 5 is written first and then replaced by 2.
    return index;
}

// Deduces the table's length from the array reference, so no row count has to be kept in step by
// hand when rows are added or removed.
template <std::size_t N>
constexpr coded_attribute coded(INT_LIST vek_lex_object::*list, const label_row (&rows)[N],
                                label_texts non_applicable, label_texts not_found) {
    return coded_attribute{list, rows, non_applicable, not_found, index_rows(rows)};
}

// Types. 304 and 306 are the category codes of relative and interrogative,
// which adverbs carry as their type. Short codes repeat across the groups of
// the categories that print a type; the category letter tells them apart.
constexpr label_row kTypeRows[] = {
    {CATEGORY_RELATIVE, {{"r", "relative", "relativo"}}},
    {CATEGORY_INTERROGATIVE, {{"v", "interrogative", "interrogativo"}}},
    {TYPE_COMMON, {{"c", "common", "comun"}}},
    {TYPE_PROPER, {{"p", "proper", "propio"}}},
    {TYPE_CARDINAL, {{"c", "cardinal", "cardinal"}}},
    {TYPE_ORDINAL, {{"o", "ordinal", "ordinal"}}},
    {TYPE_TONIC, {{"t", "tonic", "tonico"}}},
    {TYPE_PROCLITIC_ATONIC, {{"p", "proclitic atonic", "proclitico atono"}}},
    {TYPE_COORDINATE, {{"c", "coordinate", "coordinada"}}},
    {TYPE_SUBORDINATE, {{"s", "subordinate", "subordinada"}}},
    {TYPE_NUCLEAR, {{"n", "nuclear", "nuclear"}}},
    {TYPE_MODIFIER, {{"m", "modifier", "modificador"}}},
    {TYPE_NUCLEAR_MODIFIER, {{"y", "nuclear & modifier", "nuclear y modificador"}}},
    {TYPE_EXCLAMATIVE, {{"i", "exclamative", "exclamativo"}}},
    {TYPE_DOT, {{".", "dot", "punto"}}},
    {TYPE_COMMA, {{",", "comma", "coma"}}},
    {TYPE_SEMICOLON, {{";", "semicolon", "punto y coma"}}},
    {TYPE_COLON, {{":", "colon", "dos puntos"}}},
    {TYPE_OPEN_QUESTION_MARK, {{"`?", "open question mark", "abre interrogacion"}}},
    {TYPE_CLOSE_QUESTION_MARK, {{"?", "close question mark", "cierra interrogacion"}}},
    {TYPE_OPEN_EXCLAMATION_MARK, {{"`!", "open exclamation mark", "abre admiracion"}}},
    {TYPE_CLOSE_EXCLAMATION_MARK, {{"!", "close exclamation mark", "cierra admiracion"}}},
    {TYPE_OPEN_PARENTHESIS, {{"(", "open parenthesis", "abre parentesis"}}},
    {TYPE_CLOSE_PARENTHESIS, {{")", "close parenthesis", "cierra parentesis"}}},
    {TYPE_DASH, {{"-", "dash", "guion"}}},
    {TYPE_QUOTES, {{"\"", "quotes", "comillas"}}},
    {TYPE_FOREIGN_WORD, {{"e", "foreign word", "palabra extranjera"}}},
    {TYPE_FORMULA, {{"f", "formula", "formula"}}},
    {TYPE_ABBREVIATION, {{"a", "abbreviation", "abreviatura"}}},
    {TYPE_SYMBOL, {{"s", "symbol", "simbolo"}}},
    {TYPE_ACRONYM, {{"g", "acronym", "sigla"}}},
    {TYPE_OTHER, {{"o", "other", "otros"}}},
    {TYPE_ENCLITIC_ATONIC, {{"e", "enclitic atonic", "enclitico atono"}}},
    {TYPE_DOTS, {{"...", "dots", "puntos suspensivos"}}},
    {TYPE_PARTITIVE, {{"p", "partitive", "partitivo"}}},
    {TYPE_MULTIPLE, {{"m", "multiple", "multiplo"}}},
};

// The combined value has its own code and its own letter y; it is not printed as d followed by n.
// The short form thus keeps one letter for a subtype found here.
constexpr label_row kSubtypeRows[] = {
    {SUBTYPE_DETERMINER, {{"d", "determiner", "determinante"}}},
    {SUBTYPE_NON_DETERMINER, {{"n", "non-determiner", "no determinante"}}},
    {SUBTYPE_DETERMINER_NON_DETERMINER,
     {{"y", "determiner & non-determiner", "determinante y no determinante"}}},
};

// A word that can be either gender prints y, as combined values do in several of these tables. The
// letter n means neutral here but other things elsewhere, so a short code can be read only by its
// position in the output.
constexpr label_row kGenderRows[] = {
    {GENDER_MASC, {{"m", "masc", "masc"}}},
    {GENDER_FEM, {{"f", "fem", "fem"}}},
    {GENDER_MASC_FEM, {{"y", "masc & fem", "masc y fem"}}},
    {GENDER_NEUTRAL, {{"n", "neutral", "neutro"}}},
};

// Shared by number and person-number.
constexpr label_row kNumberRows[] = {
    {NUMBER_SING, {{"s", "sing", "sing"}}},
    {NUMBER_PLUR, {{"p", "plur", "plur"}}},
    {NUMBER_SING_PLUR, {{"y", "sing & plur", "sing y plur"}}},
};

// With a single row, a degree is printed as comparative, as not applicable for 399, or as not
// found for every other value.
constexpr label_row kDegreeRows[] = {
    {DEGREE_COMPARATIVE, {{"c", "comparative", "comparativo"}}},
};

// The short codes are the digits 1 to 3, except y for a form shared by the first and third
// persons. In short output, a digit here may stand close to the counter's number, and position
// alone separates them.
constexpr label_row kPersonRows[] = {
    {PERSON_FIRST, {{"1", "first", "primera"}}},
    {PERSON_SECOND, {{"2", "second", "segunda"}}},
    {PERSON_THIRD, {{"3", "third", "tercera"}}},
    {PERSON_FIRST_THIRD, {{"y", "first & third", "primera y tercera"}}},
};

// Two rows join two cases each, so they need different letters: y for accusative and dative, q for
// nominative and prepositional. The plain prepositional case is p.
constexpr label_row kCaseRows[] = {
    {CASE_NOMINATIVE, {{"n", "nominative", "nominativo"}}},
    {CASE_ACCUSATIVE, {{"a", "accusative", "acusativo"}}},
    {CASE_DATIVE, {{"d", "dative", "dativo"}}},
    {CASE_ACCUSATIVE_DATIVE, {{"y", "accusative & dative", "acusativo y dativo"}}},
    {CASE_PREPOSITION, {{"p", "case preposition", "caso con preposicion"}}},
    {CASE_NOMINATIVE_PREPOSITION,
     {{"q", "nominative & case preposition", "nominativo y caso con preposicion"}}},
};

// The compound tenses carry the upper-case code of the simple tense they are
// built on.
constexpr label_row kVerbalTenseRows[] = {
    {VERBAL_TENSE_PRESENT, {{"p", "present", "presente"}}},
    {VERBAL_TENSE_SIMPLE_PERFECT, {{"e", "simple perfect", "preterito"}}},
    {VERBAL_TENSE_IMPERFECT, {{"i", "imperfect", "copreterito"}}},
    {VERBAL_TENSE_IMPERFECT_IN_SE, {{"s", "imperfect in se", "copreterito en se"}}},
    {VERBAL_TENSE_FUTURE, {{"f", "future", "futuro"}}},
    {VERBAL_TENSE_CONDITIONAL, {{"c", "conditional", "postpreterito"}}},
    {VERBAL_TENSE_PAST_PERFECT, {{"P", "past perfect", "antepresente"}}},
    {VERBAL_TENSE_ANTERIOR_PAST, {{"E", "anterior past", "antepreterito"}}},
    {VERBAL_TENSE_PLUSCUAMPERFECT, {{"I", "pluscuamperfect", "antecopreterito"}}},
    {VERBAL_TENSE_PLUSCUAMPERFECT_IN_SE, {{"S", "pluscuamperfect in se", "antecopreterito en se"}}},
    {VERBAL_TENSE_PERFECT_FUTURE, {{"F", "perfect future", "antefuturo"}}},
    {VERBAL_TENSE_PERFECT_CONDITIONAL, {{"C", "perfect conditional", "antepostpreterito"}}},
};

// The compound infinitive and gerund take the upper-case letter of their simple form, F for f and
// G for g. Code that compares short output must therefore respect case.
constexpr label_row kModeRows[] = {
    {MODE_INDICATIVE, {{"i", "indicative", "indicativo"}}},
    {MODE_SUBJUNCTIVE, {{"s", "subjunctive", "subjuntivo"}}},
    {MODE_IMPERATIVE, {{"m", "imperative", "imperativo"}}},
    {MODE_INFINITIVE, {{"f", "infinitive", "infinitivo"}}},
    {MODE_COMPOUND_INFINITIVE, {{"F", "compound infinitive", "infinitivo compuesto"}}},
    {MODE_GERUND, {{"g", "gerund", "gerundio"}}},
    {MODE_COMPOUND_GERUND, {{"G", "compund gerund", "gerundio compuesto"}}},
    {MODE_PARTICIPLE, {{"p", "participle", "participio"}}},
};

// Indexed by print_field (FIELD_TYPE ... FIELD_MODE).
constexpr coded_attribute kCodedAttributes[] = {
    coded(&vek_lex_object::type, kTypeRows, {{"NA", "type Non-Applicable", "tipo No aplicable"}},
          {{"NF", "type Not found", "tipo No encontrado"}}),
    coded(&vek_lex_object::subtype, kSubtypeRows, {{"NA", "subtype non-applicable", "subtipo no aplicable"}},
          {{"NF", "subtype not found", "subtipo no encontrado"}}),
    coded(&vek_lex_object::gender, kGenderRows, {{"0", "gender non-applicable", "genero no aplicable"}},
          {{"NF", "gender not found", "genero no encontrado"}}),
    coded(&vek_lex_object::number, kNumberRows, {{"0", "number non-applicable", "numero no aplicable"}},
          {{"NF", "number not found", "numero no encontrado"}}),
    coded(&vek_lex_object::degree, kDegreeRows, {{"0", "degree non-applicable", "grado no aplicable"}},
          {{"NF", "degree not found", "grado no encontrado"}}),
    coded(&vek_lex_object::person, kPersonRows, {{"0", "person non-applicable", "persona no aplicable"}},
          {{"NF", "person not found", "persona no encontrada"}}),
    coded(&vek_lex_object::person_number, kNumberRows,
          {{"0", "person number non-applicable", "numero persona no aplicable"}},
          {{"NF", "person number not found", "numero persona no encontrado"}}),
    coded(&vek_lex_object::lcase, kCaseRows, {{"0", "case non-applicable", "caso no aplicable"}},
          {{"NF", "case not found", "caso no encontrado"}}),
    coded(&vek_lex_object::verbal_tense, kVerbalTenseRows,
          {{"0", "verbal tense non-applicable", "tiempo verbal no aplicable"}},
          {{"NF", "verbal tense not found", "tiempo verbal no encontrado"}}),
    coded(&vek_lex_object::mode, kModeRows, {{"NA", "mode non-applicable", "modo no aplicable"}},
          {{"NF", "mode not found", "modo no encontrado"}}),
};
// Checks the number of entries, not their order. FIELD_COUNTER is 10, so ten entries are required,
// but two swapped entries would still compile and print one attribute under the other's name. A
// new coded field must go before FIELD_COUNTER in the enum and at the same position in the array.
static_assert(sizeof kCodedAttributes / sizeof kCodedAttributes[0] == FIELD_COUNTER,
              "one coded attribute per field before the counter");

// The long texts after the counter's number: verbs count enclitic pronouns,
// every other category the words of a multi-word entry. No singular form.
constexpr std::string_view kCounterWords[3] = {"", " words, ", " palabras, "};
// The short entry is empty and is not reached, because the short form returns right after the
// number. It keeps the array indexable by print_form.
constexpr std::string_view kCounterEnclitics[3] = {"", " enclitic pronouns, ", " pronombres cliticos, "};

// The empty short entry is written as it stands, which leaves only the number and its separator in
// that form.
constexpr std::string_view kPriorityLead[3] = {"", "priority ", "prioridad "};

// Reads only the head value, the one that belongs to the current column of the record. The
// printers below take their integers through here.
int head_value(const INT_LIST& list) { return CAR_INT_LIST(list); }

// Chooses one of three texts for the head value and writes it in the given form. For a type of
// 304, the slot is 304 - 301 = 3, which holds row 0, so the output is "r", "relative, " or
// "relativo, ".
void print_coded(const vek_lex_object* tkn, const coded_attribute& attribute, print_form form) {
    const int v = head_value(tkn->*attribute.list);
    // Starting from the not-found texts covers both ways of missing: a value outside 301 to 430
    // and a value inside it without a row. Neither needs a branch of its own.
    const label_texts* texts = &attribute.not_found;
    if (v == LABEL_NON_APPLICABLE) {
        // This test must come before the range test, because 399 also lies between 301 and 430.
        // Looked up as an ordinary code it would find no row and print as not found.
        texts = &attribute.non_applicable;
    } else if (v >= kFirstCode && v < kFirstCode + kCodeSpan) {
        // The range test above keeps the subscript between 0 and 129, whatever number the record
        // holds.
        const int row = attribute.index.row[v - kFirstCode];
        if (row >= 0) texts = &attribute.rows[row].texts;
    }
    write_output(texts->text[form]);
    // Short codes are written back to back, so that a category letter and its codes form one tag,
    // such as "Scms". Long texts need the separator.
    if (form != FORM_SHORT) write_output(", ");
}

// Prints a plain number, not a label, so it has no table. A value of 2 gives "2" in short form,
// and in English "2 enclitic pronouns, " for a verb or "2 words, " for another category.
void print_counter_form(const vek_lex_object* tkn, print_form form) {
    const int v = head_value(tkn->counter);
    // Returns before writing, so a counter that does not apply leaves neither a code nor a
    // separator, unlike the coded attributes, which print a text for 399.
    if (v == LABEL_NON_APPLICABLE) return;
    write_output_int(v);
    if (form == FORM_SHORT) return;
    // The wording depends on the head category of the record itself, not on which category printer
    // made the call. The three verb codes are treated alike.
    const int category = head_value(tkn->category);
    const bool verb = category == CATEGORY_VERB || category == CATEGORY_VERB_SER ||
                      category == CATEGORY_VERB_HABER;
    write_output(verb ? kCounterEnclitics[form] : kCounterWords[form]);
}

// Differs from the other attributes in that the separator follows in the short form too. A
// priority of 3 gives "3, ", "priority 3, " or "prioridad 3, ".
void print_priority_form(const vek_lex_object* tkn, print_form form) {
    const int v = head_value(tkn->priority);
    if (v == LABEL_NON_APPLICABLE) return;
    write_output(kPriorityLead[form]);
    write_output_int(v);
    write_output(", ");
}

}  // namespace

// The counter must be split off first: its value, 10, is one past the last entry of the array. The
// field is not checked further, so callers must pass one of the enum's values, and form must
// likewise be 0, 1 or 2.
void print_field_form(vek_lex_object* tkn, print_field field, print_form form) {
    if (field == FIELD_COUNTER)
        print_counter_form(tkn, form);
    else
        print_coded(tkn, kCodedAttributes[field], form);
}

// The functions from here to the mode printers fix a field and a form and pass the record on. They
// add no text, so their output equals that of the general call.
void print_type(vek_lex_object* tkn) { print_field_form(tkn, FIELD_TYPE, FORM_SHORT); }
void print_english_type(vek_lex_object* tkn) { print_field_form(tkn, FIELD_TYPE, FORM_ENGLISH); }
void print_spanish_type(vek_lex_object* tkn) { print_field_form(tkn, FIELD_TYPE, FORM_SPANISH); }

void print_subtype(vek_lex_object* tkn) { print_field_form(tkn, FIELD_SUBTYPE, FORM_SHORT); }
void print_english_subtype(vek_lex_object* tkn) { print_field_form(tkn, FIELD_SUBTYPE, FORM_ENGLISH); }
void print_spanish_subtype(vek_lex_object* tkn) { print_field_form(tkn, FIELD_SUBTYPE, FORM_SPANISH); }

void print_gender(vek_lex_object* tkn) { print_field_form(tkn, FIELD_GENDER, FORM_SHORT); }
void print_english_gender(vek_lex_object* tkn) { print_field_form(tkn, FIELD_GENDER, FORM_ENGLISH); }
void print_spanish_gender(vek_lex_object* tkn) { print_field_form(tkn, FIELD_GENDER, FORM_SPANISH); }

void print_number(vek_lex_object* tkn) { print_field_form(tkn, FIELD_NUMBER, FORM_SHORT); }
void print_english_number(vek_lex_object* tkn) { print_field_form(tkn, FIELD_NUMBER, FORM_ENGLISH); }
void print_spanish_number(vek_lex_object* tkn) { print_field_form(tkn, FIELD_NUMBER, FORM_SPANISH); }

void print_degree(vek_lex_object* tkn) { print_field_form(tkn, FIELD_DEGREE, FORM_SHORT); }
void print_english_degree(vek_lex_object* tkn) { print_field_form(tkn, FIELD_DEGREE, FORM_ENGLISH); }
void print_spanish_degree(vek_lex_object* tkn) { print_field_form(tkn, FIELD_DEGREE, FORM_SPANISH); }

void print_person(vek_lex_object* tkn) { print_field_form(tkn, FIELD_PERSON, FORM_SHORT); }
void print_english_person(vek_lex_object* tkn) { print_field_form(tkn, FIELD_PERSON, FORM_ENGLISH); }
void print_spanish_person(vek_lex_object* tkn) { print_field_form(tkn, FIELD_PERSON, FORM_SPANISH); }

// Uses the same number rows as the number printers but reads its own list of the record. Only the
// fallback texts differ in the long forms, where they name the person number.
void print_person_number(vek_lex_object* tkn) { print_field_form(tkn, FIELD_PERSON_NUMBER, FORM_SHORT); }
void print_english_person_number(vek_lex_object* tkn) {
    print_field_form(tkn, FIELD_PERSON_NUMBER, FORM_ENGLISH);
}
void print_spanish_person_number(vek_lex_object* tkn) {
    print_field_form(tkn, FIELD_PERSON_NUMBER, FORM_SPANISH);
}

void print_case(vek_lex_object* tkn) { print_field_form(tkn, FIELD_CASE, FORM_SHORT); }
void print_english_case(vek_lex_object* tkn) { print_field_form(tkn, FIELD_CASE, FORM_ENGLISH); }
void print_spanish_case(vek_lex_object* tkn) { print_field_form(tkn, FIELD_CASE, FORM_SPANISH); }

void print_verbal_tense(vek_lex_object* tkn) { print_field_form(tkn, FIELD_VERBAL_TENSE, FORM_SHORT); }
void print_english_verbal_tense(vek_lex_object* tkn) {
    print_field_form(tkn, FIELD_VERBAL_TENSE, FORM_ENGLISH);
}
void print_spanish_verbal_tense(vek_lex_object* tkn) {
    print_field_form(tkn, FIELD_VERBAL_TENSE, FORM_SPANISH);
}

void print_mode(vek_lex_object* tkn) { print_field_form(tkn, FIELD_MODE, FORM_SHORT); }
void print_english_mode(vek_lex_object* tkn) { print_field_form(tkn, FIELD_MODE, FORM_ENGLISH); }
void print_spanish_mode(vek_lex_object* tkn) { print_field_form(tkn, FIELD_MODE, FORM_SPANISH); }

// Calls the counter printer directly; going through print_field_form with FIELD_COUNTER would give
// the same output.
void print_counter(vek_lex_object* tkn) { print_counter_form(tkn, FORM_SHORT); }
void print_english_counter(vek_lex_object* tkn) { print_counter_form(tkn, FORM_ENGLISH); }
void print_spanish_counter(vek_lex_object* tkn) { print_counter_form(tkn, FORM_SPANISH); }

// Priority has no print_field value, so a category's field list cannot include it. Callers that
// want it must ask for it through these three functions.
void print_priority(vek_lex_object* tkn) { print_priority_form(tkn, FORM_SHORT); }
void print_english_priority(vek_lex_object* tkn) { print_priority_form(tkn, FORM_ENGLISH); }
void print_spanish_priority(vek_lex_object* tkn) { print_priority_form(tkn, FORM_SPANISH); }

// One function serves every language, since the lemma has no translated text. No separator follows
// the closing quote, so the caller has to write one if more output comes after it.
void print_lemma(vek_lex_object* tkn) {
    write_output_char('"');
    write_output(CAR_STRING_LIST(tkn->lemma));
    write_output_char('"');
}
