// The run marker of the fuzz targets' inputs: the byte 0xFF and a length
// byte L stand for a run of 1 + L * L * 99,999 / 65,025 repeats (1 to
// 100,000, finer for the short runs) of what the target reads after them.
// The runs of one input share a budget of bytes; a run past it is cut.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t kRunMarker = 0xFF;
constexpr size_t kMaxRun = 100000;

// The repeats that a length byte stands for.
constexpr size_t run_repeats(uint8_t length) {
    return 1 + size_t{length} * length * (kMaxRun - 1) / (255 * 255);
}

// `n` units of `unit` bytes each, or as many as what is left of `budget`
// holds when that is fewer; their bytes are taken from `budget`.
inline size_t take(size_t n, size_t unit, size_t* budget) {
    if (n * unit > *budget) n = *budget / unit;
    *budget -= n * unit;
    return n;
}
