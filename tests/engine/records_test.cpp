// The integer and string lists, the token record and the label codes.
#include <memory>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "failing_new.h"
#include "token/labels.h"
#include "token/lists.h"
#include "token/token.h"

namespace {

// ---- lists ----------------------------------------------------------------

TEST(IntList, EmptyListOperationsChangeNothing) {
    INT_LIST l;
    INITIALIZE_INT_LIST(&l);
    EXPECT_EQ(IS_EMPTY_INT_LIST(l), 1);
    EXPECT_EQ(LENGTH_INT_LIST(l), 0);
    // Removing the head and resetting both meet a list with no items here. Neither may fail or
    // take the length below zero, and the push at the end shows that the list still accepts values
    // afterwards.
    NEXTL_INT_LIST(&l);
    RESET_INT_LIST(&l);
    EXPECT_EQ(IS_EMPTY_INT_LIST(l), 1);
    CONS_INT_LIST(&l, 7);
    EXPECT_EQ(IS_EMPTY_INT_LIST(l), 0);
}

// Values are pushed in front, so pushing 1, 2, 3 leaves 3 as the head. Removing it uncovers 2 and
// brings the length from 3 to 2, and a reset then empties a list that still holds items.
TEST(IntList, HeadIsTheNewestValue) {
    INT_LIST l;
    INITIALIZE_INT_LIST(&l);
    for (int v : {1, 2, 3}) CONS_INT_LIST(&l, v);
    EXPECT_EQ(CAR_INT_LIST(l), 3);
    EXPECT_EQ(LENGTH_INT_LIST(l), 3);
    NEXTL_INT_LIST(&l);
    EXPECT_EQ(CAR_INT_LIST(l), 2);
    EXPECT_EQ(LENGTH_INT_LIST(l), 2);
    RESET_INT_LIST(&l);
    EXPECT_EQ(LENGTH_INT_LIST(l), 0);
}

TEST(StringList, KeepsItsOwnCopy) {
    STRING_LIST l;
    INITIALIZE_STRING_LIST(&l);
    char buffer[] = "casa";
    CONS_STRING_LIST(&l, buffer);
    // The array has five bytes, four letters and the terminator, and the new text fills them
    // exactly. A list that had kept a pointer to the buffer would now show "xyzw" as its head.
    std::strcpy(buffer, "xyzw");
    EXPECT_EQ(CAR_STRING_LIST(l), "casa");
    CONS_STRING_LIST(&l, "");  // the empty string is a normal item
    EXPECT_EQ(LENGTH_STRING_LIST(l), 2);
    EXPECT_EQ(CAR_STRING_LIST(l), "");
    NEXTL_STRING_LIST(&l);
    EXPECT_EQ(CAR_STRING_LIST(l), "casa");
    // Two items are left by two removals: this one takes "casa", and the one after it runs on an
    // empty list, which has to stay empty.
    NEXTL_STRING_LIST(&l);
    NEXTL_STRING_LIST(&l);
    EXPECT_EQ(IS_EMPTY_STRING_LIST(l), 1);
}

TEST(StringList, HoldsNulBytes) {
    STRING_LIST l;
    INITIALIZE_STRING_LIST(&l);
    // The explicit length of 5 counts the NUL in the middle. Without it the std::string
    // constructor would stop there and the test would compare plain "ca", proving nothing about
    // embedded NUL bytes.
    CONS_STRING_LIST(&l, std::string("ca\0sa", 5));
    EXPECT_EQ(CAR_STRING_LIST(l), std::string("ca\0sa", 5));
}

// The rest of a list walks its items from the second to the last, leaving
// the list as it was; a rest is a list of its own for CAR, CDR and LENGTH.
TEST(IntList, RestRunsThroughTheItemsAfterTheHead) {
    INT_LIST l;
    INITIALIZE_INT_LIST(&l);
    CONS_INT_LIST(&l, 7);
    EXPECT_EQ(IS_EMPTY_INT_LIST(CDR_INT_LIST(l)), 1);  // one item: the rest is empty
    for (int v : {8, 9, 10}) CONS_INT_LIST(&l, v);
    std::vector<int> seen;
    // The loop moves a view and does not assign to l, which is why l can be checked for its four
    // items and its head 10 afterwards. It ends when the view is empty, so CAR is not called on an
    // empty rest.
    for (INT_LIST_VIEW rest = CDR_INT_LIST(l); !IS_EMPTY_INT_LIST(rest); rest = CDR_INT_LIST(rest)) {
        // With 7, 8, 9, 10 pushed, the first rest starts at 9 and holds three items. As seen grows
        // from 0 to 2 the expected length falls 3, 2, 1.
        EXPECT_EQ(LENGTH_INT_LIST(rest), 3 - static_cast<int>(seen.size()));
        seen.push_back(CAR_INT_LIST(rest));
    }
    EXPECT_EQ(seen, (std::vector<int>{9, 8, 7}));
    EXPECT_EQ(LENGTH_INT_LIST(l), 4);
    EXPECT_EQ(CAR_INT_LIST(l), 10);
    EXPECT_EQ(LENGTH_INT_LIST(CDR_INT_LIST(INT_LIST_VIEW{})), 0);  // the rest of the empty list is empty
}

TEST(StringList, RestHoldsTheListsOwnStrings) {
    STRING_LIST l;
    INITIALIZE_STRING_LIST(&l);
    CONS_STRING_LIST(&l, "uno");
    EXPECT_EQ(IS_EMPTY_STRING_LIST(CDR_STRING_LIST(l)), 1);
    CONS_STRING_LIST(&l, "dos");
    CONS_STRING_LIST(&l, "tres");
    // Items are stored oldest first with the head at the back: "uno" is items[0], "dos" items[1],
    // "tres" items[2]. The rest therefore has its head at index 1, and the rest of that at index
    // 0. The address comparisons show that a view refers to the list's storage, so the list must
    // outlive it.
    const STRING_LIST_VIEW rest = CDR_STRING_LIST(l);
    EXPECT_EQ(LENGTH_STRING_LIST(rest), 2);
    EXPECT_EQ(CAR_STRING_LIST(rest), "dos");
    EXPECT_EQ(&CAR_STRING_LIST(rest), &l.items[1]);  // not a copy
    const STRING_LIST_VIEW last = CDR_STRING_LIST(rest);
    EXPECT_EQ(LENGTH_STRING_LIST(last), 1);
    EXPECT_EQ(&CAR_STRING_LIST(last), &l.items[0]);
    EXPECT_EQ(IS_EMPTY_STRING_LIST(CDR_STRING_LIST(last)), 1);
    EXPECT_EQ(LENGTH_STRING_LIST(l), 3);
    EXPECT_EQ(CAR_STRING_LIST(l), "tres");
}

// EXPECT_EXIT runs its statement in a child process, so the exit ends the child and the test goes
// on. It checks both the exit code and the message on standard error; the leading ^ demands that
// nothing is printed before it.
TEST(ListDeathTest, HeadOfAnEmptyListIsFatal) {
    INT_LIST il;
    INITIALIZE_INT_LIST(&il);
    STRING_LIST sl;
    INITIALIZE_STRING_LIST(&sl);
    EXPECT_EXIT(CAR_INT_LIST(il), ::testing::ExitedWithCode(1), "^CAR_INT_LIST Error: empty list\\.\n");
    EXPECT_EXIT(CAR_STRING_LIST(sl), ::testing::ExitedWithCode(1),
                "^CAR_STRING_LIST Error: empty list\\.\n");
}

TEST(ListDeathTest, FailedAllocationIsFatal) {
    // The lists hold no storage yet: adding a value asks for some, and that
    // request fails.
    INT_LIST il;
    INITIALIZE_INT_LIST(&il);
    STRING_LIST sl;
    INITIALIZE_STRING_LIST(&sl);
    // The failure is armed inside the statement, right before the push, so that it is set in the
    // child process and the push makes the next request. Armed earlier, it could be used up by an
    // allocation of the test framework, and the push would then succeed.
    EXPECT_EXIT(
        {
            fail_next_allocation();
            CONS_INT_LIST(&il, 7);
        },
        ::testing::ExitedWithCode(1), "^CONS_INT_LIST Error: no memory available\\.\n");
    EXPECT_EXIT(
        {
            fail_next_allocation();
            CONS_STRING_LIST(&sl, "casa");
        },
        ::testing::ExitedWithCode(1), "^CONS_STRING_LIST Error: no memory available\\.\n");
}

// ---- token record ---------------------------------------------------------

int column_count_of_every_list(const vek_lex_object* t) {
    // The lemma list gives the length that the integer lists and the word list are compared with.
    // The result is that common length, 0 for an empty record, or -1 when a list disagrees; as -1
    // is no possible column count, a caller comparing with the expected count also catches uneven
    // lists.
    int n = LENGTH_STRING_LIST(t->lemma);
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a)
        if (LENGTH_INT_LIST(token_int_list(t, a)) != n) return -1;
    if (LENGTH_STRING_LIST(t->word) != n) return -1;
    return n;
}

