// From the rules' patterns to the scanner automaton: byte classes, one
// nondeterministic automaton per start condition, and the deterministic
// automaton whose states list the rules that accept in them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charge.h"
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
    // Per condition, the first state made for it: its states follow those
    // of the condition before it (none when its start state is one of those).
    std::vector<uint32_t> condition_states;
};

// The condition that state s (not the dead state) was made for.
int condition_of(const Dfa& dfa, size_t s);

// The limits of the automaton: its states (the dead state counted), the
// closure moves of its construction, one for each pattern state that a
// closure takes up and each epsilon move it follows (see limits.h; rulec
// --stats prints both figures), and the memory that its construction and
// its tables hold (charge.h).
struct DfaLimits {
    size_t states = kMaxStates;
    uint64_t moves = kMaxMoves;
    uint64_t bytes = kMaxAutomatonBytes;
};

// Builds the automaton of every condition. Deterministic: the same rules give
// the same states in the same order. What it holds is charged on `charge`
// (when null, on a charge of limits.bytes of its own): what it frees before
// it returns is given back, and what the automaton holds stays charged.
// Past a limit prints "file:line: pattern too large: ..." to standard error,
// naming the rule that owns the most pattern states of the state that passed
// it (or, for the memory, of the state being made, or the rule being built),
// and returns false.
bool build_dfa(const RuleFile& rf, Dfa* out, const DfaLimits& limits = DfaLimits(), MemoryCharge* charge = nullptr);

// The message of an automaton past a limit: "WHERE: pattern too large: the
// automaton of condition CONDITION needs more than WHAT" on standard error;
// false.
bool automaton_too_large(const std::string& where, const std::string& condition, const std::string& what);
// WHAT for the limit of the memory: "LIMIT bytes to build".
std::string bytes_to_build(uint64_t limit);

}  // namespace rulec
