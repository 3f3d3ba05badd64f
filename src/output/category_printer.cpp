// Category printers. Each category has its letter, its English and Spanish
// lead texts and the fields it prints, in an order shared by the three forms.
// A lead whose first field is the type ends in a blank, so that it runs into
// the type word ("Substantive common, "); every other lead ends in ", ".
#include "output/category_printer.h"

#include <cstddef>
#include <string_view>

#include "output/writer.h"

namespace {

// Set by the verb, the category with the most fields. A printer with a longer list does not
// compile until this is raised.
constexpr std::size_t kMaxFields = 6;

// Describes a category entirely as data: what to write first and which fields follow. Changing the
// output of a category means editing its constant, and one change to the field list affects all
// three forms.
struct category_printer {
    std::string_view lead[3];  // letter, English lead, Spanish lead (by print_form)
    // Must match the number of fields listed, as nothing compares the two. Unused entries are
    // zero, which is FIELD_TYPE, so a count that is too high prints the type again, and one that
    // is too low drops the last fields.
    std::size_t field_count;
    print_field fields[kMaxFields];
};

// For a common masculine singular noun this gives "Scms", "Substantive common, masc, sing, " and
// "Sustantivo comun, masc, sing, ".
constexpr category_printer kSustantive = {
    {"S", "Substantive ", "Sustantivo "}, 3, {FIELD_TYPE, FIELD_GENDER, FIELD_NUMBER}};
// Degree closes the list. An adjective with degree 399 still prints a code for it, as in "Ams0",
// so the tag keeps its length.
constexpr category_printer kAdjective = {
    {"A", "Adjective, ", "Adjetivo, "}, 3, {FIELD_GENDER, FIELD_NUMBER, FIELD_DEGREE}};
// Demonstrative, relative, indefinite and interrogative share one field list and differ in their
// leads. A masculine singular determiner gives "Edms" here and "Tdms" for a relative.
constexpr category_printer kDemonstrative = {
    {"E", "Demonstrative, ", "Demostrativo, "}, 3, {FIELD_SUBTYPE, FIELD_GENDER, FIELD_NUMBER}};
constexpr category_printer kRelative = {
    {"T", "Relative, ", "Relativo, "}, 3, {FIELD_SUBTYPE, FIELD_GENDER, FIELD_NUMBER}};
constexpr category_printer kIndefinite = {
    {"I", "Indefinite, ", "Indefinido, "}, 3, {FIELD_SUBTYPE, FIELD_GENDER, FIELD_NUMBER}};
constexpr category_printer kInterrogative = {
    {"G", "Interrogative, ", "Interrogativo, "}, 3, {FIELD_SUBTYPE, FIELD_GENDER, FIELD_NUMBER}};
// Number and person number use the same letters, so their order is what tells them apart. In
// "Mdmp1s" the p is the number and the s, after the person, is the person number.
constexpr category_printer kPossessive = {
    {"M", "Possessive, ", "Posesivo, "},
    5,
    {FIELD_SUBTYPE, FIELD_GENDER, FIELD_NUMBER, FIELD_PERSON, FIELD_PERSON_NUMBER}};
// Prints both type and subtype, in that order. A cardinal determiner, masculine plural, gives
// "Ncdmp".
constexpr category_printer kNumeral = {
    {"N", "Numeral ", "Numeral "}, 4, {FIELD_TYPE, FIELD_SUBTYPE, FIELD_GENDER, FIELD_NUMBER}};
constexpr category_printer kArticle = {
    {"D", "Article, ", "Articulo, "}, 2, {FIELD_GENDER, FIELD_NUMBER}};
// Gender comes last here, after the case, unlike in the noun-like categories. A tonic first person
// singular nominative with gender 399 gives "Rt1sn0".
constexpr category_printer kPersonalPronoun = {
    {"R", "Personal Pronoun ", "Pronombre Personal "},
    5,
    {FIELD_TYPE, FIELD_PERSON, FIELD_PERSON_NUMBER, FIELD_CASE, FIELD_GENDER}};
// The counter stays last because it may print nothing. A first person singular present indicative
// with gender 399 gives "V1spi0", and two enclitic pronouns turn that into "V1spi02".
constexpr category_printer kVerb = {
    {"V", "Verb, ", "Verbo, "},
    6,
    {FIELD_PERSON, FIELD_PERSON_NUMBER, FIELD_VERBAL_TENSE, FIELD_MODE, FIELD_GENDER, FIELD_COUNTER}};
// With a counter of 399 only the lead is left, "P" or "Preposition, ". A counter of 3 gives "P3"
// or "Preposition, 3 words, ".
constexpr category_printer kPreposition = {
    {"P", "Preposition, ", "Preposicion, "}, 1, {FIELD_COUNTER}};
// The type runs into the lead and the word count follows it: "Cc2" or "Conjunction coordinate, 2
// words, ".
constexpr category_printer kConjunction = {
    {"C", "Conjunction ", "Conjuncion "}, 2, {FIELD_TYPE, FIELD_COUNTER}};
// The type may be one of the two category codes that the type table also holds, so a relative
// adverb prints "Wr" or "Adverb relative, ".
constexpr category_printer kAdverb = {{"W", "Adverb ", "Adverbio "}, 1, {FIELD_TYPE}};
constexpr category_printer kInterjection = {
    {"Y", "Interjection, ", "Interjeccion, "}, 1, {FIELD_COUNTER}};
// The type's short code is mostly the mark itself, so a dot gives "Q." and an opening question
// mark "Q`?". The code after the letter can thus be longer than one character.
constexpr category_printer kPunctuationMark = {
    {"Q", "Punctuation mark ", "Marca de Puntuacion "}, 1, {FIELD_TYPE}};
constexpr category_printer kPeripheral = {
    {"Z", "Peripheral ", "Periferica "}, 3, {FIELD_TYPE, FIELD_GENDER, FIELD_NUMBER}};
// With no fields the loop in print_with does not run, and the lead is the whole output.
constexpr category_printer kUnknown = {{"U", "Unknown, ", "Desconocida, "}, 0, {}};

// The texts of category 399 and of any category that no printer knows; the
// long forms are followed by ", " like every other long text.
constexpr std::string_view kCategoryNonApplicable[3] = {"NA", "Category Non-Applicable",
                                                        "Categoria No aplicable"};
// Not the same as the unknown category, which has a code of its own and prints "U".
constexpr std::string_view kCategoryNotFound[3] = {"NF", "Category Not found",
                                                   "Categoria No encontrada"};

// Maps a category code to its constant. The result points to static data, so callers may keep it
// and must not free it; null means that the code has no printer.
const category_printer* printer_of(int category) {
    switch (category) {
        case CATEGORY_SUSTANTIVE: return &kSustantive;
        case CATEGORY_ADJECTIVE: return &kAdjective;
        case CATEGORY_DEMONSTRATIVE: return &kDemonstrative;
        case CATEGORY_RELATIVE: return &kRelative;
        case CATEGORY_INDEFINITE: return &kIndefinite;
        case CATEGORY_INTERROGATIVE: return &kInterrogative;
        case CATEGORY_POSSESSIVE: return &kPossessive;
        case CATEGORY_NUMERAL: return &kNumeral;
        case CATEGORY_ARTICLE: return &kArticle;
        case CATEGORY_PERSONAL_PRONOUN: return &kPersonalPronoun;
        // The three verb codes share one printer and so produce the same letter and lead. The
        // output does not show which of them the record holds.
        case CATEGORY_VERB:
        case CATEGORY_VERB_SER:
        case CATEGORY_VERB_HABER: return &kVerb;
        case CATEGORY_PREPOSITION: return &kPreposition;
        case CATEGORY_CONJUNCTION: return &kConjunction;
        case CATEGORY_ADVERB: return &kAdverb;
        case CATEGORY_INTERJECTION: return &kInterjection;
        case CATEGORY_PUNCTUATION_MARK: return &kPunctuationMark;
        case CATEGORY_PERIPHERAL: return &kPeripheral;
        case CATEGORY_UNKNOWN: return &kUnknown;
        // Takes in 399 as well as codes that are not listed. The caller tells these two apart, so
        // it must test for null before using the result.
        default: return nullptr;
    }
}

// Writes the lead, then the fields in the listed order. It does not compare the record's category
// with the printer, but the counter's wording still comes from the record: a verb record printed
// as a preposition would count enclitic pronouns.
void print_with(vek_lex_object* tkn, const category_printer& printer, print_form form) {
    write_output(printer.lead[form]);
    for (std::size_t i = 0; i < printer.field_count; ++i) print_field_form(tkn, printer.fields[i], form);
}

}  // namespace

