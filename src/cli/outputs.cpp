// The files of the -o options, opened without being emptied until the run is
// accepted. Until then, the files created for them are removed at exit,
// whatever ends the process.
#include "cli/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Output {
    std::string name;
    FILE* stream;
    bool created;  // the run created the file
    struct stat status;
};

std::vector<Output> pending;          // opened, not yet emptied
std::vector<struct stat> matrix_files;

void remove_created_outputs() {
    for (const Output& o : pending)
        if (o.created) std::remove(o.name.c_str());
    pending.clear();
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The first regular output that is the file `st`, or null.
const Output* output_that_is(const struct stat& st) {
    for (const Output& o : pending)
        if (S_ISREG(o.status.st_mode) && same_file(o.status, st)) return &o;
    return nullptr;
}

}  // namespace

FILE* open_output(const char* name) {
    bool created = false;
    int fd = open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST) {
            // A link to a file that does not exist: the file is made through it.
            fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        }
    }
    if (fd < 0) return nullptr;
    struct stat st;
    FILE* stream = fstat(fd, &st) == 0 ? fdopen(fd, "w") : nullptr;
    if (stream == nullptr) {
        int saved = errno;
        close(fd);
        if (created) std::remove(name);
        errno = saved;
        return nullptr;
    }
    static const bool registered = std::atexit(remove_created_outputs) == 0;
    (void)registered;
    pending.push_back({name, stream, created, st});
    return stream;
}

void note_matrix_file(FILE* matrix) {
    struct stat st;
    if (fstat(fileno(matrix), &st) == 0) matrix_files.push_back(st);
}

bool output_is_read_file(FILE* input) {
    struct stat st;
    const Output* o = nullptr;
    if (fstat(fileno(input), &st) == 0 && (o = output_that_is(st)) != nullptr) {
        std::fprintf(stderr, "tarsel: %s: input file is output file\n", o->name.c_str());
        return true;
    }
    for (const struct stat& m : matrix_files) {
        if ((o = output_that_is(m)) != nullptr) {
            std::fprintf(stderr, "tarsel: %s: matrix file is output file\n", o->name.c_str());
            return true;
        }
    }
    return false;
}

bool standard_output_is_input(FILE* input, const char* input_name) {
    struct stat out, in;
    if (fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return false;
    if (fstat(fileno(input), &in) != 0 || !same_file(in, out)) return false;
    std::fprintf(stderr, "tarsel: %s: input file is output file\n",
                 input_name != nullptr ? input_name : "standard input");
    return true;
}

bool commit_outputs() {
    for (const Output& o : pending) {
        if (o.created || !S_ISREG(o.status.st_mode)) continue;
        if (ftruncate(fileno(o.stream), 0) != 0) {
            std::fprintf(stderr, "tarsel: %s: cannot empty the file: %s\n", o.name.c_str(), std::strerror(errno));
            return false;
        }
    }
    pending.clear();
    return true;
}
