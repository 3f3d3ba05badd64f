// The input of the rule fuzz target (fuzz_rules.cpp): a rule index, a block
// file and a text, apart by NUL bytes outside the runs (runs.h), each with
// its runs expanded. The rule parts expand to at most kMaxRuleBytes in all,
// the text to at most kMaxTextBytes; a run past that is cut. The tests read
// the seeds of fuzz/run through it too, as the target reads them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runs.h"

constexpr size_t kMaxRuleBytes = 40000;
constexpr size_t kMaxTextBytes = 40000;

// Reads one part of the input from data[*pos] on, its runs expanded, into
// out, which grows by no more than `budget` bytes of runs: up to a NUL byte
// outside a run (passed over; true), or to the end of the input (false).
// A marker with too few bytes after it adds nothing.
inline bool read_part(const uint8_t* data, size_t size, size_t* pos, size_t budget, std::string* out) {
    size_t i = *pos;
    for (; i < size; ++i) {
        if (data[i] == 0) {
            *pos = i + 1;
            return true;
        }
        if (data[i] != kRunMarker) {
            out->push_back(static_cast<char>(data[i]));
            continue;
        }
        if (size - i < 3) break;
        const size_t unit_len = 1 + data[i + 2] % 4;
        if (size - i - 3 < unit_len) break;
        const std::string unit(reinterpret_cast<const char*>(data + i + 3), unit_len);
        for (size_t k = take(run_repeats(data[i + 1]), unit_len, &budget); k > 0; --k) out->append(unit);
        i += 2 + unit_len;
    }
    *pos = size;
    return false;
}

struct RulesInput {
    std::string index;
    std::string block;
    std::string text;  // the rest of the input, its NUL bytes included
};

// The parts of an input; false when it has no text part (the target skips it).
inline bool split_rules_input(const uint8_t* data, size_t size, RulesInput* in) {
    size_t pos = 0;
    if (!read_part(data, size, &pos, kMaxRuleBytes, &in->index)) return false;
    if (!read_part(data, size, &pos, kMaxRuleBytes - std::min(kMaxRuleBytes, in->index.size()), &in->block))
        return false;
    while (read_part(data, size, &pos, kMaxTextBytes - std::min(kMaxTextBytes, in->text.size()), &in->text))
        in->text.push_back('\0');
    return true;
}
