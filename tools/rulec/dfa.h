// From the rules' patterns to the scanner automaton: byte classes, one
// nondeterministic automaton per start condition, and the deterministic
// automaton whose states list the rules that accept in them.
#pragma once

#include <cstdint>
#include <vector>

#include "ruledata.h"

namespace rulec {

struct Dfa {
    int num_classes = 0;
    uint16_t byte_class[256] = {};
    // State 0 is the dead state.
    std::vector<uint32_t> condition_start;
    std::vector<std::vector<std::pair<uint16_t, uint32_t>>> trans;  // per state, sorted by class
    std::vector<std::vector<uint32_t>> accept;                      // per state, rule numbers ascending
};

// Builds the automaton of every condition. Deterministic: the same rules give
// the same states in the same order.
Dfa build_dfa(const RuleFile& rf);

}  // namespace rulec
