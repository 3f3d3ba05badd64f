// The token record: every analysis of one token, one column per analysis
// across fifteen attribute lists. The heads of the lists form the current
// (newest) column; columns are pushed and removed at the head.
#pragma once

#include <string>
#include <string_view>

#include "labels.h"
#include "lists.h"

struct vek_lex_object {
    INT_LIST category;
    INT_LIST type;
    INT_LIST subtype;
    INT_LIST gender;
    INT_LIST number;
    INT_LIST degree;
    INT_LIST person;
    INT_LIST person_number;
    INT_LIST lcase;
    INT_LIST verbal_tense;
    INT_LIST mode;
    INT_LIST counter;
    INT_LIST priority;
    STRING_LIST lemma;
    STRING_LIST word;
};

// The thirteen integer attributes in field order, for code that walks them
// by number (the rule actions, the column operations).
enum token_attribute : int {
    ATTR_CATEGORY,
    ATTR_TYPE,
    ATTR_SUBTYPE,
    ATTR_GENDER,
    ATTR_NUMBER,
    ATTR_DEGREE,
    ATTR_PERSON,
    ATTR_PERSON_NUMBER,
    ATTR_LCASE,
    ATTR_VERBAL_TENSE,
    ATTR_MODE,
    ATTR_COUNTER,
    ATTR_PRIORITY,
    NUM_INT_ATTRIBUTES
};

// The list of integer attribute `attr` of a record.
INT_LIST& token_int_list(vek_lex_object* tkn, int attr);
const INT_LIST& token_int_list(const vek_lex_object* tkn, int attr);
// The field name of attribute `attr` ("category" ... "priority").
const char* token_attribute_name(int attr);

// Allocates an empty record; on failure: message on standard error, status 1.
vek_lex_object* initialize_token();
void reset_token(vek_lex_object* tkn);

void new_column_token(vek_lex_object* tkn, int default_int, std::string_view default_string);
void copy_column_token(vek_lex_object* tkn);
void rm_column_token(vek_lex_object* tkn);
int is_empty_token(const vek_lex_object* tkn);
int number_of_labels_token(const vek_lex_object* tkn);

// Integer attributes of the current column. The getters answer 0 for a null
// record; on an empty record they end the process (empty list).
void set_int_token(vek_lex_object* tkn, int attr, int value);
int get_int_token(const vek_lex_object* tkn, int attr);

#define TARSEL_TOKEN_ATTRIBUTE(field, attr)                                              \
    inline void set_##field##_token(vek_lex_object* tkn, int v) { set_int_token(tkn, attr, v); } \
    inline int get_##field##_token(const vek_lex_object* tkn) { return get_int_token(tkn, attr); }
TARSEL_TOKEN_ATTRIBUTE(category, ATTR_CATEGORY)
TARSEL_TOKEN_ATTRIBUTE(type, ATTR_TYPE)
TARSEL_TOKEN_ATTRIBUTE(subtype, ATTR_SUBTYPE)
TARSEL_TOKEN_ATTRIBUTE(gender, ATTR_GENDER)
TARSEL_TOKEN_ATTRIBUTE(number, ATTR_NUMBER)
TARSEL_TOKEN_ATTRIBUTE(degree, ATTR_DEGREE)
TARSEL_TOKEN_ATTRIBUTE(person, ATTR_PERSON)
TARSEL_TOKEN_ATTRIBUTE(person_number, ATTR_PERSON_NUMBER)
TARSEL_TOKEN_ATTRIBUTE(lcase, ATTR_LCASE)
TARSEL_TOKEN_ATTRIBUTE(verbal_tense, ATTR_VERBAL_TENSE)
TARSEL_TOKEN_ATTRIBUTE(mode, ATTR_MODE)
TARSEL_TOKEN_ATTRIBUTE(counter, ATTR_COUNTER)
TARSEL_TOKEN_ATTRIBUTE(priority, ATTR_PRIORITY)
#undef TARSEL_TOKEN_ATTRIBUTE

// Strings of the current column. The record keeps its own copy; the getters
// give the record's own string, or null for a null record. Strings may hold
// any byte, NUL included, so callers use the size, not a terminator.
void set_lemma_token(vek_lex_object* tkn, std::string_view s);
// The lemma `stem` followed by `suffix`, built without a text in between.
void set_lemma_token(vek_lex_object* tkn, std::string_view stem, std::string_view suffix);
void set_word_token(vek_lex_object* tkn, std::string_view s);
const std::string* get_lemma_token(const vek_lex_object* tkn);
const std::string* get_word_token(const vek_lex_object* tkn);