TEST(TokenRecord, NewRecordIsEmpty) {
    // initialize_token returns a raw pointer that the caller has to delete. The owner does so when
    // the test ends, also when it ends early, while t is what the record functions take.
    std::unique_ptr<vek_lex_object> owner(initialize_token());
    vek_lex_object* t = owner.get();
    EXPECT_EQ(is_empty_token(t), 1);
    EXPECT_EQ(number_of_labels_token(t), 0);
    EXPECT_EQ(column_count_of_every_list(t), 0);
}

TEST(TokenRecord, NewColumnHoldsTheDefaults) {
    std::unique_ptr<vek_lex_object> owner(initialize_token());
    vek_lex_object* t = owner.get();
    new_column_token(t, LABEL_NON_APPLICABLE, "NA");
    EXPECT_EQ(number_of_labels_token(t), 1);
    EXPECT_EQ(is_empty_token(t), 0);
    // One fill value goes to the integer attributes and the string goes to both lemma and word, so
    // the loop over the attribute numbers and the two string checks cover the whole column.
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a)
        EXPECT_EQ(get_int_token(t, a), LABEL_NON_APPLICABLE) << token_attribute_name(a);
    EXPECT_EQ(*get_lemma_token(t), "NA");
    EXPECT_EQ(*get_word_token(t), "NA");
}

