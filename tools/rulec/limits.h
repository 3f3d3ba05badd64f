// What the scanner tables and the runtime can hold, said once: the limits of
// the rule compiler, each tied to the field or the buffer it comes from, and
// the checks of a rule and of a whole rule file against them. The reader
// checks each rule as it reads it, before its pattern becomes a tree;
// build_tables checks the rule file it is given again, however it was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/buffer.h"
#include "engine/tables.h"
#include "ruledata.h"

namespace rulec {

template <typename T>
constexpr long long field_max() {
    return static_cast<long long>(std::numeric_limits<T>::max());
}

// A rule entry numbers its condition in 16 bits.
constexpr size_t kMaxConditions = field_max<decltype(tarsel::RuleEntry::condition)>() + 1;
// A rule entry holds the length of a fixed head...
constexpr int kMaxFixedHead = field_max<decltype(tarsel::RuleEntry::head_len)>();
// ... and the number of steps of its action.
constexpr size_t kMaxSteps = field_max<decltype(tarsel::RuleEntry::op_count)>();
// A trailing context matches tarsel::kMaxTrail bytes at most: the runtime's
// walk looks no further past the longest text of a match (engine/buffer.h).
// Its fixed length fits the rule entry by construction.
static_assert(tarsel::kMaxTrail <= field_max<decltype(tarsel::RuleEntry::trail_len)>(),
              "a rule entry holds the length of the longest trailing context");
// The automaton of all the conditions: its states (the dead state counted)
// and the closure moves of its construction, each a pattern state that a
// closure takes up or an epsilon move it follows. They bound the time of
// the construction, which the memory does not: a closure that makes a state
// made before takes moves and keeps nothing; and the passes over the
// patterns' trees, through the reader's count of the moves (FileTotals),
// whose pattern states are at least half their nodes.
constexpr size_t kMaxStates = 1000000;
constexpr uint64_t kMaxMoves = 8000000;
// The memory that the construction of the automaton holds, charged as it is
// allocated (charge.h): the nondeterministic automaton of every pattern (a
// trailing context that a family's entries share made for each), the sets
// of pattern states of the states made, their transitions and accept lists
// and their part of the tables, the moves of the state being made, and the
// packed transitions.
constexpr uint64_t kMaxAutomatonBytes = 400ull << 20;

// The steps of the actions of all the rules, added up as the rules come:
// the steps the tables would hold if no two rules shared a program. They
// bound the time and the memory of laying the programs out, whatever the
// rules share (a family's 'do' line, a pronoun that many rules read).
constexpr uint64_t kMaxFileSteps = 4000000;
// The bytes of the texts that those steps carry (lemmas, words, put-back
// texts), counted the same way: each text is looked up in the table of
// texts, and listed, once for each rule that lays it out.
constexpr uint64_t kMaxFileTextBytes = 16000000;

// What the reader may take, whatever the shape of the file:
// - the bytes of all the files it reads, the index and the block files
//   together (each is read whole before its rows);
// - the memory that the records it makes hold (held.h): the rules, their
//   patterns and steps, the lists that rules share (charged once), the
//   pronouns, the blocks and the conditions. The construction of the
//   automaton that follows charges its own (kMaxAutomatonBytes);
// - the bytes that `rulec --list` prints of its rules: each rule's line is
//   charged as the rule is read (listing.h), texts that it repeats from what
//   it shares (its condition's name, a family's trailing context and steps)
//   counted for each rule that shows them;
// - the errors it reports: after that many, the next one stops the reading.
struct ReadLimits {
    uint64_t file_bytes = 64ull << 20;
    uint64_t held_bytes = 256ull << 20;
    uint64_t listing_bytes = 256ull << 20;
    int errors = 100;
};

// What the limits above keep, in a release build:
// - kPromisedMemoryMB: the memory, as address space, that any rule file
//   takes at most to compile or refuse, whatever its shape. The rulec
//   program keeps the account of all of its allocations, in every phase
//   (account.h), and refuses the file whose compile would take them past
//   kMaxAllocatedBytes: "rulec: out of memory: the rule file needs more
//   than the 1024 MB that the compiler may take", status 1. Within that,
//   the files read, the reader's records and the construction of the
//   automaton are each charged where they are allocated, against
//   file_bytes, held_bytes and kMaxAutomatonBytes, so that a file past one
//   of those is refused first at the line where it passes; the programs of
//   the actions are bounded through kMaxFileSteps and kMaxFileTextBytes.
// - kPromisedSeconds: the processor time that a rule file at the limits is
//   let take, whatever its shape. The compiler's time grows with what the
//   limits bound (the bytes read, the memory of the records, the steps and
//   texts of the actions, the closure moves and the states); the packing of
//   the transitions reads a bounded number of words of the comb's free
//   slots for each transition, each a closure move, and a tenth of a
//   second's worth at most whatever the file (comb.cpp). So a file that
//   takes a share of the limits is let take that share of it (the rule fuzz
//   target).
// The scripts and the golden cases that cap the compiler's memory, and the
// rule fuzz target (which runs the compiler's code without the account,
// under a limit of its process's memory), read them here.
constexpr int kPromisedMemoryMB = 1024;
constexpr int kPromisedSeconds = 5;
// What the account of the compiler's memory lets its blocks take at once,
// as address space (account.cpp: the heap at its extent, each block of a
// mapping of its own at its size): the promise less 32 MiB for what it does
// not count, the program, its libraries and its stack, and what malloc gave
// before the first block, which take 6 MiB (VmPeak less what the account
// held at its most, the same for every rule file of bench/rulec-files).
constexpr uint64_t kMaxAllocatedBytes = (uint64_t{kPromisedMemoryMB} - 32) << 20;

// The fault of a trailing context that the runtime cannot see all of, or
// empty.
std::string trail_misfit(const Measure& trail);

// The fault of an action of `steps` steps of the tables, or empty.
std::string steps_misfit(size_t steps);

// What the limits read of a rule: the measures of its head and trailing
// context (taken by the reader from the pattern's text, before it becomes a
// tree, and by check_rule_file from the trees), the steps and texts of its
// action, and its condition's name.
struct RuleShape {
    Measure head;
    bool has_trail = false;
    Measure trail;
    size_t steps = 0;       // of its action, the steps its kind adds counted
    size_t text_bytes = 0;  // of the texts that its action's steps carry
    const std::string* condition = nullptr;  // its name

