// The checks that a run makes on its files before it starts. Files are told
// apart by device and inode, so every path to a file (links, "./", another
// open of it such as `>>` or `1<>` for standard output) is the same file.
#include "cli/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A file of the run: the name its messages give it, and its status.
struct NamedFile {
    std::string name;
    struct stat status;
};

std::vector<NamedFile> matrix_files;  // every -d file read, in order
std::vector<NamedFile> output_files;  // every -o file, in order

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool is_directory(FILE* f) {
    struct stat st;
    return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes "tarsel: NAME: WHAT" and answers false.
bool refuse(const std::string& name, const char* what) {
    std::fprintf(stderr, "tarsel: %s: %s\n", name.c_str(), what);
    return false;
}

// Whether a file read is one that the run writes: a regular file that is an
// output (the -o files, or standard output without them), whose text the run
// would empty or grow as it reads it; or a FIFO or pipe that the run holds
// open for writing (an -o file, or standard output, written or not), whose
// end the run would never see. Terminals and devices such as /dev/null may
// be both.
bool run_writes(const NamedFile& output, bool is_standard_output, const struct stat& read) {
    if (!same_file(output.status, read)) return false;
    if (S_ISFIFO(output.status.st_mode)) return true;
    return S_ISREG(output.status.st_mode) && (!is_standard_output || output_files.empty());
}

// The first output (an -o file in order, then standard output, named "")
// that the run writes as file `read`, or null.
const NamedFile* output_that_is(const struct stat& read) {
    for (const NamedFile& o : output_files)
        if (run_writes(o, false, read)) return &o;
    static NamedFile standard_output;
    if (fstat(STDOUT_FILENO, &standard_output.status) == 0 && run_writes(standard_output, true, read))
        return &standard_output;
    return nullptr;
}

// False, after a message, when a file read is one that the run writes: the
// input first, then the matrix files. The message names the output, or for
// standard output the file read.
bool no_output_is_read(FILE* input, const std::string& input_name) {
    struct stat st;
    const NamedFile* o;
    if (fstat(fileno(input), &st) == 0 && (o = output_that_is(st)) != nullptr)
        return refuse(o->name.empty() ? input_name : o->name, "input file is output file");
    for (const NamedFile& m : matrix_files)
        if ((o = output_that_is(m.status)) != nullptr)
            return refuse(o->name.empty() ? m.name : o->name, "matrix file is output file");
    return true;
}

// False, after a message naming the input and the error, when its first
// byte cannot be read. The byte read is put back, and an end of input found
// stays noted in the stream, so the scanner reads what it would have read
// without this; a terminal gives its first line here, as it would to the
// scanner, and is asked for nothing more. A read that a signal interrupts
// is tried again, as the scanner's are.
bool first_byte_readable(FILE* input, const std::string& input_name) {
    for (;;) {
        errno = 0;
        const int c = std::getc(input);
        if (c != EOF) {
            std::ungetc(c, input);
            return true;
        }
        if (!std::ferror(input)) return true;
        if (errno != EINTR) return refuse(input_name, std::strerror(errno != 0 ? errno : EIO));
        std::clearerr(input);
    }
}

}  // namespace

bool occupy_closed_standard_streams() {
    static const char* const kStreams[] = {"input", "output", "error"};
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower numbers are taken, so this is `fd` again.
        if (open("/dev/null", O_RDONLY) < 0) {
            // Lost when it is standard error that is closed; the status tells.
            std::fprintf(stderr, "tarsel: cannot open /dev/null in place of the closed standard %s: %s\n",
                         kStreams[fd], std::strerror(errno));
            return false;
        }
    }
    return true;
}

FILE* open_input(const char* name) {
    FILE* f = std::fopen(name, "r");
    if (f != nullptr && is_directory(f)) {
        std::fclose(f);
        f = nullptr;
    }
    return f;
}

bool note_matrix_file(FILE* matrix, const char* name) {
    struct stat st;
    if (fstat(fileno(matrix), &st) != 0) return true;
    matrix_files.push_back({name, st});
    return !S_ISFIFO(st.st_mode) || output_that_is(st) == nullptr;
}

void note_output_file(const char* name, const struct stat& st) { output_files.push_back({name, st}); }

bool check_run_files(FILE* input, const char* input_name) {
    const std::string name = input_name != nullptr ? input_name : "standard input";
    if (is_directory(input)) return refuse(name, std::strerror(EISDIR));
    return no_output_is_read(input, name) && first_byte_readable(input, name);
}
