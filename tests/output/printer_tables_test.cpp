// Every text of the printers' tables, written out by hand: each category's
// letter, leads and fields, and each label code of each attribute, in the
// short tag and in the English and Spanish long forms. A slip in any single
// text, code or field order fails its row.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "print_capture.h"

namespace {

using Attributes = std::vector<std::pair<int, int>>;

// One column and what print_token writes for it: the short tag, the English
// and the Spanish long text, and, after the long text, its priority.
struct Row {
    // A plain number, so that codes outside the categories, such as 0, 300, 321 and 400, can have
    // rows too; those must print as not found.
    int category;
    Attributes attributes;  // the rest stay 399
    // Index 0 is the short tag, which goes between the parentheses; 1 is English and 2 is Spanish,
    // and these follow the tag. The long texts carry their own closing comma and space, because
    // the test adds none before the priority or the lemma.
    std::string text[3];
    // Same three indexes as text. The empty default stands for a priority of 399, so only a row
    // that sets ATTR_PRIORITY has to fill it.
    std::string priority[3] = {};
};

// The column that every category row prints: each field a value of its own,
// so that a field printed out of place, twice or by the wrong category shows.
const Attributes kEveryField = {
    {ATTR_TYPE, 322},   {ATTR_SUBTYPE, 352}, {ATTR_GENDER, 355},        {ATTR_NUMBER, 359},
    {ATTR_DEGREE, 361}, {ATTR_PERSON, 363},  {ATTR_PERSON_NUMBER, 358}, {ATTR_LCASE, 367},
    {ATTR_VERBAL_TENSE, 372}, {ATTR_MODE, 385}, {ATTR_COUNTER, 2},
};

// Gives every category the same full column and expects only the fields which that category shows.
// For the verb code 311 this is V2semf2: person 363 as 2, person number 358 as s, tense 372 as e,
// mode 385 as m, gender 355 as f, then the counter 2. Type, subtype, number, degree and case are
// set as well but must stay out of a verb's text.
Row category(int code, const char* short_tag, const char* english, const char* spanish) {
    // kEveryField holds no priority, so the last member is left to its empty default.
    return Row{code, kEveryField, {short_tag, english, spanish}};
}

// A category that prints the field under test, with its other fields fixed,
// and what it prints before and after that field in each form.
struct Host {
    // Decides which fields are printed, so the attribute passed to in() has to be one that this
    // category shows; otherwise the expected text would hold a field that never appears.
    int category;
    // Must leave out the attribute under test, which in() adds itself. A field that is printed but
    // not listed here stays 399, and its non-applicable text then belongs in before or after.
    Attributes others;
    // The category's letter or lead plus the fields printed ahead of the tested one, with the
    // indexes of Row::text.
    std::string before[3];
    // Stays empty where the tested field is the last one printed, as in kAdjective.
    std::string after[3] = {};
};

// Splices the field's own text between the fixed parts of the host, so that one host serves a
// whole run of codes. With kNoun and type 321 the parts S, c and fs join into Scfs, and the
// English parts into "Substantive common, fem, sing, ".
Row in(const Host& host, int attr, int value, const char* short_code, const char* english, const char* spanish) {
    // Copies the host's fields, so adding the tested one below leaves the shared host unchanged
    // for the next row.
    Row row{host.category, host.others, {}};
    // Goes last whatever its place in the output: for kNoun the type follows gender and number
    // here, yet prints before them. The order of this list is the order of setting, not of
    // printing.
    row.attributes.push_back({attr, value});
    const char* texts[3] = {short_code, english, spanish};
    // An empty text is valid and leaves just before and after joined, which is how the rows with a
    // counter of 399 expect no field at all.
    for (int f = 0; f < 3; ++f) row.text[f] = host.before[f] + texts[f] + host.after[f];
    return row;
}

// The lead ends in a space without a comma because the type completes it, as in "Substantive
// common, ". This host also takes the codes that are not types, so 354 must give SNFfs, and 399
// gives SNAfs, with NA where gender and number would show 0.
const Host kNoun = {301, {{ATTR_GENDER, 355}, {ATTR_NUMBER, 358}},
                    {"S", "Substantive ", "Sustantivo "}, {"fs", "fem, sing, ", "fem, sing, "}};
// Subtype, gender and number follow the type, so the partitive code 410 gives Npdmp. Its letter p
// is also that of the proper type 322 in the numeral's category row; only the long texts tell the
// two apart.
const Host kNumeral = {308, {{ATTR_SUBTYPE, 351}, {ATTR_GENDER, 354}, {ATTR_NUMBER, 359}},
                       {"N", "Numeral ", "Numeral "},
                       {"dmp", "determiner, masc, plur, ", "determinante, masc, plur, "}};
// Person, person number, case and gender follow the type, so 325 gives Rt1snm. Here s comes from
// the person number; the plain number attribute is not part of a pronoun's tag.
const Host kPronoun = {310, {{ATTR_PERSON, 362}, {ATTR_PERSON_NUMBER, 358}, {ATTR_LCASE, 366}, {ATTR_GENDER, 354}},
                       {"R", "Personal Pronoun ", "Pronombre Personal "},
                       {"1snm", "first, sing, nominative, masc, ", "primera, sing, nominativo, masc, "}};
// The counter stays 399 and prints nothing, so the type is the whole rest of the tag: 327 gives
// Cc.
const Host kConjunction = {313, {}, {"C", "Conjunction ", "Conjuncion "}};
// Takes two type values that are also category codes: 304 is the relative category and 306 the
// interrogative one, and as an adverb's type they must print r and v.
const Host kAdverb = {314, {}, {"W", "Adverb ", "Adverbio "}};
// The short code is mostly the mark itself, so a tag can hold several characters or even a quote:
// 337 gives Q`? and 393 gives Q followed by three dots.
const Host kPunctuation = {316, {}, {"Q", "Punctuation mark ", "Marca de Puntuacion "}};
// Gender and number are left at 399, which prints as 0 for each, so type 345 gives Ze00.
const Host kPeripheral = {317, {},
                          {"Z", "Peripheral ", "Periferica "},
                          {"00", "gender non-applicable, number non-applicable, ",
                           "genero no aplicable, numero no aplicable, "}};
// The lead has its comma already, since a demonstrative shows no type. Subtype comes first after
// it, and a subtype of 399 prints NA rather than 0: ENAns.
const Host kDemonstrative = {303, {{ATTR_GENDER, 357}, {ATTR_NUMBER, 358}},
                             {"E", "Demonstrative, ", "Demostrativo, "}, {"ns", "neutral, sing, ", "neutro, sing, "}};
// The article shows just gender and number, so two hosts cover it; this one fixes the number and
// varies the gender, and 399 gives D0s.
const Host kArticleGender = {309, {{ATTR_NUMBER, 358}}, {"D", "Article, ", "Articulo, "}, {"s", "sing, ", "sing, "}};
// The counterpart of kArticleGender: the gender is fixed and moves into before, and nothing
// follows the number, so 360 gives Dfy.
const Host kArticleNumber = {309, {{ATTR_GENDER, 355}}, {"Df", "Article, fem, ", "Articulo, fem, "}};
// Degree closes the adjective's tag. Unlike a counter, a degree of 399 is still printed, so the
// expected tag is Ams0 and not Ams.
const Host kAdjective = {302, {{ATTR_GENDER, 354}, {ATTR_NUMBER, 358}},
                         {"Ams", "Adjective, masc, sing, ", "Adjetivo, masc, sing, "}};
// Number and person number are separate fields that share their codes. Number is fixed at 358, the
// s before the 1, and the tested person number comes after the person: 359 gives Mdfs1p.
const Host kPossessive = {307, {{ATTR_SUBTYPE, 351}, {ATTR_GENDER, 355}, {ATTR_NUMBER, 358}, {ATTR_PERSON, 362}},
                          {"Mdfs1", "Possessive, determiner, fem, sing, first, ",
                           "Posesivo, determinante, fem, sing, primera, "}};
// Case sits between person number and gender. Code 430 lies far from the other cases, 366 to 370,
// but must be found as well, giving Rt3sqf, while its neighbour 431 must give Rt3sNFf.
const Host kPronounCase = {310, {{ATTR_TYPE, 325}, {ATTR_PERSON, 364}, {ATTR_PERSON_NUMBER, 358}, {ATTR_GENDER, 355}},
                           {"Rt3s", "Personal Pronoun tonic, third, sing, ", "Pronombre Personal tonico, tercera, sing, "},
                           {"f", "fem, ", "fem, "}};
// Person is the first field of a verb. In V3ppi0 the first p is the plural person number and the
// second the present tense, so a swap of these two would show only in the long texts.
const Host kVerbPerson = {311, {{ATTR_PERSON_NUMBER, 359}, {ATTR_VERBAL_TENSE, 371}, {ATTR_MODE, 383}},
                          {"V", "Verb, ", "Verbo, "},
                          {"ppi0", "plur, present, indicative, gender non-applicable, ",
                           "plur, presente, indicativo, genero no aplicable, "}};
// Tense letters differ by case alone: 371 gives V1sps0 and 377 gives V1sPs0. With 374 the tag is
// V1sss0, whose three equal letters are person number, tense and mode, so the long text is what
// separates them.
const Host kVerbTense = {311, {{ATTR_PERSON, 362}, {ATTR_PERSON_NUMBER, 358}, {ATTR_MODE, 384}},
                         {"V1s", "Verb, first, sing, ", "Verbo, primera, sing, "},
                         {"s0", "subjunctive, gender non-applicable, ", "subjuntivo, genero no aplicable, "}};
// Mode follows the tense, and a letter can serve both: with the future fixed, the infinitive 386
// gives V3pffm. A mode of 399 prints NA, unlike the 0 of person, tense and gender, so the tag
// becomes V3pfNAm.
const Host kVerbMode = {311, {{ATTR_PERSON, 364}, {ATTR_PERSON_NUMBER, 359}, {ATTR_VERBAL_TENSE, 375}, {ATTR_GENDER, 354}},
                        {"V3pf", "Verb, third, plur, future, ", "Verbo, tercera, plur, futuro, "},
                        {"m", "masc, ", "masc, "}};
// The counter is written as a decimal number right behind the gender, so 12 gives V2spm012, in
// which the 0 is the gender. A counter of 0 gives V2spm00, while 399 leaves V2spm0. The long text
// keeps the plural even for 1.
const Host kVerbCounter = {311, {{ATTR_PERSON, 363}, {ATTR_PERSON_NUMBER, 358}, {ATTR_VERBAL_TENSE, 371}, {ATTR_MODE, 385}},
                           {"V2spm0", "Verb, second, sing, present, imperative, gender non-applicable, ",
                            "Verbo, segunda, sing, presente, imperativo, genero no aplicable, "}};
// Nothing but the counter follows the letter: 3 gives P3 and 399 leaves a bare P.
const Host kPreposition = {312, {}, {"P", "Preposition, ", "Preposicion, "}};
// Unlike kConjunction, this host fixes the type and varies the counter, so 1 gives Cs1 and the
// long text reads "1 words".
const Host kConjunctionCounter = {313, {{ATTR_TYPE, 328}},
                                  {"Cs", "Conjunction subordinate, ", "Conjuncion subordinada, "}};
// Used for the missing counter; the printed one is covered by the category row for 315, which
// expects Y2.
const Host kInterjection = {315, {}, {"Y", "Interjection, ", "Interjeccion, "}};

// Must stay below kEveryField and the hosts: objects at namespace scope are initialized in the
// order of their definitions, and the calls here copy from those above. Moved ahead of them, the
// rows would be built from vectors and strings not yet constructed. The last two rows are written
// out in braces because neither helper fills the priority texts.
const std::vector<Row> kRows = {
    // The categories: letter, lead and fields in order.
    category(301, "Spfp", "Substantive proper, fem, plur, ", "Sustantivo propio, fem, plur, "),
    category(302, "Afpc", "Adjective, fem, plur, comparative, ", "Adjetivo, fem, plur, comparativo, "),
    category(303, "Enfp", "Demonstrative, non-determiner, fem, plur, ", "Demostrativo, no determinante, fem, plur, "),
    category(304, "Tnfp", "Relative, non-determiner, fem, plur, ", "Relativo, no determinante, fem, plur, "),
    category(305, "Infp", "Indefinite, non-determiner, fem, plur, ", "Indefinido, no determinante, fem, plur, "),
    category(306, "Gnfp", "Interrogative, non-determiner, fem, plur, ", "Interrogativo, no determinante, fem, plur, "),
    category(307, "Mnfp2s", "Possessive, non-determiner, fem, plur, second, sing, ",
             "Posesivo, no determinante, fem, plur, segunda, sing, "),
    category(308, "Npnfp", "Numeral proper, non-determiner, fem, plur, ", "Numeral propio, no determinante, fem, plur, "),
    category(309, "Dfp", "Article, fem, plur, ", "Articulo, fem, plur, "),
    category(310, "Rp2saf", "Personal Pronoun proper, second, sing, accusative, fem, ",
             "Pronombre Personal propio, segunda, sing, acusativo, fem, "),
    category(311, "V2semf2", "Verb, second, sing, simple perfect, imperative, fem, 2 enclitic pronouns, ",
             "Verbo, segunda, sing, preterito, imperativo, fem, 2 pronombres cliticos, "),
    category(318, "V2semf2", "Verb, second, sing, simple perfect, imperative, fem, 2 enclitic pronouns, ",
             "Verbo, segunda, sing, preterito, imperativo, fem, 2 pronombres cliticos, "),
    category(319, "V2semf2", "Verb, second, sing, simple perfect, imperative, fem, 2 enclitic pronouns, ",
             "Verbo, segunda, sing, preterito, imperativo, fem, 2 pronombres cliticos, "),
    category(312, "P2", "Preposition, 2 words, ", "Preposicion, 2 palabras, "),
    category(313, "Cp2", "Conjunction proper, 2 words, ", "Conjuncion propio, 2 palabras, "),
    category(314, "Wp", "Adverb proper, ", "Adverbio propio, "),
    category(315, "Y2", "Interjection, 2 words, ", "Interjeccion, 2 palabras, "),
    category(316, "Qp", "Punctuation mark proper, ", "Marca de Puntuacion propio, "),
    category(317, "Zpfp", "Peripheral proper, fem, plur, ", "Periferica propio, fem, plur, "),
    category(320, "U", "Unknown, ", "Desconocida, "),
    category(399, "NA", "Category Non-Applicable, ", "Categoria No aplicable, "),
    category(0, "NF", "Category Not found, ", "Categoria No encontrada, "),
    category(300, "NF", "Category Not found, ", "Categoria No encontrada, "),
    category(321, "NF", "Category Not found, ", "Categoria No encontrada, "),
    category(400, "NF", "Category Not found, ", "Categoria No encontrada, "),

    // Type, each code with a category that prints it.
    in(kNoun, ATTR_TYPE, 321, "c", "common, ", "comun, "),
    in(kNoun, ATTR_TYPE, 322, "p", "proper, ", "propio, "),
    in(kNumeral, ATTR_TYPE, 323, "c", "cardinal, ", "cardinal, "),
    in(kNumeral, ATTR_TYPE, 324, "o", "ordinal, ", "ordinal, "),
    in(kNumeral, ATTR_TYPE, 410, "p", "partitive, ", "partitivo, "),
    in(kNumeral, ATTR_TYPE, 420, "m", "multiple, ", "multiplo, "),
    in(kPronoun, ATTR_TYPE, 325, "t", "tonic, ", "tonico, "),
    in(kPronoun, ATTR_TYPE, 326, "p", "proclitic atonic, ", "proclitico atono, "),
    in(kPronoun, ATTR_TYPE, 392, "e", "enclitic atonic, ", "enclitico atono, "),
    in(kConjunction, ATTR_TYPE, 327, "c", "coordinate, ", "coordinada, "),
    in(kConjunction, ATTR_TYPE, 328, "s", "subordinate, ", "subordinada, "),
    in(kAdverb, ATTR_TYPE, 329, "n", "nuclear, ", "nuclear, "),
    in(kAdverb, ATTR_TYPE, 330, "m", "modifier, ", "modificador, "),
    in(kAdverb, ATTR_TYPE, 331, "y", "nuclear & modifier, ", "nuclear y modificador, "),
    in(kAdverb, ATTR_TYPE, 332, "i", "exclamative, ", "exclamativo, "),
    in(kAdverb, ATTR_TYPE, 304, "r", "relative, ", "relativo, "),
    in(kAdverb, ATTR_TYPE, 306, "v", "interrogative, ", "interrogativo, "),
    in(kPunctuation, ATTR_TYPE, 333, ".", "dot, ", "punto, "),
    in(kPunctuation, ATTR_TYPE, 334, ",", "comma, ", "coma, "),
    in(kPunctuation, ATTR_TYPE, 335, ";", "semicolon, ", "punto y coma, "),
    in(kPunctuation, ATTR_TYPE, 336, ":", "colon, ", "dos puntos, "),
    in(kPunctuation, ATTR_TYPE, 337, "`?", "open question mark, ", "abre interrogacion, "),
    in(kPunctuation, ATTR_TYPE, 338, "?", "close question mark, ", "cierra interrogacion, "),
    in(kPunctuation, ATTR_TYPE, 339, "`!", "open exclamation mark, ", "abre admiracion, "),
    in(kPunctuation, ATTR_TYPE, 340, "!", "close exclamation mark, ", "cierra admiracion, "),
    in(kPunctuation, ATTR_TYPE, 341, "(", "open parenthesis, ", "abre parentesis, "),
    in(kPunctuation, ATTR_TYPE, 342, ")", "close parenthesis, ", "cierra parentesis, "),
    in(kPunctuation, ATTR_TYPE, 343, "-", "dash, ", "guion, "),
    in(kPunctuation, ATTR_TYPE, 344, "\"", "quotes, ", "comillas, "),
    in(kPunctuation, ATTR_TYPE, 393, "...", "dots, ", "puntos suspensivos, "),
    in(kPeripheral, ATTR_TYPE, 345, "e", "foreign word, ", "palabra extranjera, "),
    in(kPeripheral, ATTR_TYPE, 349, "g", "acronym, ", "sigla, "),
    in(kPeripheral, ATTR_TYPE, 350, "o", "other, ", "otros, "),
    // Codes that no analysis carries, shown by the peripheral printer.
    in(kPeripheral, ATTR_TYPE, 346, "f", "formula, ", "formula, "),
    in(kPeripheral, ATTR_TYPE, 347, "a", "abbreviation, ", "abreviatura, "),
    in(kPeripheral, ATTR_TYPE, 348, "s", "symbol, ", "simbolo, "),
    in(kNoun, ATTR_TYPE, 399, "NA", "type Non-Applicable, ", "tipo No aplicable, "),
    // Not found: a gender code, a case code at the end of the label codes,
    // a value below them.
    in(kNoun, ATTR_TYPE, 354, "NF", "type Not found, ", "tipo No encontrado, "),
    in(kNoun, ATTR_TYPE, 430, "NF", "type Not found, ", "tipo No encontrado, "),
    in(kNoun, ATTR_TYPE, 300, "NF", "type Not found, ", "tipo No encontrado, "),

    // Subtype.
    in(kDemonstrative, ATTR_SUBTYPE, 351, "d", "determiner, ", "determinante, "),
    in(kDemonstrative, ATTR_SUBTYPE, 352, "n", "non-determiner, ", "no determinante, "),
    in(kDemonstrative, ATTR_SUBTYPE, 353, "y", "determiner & non-determiner, ", "determinante y no determinante, "),
    in(kDemonstrative, ATTR_SUBTYPE, 399, "NA", "subtype non-applicable, ", "subtipo no aplicable, "),
    in(kDemonstrative, ATTR_SUBTYPE, 321, "NF", "subtype not found, ", "subtipo no encontrado, "),

    // Gender.
    in(kArticleGender, ATTR_GENDER, 354, "m", "masc, ", "masc, "),
    in(kArticleGender, ATTR_GENDER, 355, "f", "fem, ", "fem, "),
    in(kArticleGender, ATTR_GENDER, 356, "y", "masc & fem, ", "masc y fem, "),
    in(kArticleGender, ATTR_GENDER, 357, "n", "neutral, ", "neutro, "),
    in(kArticleGender, ATTR_GENDER, 399, "0", "gender non-applicable, ", "genero no aplicable, "),
    in(kArticleGender, ATTR_GENDER, 358, "NF", "gender not found, ", "genero no encontrado, "),

    // Number.
    in(kArticleNumber, ATTR_NUMBER, 358, "s", "sing, ", "sing, "),
    in(kArticleNumber, ATTR_NUMBER, 359, "p", "plur, ", "plur, "),
    in(kArticleNumber, ATTR_NUMBER, 360, "y", "sing & plur, ", "sing y plur, "),
    in(kArticleNumber, ATTR_NUMBER, 399, "0", "number non-applicable, ", "numero no aplicable, "),
    in(kArticleNumber, ATTR_NUMBER, 1000, "NF", "number not found, ", "numero no encontrado, "),

    // Person number: the words of number, texts of its own for 399 and not found.
    in(kPossessive, ATTR_PERSON_NUMBER, 358, "s", "sing, ", "sing, "),
    in(kPossessive, ATTR_PERSON_NUMBER, 359, "p", "plur, ", "plur, "),
    in(kPossessive, ATTR_PERSON_NUMBER, 360, "y", "sing & plur, ", "sing y plur, "),
    in(kPossessive, ATTR_PERSON_NUMBER, 399, "0", "person number non-applicable, ", "numero persona no aplicable, "),
    in(kPossessive, ATTR_PERSON_NUMBER, 362, "NF", "person number not found, ", "numero persona no encontrado, "),

    // Degree.
    in(kAdjective, ATTR_DEGREE, 361, "c", "comparative, ", "comparativo, "),
    in(kAdjective, ATTR_DEGREE, 399, "0", "degree non-applicable, ", "grado no aplicable, "),
    in(kAdjective, ATTR_DEGREE, 360, "NF", "degree not found, ", "grado no encontrado, "),

    // Person.
    in(kVerbPerson, ATTR_PERSON, 362, "1", "first, ", "primera, "),
    in(kVerbPerson, ATTR_PERSON, 363, "2", "second, ", "segunda, "),
    in(kVerbPerson, ATTR_PERSON, 364, "3", "third, ", "tercera, "),
    in(kVerbPerson, ATTR_PERSON, 365, "y", "first & third, ", "primera y tercera, "),
    in(kVerbPerson, ATTR_PERSON, 399, "0", "person non-applicable, ", "persona no aplicable, "),
    in(kVerbPerson, ATTR_PERSON, -1, "NF", "person not found, ", "persona no encontrada, "),

    // Case.
    in(kPronounCase, ATTR_LCASE, 366, "n", "nominative, ", "nominativo, "),
    in(kPronounCase, ATTR_LCASE, 367, "a", "accusative, ", "acusativo, "),
    in(kPronounCase, ATTR_LCASE, 368, "d", "dative, ", "dativo, "),
    in(kPronounCase, ATTR_LCASE, 369, "y", "accusative & dative, ", "acusativo y dativo, "),
    in(kPronounCase, ATTR_LCASE, 370, "p", "case preposition, ", "caso con preposicion, "),
    in(kPronounCase, ATTR_LCASE, 430, "q", "nominative & case preposition, ", "nominativo y caso con preposicion, "),
    in(kPronounCase, ATTR_LCASE, 399, "0", "case non-applicable, ", "caso no aplicable, "),
    in(kPronounCase, ATTR_LCASE, 431, "NF", "case not found, ", "caso no encontrado, "),

    // Verbal tense.
    in(kVerbTense, ATTR_VERBAL_TENSE, 371, "p", "present, ", "presente, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 372, "e", "simple perfect, ", "preterito, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 373, "i", "imperfect, ", "copreterito, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 374, "s", "imperfect in se, ", "copreterito en se, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 375, "f", "future, ", "futuro, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 376, "c", "conditional, ", "postpreterito, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 377, "P", "past perfect, ", "antepresente, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 378, "E", "anterior past, ", "antepreterito, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 379, "I", "pluscuamperfect, ", "antecopreterito, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 380, "S", "pluscuamperfect in se, ", "antecopreterito en se, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 381, "F", "perfect future, ", "antefuturo, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 382, "C", "perfect conditional, ", "antepostpreterito, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 399, "0", "verbal tense non-applicable, ", "tiempo verbal no aplicable, "),
    in(kVerbTense, ATTR_VERBAL_TENSE, 383, "NF", "verbal tense not found, ", "tiempo verbal no encontrado, "),

    // Mode.
    in(kVerbMode, ATTR_MODE, 383, "i", "indicative, ", "indicativo, "),
    in(kVerbMode, ATTR_MODE, 384, "s", "subjunctive, ", "subjuntivo, "),
    in(kVerbMode, ATTR_MODE, 385, "m", "imperative, ", "imperativo, "),
    in(kVerbMode, ATTR_MODE, 386, "f", "infinitive, ", "infinitivo, "),
    in(kVerbMode, ATTR_MODE, 387, "F", "compound infinitive, ", "infinitivo compuesto, "),
    in(kVerbMode, ATTR_MODE, 388, "g", "gerund, ", "gerundio, "),
    in(kVerbMode, ATTR_MODE, 389, "G", "compund gerund, ", "gerundio compuesto, "),
    in(kVerbMode, ATTR_MODE, 390, "p", "participle, ", "participio, "),
    in(kVerbMode, ATTR_MODE, 399, "NA", "mode non-applicable, ", "modo no aplicable, "),
    in(kVerbMode, ATTR_MODE, 391, "NF", "mode not found, ", "modo no encontrado, "),

    // Counter: enclitic pronouns of a verb, words of any other entry; 399
    // prints nothing.
    in(kVerbCounter, ATTR_COUNTER, 399, "", "", ""),
    in(kVerbCounter, ATTR_COUNTER, 0, "0", "0 enclitic pronouns, ", "0 pronombres cliticos, "),
    in(kVerbCounter, ATTR_COUNTER, 1, "1", "1 enclitic pronouns, ", "1 pronombres cliticos, "),
    in(kVerbCounter, ATTR_COUNTER, 12, "12", "12 enclitic pronouns, ", "12 pronombres cliticos, "),
    in(kPreposition, ATTR_COUNTER, 399, "", "", ""),
    in(kPreposition, ATTR_COUNTER, 3, "3", "3 words, ", "3 palabras, "),
    in(kConjunctionCounter, ATTR_COUNTER, 399, "", "", ""),
    in(kConjunctionCounter, ATTR_COUNTER, 1, "1", "1 words, ", "1 palabras, "),
    in(kInterjection, ATTR_COUNTER, 399, "", "", ""),

    // Priority, after the long text; 399 (every row above) prints nothing.
    {315, {{ATTR_PRIORITY, 0}}, {"Y", "Interjection, ", "Interjeccion, "}, {"0, ", "priority 0, ", "prioridad 0, "}},
    {309, {{ATTR_GENDER, 354}, {ATTR_NUMBER, 358}, {ATTR_PRIORITY, 27}},
     {"Dms", "Article, masc, sing, ", "Articulo, masc, sing, "}, {"27, ", "priority 27, ", "prioridad 27, "}},
};

// Each row in the three forms, with -d on: a priority of 399 leaves the
// entry as it is without -d.
TEST(PrinterTablesTest, EveryRowInTheThreeForms) {
    // The checks are of the EXPECT kind, so a wrong row is reported and the remaining rows still
    // run.
    for (const Row& row : kRows) {
        // Names the row in a failure message by its tag and English text, since many rows share a
        // category and some share a tag.
        SCOPED_TRACE(row.text[0] + " | " + row.text[1]);
        // Word and lemma differ, so an exchange of the two in the output would fail.
        const Column column = {row.category, row.attributes, "L", "w"};
        // The short tag is part of the head because the long forms print it too, ahead of their
        // text.
        const std::string head = "=> [\"w\", (" + row.text[0] + "), ";
        // The record has a single column, so the space and the line break close the entry in the
        // short and the long forms alike.
        const std::string tail = "\"L\"] \n";
        // Each check builds a new record because printing empties the one it is given. For the row
        // with priority 27 the short form is => ["w", (Dms), 27, "L"] with the number alone.
        EXPECT_EQ(print(make_token({column}), {0, 0, 1}), head + row.priority[0] + tail);
        // The flags are English, Spanish and disambiguation, in that order. The same row now reads
        // Article, masc, sing, priority 27 between tag and lemma.
        EXPECT_EQ(print(make_token({column}), {1, 0, 1}), head + row.text[1] + row.priority[1] + tail);
        EXPECT_EQ(print(make_token({column}), {0, 1, 1}), head + row.text[2] + row.priority[2] + tail);
    }
}

}  // namespace
