// The file that -o names: written whole, or left as it was.
//
// The output is the file that its name ends at, through any chain of links
// (the links stay). A regular file there, or none yet, is written through a
// temporary file that is created new, never through a link, in the same
// folder (rulec-XXXXXX.tmp), then renamed over it once it is whole and
// nothing else of the run can fail (commit): the output gets the mode of a
// new file (0666 less the umask), and the file it replaces is never seen
// half written. A device or a FIFO (/dev/null, a terminal) is written in
// place. So is standard output's own file, named by any path (/dev/stdout,
// /proc/self/fd/1, its own name, a link): it is written through standard
// output, at its offset or, appending, at its end, once the caller has
// flushed what the run printed before, and it keeps what it took. A folder
// is refused. The temporary file is removed on every failure, at exit and on
// the signals of cleanup/created_files.h, for which guard_created_files must
// have been called.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace rulec {

class OutputFile {
public:
    // Readies the output `name` (not empty): for a regular file, creates the
    // temporary file beside it. False, with the reason in `why`, when the
    // output cannot be written.
    bool open(const std::string& name, std::string* why);
    // Writes what `text` puts into the stream that it is given, as it comes
    // (nothing of it is held but a buffer's worth): into the temporary file,
    // which is then closed, or in place. Every write is checked, the last
    // one and the close among them: false, with the reason of the first
    // that failed in `why`, when some of it cannot be written; then the
    // output is as it was (but one written in place, which keeps what it
    // took), and the temporary file is removed. What `text` throws passes
    // through, the temporary file left for the exit to remove.
    bool write(const std::function<void(std::ostream&)>& text, std::string* why);
    // Puts the temporary file that `write` wrote in place of the output; it
    // is the caller's to call once nothing else of the run can fail. False,
    // with the reason in `why`, when the rename fails; then the output is as
    // it was, and the temporary file is removed. Nothing to do for an output
    // written in place.
    bool commit(std::string* why);

private:
    std::string name_;  // as given
    std::string path_;  // the file that the name ends at, which the rename replaces
    std::string temp_;  // the temporary file; empty when the output is written in place
    int fd_ = -1;       // the temporary file's
    bool standard_output_ = false;  // the output is standard output's file
};

}  // namespace rulec
