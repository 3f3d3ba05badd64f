// The compiled scanner: every rule's action as steps, and the writer of the
// generated table source.
#pragma once

#include <string>
#include <vector>

#include "dfa.h"
#include "engine/tables.h"
#include "ruledata.h"

namespace rulec {

struct Compiled {
    std::vector<tarsel::Op> ops;
    std::string strings;
    std::vector<tarsel::RuleEntry> rules;  // [num_rules + 1]
    uint32_t max_trail = 0;                // see ScannerTables
};

Compiled compile_actions(const RuleFile& rf);

// The transitions packed into one comb (see ScannerTables).
struct Comb {
    std::vector<uint32_t> base, check, next;
};
Comb pack_comb(const Dfa& dfa);

// Writes the C++ source of the tables under the given symbol name.
std::string emit_tables(const RuleFile& rf, const Dfa& dfa, const Comb& comb, const Compiled& c,
                        const std::string& name,
                        const std::string& source_name);

// Bytes the tables take in memory.
size_t table_bytes(const Dfa& dfa, const Comb& comb, const Compiled& c);

}  // namespace rulec
