// Token record operations: columns across the fifteen lists, and the
// attributes of the current column.
#include "token.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>

namespace {
// Indexed by attribute number, so the order must match the token_attribute enum: ATTR_GENDER is 3
// and picks the fourth entry. A missing entry would still compile and leave a null member pointer
// at the end.
constexpr INT_LIST vek_lex_object::*kIntFields[NUM_INT_ATTRIBUTES] = {
    &vek_lex_object::category,      &vek_lex_object::type,         &vek_lex_object::subtype,
    &vek_lex_object::gender,        &vek_lex_object::number,       &vek_lex_object::degree,
    &vek_lex_object::person,        &vek_lex_object::person_number, &vek_lex_object::lcase,
    &vek_lex_object::verbal_tense,  &vek_lex_object::mode,         &vek_lex_object::counter,
    &vek_lex_object::priority,
};
// Runs parallel to kIntFields and the enum; index 7, ATTR_PERSON_NUMBER, gives "person_number".
constexpr const char* kIntFieldNames[NUM_INT_ATTRIBUTES] = {
    "category", "type",         "subtype", "gender",       "number", "degree",   "person",
    "person_number", "lcase", "verbal_tense", "mode",   "counter", "priority",
};
}  // namespace

// The index is not checked: attr must lie between 0 and NUM_INT_ATTRIBUTES - 1, that is 0 to 12.
INT_LIST& token_int_list(vek_lex_object* tkn, int attr) { return tkn->*kIntFields[attr]; }
const INT_LIST& token_int_list(const vek_lex_object* tkn, int attr) { return tkn->*kIntFields[attr]; }
const char* token_attribute_name(int attr) { return kIntFieldNames[attr]; }

// The caller owns the record. The nothrow form of new turns a failed allocation of it into a null
// pointer, which the test below can report.
vek_lex_object* initialize_token() {
    vek_lex_object* tkn = new (std::nothrow) vek_lex_object();
    if (tkn == nullptr) {
        std::fputs("initialize_token Error: No hay memoria disponible.\n", stderr);
        std::exit(1);
    }
    return tkn;
}

// The fifteen lists in field order, for the operations that act on all of
// them at once (written out: they run for every token).
#define TARSEL_FOR_EACH_INT_LIST(X) \
    X(category) X(type) X(subtype) X(gender) X(number) X(degree) X(person) X(person_number) \
    X(lcase) X(verbal_tense) X(mode) X(counter) X(priority)

// Empties the lists but keeps the record itself, so pointers to it stay valid and it can take new
// columns.
void reset_token(vek_lex_object* tkn) {
#define RESET_FIELD(f) RESET_INT_LIST(&tkn->f);
    TARSEL_FOR_EACH_INT_LIST(RESET_FIELD)
#undef RESET_FIELD
    RESET_STRING_LIST(&tkn->lemma);
    RESET_STRING_LIST(&tkn->word);
}

// Pushes onto all fifteen lists together, which keeps their lengths equal; the setters then
// overwrite the defaults at the head.
void new_column_token(vek_lex_object* tkn, int default_int, std::string_view default_string) {
#define CONS_FIELD(f) CONS_INT_LIST(&tkn->f, default_int);
    TARSEL_FOR_EACH_INT_LIST(CONS_FIELD)
#undef CONS_FIELD
    CONS_STRING_LIST(&tkn->lemma, default_string);
    CONS_STRING_LIST(&tkn->word, default_string);
}

// Needs a current column, since reading the head of an empty list ends the process. Setters called
// afterwards change the copy and leave the column beneath it as it was.
void copy_column_token(vek_lex_object* tkn) {
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) {
        INT_LIST& l = token_int_list(tkn, a);
        CONS_INT_LIST(&l, CAR_INT_LIST(l));
    }
    // Copy before pushing: the push may move the string being copied.
    std::string lemma = CAR_STRING_LIST(tkn->lemma);
    CONS_STRING_LIST(&tkn->lemma, lemma);
    std::string word = CAR_STRING_LIST(tkn->word);
    CONS_STRING_LIST(&tkn->word, word);
}

