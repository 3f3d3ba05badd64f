// The token stream: hands out the scanner's words one record at a time, the
// enclitic pronouns of a word as tokens of their own right after it, and a
// form of haber joined with a following masculine singular participle as one
// compound verb.
#include "stream/stream.h"

#include <vector>

#include "engine/actions.h"
#include "engine/scanner.h"

vek_lex_object* old_token = nullptr;
vek_lex_object* old_token_clit1 = nullptr;
vek_lex_object* old_token_clit2 = nullptr;
vek_lex_object* old_token_clit3 = nullptr;

namespace {

// Empty records that left the stream and came back (handed-out enclitic
// records, the participle of a compound), kept for the next record the
// stream needs: after the first few words no record is allocated. They are
// freed at exit, with the list that holds them.
struct SpareRecords : std::vector<vek_lex_object*> {
    ~SpareRecords() {
        for (vek_lex_object* r : *this) delete r;
    }
};
SpareRecords spare_records;

}  // namespace

vek_lex_object* take_record() {
    if (spare_records.empty()) return initialize_token();
    vek_lex_object* r = spare_records.back();
    spare_records.pop_back();
    return r;
}

void give_back_record(vek_lex_object* r) {
    reset_token(r);
    spare_records.push_back(r);
}

namespace {

// The state of the stream, kept for the whole run.
int hay_cliticos_actuales = 0;  // enclitic records of the current word still to hand out
int hay_cliticos_viejos = 0;    // enclitic records of the held-back haber form still to hand out
int hay_token_retrasado = 0;    // token holds a word read after a haber form, not handed out yet
int token_nuevo_es_haber = 0;   // that delayed word is itself a haber form that may start a compound
int entrada_terminada = 0;      // the input ended while a haber form was held back; never cleared

// Enclitic records handed out by the previous call: lent to the caller until
// this call, then released.
std::vector<vek_lex_object*> lent_records;

void release_lent_records() {
    for (vek_lex_object* r : lent_records) give_back_record(r);
    lent_records.clear();
}

// Hands out the first filled slot of a word's three enclitic records.
vek_lex_object* hand_out(vek_lex_object** clit1, vek_lex_object** clit2, vek_lex_object** clit3,
                         int* flag) {
    vek_lex_object** slot;
    if (!is_empty_token(*clit1)) {
        slot = clit1;
        if (is_empty_token(*clit2)) *flag = 0;
    } else if (!is_empty_token(*clit2)) {
        slot = clit2;
        if (is_empty_token(*clit3)) *flag = 0;
    } else {
        slot = clit3;
        *flag = 0;
    }
    vek_lex_object* out = *slot;
    *slot = take_record();
    lent_records.push_back(out);
    return out;
}

// A haber form all of whose columns are imperative would make a compound
// with no column, which no consumer can read.
bool has_compound_column(const vek_lex_object* tkn) {
    for (int mode : tkn->mode.items)
        if (mode != MODE_IMPERATIVE) return true;
    return false;
}

bool is_masc_sing_participle(const vek_lex_object* tkn) {
    return get_mode_token(tkn) == MODE_PARTICIPLE && get_person_number_token(tkn) == NUMBER_SING &&
           get_gender_token(tkn) == GENDER_MASC;
}

}  // namespace

void yytarsellex_initialize() {
    token = initialize_token();
    token_clit1 = initialize_token();
    token_clit2 = initialize_token();
    token_clit3 = initialize_token();
    old_token = initialize_token();
    old_token_clit1 = initialize_token();
    old_token_clit2 = initialize_token();
    old_token_clit3 = initialize_token();
    aux_word.reset();
}

void yytarsellex_reset() {
    hay_cliticos_actuales = hay_cliticos_viejos = hay_token_retrasado = 0;
    token_nuevo_es_haber = entrada_terminada = 0;
    release_lent_records();
    for (vek_lex_object* r : {token, token_clit1, token_clit2, token_clit3, old_token, old_token_clit1,
                              old_token_clit2, old_token_clit3})
        reset_token(r);
    aux_word.reset();
}

void swap_tokens(vek_lex_object** tkn, vek_lex_object** old_tkn) {
    vek_lex_object* t = *tkn;
    *tkn = *old_tkn;
    *old_tkn = t;
}

int ExistenCliticosActuales() { return !is_empty_token(token_clit1); }
int ExistenCliticosViejos() { return !is_empty_token(old_token_clit1); }

vek_lex_object* DevolverCliticosActuales(int* flag) {
    return hand_out(&token_clit1, &token_clit2, &token_clit3, flag);
}

vek_lex_object* DevolverCliticosViejos(int* flag) {
    return hand_out(&old_token_clit1, &old_token_clit2, &old_token_clit3, flag);
}

void LiberarViejos() {
    reset_token(old_token);
    reset_token(old_token_clit1);
    reset_token(old_token_clit2);
    reset_token(old_token_clit3);
}

vek_lex_object* yytarsellex() {
    release_lent_records();

    if (hay_cliticos_viejos) return DevolverCliticosViejos(&hay_cliticos_viejos);

    if (hay_token_retrasado && !token_nuevo_es_haber) {
        hay_token_retrasado = 0;
        LiberarViejos();
        return entrada_terminada ? nullptr : token;
    }

    if (hay_cliticos_actuales && !token_nuevo_es_haber) return DevolverCliticosActuales(&hay_cliticos_actuales);

    if (!token_nuevo_es_haber) {
        if (!yylex()) return nullptr;
        if (!filter_haber(token)) {
            hay_cliticos_actuales = ExistenCliticosActuales();
            return token;
        }
    }

    // Hold the haber form back and read the next word.
    token_nuevo_es_haber = 0;
    swap_tokens(&token, &old_token);
    swap_tokens(&token_clit1, &old_token_clit1);
    swap_tokens(&token_clit2, &old_token_clit2);
    swap_tokens(&token_clit3, &old_token_clit3);

    if (!yylex()) {
        entrada_terminada = 1;
        hay_cliticos_viejos = ExistenCliticosViejos();
        hay_cliticos_actuales = 0;
        return old_token;
    }

    // An all-imperative haber form ("helo habido") has no compound: the two
    // words come out apart, as with any other following word.
    if (is_masc_sing_participle(token) && has_compound_column(old_token)) {
        // The haber form's pronouns become the current ones again; the
        // participle's go to the old slots, where the compound drops them.
        swap_tokens(&token_clit1, &old_token_clit1);
        swap_tokens(&token_clit2, &old_token_clit2);
        swap_tokens(&token_clit3, &old_token_clit3);
        vek_lex_object* participle = token;
        token = make_compound_verb(old_token, *get_lemma_token(participle), *get_word_token(participle));
        // Nothing refers to the participle's record any more.
        give_back_record(participle);
        hay_cliticos_actuales = ExistenCliticosActuales();
        hay_token_retrasado = 0;
        return token;
    }

    hay_token_retrasado = 1;
    token_nuevo_es_haber = filter_haber(token);
    hay_cliticos_actuales = ExistenCliticosActuales();
    hay_cliticos_viejos = ExistenCliticosViejos();
    return old_token;
}
