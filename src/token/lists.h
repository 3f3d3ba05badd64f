// Integer and string lists used as stacks: the storage of the token record.
// The head is the most recently added value still in the list. A string list
// owns a private copy of every string it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The head is the last element of the vector, so pushing and popping at the
// head reuse the vector's storage from one token to the next.
struct INT_LIST {
    std::vector<int> items;
};

struct STRING_LIST {
    std::vector<std::string> items;
};

void INITIALIZE_INT_LIST(INT_LIST* l);
unsigned char IS_EMPTY_INT_LIST(const INT_LIST& l);
void CONS_INT_LIST(INT_LIST* l, int value);
int CAR_INT_LIST(const INT_LIST& l);
void NEXTL_INT_LIST(INT_LIST* l);
void RESET_INT_LIST(INT_LIST* l);
int LENGTH_INT_LIST(const INT_LIST& l);

void INITIALIZE_STRING_LIST(STRING_LIST* l);
unsigned char IS_EMPTY_STRING_LIST(const STRING_LIST& l);
void CONS_STRING_LIST(STRING_LIST* l, std::string_view value);
const std::string& CAR_STRING_LIST(const STRING_LIST& l);
void NEXTL_STRING_LIST(STRING_LIST* l);
void RESET_STRING_LIST(STRING_LIST* l);
int LENGTH_STRING_LIST(const STRING_LIST& l);

// Ends the process: the message and a line end on standard error, status 1.
[[noreturn]] void list_fatal(const char* message);