TEST(TokenRecord, AttributeAccessorsReachTheirOwnField) {
    // Each named setter writes its field and no other.
    std::unique_ptr<vek_lex_object> owner(initialize_token());
    vek_lex_object* t = owner.get();
    new_column_token(t, LABEL_NON_APPLICABLE, "NA");
    // The position in these three arrays is the attribute number used by token_int_list and
    // token_attribute_name. The arrays must keep the same order and have NUM_INT_ATTRIBUTES
    // entries, since the loops index them up to that count; a new attribute needs an entry in
    // each.
    void (*setters[])(vek_lex_object*, int) = {
        set_category_token, set_type_token,   set_subtype_token,      set_gender_token, set_number_token,
        set_degree_token,   set_person_token, set_person_number_token, set_lcase_token,
        set_verbal_tense_token, set_mode_token, set_counter_token, set_priority_token};
    int (*getters[])(const vek_lex_object*) = {
        get_category_token, get_type_token,   get_subtype_token,      get_gender_token, get_number_token,
        get_degree_token,   get_person_token, get_person_number_token, get_lcase_token,
        get_verbal_tense_token, get_mode_token, get_counter_token, get_priority_token};
    const char* names[] = {"category", "type",         "subtype", "gender",  "number",  "degree",  "person",
                           "person_number", "lcase", "verbal_tense", "mode", "counter", "priority"};
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) {
        // Each attribute gets a value of its own, and the reads wait until the writes are done. If
        // the setter of mode (1010) wrote to the field of verbal_tense (1009), the second loop
        // would find 1010 there, which a read straight after each write would miss.
        setters[a](t, 1000 + a);
        EXPECT_STREQ(token_attribute_name(a), names[a]);
    }
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) {
        EXPECT_EQ(getters[a](t), 1000 + a) << names[a];
        EXPECT_EQ(CAR_INT_LIST(token_int_list(t, a)), 1000 + a) << names[a];
    }
    // A setter replaces the head value and does not push another one, so the record still has one
    // column.
    EXPECT_EQ(column_count_of_every_list(t), 1);
}

