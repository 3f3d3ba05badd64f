// The checked writer: one buffer per process, drained into `output_file`.
#include "output/writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output/printer.h"

namespace output_buffer {
char data[kSize];
char* end = data;
}  // namespace output_buffer

namespace {

using output_buffer::data;
using output_buffer::end;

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

void write_bytes(const char* text, std::size_t size) {
    FILE* out = output_stream();
    errno = 0;
    if (std::fwrite(text, 1, size, out) != size) write_failed(errno);
}

// The text waiting in the buffer goes to the stream; the buffer is empty
// again. Done at every flush (once per token) and when the buffer is full.
void drain() {
    if (end == data) return;
    const std::size_t size = static_cast<std::size_t>(end - data);
    end = data;
    write_bytes(data, size);
}

}  // namespace

void output_buffer::append_slow(const char* text, std::size_t size) {
    drain();
    if (size >= kSize) {
        write_bytes(text, size);
        return;
    }
    std::memcpy(end, text, size);
    end += size;
}

void set_output_name(std::string_view name) {
    output_name = name.empty() ? std::string("standard output") : std::string(name);
}

void flush_output() {
    drain();
    FILE* out = output_stream();
    errno = 0;
    if (std::fflush(out) != 0) write_failed(errno);
}