void rm_column_token(vek_lex_object* tkn) {
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) NEXTL_INT_LIST(&token_int_list(tkn, a));
    NEXTL_STRING_LIST(&tkn->lemma);
    NEXTL_STRING_LIST(&tkn->word);
}

// The category list stands for all fifteen, which holds as long as columns are pushed and removed
// whole.
int is_empty_token(const vek_lex_object* tkn) { return IS_EMPTY_INT_LIST(tkn->category); }
int number_of_labels_token(const vek_lex_object* tkn) { return LENGTH_INT_LIST(tkn->category); }

void set_int_token(vek_lex_object* tkn, int attr, int value) {
    // Replacing the head value in place is the same as removing it and
    // pushing the new one.
    INT_LIST& l = token_int_list(tkn, attr);
    // The head is the last element of items. The push lengthens this one list only, so a whole
    // column has to come from new_column_token.
    if (l.items.empty()) CONS_INT_LIST(&l, value);
    else l.items.back() = value;
}

int get_int_token(const vek_lex_object* tkn, int attr) {
    if (tkn == nullptr) return 0;
    return CAR_INT_LIST(token_int_list(tkn, attr));
}

namespace {
bool points_into(std::string_view s, const std::string& str);

void set_string(STRING_LIST* l, std::string_view s) {
    if (l->items.empty()) {
        CONS_STRING_LIST(l, s);
        return;
    }
    // Replace the head's text in place; a value that points into it is
    // copied first.
    std::string& head = l->items.back();
    // The swap puts the copy in the head, and the old text, which s may still view, lives until
    // the block ends.
    if (points_into(s, head)) {
        std::string copy(s);
        head.swap(copy);
        return;
    }
    try {
        head.assign(s);
    } catch (...) {
        cons_string_list_failed();
    }
}
// Only the start of s is tested. Both ends of the range count, so an empty view at the end of str
// also matches, which costs a needless copy at most. std::less_equal orders pointers into
// unrelated objects, where a plain <= gives an unspecified result.
bool points_into(std::string_view s, const std::string& str) {
    const char* p = s.data();
    return std::less_equal<const char*>()(str.data(), p) && std::less_equal<const char*>()(p, str.data() + str.size());
}
}  // namespace

// Overlap with the head forces a separate string. With head "cantar" and suffix viewing its "ar",
// assigning the stem "habl" first would overwrite the "a" before append reads it.
void set_lemma_token(vek_lex_object* tkn, std::string_view stem, std::string_view suffix) {
    STRING_LIST* l = &tkn->lemma;
    if (l->items.empty() || points_into(stem, l->items.back()) || points_into(suffix, l->items.back())) {
        std::string whole;
        whole.reserve(stem.size() + suffix.size());
        whole.append(stem).append(suffix);
        set_string(l, whole);
        return;
    }
    // Built in the head's own string: no text in between.
    try {
        l->items.back().assign(stem).append(suffix);
    } catch (...) {
        cons_string_list_failed();
    }
}

void set_lemma_token(vek_lex_object* tkn, std::string_view s) { set_string(&tkn->lemma, s); }
void set_word_token(vek_lex_object* tkn, std::string_view s) { set_string(&tkn->word, s); }

// The pointer leads into the list: a later push may move the string, removing the column ends it,
// and set_lemma_token changes the text seen through it.
const std::string* get_lemma_token(const vek_lex_object* tkn) {
    if (tkn == nullptr) return nullptr;
    return &CAR_STRING_LIST(tkn->lemma);
}

const std::string* get_word_token(const vek_lex_object* tkn) {
    if (tkn == nullptr) return nullptr;
    return &CAR_STRING_LIST(tkn->word);
}