// Picks the printer from the head category of the record. This is the entry for callers that do
// not know the category beforehand.
void print_category_form(vek_lex_object* tkn, print_form form) {
    const int category = CAR_INT_LIST(tkn->category);
    if (const category_printer* printer = printer_of(category)) {
        print_with(tkn, *printer, form);
        return;
    }
    // Without a printer there is no field list, so this text is all that is written and the
    // record's other attributes are left out.
    write_output(category == LABEL_NON_APPLICABLE ? kCategoryNonApplicable[form] : kCategoryNotFound[form]);
    if (form != FORM_SHORT) write_output(", ");
}

// From here on, each function fixes both printer and form and skips the lookup. The caller vouches
// for the category: a verb record passed here would still start with "S".
void print_sustantive(vek_lex_object* tkn) { print_with(tkn, kSustantive, FORM_SHORT); }
void print_english_sustantive(vek_lex_object* tkn) { print_with(tkn, kSustantive, FORM_ENGLISH); }
void print_spanish_sustantive(vek_lex_object* tkn) { print_with(tkn, kSustantive, FORM_SPANISH); }

void print_adjective(vek_lex_object* tkn) { print_with(tkn, kAdjective, FORM_SHORT); }
void print_english_adjective(vek_lex_object* tkn) { print_with(tkn, kAdjective, FORM_ENGLISH); }
void print_spanish_adjective(vek_lex_object* tkn) { print_with(tkn, kAdjective, FORM_SPANISH); }

