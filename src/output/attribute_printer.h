// Attribute printers: one attribute of the head column of a token record, in
// one of three forms. The short form writes a code of one to three characters
// with nothing around it; the long English and Spanish forms write words
// followed by ", ". Nothing is removed from the record and nothing is flushed.
#pragma once

#include "token/token.h"

enum print_form : int { FORM_SHORT, FORM_ENGLISH, FORM_SPANISH };

// The fields that a category prints, in the order of the record's lists.
enum print_field : int {
    FIELD_TYPE,
    FIELD_SUBTYPE,
    FIELD_GENDER,
    FIELD_NUMBER,
    FIELD_DEGREE,
    FIELD_PERSON,
    FIELD_PERSON_NUMBER,
    FIELD_CASE,
    FIELD_VERBAL_TENSE,
    FIELD_MODE,
    FIELD_COUNTER,
};

// Writes one field of the head column in the given form.
void print_field_form(vek_lex_object* tkn, print_field field, print_form form);

void print_type(vek_lex_object* tkn);
void print_english_type(vek_lex_object* tkn);
void print_spanish_type(vek_lex_object* tkn);
void print_subtype(vek_lex_object* tkn);
void print_english_subtype(vek_lex_object* tkn);
void print_spanish_subtype(vek_lex_object* tkn);
void print_gender(vek_lex_object* tkn);
void print_english_gender(vek_lex_object* tkn);
void print_spanish_gender(vek_lex_object* tkn);
void print_number(vek_lex_object* tkn);
void print_english_number(vek_lex_object* tkn);
void print_spanish_number(vek_lex_object* tkn);
void print_degree(vek_lex_object* tkn);
void print_english_degree(vek_lex_object* tkn);
void print_spanish_degree(vek_lex_object* tkn);
void print_person(vek_lex_object* tkn);
void print_english_person(vek_lex_object* tkn);
void print_spanish_person(vek_lex_object* tkn);
void print_person_number(vek_lex_object* tkn);
void print_english_person_number(vek_lex_object* tkn);
void print_spanish_person_number(vek_lex_object* tkn);
void print_case(vek_lex_object* tkn);
void print_english_case(vek_lex_object* tkn);
void print_spanish_case(vek_lex_object* tkn);
void print_verbal_tense(vek_lex_object* tkn);
void print_english_verbal_tense(vek_lex_object* tkn);
void print_spanish_verbal_tense(vek_lex_object* tkn);
void print_mode(vek_lex_object* tkn);
void print_english_mode(vek_lex_object* tkn);
void print_spanish_mode(vek_lex_object* tkn);

// Counter: nothing for 399; otherwise the number, and in the long forms the
// enclitic pronouns text for the verb categories, the words text for others.
void print_counter(vek_lex_object* tkn);
void print_english_counter(vek_lex_object* tkn);
void print_spanish_counter(vek_lex_object* tkn);

// Priority: nothing for 399; otherwise "%d, ", "priority %d, ", "prioridad %d, ".
void print_priority(vek_lex_object* tkn);
void print_english_priority(vek_lex_object* tkn);
void print_spanish_priority(vek_lex_object* tkn);

// The head lemma between double quotes, as stored, nothing escaped.
void print_lemma(vek_lex_object* tkn);
