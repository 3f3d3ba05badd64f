// `rulec --list`: every rule as one line of eight tab-separated columns
// (rules/README.md, The listing).
#pragma once

#include <cstddef>
#include <string>

#include "ruledata.h"

namespace rulec {

// The listing line of a rule, without its line feed: number, condition,
// kind, head, trailing context, lemma, the other steps, end. No byte of it
// is a tab or a line feed but those between its columns.
std::string listing_line(const Rule& r, const RuleFile& rf);
// The bytes of that line with its line feed: what --list prints of the
// rule, as the reader charges it (ReadLimits::listing_bytes).
size_t listing_bytes(const Rule& r, const RuleFile& rf);

}  // namespace rulec
