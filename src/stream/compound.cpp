// Compound tenses: a form of haber followed by a masculine singular
// participle becomes one verb token.
#include <string>
#include <string_view>

#include "stream/stream.h"

int filter_haber(const vek_lex_object* tkn) {
    if (is_empty_token(tkn)) return 0;
    if (std::string_view(*get_lemma_token(tkn)) != "haber") return 0;
    // The participle of haber starts no compound tense.
    if (get_mode_token(tkn) == MODE_PARTICIPLE) return 0;
    // A verb column carries its number in person_number.
    if (get_mode_token(tkn) == MODE_IMPERATIVE && get_person_number_token(tkn) == NUMBER_PLUR) return 0;
    // The impersonal "hay"; byte for byte, so "Hay" passes.
    if (std::string_view(*get_word_token(tkn)) == "hay") return 0;
    return 1;
}

int simple_tense_to_compound_tense(int verbal_tense) {
    switch (verbal_tense) {
        case VERBAL_TENSE_PRESENT: return VERBAL_TENSE_PAST_PERFECT;
        case VERBAL_TENSE_SIMPLE_PERFECT: return VERBAL_TENSE_ANTERIOR_PAST;
        case VERBAL_TENSE_IMPERFECT: return VERBAL_TENSE_PLUSCUAMPERFECT;
        case VERBAL_TENSE_IMPERFECT_IN_SE: return VERBAL_TENSE_PLUSCUAMPERFECT_IN_SE;
        case VERBAL_TENSE_FUTURE: return VERBAL_TENSE_PERFECT_FUTURE;
        case VERBAL_TENSE_CONDITIONAL: return VERBAL_TENSE_PERFECT_CONDITIONAL;
        default: return verbal_tense;
    }
}

int simple_mode_to_compound_mode(int mode) {
    switch (mode) {
        case MODE_INFINITIVE: return MODE_COMPOUND_INFINITIVE;
        case MODE_GERUND: return MODE_COMPOUND_GERUND;
        default: return mode;
    }
}

vek_lex_object* make_compound_verb(vek_lex_object* tkn, std::string_view lemma, std::string_view word) {
    vek_lex_object* compound = take_record();
    // "<haber word> <participle word>", built in one buffer kept across calls.
    static std::string joined;
    const std::string& haber_word = *get_word_token(tkn);
    joined.assign(haber_word);
    joined += ' ';
    joined.append(word.data(), word.size());

    // Columns are taken from the head on and each is pushed in front, so the
    // compound's columns stand in reverse order. Imperatives are dropped.
    while (!is_empty_token(tkn)) {
        if (get_mode_token(tkn) != MODE_IMPERATIVE) {
            new_column_token(compound, LABEL_NON_APPLICABLE, "NA");
            set_category_token(compound, CATEGORY_VERB);
            for (int a : {ATTR_TYPE, ATTR_SUBTYPE, ATTR_GENDER, ATTR_NUMBER, ATTR_DEGREE, ATTR_PERSON,
                          ATTR_PERSON_NUMBER, ATTR_LCASE, ATTR_COUNTER, ATTR_PRIORITY})
                set_int_token(compound, a, get_int_token(tkn, a));
            set_verbal_tense_token(compound, simple_tense_to_compound_tense(get_verbal_tense_token(tkn)));
            set_mode_token(compound, simple_mode_to_compound_mode(get_mode_token(tkn)));
            set_lemma_token(compound, lemma);
            set_word_token(compound, joined);
        }
        rm_column_token(tkn);
    }

    // The stream has put the participle's enclitic records here: dropped.
    reset_token(old_token_clit1);
    reset_token(old_token_clit2);
    reset_token(old_token_clit3);
    return compound;
}
