// The token printer: writes every analysis of a token record to the tagging
// output, newest first, and empties the record.
#pragma once

#include <cstdio>

#include "output/attribute_printer.h"
#include "output/category_printer.h"
#include "token/token.h"

// Set by main; non-zero means set. -e and -s add the long English or Spanish
// texts; -d (a matrix was read) adds the priorities.
extern int english_language_flag;
extern int spanish_language_flag;
extern int disambiguation_flag;
// The stream of the tagging output; null stands for standard output.
extern FILE* output_file;

// Writes all columns of `tkn` (never null), newest first, each as one
// bracketed entry, then a line end, and flushes the output. Each column is
// removed right after it is printed, so the record comes back empty.
void print_token(vek_lex_object* tkn);
// The long English or Spanish text of the head column, by its category.
void print_english_token(vek_lex_object* tkn);
void print_spanish_token(vek_lex_object* tkn);
