// The fatal errors of the list operations: the message goes to standard
// error with a line end and the process ends with status 1, so that a
// failure never reads as success nor lands in the tagging output.
#include "lists.h"

#include <cstdio>
#include <cstdlib>

void list_fatal(const char* message) {
    std::fflush(stdout);
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
    std::exit(1);
}

void cons_int_list_failed() { list_fatal("CONS_INT_LIST Error: no memory available."); }
void cons_string_list_failed() { list_fatal("CONS_STRING_LIST Error: no memory available."); }
void car_int_list_failed() { list_fatal("CAR_INT_LIST Error: empty list."); }
void car_string_list_failed() { list_fatal("CAR_STRING_LIST Error: empty list."); }
