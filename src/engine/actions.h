// The operations the rule actions call and the variables they share: the
// rescan gate that lets pass p over a word take its p-th candidate, and the
// small text operations that build lemmas and words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "token/token.h"

// The rescan gate. `match_no` counts the candidates let through since the
// last begin_scan; `semaphore` the candidates the current pass must still
// reject.
extern unsigned int semaphore;
extern unsigned int match_no;
int valid_scan();
void begin_scan();

// The pending word: the verb part before its enclitic pronouns, or the
// collapsed text of a multi-word match; empty when none is pending.
extern std::optional<std::string> aux_word;
// The number of words of the last multi-word match.
extern unsigned int word_counter;

std::string concat(std::string_view s1, std::string_view s2);
// A copy of s with every run of blanks, tabs and newlines made one blank;
// sets word_counter to the number of runs plus one and aux_word to a copy.
std::string remove_extra_blanks(std::string_view s);
// Removes the first apostrophe of s, if any.
void eliminar_acento(std::string& s);
// Stores the word of the head column of token: the pending word if one is
// pending (then dropped), else the text matched so far.
void copy_word();
// Drops the pronoun columns of the analysis being abandoned (as many as its
// counter says) and the pending word. A pronoun column that a completed
// analysis of the same word had left in a record comes back in its place.
void initialize_enclitic();
// A pronoun rule at position n (1..3) is about to replace the column of
// its record: keeps that column, left by a completed analysis, so that the
// pronoun is not lost when this analysis is abandoned.
void keep_replaced_pronoun(int n, vek_lex_object* record);
// The analysis completed, or a new word starts: the kept columns are done.
void forget_replaced_pronouns();
// Gives the current column of tkn the values of a new column.
void reset_enclitic(vek_lex_object* tkn);
// The end-of-input hook: there is never further input.
int yywrap();
