// The writer of the generated table source.
#pragma once

#include <string>

#include "build.h"

namespace rulec {

// The C++ source of the tables under the given symbol name, which passes
// is_symbol_name (names.h); source_name, the rule index, goes into a comment.
std::string emit_tables(const BuiltTables& t, const std::string& name, const std::string& source_name);

// Bytes the tables take in memory.
size_t table_bytes(const BuiltTables& t);

}  // namespace rulec
