// The 48 matrix labels: every analysis falls into exactly one, by its
// category and, for seven categories, its type; a preposition by whether it
// has a word count. A matrix file made for this numbering works only while
// every label keeps its number.
#include "disamb/disamb.h"

namespace {

[[noreturn]] void no_label() { disamb_fatal("Function GetIndex: Label not exists"); }

int noun_label(int type) {
    switch (type) {
        case TYPE_COMMON: return 1;
        case TYPE_PROPER: return 2;
        default: no_label();
    }
}

int numeral_label(int type) {
    switch (type) {
        case TYPE_CARDINAL: return 9;
        case TYPE_ORDINAL: return 10;
        case TYPE_PARTITIVE: return 11;
        case TYPE_MULTIPLE: return 12;
        default: no_label();
    }
}

int pronoun_label(int type) {
    switch (type) {
        case TYPE_TONIC: return 14;
        case TYPE_PROCLITIC_ATONIC: return 15;
        case TYPE_ENCLITIC_ATONIC: return 16;
        default: no_label();
    }
}

int conjunction_label(int type) {
    switch (type) {
        case TYPE_COORDINATE: return 20;
        case TYPE_SUBORDINATE: return 21;
        default: no_label();
    }
}

int adverb_label(int type) {
    switch (type) {
        case TYPE_NUCLEAR: return 22;
        case TYPE_MODIFIER: return 23;
        case TYPE_NUCLEAR_MODIFIER: return 24;
        case CATEGORY_RELATIVE: return 25;  // relative adverbs carry the category code as type
        case TYPE_EXCLAMATIVE: return 26;
        case CATEGORY_INTERROGATIVE: return 27;
        default: no_label();
    }
}

int punctuation_label(int type) {
    // Dot to quotes are the consecutive codes 333 to 344, labels 29 to 40.
    if (type >= TYPE_DOT && type <= TYPE_QUOTES) return 29 + (type - TYPE_DOT);
    if (type == TYPE_DOTS) return 41;
    no_label();
}

int peripheral_label(int type) {
    // Foreign word to other are the consecutive codes 345 to 350, labels 42 to 47.
    if (type >= TYPE_FOREIGN_WORD && type <= TYPE_OTHER) return 42 + (type - TYPE_FOREIGN_WORD);
    no_label();
}

}  // namespace

int GetIndex(INT_LIST_VIEW category, INT_LIST_VIEW type, INT_LIST_VIEW counter) {
    switch (CAR_INT_LIST(category)) {
        case CATEGORY_ADJECTIVE: return 3;
        case CATEGORY_DEMONSTRATIVE: return 4;
        case CATEGORY_RELATIVE: return 5;
        case CATEGORY_INDEFINITE: return 6;
        case CATEGORY_INTERROGATIVE: return 7;
        case CATEGORY_POSSESSIVE: return 8;
        case CATEGORY_ARTICLE: return 13;
        case CATEGORY_VERB:
        case CATEGORY_VERB_SER:
        case CATEGORY_VERB_HABER: return 17;
        case CATEGORY_INTERJECTION: return 28;
        case CATEGORY_UNKNOWN: return 48;
        case CATEGORY_SUSTANTIVE: return noun_label(CAR_INT_LIST(type));
        case CATEGORY_NUMERAL: return numeral_label(CAR_INT_LIST(type));
        case CATEGORY_PERSONAL_PRONOUN: return pronoun_label(CAR_INT_LIST(type));
        case CATEGORY_CONJUNCTION: return conjunction_label(CAR_INT_LIST(type));
        case CATEGORY_ADVERB: return adverb_label(CAR_INT_LIST(type));
        case CATEGORY_PUNCTUATION_MARK: return punctuation_label(CAR_INT_LIST(type));
        case CATEGORY_PERIPHERAL: return peripheral_label(CAR_INT_LIST(type));
        case CATEGORY_PREPOSITION: return CAR_INT_LIST(counter) == LABEL_NON_APPLICABLE ? 18 : 19;
        default: no_label();
    }
}

int GetIndex(const vek_lex_object* tkn) { return GetIndex(tkn->category, tkn->type, tkn->counter); }

int Dimension() { return 48; }