TEST(TokenRecord, CopyColumnThenChangeOnlyTheHead) {
    std::unique_ptr<vek_lex_object> owner(initialize_token());
    vek_lex_object* t = owner.get();
    new_column_token(t, LABEL_NON_APPLICABLE, "NA");
    set_category_token(t, CATEGORY_SUSTANTIVE);
    // The copy becomes the new head column with the same values, here the category just set. The
    // setters after it change the head alone, so the older column keeps its gender and its word.
    copy_column_token(t);
    EXPECT_EQ(number_of_labels_token(t), 2);
    EXPECT_EQ(column_count_of_every_list(t), 2);
    EXPECT_EQ(get_category_token(t), CATEGORY_SUSTANTIVE);
    set_gender_token(t, GENDER_FEM);
    set_word_token(t, "casa");
    // Removing the head drops the copy along with its changed gender and the word "casa". What
    // shows again is the first column: its category was set before the copy, the rest still holds
    // the defaults.
    rm_column_token(t);
    EXPECT_EQ(number_of_labels_token(t), 1);
    EXPECT_EQ(get_category_token(t), CATEGORY_SUSTANTIVE);
    EXPECT_EQ(get_gender_token(t), LABEL_NON_APPLICABLE);
    EXPECT_EQ(*get_lemma_token(t), "NA");
    EXPECT_EQ(*get_word_token(t), "NA");
}

TEST(TokenRecord, StringsAreCopiesAndMayBeTheRecordsOwn) {
    std::unique_ptr<vek_lex_object> owner(initialize_token());
    vek_lex_object* t = owner.get();
    new_column_token(t, LABEL_NON_APPLICABLE, "NA");
    std::string s = "casa";
    set_lemma_token(t, s);
    s = "xxxx";
    EXPECT_EQ(*get_lemma_token(t), "casa");
    // Setting a field from its own current value keeps the value.
    set_lemma_token(t, *get_lemma_token(t));
    EXPECT_EQ(*get_lemma_token(t), "casa");
    // The argument is a view into the very string being replaced: "NA" from index 1 is "A". The
    // setter has to give the right result although its source lies inside its destination.
    set_word_token(t, std::string_view(*get_word_token(t)).substr(1));
    EXPECT_EQ(*get_word_token(t), "A");
    set_word_token(t, std::string("a\0b", 3));
    EXPECT_EQ(get_word_token(t)->size(), 3u);
}

TEST(TokenRecord, ColumnsRunNewestFirstAndResetEmpties) {
    std::unique_ptr<vek_lex_object> owner(initialize_token());
    vek_lex_object* t = owner.get();
    for (int c : {CATEGORY_SUSTANTIVE, CATEGORY_ADJECTIVE, CATEGORY_VERB}) {
        new_column_token(t, LABEL_NON_APPLICABLE, "NA");
        set_category_token(t, c);
    }
    // The columns were added in the order noun, adjective, verb, so the latest one sits at the
    // back of the storage, where the head is, and the first one at the front.
    EXPECT_EQ(t->category.items.back(), CATEGORY_VERB);  // head
    EXPECT_EQ(t->category.items.front(), CATEGORY_SUSTANTIVE);
    reset_token(t);
    EXPECT_EQ(is_empty_token(t), 1);
    EXPECT_EQ(column_count_of_every_list(t), 0);
    // A record that was reset can be filled again, and its lists grow together from zero to one.
    new_column_token(t, LABEL_NON_APPLICABLE, "NA");
    EXPECT_EQ(column_count_of_every_list(t), 1);
}

