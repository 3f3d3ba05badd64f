// The compiler as a library: the scanner tables of a rule file, built in
// memory as the flat arrays that the generated source spells out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comb.h"
#include "dfa.h"
#include "engine/tables.h"
#include "ruledata.h"

namespace rulec {

// The scanner tables of a rule file in memory: the arrays, and `tables`
// pointing into them.
struct BuiltTables {
    std::vector<uint16_t> byte_class;              // [256]
    std::vector<uint32_t> condition_start;         // [conditions]
    std::vector<std::string> condition_texts;      // the names
    std::vector<const char*> condition_names;      // into condition_texts
    std::vector<uint8_t> leads_on;                 // [(states + 7) / 8]
    std::vector<uint32_t> comb_base;               // [states]
    std::vector<uint32_t> comb_check, comb_next;   // [comb size]
    std::vector<uint32_t> accept_begin;            // [states + 1]
    std::vector<uint32_t> accept_rule;
    std::vector<tarsel::RuleEntry> rules;          // [rules + 1]
    std::vector<tarsel::Op> ops;
    std::string strings;
    uint64_t closure_moves = 0;  // that the automaton took to build
    uint64_t automaton_bytes = 0;  // the most that the automaton's construction held (charge.h)
    tarsel::ScannerTables tables{};  // valid while this object lives and is not moved or copied

    BuiltTables() = default;
    BuiltTables(const BuiltTables&) = delete;
    BuiltTables& operator=(const BuiltTables&) = delete;
};

// Checks the rule file against what the tables can hold (limits.h), then
// builds the automaton (within `limits`, by default those of the tables),
// the action programs and the packed transitions; prints "file:line:
// message" errors to stderr and returns false on any, leaving out->tables
// all zero.
bool build_tables(const RuleFile& rf, BuiltTables* out, const DfaLimits& limits = DfaLimits());

// The tables' lists of the automaton's states: the bits of leads_on, and
// the accept lists one after the other with the place of each, in lists of
// their own size (what build_dfa charges with each state).
void lay_out_states(const Dfa& dfa, BuiltTables* out);

// The steps of a rule's action in the tables, its kind's own counted.
size_t action_steps(const Rule& r);

}  // namespace rulec
