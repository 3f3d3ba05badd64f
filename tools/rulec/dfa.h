// From the rules' patterns to the scanner automaton: byte classes, one
// nondeterministic automaton per start condition, and the deterministic
// automaton whose states list the rules that accept in them.
#pragma once

#include <cstdint>
#include <vector>

#include "limits.h"
#include "ruledata.h"

namespace rulec {

struct Dfa {
    int num_classes = 0;
    uint16_t byte_class[256] = {};
    // State 0 is the dead state.
    std::vector<uint32_t> condition_start;
    std::vector<std::vector<std::pair<uint16_t, uint32_t>>> trans;  // per state, sorted by class
    std::vector<std::vector<uint32_t>> accept;                      // per state, rule numbers ascending
    uint64_t moves = 0;                                             // of the construction (see DfaLimits)
};

// The limits of the automaton: its states (the dead state counted), and the
// closure moves of its construction, one for each pattern state that a
// closure takes up and each epsilon move it follows (see limits.h; rulec
// --stats prints both figures).
struct DfaLimits {
    size_t states = kMaxStates;
    uint64_t moves = kMaxMoves;
};

// Builds the automaton of every condition. Deterministic: the same rules give
// the same states in the same order. Past a limit prints "file:line: pattern
// too large: ..." to standard error, naming the rule that owns the most
// pattern states of the state that passed it, and returns false.
bool build_dfa(const RuleFile& rf, Dfa* out, const DfaLimits& limits = DfaLimits());

}  // namespace rulec
