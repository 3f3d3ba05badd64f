// The token stream: the lexer entry the rest of the analyser reads. Each call
// of yytarsellex gives one token record: a word with all its analyses, one
// enclitic pronoun of the word before, or a compound verb (a form of haber
// joined with the masculine singular participle that follows it); null at
// the end of the input.
//
// The stream owns eight records. The scanner fills the four that `token` and
// `token_clit1..3` point to; a haber form is held back by exchanging these
// pointers with `old_token` and `old_token_clit1..3`, never by copying.
// A record returned by yytarsellex is lent to the caller until its next call:
// the caller may remove its columns but never frees it.
#pragma once

#include <string_view>

#include "token/token.h"

// The held-back haber form and its enclitic pronouns (`token` and
// `token_clit1..3` are the scanner's, declared in engine/scanner.h).
extern vek_lex_object* old_token;
extern vek_lex_object* old_token_clit1;
extern vek_lex_object* old_token_clit2;
extern vek_lex_object* old_token_clit3;

// Creates the eight records, in the order token, token_clit1..3, old_token,
// old_token_clit1..3, and drops any pending word. Called once, before the
// first call of yytarsellex.
void yytarsellex_initialize();
// The next token, a record with at least one column, or null at the end of
// the input and at every call after it.
vek_lex_object* yytarsellex();

// Back to the state at program start, for test programs that feed several
// inputs through one process: the flags cleared (the end of the input
// forgotten), the eight records emptied, no pending word.
void yytarsellex_reset();

void swap_tokens(vek_lex_object** tkn, vek_lex_object** old_tkn);
// 1 when token_clit1 (old_token_clit1) has a column.
int ExistenCliticosActuales();
int ExistenCliticosViejos();
// Hand out the next enclitic record of the current word (of the held-back
// haber form): the record leaves the stream and its slot gets a fresh empty
// one; the flag is cleared with the last filled slot.
vek_lex_object* DevolverCliticosActuales(int* hay_cliticos_actuales);
vek_lex_object* DevolverCliticosViejos(int* hay_cliticos_viejos);
// Empties old_token and old_token_clit1..3; the records stay.
void LiberarViejos();

// The stream's supply of records: an empty record, a recycled one when there
// is one (the caller owns it and may free it), and the way back for a record
// that the stream no longer uses (emptied and kept for the next request).
vek_lex_object* take_record();
void give_back_record(vek_lex_object* r);

// ---- compound tenses --------------------------------------------------------

// 1 when the head column of tkn is a form of haber that may start a compound
// tense: lemma "haber", not its participle, not an imperative plural, not the
// impersonal "hay". 0 for a record with no column.
int filter_haber(const vek_lex_object* tkn);
// A record of its own (taken from the stream's supply) with one compound column for every non-imperative column of
// the haber form tkn, in reverse order, carrying the participle's lemma and
// the word "<haber word> <participle word>". Empties tkn and
// old_token_clit1..3. The caller owns the result.
vek_lex_object* make_compound_verb(vek_lex_object* tkn, std::string_view lemma, std::string_view word);
// The compound tense or mode of a simple one; any other value unchanged.
int simple_tense_to_compound_tense(int verbal_tense);
int simple_mode_to_compound_mode(int mode);
