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

// Packs the rows of the automaton in the order of their states, each at the
// first offset where every class of it finds a free slot, in time linear in
// the transitions: a row that the search from the front of the comb does
// not place within its bound (comb.cpp) goes to the first fit in the comb's
// tail. The slots are charged on `charge` as the comb grows, and so is what
// the packing holds until it returns; false past its limit, with *state the
// state whose row would pass it (the last state when their bases would).
bool pack_comb(const Dfa& dfa, MemoryCharge* charge, Comb* out, size_t* state);

}  // namespace rulec
