// The list operations. Their failures are fatal: the message goes to standard
// error with a line end and the process ends with status 1, so that a failure
// never reads as success nor lands in the tagging output.
#include "lists.h"

#include <cstdio>
#include <cstdlib>
#include <new>

void list_fatal(const char* message) {
    std::fflush(stdout);
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
    std::exit(1);
}

void INITIALIZE_INT_LIST(INT_LIST* l) { l->items.clear(); }
unsigned char IS_EMPTY_INT_LIST(const INT_LIST& l) { return l.items.empty() ? 1 : 0; }

void CONS_INT_LIST(INT_LIST* l, int value) {
    try {
        l->items.push_back(value);
    } catch (const std::bad_alloc&) {
        list_fatal("CONS_INT_LIST Error: no memory available.");
    }
}

int CAR_INT_LIST(const INT_LIST& l) {
    if (l.items.empty()) list_fatal("CAR_INT_LIST Error: empty list.");
    return l.items.back();
}

void NEXTL_INT_LIST(INT_LIST* l) {
    if (!l->items.empty()) l->items.pop_back();
}

void RESET_INT_LIST(INT_LIST* l) { l->items.clear(); }
int LENGTH_INT_LIST(const INT_LIST& l) { return static_cast<int>(l.items.size()); }

void INITIALIZE_STRING_LIST(STRING_LIST* l) { l->items.clear(); }
unsigned char IS_EMPTY_STRING_LIST(const STRING_LIST& l) { return l.items.empty() ? 1 : 0; }

void CONS_STRING_LIST(STRING_LIST* l, std::string_view value) {
    try {
        l->items.emplace_back(value);
    } catch (const std::bad_alloc&) {
        list_fatal("CONS_STRING_LIST Error: no memory available.");
    }
}

const std::string& CAR_STRING_LIST(const STRING_LIST& l) {
    if (l.items.empty()) list_fatal("CAR_STRING_LIST Error: empty list.");
    return l.items.back();
}

void NEXTL_STRING_LIST(STRING_LIST* l) {
    if (!l->items.empty()) l->items.pop_back();
}

void RESET_STRING_LIST(STRING_LIST* l) { l->items.clear(); }
int LENGTH_STRING_LIST(const STRING_LIST& l) { return static_cast<int>(l.items.size()); }
