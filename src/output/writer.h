// The checked writer of the tagging output. The printers append their text
// here; the text goes to `output_file` in large writes and is flushed when
// the token printer asks for it. The first failed write or flush ends the
// process: a closed pipe quietly with status 141, any other failure with one
// message on standard error naming the output and status 1.
#pragma once

#include <string_view>

// The name that failure messages give the output: a file name, or
// "standard output" (the default, also when `name` is empty).
void set_output_name(std::string_view name);

// Appends text (any bytes) to the output.
void write_output(std::string_view text);
// Appends v in signed decimal.
void write_output_int(int v);
// Hands everything appended so far to `output_file` and flushes it.
void flush_output();
