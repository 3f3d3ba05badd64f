// The writer of the generated table source.
#pragma once

#include <ostream>
#include <string>

#include "build.h"

namespace rulec {

// Writes the C++ source of the tables to `out` under the given symbol name,
// which passes is_symbol_name (names.h); source_name, the rule index, goes
// into a comment. What `out` takes is its to check.
void emit_tables(const BuiltTables& t, const std::string& name, const std::string& source_name, std::ostream& out);

// Bytes the tables take in memory.
size_t table_bytes(const BuiltTables& t);

}  // namespace rulec
