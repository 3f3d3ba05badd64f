// The automaton's transitions packed into one comb (see ScannerTables):
// each state's row of transitions at an offset, its classes in slots that
// no other row takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "charge.h"
#include "dfa.h"

namespace rulec {

// The check entry of a slot of the comb that holds no transition.
constexpr uint32_t kFreeSlot = 0xFFFFFFFFu;

struct Comb {
    std::vector<uint32_t> base;         // [states]
    std::vector<uint32_t> check, next;  // [comb size]
    // The words of the free slots that the searches read, each a try of a
    // class of a row at 64 offsets: a bounded number for each transition.
    uint64_t words_read = 0;
};

// The bound of the searches of the packing: the words of the free slots
// that the searches from the front of the comb read, front_words in all
// and words_per_transition more for each transition of the rows searched
// for. A row's search past it goes on from the first free slot of the
// comb's last tail_slots slots. The rule data reads 862,460 words for its
// 116,601 transitions, at every row at most a twenty-first of what it may
// by then, and each test rule set fewer than 20,000: their rows go where
// the first fit puts them.
struct PackBound {
    uint64_t front_words = uint64_t{1} << 24;
    uint64_t words_per_transition = 16;
    size_t tail_slots = 4096;
};

// Packs the rows of the automaton in the order of their states, each at the
// first offset where every class of it finds a free slot, in time linear in
// the transitions: a row that the search from the front of the comb does
// not place within the bound goes to the first fit in the comb's tail. The
// slots are charged on `charge` as the comb grows, and so is what the
// packing holds until it returns; false past its limit, with *state the
// state whose row would pass it (the last state when their bases would).
bool pack_comb(const Dfa& dfa, MemoryCharge* charge, Comb* out, size_t* state,
               const PackBound& bound = PackBound());

}  // namespace rulec