void print_demonstrative(vek_lex_object* tkn) { print_with(tkn, kDemonstrative, FORM_SHORT); }
void print_english_demonstrative(vek_lex_object* tkn) { print_with(tkn, kDemonstrative, FORM_ENGLISH); }
void print_spanish_demonstrative(vek_lex_object* tkn) { print_with(tkn, kDemonstrative, FORM_SPANISH); }

void print_relative(vek_lex_object* tkn) { print_with(tkn, kRelative, FORM_SHORT); }
void print_english_relative(vek_lex_object* tkn) { print_with(tkn, kRelative, FORM_ENGLISH); }
void print_spanish_relative(vek_lex_object* tkn) { print_with(tkn, kRelative, FORM_SPANISH); }

void print_indefinite(vek_lex_object* tkn) { print_with(tkn, kIndefinite, FORM_SHORT); }
void print_english_indefinite(vek_lex_object* tkn) { print_with(tkn, kIndefinite, FORM_ENGLISH); }
void print_spanish_indefinite(vek_lex_object* tkn) { print_with(tkn, kIndefinite, FORM_SPANISH); }

void print_interrogative(vek_lex_object* tkn) { print_with(tkn, kInterrogative, FORM_SHORT); }
void print_english_interrogative(vek_lex_object* tkn) { print_with(tkn, kInterrogative, FORM_ENGLISH); }
void print_spanish_interrogative(vek_lex_object* tkn) { print_with(tkn, kInterrogative, FORM_SPANISH); }

void print_possessive(vek_lex_object* tkn) { print_with(tkn, kPossessive, FORM_SHORT); }
void print_english_possessive(vek_lex_object* tkn) { print_with(tkn, kPossessive, FORM_ENGLISH); }
void print_spanish_possessive(vek_lex_object* tkn) { print_with(tkn, kPossessive, FORM_SPANISH); }

