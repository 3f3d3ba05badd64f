// Disambiguation (-d <matrix file>): every analysis of a token is sorted into
// one of 48 matrix labels; a matrix file gives, for every ordered pair of
// labels (the labels of the two tokens printed last), a list of preferred
// labels, best first. Each token with several analyses has its analyses
// ranked by the position of their labels in the list of the current pair;
// the rank is printed as the analysis's priority, and the best analysis's
// label enters the window of the last two labels.
//
// Every failure of this subsystem is fatal: its message and a line end go to
// standard error (never into the tagging output) and the process ends with
// status -1 (255).
#pragma once

#include <cstdio>

#include "token/token.h"

// ---- matrix file and reader -----------------------------------------------

// The matrix file scanner's input stream. The caller opens the file, stores
// the stream here and then runs ReadNumLabel, AllocateMatrix, ReadMatrix.
extern FILE* zzin;
// The name messages give the matrix file; set by whoever opens it.
extern const char* matrix_file_name;

// The label count of the header; 48 whenever the reading goes on.
extern int num_labels;

// The matrix file as a sequence of values: a label (of a label line), the
// label count (of a header), 0 at an end-of-cell mark "N", and 0 at the end
// of the file and at every call after it. Stray bytes go to standard error.
int ReadMatrixFile();
// Drops the scanner's buffer and position, so that the next file is read by
// a freshly started scanner (also resets zzin to null).
void ResetMatrixFileScanner();

// Sets num_labels from the first value of the file; ends the process unless
// it equals Dimension().
void ReadNumLabel();
// Appends `element` to the cell (line, column): place 1 starts the cell's
// list, place 2 appends behind the node appended last.
void AddElementInOrder(int place, int line, int column, int element);
// Reads all (num_labels + 1)^2 cells, line by line, into the allocated
// matrix; closes zzin and resets the scanner. Cells the file lacks are empty.
void ReadMatrix();

// ---- matrix labels ---------------------------------------------------------

// The matrix label (1 to 48) of the head column of tkn, by its category and,
// for some categories, its type or counter. A column that has no label ends
// the process ("Function GetIndex: Label not exists").
int GetIndex(const vek_lex_object* tkn);
// The same for the head column of the rests of a record's category, type and
// counter lists.
int GetIndex(INT_LIST_VIEW category, INT_LIST_VIEW type, INT_LIST_VIEW counter);
// The number of matrix labels, 48.
int Dimension();

// ---- label-pair matrix and temporal window ---------------------------------

// One node of a cell list.
struct no_ma {
    int labelno_ma;
    no_ma* ptr;
};

// The cell of (line, column) is matrix[column][line]; null for an empty cell.
extern no_ma*** matrix;

struct windowtype {
    int beforelast;  // label of the token before the last one printed
    int last;        // label of the last token printed
};
// The labels of the last two tokens printed; 0 stands for no token yet.
extern windowtype window;

// Allocates (num_labels + 1) x (num_labels + 1) cells, all empty.
void AllocateMatrix();
// Frees every node of one cell list (null allowed).
void Free3rdDimension(no_ma* pointer);
// Frees all cell lists, the rows and the row array; matrix becomes null.
void FreeMatrix();
// The cell list of (line, column), owned by the matrix; no range check.
no_ma* AccedeMatrix(int line, int column);
void InitTemporalWindow();
// `last` moves into `beforelast`, `label` into `last`.
void RefreshTemporalWindow(int label);

// ---- ranking of analyses ---------------------------------------------------

// The column cursor of the ranking walk: the rests of the lists of the record
// being ranked, from the column being ranked on. It owns nothing.
struct tkn_cursor {
    vek_lex_object* token;  // the record being ranked
    INT_LIST_VIEW category;
    INT_LIST_VIEW type;
    INT_LIST_VIEW counter;
    STRING_LIST_VIEW word;
};
extern tkn_cursor* tkn_aux;

// The cursor record, allocated once at start-up.
tkn_cursor* AllocateTknAux();
// Releases the cursor record.
void FreeTknAux(tkn_cursor* tkn);
// Aims the cursor at the head column of actual_token.
void InitTknAux(tkn_cursor* tkn, vek_lex_object* actual_token);
// Moves the cursor one column on, away from the head.
void RefreshTknAux(tkn_cursor* tkn);
// 1 while the cursor stands at a column of its record.
int CursorHasColumn(const tkn_cursor* tkn);
// The matrix label of the column the cursor stands at.
int GetIndex(const tkn_cursor* tkn);
// The counter and category of the column the cursor stands at.
int CursorCounter(const tkn_cursor* tkn);
int CursorCategory(const tkn_cursor* tkn);

// The 1-based position of the first node of `list` holding `index`; 0 when
// none does (at once for an empty list).
int RunList(const no_ma* list, int index);
// Writes the priority of the head column of `position`, or of the column the
// cursor stands at.
void SetPriority(vek_lex_object* position, int priority_number);
void SetPriority(tkn_cursor* position, int priority_number);
// The largest enclitic count over the verb columns of tkn (counters of 399
// ignored); 0 when no verb column has enclitics.
int RunCounterList(const vek_lex_object* tkn);
// Takes from the token stream, and drops unprinted, the tokens the chosen
// analysis covers: after a verb (is_verb non-zero) limit - base surplus
// enclitic pronoun tokens, after any other analysis that stands for base
// tokens its base - 1 further ones; nothing when the count is 0 or less.
void CounterManagement(int limit, int base, int is_verb);
// Ranks the analyses of actual_token, writes their priorities, moves the
// window, prints the token and drops the tokens its chosen analysis covers.
// A multi-word expression that starts with "al" or "del" stands for one
// token more than its words: the scanner reads the contraction as two.
void DisambiguatePrintToken(vek_lex_object* actual_token);

// Ends the process: message and a line end on standard error, status -1.
[[noreturn]] void disamb_fatal(const char* message);
