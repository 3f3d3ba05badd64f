// Category printers: for each printable category the short form writes the
// category letter and the short codes of its fields with no separators
// ("Scfs"); the long forms write the lead text and the long texts of the same
// fields in the same order ("Substantive common, fem, sing, "). They work on
// the head column and remove nothing.
#pragma once

#include "output/attribute_printer.h"
#include "token/token.h"

// Dispatches on the head column's category: the category's printer of the
// given form; for 399 "NA" or the non-applicable text, for any value that
// names no printable category "NF" or the not-found text.
void print_category_form(vek_lex_object* tkn, print_form form);

void print_sustantive(vek_lex_object* tkn);
void print_english_sustantive(vek_lex_object* tkn);
void print_spanish_sustantive(vek_lex_object* tkn);
void print_adjective(vek_lex_object* tkn);
void print_english_adjective(vek_lex_object* tkn);
void print_spanish_adjective(vek_lex_object* tkn);
void print_demonstrative(vek_lex_object* tkn);
void print_english_demonstrative(vek_lex_object* tkn);
void print_spanish_demonstrative(vek_lex_object* tkn);
void print_relative(vek_lex_object* tkn);
void print_english_relative(vek_lex_object* tkn);
void print_spanish_relative(vek_lex_object* tkn);
void print_indefinite(vek_lex_object* tkn);
void print_english_indefinite(vek_lex_object* tkn);
void print_spanish_indefinite(vek_lex_object* tkn);
void print_interrogative(vek_lex_object* tkn);
void print_english_interrogative(vek_lex_object* tkn);
void print_spanish_interrogative(vek_lex_object* tkn);
void print_possessive(vek_lex_object* tkn);
void print_english_possessive(vek_lex_object* tkn);
void print_spanish_possessive(vek_lex_object* tkn);
void print_numeral(vek_lex_object* tkn);
void print_english_numeral(vek_lex_object* tkn);
void print_spanish_numeral(vek_lex_object* tkn);
void print_article(vek_lex_object* tkn);
void print_english_article(vek_lex_object* tkn);
void print_spanish_article(vek_lex_object* tkn);
void print_personal_pronoun(vek_lex_object* tkn);
void print_english_personal_pronoun(vek_lex_object* tkn);
void print_spanish_personal_pronoun(vek_lex_object* tkn);
// Shared by the three verb categories: verb, ser, haber.
void print_verb(vek_lex_object* tkn);
void print_english_verb(vek_lex_object* tkn);
void print_spanish_verb(vek_lex_object* tkn);
void print_preposition(vek_lex_object* tkn);
void print_english_preposition(vek_lex_object* tkn);
void print_spanish_preposition(vek_lex_object* tkn);
void print_conjunction(vek_lex_object* tkn);
void print_english_conjunction(vek_lex_object* tkn);
void print_spanish_conjunction(vek_lex_object* tkn);
void print_adverb(vek_lex_object* tkn);
void print_english_adverb(vek_lex_object* tkn);
void print_spanish_adverb(vek_lex_object* tkn);
void print_interjection(vek_lex_object* tkn);
void print_english_interjection(vek_lex_object* tkn);
void print_spanish_interjection(vek_lex_object* tkn);
void print_punctuation_mark(vek_lex_object* tkn);
void print_english_punctuation_mark(vek_lex_object* tkn);
void print_spanish_punctuation_mark(vek_lex_object* tkn);
void print_peripheral(vek_lex_object* tkn);
void print_english_peripheral(vek_lex_object* tkn);
void print_spanish_peripheral(vek_lex_object* tkn);
void print_unknown(vek_lex_object* tkn);
void print_english_unknown(vek_lex_object* tkn);
void print_spanish_unknown(vek_lex_object* tkn);