TEST(TokenRecord, RemovingFromAnEmptyRecordChangesNothing) {
    std::unique_ptr<vek_lex_object> owner(initialize_token());
    vek_lex_object* t = owner.get();
    // With no column to remove, the lists must all stay at length 0; a count of -1 would mean that
    // some of them had gone out of step.
    rm_column_token(t);
    EXPECT_EQ(column_count_of_every_list(t), 0);
}

TEST(TokenRecord, NullRecordGetters) {
    // A null record is answered, not fatal: integer getters give 0, which is no label's code, and
    // string getters give a null pointer that a caller must test before reading it.
    EXPECT_EQ(get_category_token(nullptr), 0);
    EXPECT_EQ(get_priority_token(nullptr), 0);
    EXPECT_EQ(get_word_token(nullptr), nullptr);
    EXPECT_EQ(get_lemma_token(nullptr), nullptr);
}

TEST(TokenRecordDeathTest, EmptyRecordReadsAreFatal) {
    std::unique_ptr<vek_lex_object> owner(initialize_token());
    vek_lex_object* t = owner.get();
    // Unlike a null record, a record without columns ends the program, because the getters read
    // the head of an empty list. Copying a column fails with the integer list's message, so an
    // integer list is read before the string lists.
    EXPECT_EXIT(get_category_token(t), ::testing::ExitedWithCode(1), "^CAR_INT_LIST Error: empty list\\.\n");
    EXPECT_EXIT(get_word_token(t), ::testing::ExitedWithCode(1), "^CAR_STRING_LIST Error: empty list\\.\n");
    EXPECT_EXIT(copy_column_token(t), ::testing::ExitedWithCode(1), "^CAR_INT_LIST Error: empty list\\.\n");
}

// ---- label codes ----------------------------------------------------------

