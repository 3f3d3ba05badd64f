// The files of a run's -o options. Each is opened as its option comes, but
// emptied only once the command line has been accepted: a refused run leaves
// every file as it was, and the files it had to create are removed again,
// also when SIGHUP, SIGINT, SIGQUIT or SIGTERM ends the process before the
// run starts.
#pragma once

#include <cstdio>

// Called once, before any file is opened: from now until commit_outputs,
// SIGHUP, SIGINT, SIGQUIT and SIGTERM (those not ignored) remove the files
// that the run created, then end the process as that signal would.
void guard_created_outputs();
// Opens `name` for writing without emptying it, creating it when it does not
// exist (through a link that points to no file, the file that the link
// names is created, and the link stays); null (with errno set) when it
// cannot be opened.
FILE* open_output(const char* name);
// Notes the file a -d option is about to read: an output that is the same
// file refuses the run.
void note_matrix_file(FILE* matrix);
// When an output is the same file as `input` or a matrix file, writes one
// message naming it and answers true.
bool output_is_read_file(FILE* input);
// For a run without -o: when standard output is the regular file `input`,
// writes one message naming the input (`input_name`, or "standard input"
// when it is null) and answers true.
bool standard_output_is_input(FILE* input, const char* input_name);
// Empties the outputs that held text: from now on the run writes them, and
// the signals have the dispositions that the process started with. A
// failure is reported, and answers false.
bool commit_outputs();
