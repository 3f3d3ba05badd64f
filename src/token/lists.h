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

// Ends the process: the message and a line end on standard error, status 1.
[[noreturn]] void list_fatal(const char* message);
// The fatal errors of the list operations.
[[noreturn]] void cons_int_list_failed();
[[noreturn]] void cons_string_list_failed();
[[noreturn]] void car_int_list_failed();
[[noreturn]] void car_string_list_failed();

// The operations are small and run for every analysis: they are inline, and
// only their fatal paths are calls.
inline void INITIALIZE_INT_LIST(INT_LIST* l) { l->items.clear(); }
inline unsigned char IS_EMPTY_INT_LIST(const INT_LIST& l) { return l.items.empty() ? 1 : 0; }
inline void CONS_INT_LIST(INT_LIST* l, int value) {
    try {
        l->items.push_back(value);
    } catch (...) {
        cons_int_list_failed();
    }
}
inline int CAR_INT_LIST(const INT_LIST& l) {
    if (l.items.empty()) car_int_list_failed();
    return l.items.back();
}
inline void NEXTL_INT_LIST(INT_LIST* l) {
    if (!l->items.empty()) l->items.pop_back();
}
inline void RESET_INT_LIST(INT_LIST* l) { l->items.clear(); }
inline int LENGTH_INT_LIST(const INT_LIST& l) { return static_cast<int>(l.items.size()); }

// The rest of a list from one of its items on, as CDR gives it: a view of the
// list's own items (the head last), which stays valid while the list gains or
// loses no item. A whole list converts to the view of all its items.
struct INT_LIST_VIEW {
    const int* items = nullptr;
    int length = 0;
    INT_LIST_VIEW() = default;
    INT_LIST_VIEW(const int* i, int n) : items(i), length(n) {}
    INT_LIST_VIEW(const INT_LIST& l) : items(l.items.data()), length(LENGTH_INT_LIST(l)) {}  // NOLINT
};
inline unsigned char IS_EMPTY_INT_LIST(INT_LIST_VIEW l) { return l.length == 0 ? 1 : 0; }
inline int CAR_INT_LIST(INT_LIST_VIEW l) {
    if (l.length == 0) car_int_list_failed();
    return l.items[l.length - 1];
}
// The list without its head; the list itself is unchanged and nothing is
// freed. Callers pass non-empty lists (an empty one gives an empty rest).
inline INT_LIST_VIEW CDR_INT_LIST(INT_LIST_VIEW l) { return {l.items, l.length > 0 ? l.length - 1 : 0}; }
inline int LENGTH_INT_LIST(INT_LIST_VIEW l) { return l.length; }

inline void INITIALIZE_STRING_LIST(STRING_LIST* l) { l->items.clear(); }
inline unsigned char IS_EMPTY_STRING_LIST(const STRING_LIST& l) { return l.items.empty() ? 1 : 0; }
inline void CONS_STRING_LIST(STRING_LIST* l, std::string_view value) {
    try {
        l->items.emplace_back(value);
    } catch (...) {
        cons_string_list_failed();
    }
}
inline const std::string& CAR_STRING_LIST(const STRING_LIST& l) {
    if (l.items.empty()) car_string_list_failed();
    return l.items.back();
}
inline void NEXTL_STRING_LIST(STRING_LIST* l) {
    if (!l->items.empty()) l->items.pop_back();
}
inline void RESET_STRING_LIST(STRING_LIST* l) { l->items.clear(); }
inline int LENGTH_STRING_LIST(const STRING_LIST& l) { return static_cast<int>(l.items.size()); }

// The rest of a string list, as INT_LIST_VIEW is of an integer list.
struct STRING_LIST_VIEW {
    const std::string* items = nullptr;
    int length = 0;
    STRING_LIST_VIEW() = default;
    STRING_LIST_VIEW(const std::string* i, int n) : items(i), length(n) {}
    STRING_LIST_VIEW(const STRING_LIST& l) : items(l.items.data()), length(LENGTH_STRING_LIST(l)) {}  // NOLINT
};
inline unsigned char IS_EMPTY_STRING_LIST(STRING_LIST_VIEW l) { return l.length == 0 ? 1 : 0; }
inline const std::string& CAR_STRING_LIST(STRING_LIST_VIEW l) {
    if (l.length == 0) car_string_list_failed();
    return l.items[l.length - 1];
}
inline STRING_LIST_VIEW CDR_STRING_LIST(STRING_LIST_VIEW l) { return {l.items, l.length > 0 ? l.length - 1 : 0}; }
inline int LENGTH_STRING_LIST(STRING_LIST_VIEW l) { return l.length; }
