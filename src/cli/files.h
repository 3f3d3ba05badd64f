// The checks that a run makes on its files before it starts: every standard
// descriptor is open, each file it reads can be opened and read, and no file
// that it writes is one that it reads. All of them come before any file is
// emptied; one that fails writes one message, and the run ends with status 1
// (a file that cannot be opened at all is its option's to report).
#pragma once

#include <sys/stat.h>

#include <cstdio>

// Gives each standard descriptor that the process was started without (0, 1
// or 2 closed) /dev/null, opened for reading, so that no file the run opens
// takes its number: standard input reads as empty, and writes to standard
// output or standard error fail as on a closed descriptor. False when
// /dev/null cannot be opened.
bool occupy_closed_standard_streams();
// Opens `name` for reading (-i, -d): null when it cannot be opened, or is a
// folder, which opens but cannot be read.
FILE* open_input(const char* name);
// Notes the file that a -d option is about to read, and the name it was
// given. False when it is a FIFO or pipe that the run holds open for writing
// (an -o file so far, or standard output), which the run would wait on for
// ever: it is not to be read, and check_run_files refuses it.
bool note_matrix_file(FILE* matrix, const char* name);
// Notes a file opened for -o (status `st`), and the name it was given.
void note_output_file(const char* name, const struct stat& st);
// The checks on the run's input (`input`, named `input_name`, null for
// standard input) and its outputs (the -o files, or standard output without
// them), in this order: the input is no folder; no file that the run reads
// (the input, or a matrix file) is a regular file that is an output, or a
// FIFO or pipe that the run holds open for writing (an -o file, or standard
// output), named by the output's own name, or for standard output by the
// file read; the input's first byte can be read (it is put back for the
// scanner). False when one fails.
bool check_run_files(FILE* input, const char* input_name);