TEST(Labels, CodesWithTheirOwnPlace) {
    // The codes do not follow from counting: TYPE_ORDINAL is 324 and TYPE_TONIC 325, yet
    // TYPE_PARTITIVE is 410 and TYPE_MULTIPLE 420. They are written out as numbers so that a
    // renumbered constant fails here.
    struct {
        const char* name;
        int code;
    } cases[] = {
        {"CATEGORY_SUSTANTIVE", 301},  {"CATEGORY_RELATIVE", 304},       {"CATEGORY_INTERROGATIVE", 306},
        {"CATEGORY_VERB", 311},        {"CATEGORY_PUNCTUATION_MARK", 316}, {"CATEGORY_PERIPHERAL", 317},
        {"CATEGORY_VERB_SER", 318},    {"CATEGORY_VERB_HABER", 319},     {"CATEGORY_UNKNOWN", 320},
        {"TYPE_COMMON", 321},          {"TYPE_ORDINAL", 324},            {"TYPE_PARTITIVE", 410},
        {"TYPE_MULTIPLE", 420},        {"TYPE_TONIC", 325},              {"TYPE_PROCLITIC_ATONIC", 326},
        {"TYPE_ENCLITIC_ATONIC", 392}, {"TYPE_EXCLAMATIVE", 332},        {"TYPE_DOT", 333},
        {"TYPE_QUOTES", 344},          {"TYPE_DOTS", 393},               {"TYPE_FOREIGN_WORD", 345},
        {"TYPE_ACRONYM", 349},         {"TYPE_OTHER", 350},              {"SUBTYPE_DETERMINER", 351},
        {"SUBTYPE_DETERMINER_NON_DETERMINER", 353}, {"GENDER_MASC", 354}, {"GENDER_NEUTRAL", 357},
        {"NUMBER_SING", 358},          {"NUMBER_SING_PLUR", 360},        {"DEGREE_COMPARATIVE", 361},
        {"PERSON_FIRST", 362},         {"PERSON_FIRST_THIRD", 365},      {"CASE_NOMINATIVE", 366},
        {"CASE_PREPOSITION", 370},     {"CASE_NOMINATIVE_PREPOSITION", 430},
        {"VERBAL_TENSE_PRESENT", 371}, {"VERBAL_TENSE_CONDITIONAL", 376}, {"VERBAL_TENSE_PAST_PERFECT", 377},
        {"VERBAL_TENSE_PERFECT_CONDITIONAL", 382}, {"MODE_INDICATIVE", 383}, {"MODE_INFINITIVE", 386},
        {"MODE_COMPOUND_GERUND", 389}, {"MODE_PARTICIPLE", 390},         {"LABEL_NON_APPLICABLE", 399},
    };
    for (const auto& c : cases) {
        int code = 0;
        // The lookup is checked in both directions, name to code and code to name. A name that is
        // not found stops the test, as code would hold no result to compare.
        ASSERT_TRUE(label_by_name(c.name, &code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_STREQ(label_name(c.code), c.name);
    }
    int code = 0;
    // An unknown name gives false, and a code without a label gives a null pointer.
    EXPECT_FALSE(label_by_name("TYPE_ADVERB_RELATIVE", &code));
    EXPECT_EQ(label_name(0), nullptr);
}

TEST(Labels, RangesAndCompoundTenses) {
    // Every category code from 301 to 320 is named as a category.
    for (int c = 301; c <= 320; ++c) {
        // This must be an ASSERT: building a std::string from a null pointer in the next line is
        // undefined. There, rfind with position 0 can match only at the start, which makes it a
        // prefix test.
        ASSERT_NE(label_name(c), nullptr) << c;
        EXPECT_EQ(std::string(label_name(c)).rfind("CATEGORY_", 0), 0u) << c;
    }
    // The compound tenses are the simple ones plus 6, in the same order.
    const char* simple[] = {"PRESENT", "SIMPLE_PERFECT", "IMPERFECT", "IMPERFECT_IN_SE", "FUTURE", "CONDITIONAL"};
    // Both arrays are indexed by the same i. For i = 0 PRESENT is 371 and PAST_PERFECT 377; for i
    // = 5 CONDITIONAL is 376 and PERFECT_CONDITIONAL 382.
    const char* compound[] = {"PAST_PERFECT",          "ANTERIOR_PAST",   "PLUSCUAMPERFECT",
                              "PLUSCUAMPERFECT_IN_SE", "PERFECT_FUTURE", "PERFECT_CONDITIONAL"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::string(label_name(VERBAL_TENSE_PRESENT + i)), std::string("VERBAL_TENSE_") + simple[i]);
        EXPECT_EQ(std::string(label_name(VERBAL_TENSE_PRESENT + i + 6)),
                  std::string("VERBAL_TENSE_") + compound[i]);
    }
    // Every constant has a code of its own, and none is 0 (the value that
    // ends the token stream).
    struct Named {
        const char* name;
        int code;
    };
    // The table is built from labels.def itself: LABEL turns an entry into its name as a string
    // and its code. A label added there is thus checked without a change here.
    const Named all[] = {
#define LABEL(name, code) {#name, code},
#include "token/labels.def"
#undef LABEL
    };
    for (const Named& a : all) {
        EXPECT_NE(a.code, 0) << a.name;
        // Entries are told apart by address, not by name or code, so an entry skips itself and
        // nothing else. Two entries that share a code are reported twice, once from each side.
        for (const Named& b : all)
            if (&a != &b) {
                EXPECT_NE(a.code, b.code) << a.name << " " << b.name;
            }
    }
}

}  // namespace
