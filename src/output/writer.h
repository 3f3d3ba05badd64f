// The checked writer of the tagging output. The printers append their text
// to one buffer; the text goes to `output_file` in one write per token, when
// the token printer flushes, and in between only when the buffer fills up.
// The first failed write or flush ends the process: a closed pipe quietly
// with status 141, any other failure with one message on standard error
// naming the output and status 1.
#pragma once

#include <cstddef>
#include <charconv>
#include <cstring>
#include <string_view>

// The name that failure messages give the output: a file name, or
// "standard output" (the default, also when `name` is empty).
void set_output_name(std::string_view name);

namespace output_buffer {
// The buffer: [data, end) waits to be written, [end, data + kSize) is free.
constexpr std::size_t kSize = 1 << 16;
extern char data[kSize];
extern char* end;
// Writes out what waits, then appends text (which did not fit).
void append_slow(const char* text, std::size_t size);
}  // namespace output_buffer

// Appends text (any bytes) to the output. Runs for every piece of every
// entry, so the common case (it fits) is a copy and nothing else.
inline void write_output(std::string_view text) {
    using namespace output_buffer;
    if (text.size() <= static_cast<std::size_t>(data + kSize - end)) {
        std::memcpy(end, text.data(), text.size());
        end += text.size();
    } else {
        append_slow(text.data(), text.size());
    }
}

// Appends one byte.
inline void write_output_char(char c) {
    using namespace output_buffer;
    if (end == data + kSize) append_slow(&c, 1);
    else *end++ = c;
}

// Appends v in signed decimal.
inline void write_output_int(int v) {
    char digits[16];
    char* last = std::to_chars(digits, digits + sizeof digits, v).ptr;
    write_output(std::string_view(digits, static_cast<std::size_t>(last - digits)));
}
// Hands everything appended so far to `output_file` and flushes it.
void flush_output();
