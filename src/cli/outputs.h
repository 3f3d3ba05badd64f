// The files of a run's -o options. Each is opened as its option comes, but
// emptied only once the run has been accepted (its command line, then the
// checks of cli/files.h on its files): a refused run leaves every file as
// it was, and the files it had to create are removed again, also when a
// signal such as SIGINT or SIGTERM ends the process before the run starts
// (guard_created_files of cleanup/created_files.h, called before any file is
// opened).
#pragma once

#include <cstdio>

// Opens `name` for writing without emptying it, creating it when it does not
// exist (through a link that points to no file, the file that the link
// names is created, and the link stays); null (with errno set) when it
// cannot be opened. The file is noted for the checks of cli/files.h.
FILE* open_output(const char* name);
// Empties the outputs that held text: from now on the run writes them, the
// files it created are kept, and the signals have the dispositions that the
// process started with. A failure is reported, and answers false.
bool commit_outputs();