    // The shape of rule r of rf, whose head (and trailing context, when
    // `trail` is given) measure as given.
    static RuleShape of(const Rule& r, const RuleFile& rf, const Measure& head, const Measure* trail);
    // The head followed by the trailing context.
    Measure whole() const { return has_trail ? measure_concat(head, trail) : head; }
};

// Every limit that the rule passes, as its messages (none when it fits).
std::vector<std::string> misfits(const RuleShape& r);

// What the rules of a file add up to, counted from below as they come:
// - the closure moves of the automaton's construction: every state of a
//   rule's part of the nondeterministic automaton that some text reaches is
//   taken up by a closure at least once;
// - the steps of their actions (kMaxFileSteps) and the bytes of the texts
//   that those carry (kMaxFileTextBytes).
class FileTotals {
public:
    explicit FileTotals(size_t conditions) : moves_(conditions) {}
    // Adds a rule; false, with the message, once a total passes its limit.
    bool add(const RuleShape& r, std::string* error);

private:
    uint64_t moves_;  // every condition's start state is taken up too
    uint64_t steps_ = 0;
    uint64_t text_bytes_ = 0;
};

// Checks a rule file, however it was made, against what the tables and the
// runtime can hold: its conditions, the numbering and the parts of every
// rule, and every limit above. Prints "file:line: message" errors to
// standard error; false on any.
bool check_rule_file(const RuleFile& rf);

}  // namespace rulec
