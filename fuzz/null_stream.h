// A stdio stream that accepts every write and keeps nothing: the fuzz
// targets print through the real writer without a system call per token.
#pragma once

#include <cstdio>
#include <sys/types.h>

inline FILE* open_null_stream() {
    cookie_io_functions_t io = {};
    io.write = [](void*, const char*, size_t size) -> ssize_t { return static_cast<ssize_t>(size); };
    FILE* f = fopencookie(nullptr, "w", io);
    if (f == nullptr) {
        std::perror("fopencookie");
        std::abort();
    }
    return f;
}

// A read stream over `size` bytes of `data`; an empty one for size 0 (which
// fmemopen refuses).
inline FILE* open_bytes(const unsigned char* data, size_t size) {
    FILE* f = size == 0 ? std::fopen("/dev/null", "r")
                        : fmemopen(const_cast<unsigned char*>(data), size, "r");
    if (f == nullptr) {
        std::perror("fmemopen");
        std::abort();
    }
    return f;
}
