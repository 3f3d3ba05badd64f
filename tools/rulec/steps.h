// The step grammar: the steps and the end of a rule as a row, a family's
// 'do' line or a pronoun's definition writes them (rules/README.md, Steps
// and Ends), read into Step records.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ruledata.h"

namespace rulec {

// A pronoun of the block being read, held once for every rule that reads it.
struct Pronoun {
    StepList steps;  // sets on the pronoun's record, lemma, word
    int line = 0;    // of its definition
};
using Pronouns = std::map<std::string, Pronoun>;

// What the steps of a row may name: the declared conditions (of `-> COND`)
// and the pronouns defined so far in the block.
struct StepNames {
    const std::map<std::string, int>& conditions;
    const Pronouns& pronouns;
};

// The fields f[from...] as steps in call order and at most one end; false
// with the message of the first fault.
bool parse_steps(const std::vector<std::string>& f, size_t from, const StepNames& names, std::vector<Step>* steps,
                 End* end, std::string* err);

// A "quoted" text: the bytes between the quotes, where \" and \\ stand for
// a quote and a backslash; false with a message.
bool parse_literal(const std::string& s, std::string* out, std::string* err);

// Why a step cannot stand in a pronoun's definition, empty when it can:
// the definition holds steps on the pronoun's own record, the one that its
// use (pronoun=P@N) names, and reads no pronoun (each would hold a copy of
// the one it reads).
std::string pronoun_misfit(const Step& st);

}  // namespace rulec