void print_numeral(vek_lex_object* tkn) { print_with(tkn, kNumeral, FORM_SHORT); }
void print_english_numeral(vek_lex_object* tkn) { print_with(tkn, kNumeral, FORM_ENGLISH); }
void print_spanish_numeral(vek_lex_object* tkn) { print_with(tkn, kNumeral, FORM_SPANISH); }

void print_article(vek_lex_object* tkn) { print_with(tkn, kArticle, FORM_SHORT); }
void print_english_article(vek_lex_object* tkn) { print_with(tkn, kArticle, FORM_ENGLISH); }
void print_spanish_article(vek_lex_object* tkn) { print_with(tkn, kArticle, FORM_SPANISH); }

void print_personal_pronoun(vek_lex_object* tkn) { print_with(tkn, kPersonalPronoun, FORM_SHORT); }
void print_english_personal_pronoun(vek_lex_object* tkn) { print_with(tkn, kPersonalPronoun, FORM_ENGLISH); }
void print_spanish_personal_pronoun(vek_lex_object* tkn) { print_with(tkn, kPersonalPronoun, FORM_SPANISH); }

void print_verb(vek_lex_object* tkn) { print_with(tkn, kVerb, FORM_SHORT); }
void print_english_verb(vek_lex_object* tkn) { print_with(tkn, kVerb, FORM_ENGLISH); }
void print_spanish_verb(vek_lex_object* tkn) { print_with(tkn, kVerb, FORM_SPANISH); }

void print_preposition(vek_lex_object* tkn) { print_with(tkn, kPreposition, FORM_SHORT); }
void print_english_preposition(vek_lex_object* tkn) { print_with(tkn, kPreposition, FORM_ENGLISH); }
void print_spanish_preposition(vek_lex_object* tkn) { print_with(tkn, kPreposition, FORM_SPANISH); }

void print_conjunction(vek_lex_object* tkn) { print_with(tkn, kConjunction, FORM_SHORT); }
void print_english_conjunction(vek_lex_object* tkn) { print_with(tkn, kConjunction, FORM_ENGLISH); }
void print_spanish_conjunction(vek_lex_object* tkn) { print_with(tkn, kConjunction, FORM_SPANISH); }

void print_adverb(vek_lex_object* tkn) { print_with(tkn, kAdverb, FORM_SHORT); }
void print_english_adverb(vek_lex_object* tkn) { print_with(tkn, kAdverb, FORM_ENGLISH); }
void print_spanish_adverb(vek_lex_object* tkn) { print_with(tkn, kAdverb, FORM_SPANISH); }

void print_interjection(vek_lex_object* tkn) { print_with(tkn, kInterjection, FORM_SHORT); }
void print_english_interjection(vek_lex_object* tkn) { print_with(tkn, kInterjection, FORM_ENGLISH); }
void print_spanish_interjection(vek_lex_object* tkn) { print_with(tkn, kInterjection, FORM_SPANISH); }

void print_punctuation_mark(vek_lex_object* tkn) { print_with(tkn, kPunctuationMark, FORM_SHORT); }
void print_english_punctuation_mark(vek_lex_object* tkn) { print_with(tkn, kPunctuationMark, FORM_ENGLISH); }
void print_spanish_punctuation_mark(vek_lex_object* tkn) { print_with(tkn, kPunctuationMark, FORM_SPANISH); }

void print_peripheral(vek_lex_object* tkn) { print_with(tkn, kPeripheral, FORM_SHORT); }
void print_english_peripheral(vek_lex_object* tkn) { print_with(tkn, kPeripheral, FORM_ENGLISH); }
void print_spanish_peripheral(vek_lex_object* tkn) { print_with(tkn, kPeripheral, FORM_SPANISH); }

// Prints the unknown lead whatever the record holds, without reading the record at all, since the
// printer has no fields.
void print_unknown(vek_lex_object* tkn) { print_with(tkn, kUnknown, FORM_SHORT); }
void print_english_unknown(vek_lex_object* tkn) { print_with(tkn, kUnknown, FORM_ENGLISH); }
void print_spanish_unknown(vek_lex_object* tkn) { print_with(tkn, kUnknown, FORM_SPANISH); }
