// Files that a process creates and removes again unless it keeps them: until
// they are kept, they are removed at exit, whatever ends the process, and
// when one of the guarded signals ends it. tarsel's -o files and the rule
// compiler's temporary output file are made this way.
#pragma once

#include <signal.h>

#include <string>

// Called once, before any file is created: from now until
// keep_created_files, the signals that would end the process (but those of
// a fault of the process itself), when not ignored, remove the files that
// the process created, then end the process as that signal would; and so
// does its exit. A signal that is ignored when this is called stays ignored.
void guard_created_files();

// Creates `path`, which must not exist (never through a link), for writing
// with mode 0666 less the umask, and records it for removal, with no signal
// in between; the descriptor, or -1 with errno set.
int create_recorded(const std::string& path);
// The same for a new file of a name of its own: `path` ends with XXXXXX and
// then `suffix_length` bytes, and the six X are replaced by what makes the
// name one that no file has (as mkstemps does); `path` is then its name.
int create_recorded_unique(std::string* path, int suffix_length);

// Removes the file that create_recorded made last, and its record.
void remove_last_created();

// Keeps every file created so far: their records are dropped, and the
// guarded signals have the dispositions that the process started with.
void keep_created_files();

// The path that `name` ends at after its chain of links (`name` itself when
// it is no link): the file that opening `name` writes, or creates when the
// last link points to no file. False with errno set (ELOOP after 40 links)
// when the chain cannot be followed.
bool final_path(const char* name, std::string& path);

// Blocks the guarded signals for the life of the object: what is done
// meanwhile (an output emptied, a file renamed into place and kept) is done
// whole before any of them is handled.
class GuardedSignalsBlocked {
public:
    GuardedSignalsBlocked();
    ~GuardedSignalsBlocked();
    GuardedSignalsBlocked(const GuardedSignalsBlocked&) = delete;
    GuardedSignalsBlocked& operator=(const GuardedSignalsBlocked&) = delete;

private:
    sigset_t old_;
};
