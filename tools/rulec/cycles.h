// The check that a rule file's scanner ends: a rule set whose scanner could
// go round its conditions for ever without taking any input is refused at a
// rule of the round (rules/README.md, "A scanner that ends").
#pragma once

#include "dfa.h"
#include "ruledata.h"

namespace rulec {

// Looks for a round of the conditions that the scanner of `rf` could go for
// ever, on the automaton built for it (whose accept lists tell which rules a
// text of one byte or more can give the match to). Prints "FILE:LINE:
// message" to standard error at a rule of the first round found, naming its
// conditions, and returns false; true when there is none. Linear in the
// rules, the conditions, the transitions and the accept lists.
bool check_scanner_ends(const RuleFile& rf, const Dfa& dfa);

}  // namespace rulec
