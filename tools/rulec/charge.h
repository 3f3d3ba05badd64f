// The memory that the construction of the automaton holds, charged as it is
// allocated, against the limit of that memory (DfaLimits::bytes): each
// block that grows with the rule file at what it takes of the allocator
// (heap_block, held.h), charged before it is allocated and given back once
// it is freed. So the charge is what the construction holds at every
// moment, and an allocation that would pass the limit is never made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "held.h"

namespace rulec {

class MemoryCharge {
public:
    explicit MemoryCharge(uint64_t limit) : limit_(limit) {}
    MemoryCharge(const MemoryCharge&) = delete;
    MemoryCharge& operator=(const MemoryCharge&) = delete;

    uint64_t limit() const { return limit_; }
    uint64_t held() const { return held_; }
    // The most it has held.
    uint64_t peak() const { return peak_; }

    // Charges `bytes` about to be allocated; false, charging nothing, when
    // they would pass the limit.
    bool take(uint64_t bytes) {
        if (bytes > limit_ - held_) return false;
        held_ += bytes;
        peak_ = std::max(peak_, held_);
        return true;
    }
    // Gives back bytes charged before, once they are freed.
    void give_back(uint64_t bytes) { held_ -= bytes; }

private:
    uint64_t limit_;
    uint64_t held_ = 0;
    uint64_t peak_ = 0;
};

// The part of a charge that structures freed together hold (the
// nondeterministic automaton, the sets of the states being made), given back
// when the account goes, with them.
class ChargeAccount {
public:
    explicit ChargeAccount(MemoryCharge* charge) : charge_(charge) {}
    ~ChargeAccount() { charge_->give_back(held_); }
    ChargeAccount(const ChargeAccount&) = delete;
    ChargeAccount& operator=(const ChargeAccount&) = delete;

    uint64_t limit() const { return charge_->limit(); }

    bool take(uint64_t bytes) {
        if (!charge_->take(bytes)) return false;
        held_ += bytes;
        return true;
    }
    void give_back(uint64_t bytes) {
        charge_->give_back(bytes);
        held_ -= bytes;
    }

private:
    MemoryCharge* charge_;
    uint64_t held_ = 0;
};

// The block of a list, as the allocator gives it.
template <typename T>
uint64_t list_block(const std::vector<T>& v) {
    return heap_block(v.capacity() * sizeof(T));
}

// An element of a hash table of values V: its node (a link, the value and
// its hash) and its share of the array of buckets, which a rehash makes
// anew beside the old one (about one bucket an element in each).
template <typename V>
uint64_t hash_element() {
    return heap_block(sizeof(void*) + sizeof(V) + sizeof(size_t)) + 3 * sizeof(void*);
}

// Room in *v for `more` elements past its size, on `charge` (a MemoryCharge
// or a ChargeAccount): the list grows as a vector grows, to twice its
// capacity at least; its new block is charged before it is allocated, and
// its old one given back once it is freed (both are held while the
// elements move). False, *v as it was, when the new block would pass the
// limit.
template <typename Charge, typename T>
bool room(Charge* charge, std::vector<T>* v, size_t more = 1) {
    if (v->capacity() - v->size() >= more) return true;
    const size_t capacity = std::max(v->size() + more, 2 * v->capacity());
    const uint64_t old_block = list_block(*v);
    if (!charge->take(heap_block(capacity * sizeof(T)))) return false;
    v->reserve(capacity);
    charge->give_back(old_block);
    return true;
}

// Frees *v, giving its block back to `charge`.
template <typename Charge, typename T>
void release(Charge* charge, std::vector<T>* v) {
    const uint64_t block = list_block(*v);
    std::vector<T>().swap(*v);
    charge->give_back(block);
}

}  // namespace rulec
