// What the records of the rule data hold in memory, in bytes, as the reader
// charges them against the memory that a rule file may take: each record
// its own size, twice over for a record kept in a list that grows (the list
// keeps room for as many more), and each text, list or shared record on the
// heap its capacity and what the allocator adds to each block it gives.
// What several rules share is charged once, by whoever makes it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pattern.h"
#include "ruledata.h"

namespace rulec {

// A block of `bytes` from the allocator: its header and its alignment.
size_t heap_block(size_t bytes);

// The heap that a text holds (none while it fits in the record).
size_t held_text(const std::string& s);
// The heap of an expression's tree.
size_t held_regex(const Regex& re);
// A trailing context as its own shared record.
size_t held_context(const TrailingContext& c);
// A step's texts, on the heap (the steps of a pronoun it reads are the
// pronoun's).
size_t held_step_texts(const Step& s);
// A list of steps made once: its shared array and every step's texts.
size_t held_steps(const std::vector<Step>& steps);
// A step of its own that an entry puts into its family's list.
size_t held_own_step(const Step& s);
// A rule, in the list of the rules: its record, its head and its own
// trailing context, not what it shares with other rules.
size_t held_rule(const Rule& r, bool own_context);
// A block, in the list of the blocks and in the map of their names.
size_t held_block(const Block& b);
// A condition's name, in the list and in the map of the names.
size_t held_condition(const std::string& name);
// A pronoun of a block, in the map of its pronouns, with its steps.
size_t held_pronoun(const std::string& name, const std::vector<Step>& steps);

}  // namespace rulec
