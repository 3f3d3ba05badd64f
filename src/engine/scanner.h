// The morphological rule scanner: each call of yylex reads the next token of
// the input and leaves all its analyses in `token`, one column per analysis,
// and the analyses of its enclitic pronouns in token_clit1..3.
#pragma once

#include <cstdio>

#include "engine/tables.h"
#include "token/token.h"

constexpr int YYLMAX = 8192;          // longest text of one match, kept text included
constexpr int YY_BUF_SIZE = 16384;    // the input buffer; it never grows
constexpr int YY_READ_BUF_SIZE = 8192;

extern FILE* yyin;   // input; standard input when null at the first call
extern FILE* yyout;  // echo of unmatched bytes; standard output when null
extern char yytext[YYLMAX];
extern int yyleng;

// The records the scanner fills (created by the token stream).
extern vek_lex_object* token;
extern vek_lex_object* token_clit1;
extern vek_lex_object* token_clit2;
extern vek_lex_object* token_clit3;

// The tables the scanner runs on; set before the first call.
extern const tarsel::ScannerTables* yy_tables;

// 1 after a word, punctuation mark or number; 0 at the end of the input.
int yylex();
// Starts reading `file` afresh; the start condition is kept.
void yyrestart(FILE* file);
// Ends the process with a scanner message on standard error, status 1.
[[noreturn]] void yy_fatal_error(const char* msg);
// The active start condition.
int yy_start_condition();
