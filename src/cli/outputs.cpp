// The files of the -o options, opened without being emptied until the run is
// accepted. Until then, the files created for them are removed at exit,
// whatever ends the process, and when one of the guarded signals ends it.
#include "cli/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cleanup/created_files.h"
#include "cli/files.h"

namespace {

struct Output {
    std::string name;
    FILE* stream;
    bool created;  // the run created the file
    bool regular;  // a regular file, which holds text to empty
};

std::vector<Output> pending;  // opened, not yet emptied

}  // namespace

FILE* open_output(const char* name) {
    bool created = false;
    int fd = open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // The file, or the file that a chain of links ends at, does not
        // exist: it is created where the chain ends, so that the run knows
        // which file it made.
        std::string path;
        if (!final_path(name, path)) return nullptr;
        fd = create_recorded(path);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST) {
            // Made by someone else meanwhile: opened as an existing file.
            fd = open(name, O_WRONLY | O_CLOEXEC);
        }
    }
    if (fd < 0) return nullptr;
    struct stat st;
    FILE* stream = fstat(fd, &st) == 0 ? fdopen(fd, "w") : nullptr;
    if (stream == nullptr) {
        int saved = errno;
        close(fd);
        if (created) remove_last_created();
        errno = saved;
        return nullptr;
    }
    pending.push_back({name, stream, created, S_ISREG(st.st_mode)});
    note_output_file(name, st);
    return stream;
}

bool commit_outputs() {
    // All at once for the guarded signals: one that comes before finds every
    // file as it was, one that comes after finds the run started.
    GuardedSignalsBlocked blocked;
    for (const Output& o : pending) {
        if (o.created || !o.regular) continue;
        if (ftruncate(fileno(o.stream), 0) != 0) {
            std::fprintf(stderr, "tarsel: %s: cannot empty the file: %s\n", o.name.c_str(), std::strerror(errno));
            return false;
        }
    }
    pending.clear();
    keep_created_files();
    return true;
}
