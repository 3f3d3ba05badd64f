// The reader of the matrix file: the label count of the header, then every
// cell of the matrix, line by line, in file order.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "disamb/disamb.h"

const char* matrix_file_name = nullptr;
int num_labels = 0;

void disamb_fatal(const char* message) {
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
    std::exit(-1);
}

namespace {

// The name that messages give the matrix file.
const char* shown_matrix_file_name() { return matrix_file_name != nullptr ? matrix_file_name : "(unnamed)"; }

}  // namespace

// Up to `max` bytes of the matrix file for the scanner, 0 at its end. A read
// that a signal interrupts is tried again; one that fails otherwise ends the
// process, also when it gave bytes before it failed, the message naming the
// file and the error as the input's first read does ("tarsel: m.txt:
// Input/output error").
int matrix_file_read(char* buffer, int max) {
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(max), zzin);
        if (!std::ferror(zzin)) return static_cast<int>(n);
        if (errno != EINTR) {
            const std::string message =
                std::string("tarsel: ") + shown_matrix_file_name() + ": " + std::strerror(errno != 0 ? errno : EIO);
            disamb_fatal(message.c_str());
        }
        // The interrupted read leaves the stream's error flag set, which
        // would make its end look like a failure: the flag goes, and the
        // bytes read before the signal are given.
        std::clearerr(zzin);
        if (n > 0) return static_cast<int>(n);
    }
}

// The value of a run of decimal digits of the matrix file (a label or the
// label count). A value that does not fit an int is an error: it is never
// taken wrapped.
int matrix_file_number(const char* digits, long length) {
    int value = 0;
    auto result = std::from_chars(digits, digits + length, value);
    if (result.ec != std::errc() || result.ptr != digits + length) {
        std::string message = "Error: matrix file ";
        message += shown_matrix_file_name();
        message += ": the number ";
        message.append(digits, static_cast<std::size_t>(length));
        message += " does not fit an int.";
        disamb_fatal(message.c_str());
    }
    return value;
}

void ReadNumLabel() {
    num_labels = ReadMatrixFile();
    if (Dimension() != num_labels) disamb_fatal("Error: matrix file not compatible with actual configuration.");
}

void AddElementInOrder(int place, int line, int column, int element) {
    // The tail of the cell list being built.
    static no_ma* last_pointer = nullptr;
    no_ma* node = new (std::nothrow) no_ma;
    if (node == nullptr) disamb_fatal("Error: No available memory.");
    node->labelno_ma = element;
    node->ptr = nullptr;
    if (place == 1) {
        matrix[column][line] = node;
    } else {
        last_pointer->ptr = node;
    }
    last_pointer = node;
}

void ReadMatrix() {
    for (int i = 0; i <= num_labels; ++i) {
        for (int j = 0; j <= num_labels; ++j) {
            int e = ReadMatrixFile();
            if (e == 0) {
                matrix[j][i] = nullptr;
                continue;
            }
            AddElementInOrder(1, i, j, e);
            for (e = ReadMatrixFile(); e != 0; e = ReadMatrixFile()) AddElementInOrder(2, i, j, e);
        }
    }
    // What follows the last cell is never scanned. The scanner's buffer and
    // position go with the file, so a later file starts afresh.
    std::fclose(zzin);
    ResetMatrixFileScanner();
}
