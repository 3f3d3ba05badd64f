// The scanner tables linked into the test programs, by rule set name.
#pragma once

#include "engine/tables.h"

// "full" is the real rule file; other names are the sets of tests/engine/rules.
const tarsel::ScannerTables* find_rule_tables(const char* name);
