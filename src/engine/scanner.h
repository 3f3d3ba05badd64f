// The morphological rule scanner: each call of yylex reads the next token of
// the input and leaves all its analyses in `token`, one column per analysis,
// and the analyses of its enclitic pronouns in token_clit1..3.
#pragma once

#include <cstdio>

#include "engine/buffer.h"
#include "engine/tables.h"
#include "token/token.h"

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

// 1 after a word, punctuation mark or number; 0 at the end of the input,
// and at every call after an end that a fatal error made.
int yylex();
// Starts reading `file` afresh, a fatal error forgotten; the start condition
// is kept.
void yyrestart(FILE* file);
// A fatal error of the scanner (a word too long for yytext, a buffer that
// overflows) ends the input: the yylex that runs drops the word it is in and
// returns 0, as at the end of the input, and yy_input_error tells msg. Only
// yylex's own callees call it.
[[noreturn]] void yy_fatal_error(const char* msg);
// Memory that cannot be had ends the process at once: the message on
// standard error, status 1.
[[noreturn]] void yy_out_of_memory(const char* msg);
// The message of the fatal error that ended the input ("token too large,
// exceeds YYLMAX", or "input in flex scanner failed" for a read that failed,
// which ends the input after the last blank, tab or line end read); null
// while the input has not ended, or ended plainly. A read that failed and an
// error of the scanner over the bytes read before it are both told, a line
// each, the read's first. The caller prints it and ends with status 1, once
// it has handed out every token it holds.
const char* yy_input_error();
// The active start condition.
int yy_start_condition();

namespace tarsel {
// What happened to a candidate of a walk: its head would not fit in yytext,
// the rescan gate refused it, or its action ran and took the match.
enum class CandidateFate { TooLong, Gated, Taken };

// An observer of the scanner, in test builds only (TARSEL_SCAN_TRACE): told
// of every walk of the automaton and of every candidate tried, in order, and
// of the fatal errors (a read that fails ends the input without one); where
// `fatal` returns (rather than throwing), the input ends, or for memory that
// cannot be had the process, as in any other build.
struct ScanTrace {
    virtual ~ScanTrace() = default;
    // A walk in `condition` from `start`, where `buffered` bytes are read,
    // `kept` bytes after the text kept from the matches before; stack[k] is
    // the state after k of the `walked` bytes; `cut` when it stopped at its
    // reach; `input_done` when no byte is left to read. The reader holds
    // `held` bytes more that it has read from the input, which come after
    // the buffered ones.
    virtual void walk(int condition, const char* start, int buffered, int kept, int held, const uint32_t* stack,
                      int walked, bool cut, bool input_done) = 0;
    virtual void candidate(uint32_t rule, int len, CandidateFate fate) = 0;
    virtual void fatal(const char* msg) = 0;
};

#ifdef TARSEL_SCAN_TRACE
constexpr bool kScanTrace = true;
#else
constexpr bool kScanTrace = false;
#endif
}  // namespace tarsel

// The observer; consulted only where kScanTrace is set.
extern tarsel::ScanTrace* yy_trace;
// Starts afresh: no input read, no text kept, condition INITIAL.
void yy_reset_scanner();

// Where the reader under the buffer stands, for the tests: hold[begin, end)
// is read and not given to the scanner yet, and sep_end is one past the last
// blank, tab or line end in it (begin or less: none). Each lies within
// [0, capacity], however long the input.
struct YyHoldPositions {
    int begin, end, sep_end, capacity;
};
YyHoldPositions yy_hold_positions();
