// The input of the analyser fuzz target (fuzz_analyser.cpp): a format byte,
// then the text, whose run markers (runs.h) and pad markers are expanded as
// that target's opening comment tells. The tests read the seeds of
// fuzz/run through it too, as the target reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/buffer.h"
#include "runs.h"
#include "token/separators.h"

constexpr size_t kMaxText = 8000;
constexpr size_t kMaxRunBytes = 2 * kMaxRun;
constexpr uint8_t kPadMarker = 0xFE;
constexpr size_t kPadMark = YY_READ_BUF_SIZE;  // the scanner reads fewer bytes than this at once
constexpr size_t kMaxPadBytes = 4 * kPadMark;

inline uint8_t run_separator(uint8_t b) {
    if (tarsel::is_separator(static_cast<char>(b))) return b;
    return static_cast<uint8_t>(tarsel::kSeparators[b % tarsel::kSeparators.size()]);
}

// The text of `data`, its runs and pads expanded, into `text`.
inline void expand(const uint8_t* data, size_t size, std::vector<uint8_t>* text) {
    text->clear();
    size_t run_budget = kMaxRunBytes;
    size_t pad_budget = kMaxPadBytes;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == kRunMarker) {
            if (size - i < 3) break;
            const size_t n = take(run_repeats(data[i + 1]), 1, &run_budget);
            text->insert(text->end(), n, run_separator(data[i + 2]));
            i += 2;
        } else if (data[i] == kPadMarker) {
            if (size - i < 2) break;
            const size_t d = data[i + 1];
            const size_t to = (text->size() + d + kPadMark - 1) / kPadMark * kPadMark - d;
            text->insert(text->end(), take(to - text->size(), 1, &pad_budget), ' ');
            i += 1;
        } else {
            text->push_back(data[i]);
        }
    }
}

// The format (0 short tags, 1 -e, 2 -s, 3 -d) and the expanded text of an
// input; false when the target skips it (empty, or a text longer than
// kMaxText before its expansion).
inline bool read_analyser_input(const uint8_t* data, size_t size, int* format, std::vector<uint8_t>* text) {
    if (size == 0 || size - 1 > kMaxText) return false;
    *format = data[0] % 4;
    expand(data + 1, size - 1, text);
    return true;
}
