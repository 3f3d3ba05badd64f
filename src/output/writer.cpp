// The checked writer: one buffer per process, drained into `output_file`.
#include "output/writer.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output/printer.h"

namespace {

// Text waiting to be written. It is drained at every flush (once per token)
// and whenever it grows past this size.
constexpr std::size_t kDrainSize = 1 << 16;

std::string pending;
std::string output_name = "standard output";

FILE* output_stream() {
    if (output_file == nullptr) output_file = stdout;
    return output_file;
}

[[noreturn]] void write_failed(int error) {
    if (error == EPIPE) std::exit(141);
    if (error == 0) error = EIO;
    std::string message = "tarsel: cannot write to " + output_name + ": " + std::strerror(error) + "\n";
    std::fputs(message.c_str(), stderr);
    std::exit(1);
}

void drain() {
    if (pending.empty()) return;
    FILE* out = output_stream();
    errno = 0;
    std::size_t written = std::fwrite(pending.data(), 1, pending.size(), out);
    if (written != pending.size()) write_failed(errno);
    pending.clear();
}

}  // namespace

void set_output_name(std::string_view name) {
    output_name = name.empty() ? std::string("standard output") : std::string(name);
}

void write_output(std::string_view text) {
    pending.append(text.data(), text.size());
    if (pending.size() >= kDrainSize) drain();
}

void write_output_int(int v) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, v);
    write_output(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void flush_output() {
    drain();
    FILE* out = output_stream();
    errno = 0;
    if (std::fflush(out) != 0) write_failed(errno);
}
