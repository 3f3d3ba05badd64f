// The first-fit packing of the rows of the automaton into one comb, in time
// linear in the transitions: 64 offsets are tried at once, no offset is
// tried twice for rows of the same classes, and the searches from the front
// of the comb read a bounded number of words of its free slots, past which
// a row is put at the first fit in the comb's tail.
#include "comb.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace rulec {

namespace {

// The free slots of the comb, a bit each; every slot past the comb is free.
class FreeSlots {
public:
    // The slots from `first` on, a bit each from the lowest: set where the
    // slot is free.
    uint64_t from(size_t first) const {
        const size_t w = first / 64, shift = first % 64;
        const uint64_t low = word(w) >> shift;
        return shift == 0 ? low : low | word(w + 1) << (64 - shift);
    }
    void take(size_t slot) { words_[slot / 64] &= ~(uint64_t{1} << (slot % 64)); }
    // Makes room for the slots up to `end`, charged on `account`; false past
    // its limit.
    bool cover(size_t end, ChargeAccount* account) {
        const size_t words = (end + 63) / 64;
        if (words <= words_.size()) return true;
        if (!room(account, &words_, words - words_.size())) return false;
        words_.resize(words, ~uint64_t{0});
        return true;
    }

private:
    uint64_t word(size_t w) const { return w < words_.size() ? words_[w] : ~uint64_t{0}; }
    std::vector<uint64_t> words_;
};

}  // namespace

bool pack_comb(const Dfa& dfa, MemoryCharge* charge, Comb* out, size_t* state, const PackBound& bound) {
    // Each state's row goes to the first offset where all its classes find
    // free slots. The slots taken are never freed, so an offset where a row
    // does not fit never takes a row of the same classes later: a row's
    // search starts past the offset of the last row of the same classes
    // (after_last), since every offset before that failed for that row and
    // the offset itself is taken now, and past the first free slot less
    // the row's first class. It tries 64 offsets at a time, a bit each of
    // the free slots from each class's slot on. So each row goes where a
    // search from offset 0 would put it, and the rows of one set of classes
    // try each offset once at most, in all.
    //
    // But rows of ever new classes may each search most of the comb, from a
    // free slot near its front to a fit near its end: the searches from the
    // front stop at their bound (budget). A row whose search stops goes on
    // from the first free slot of the comb's tail, where the rows put there
    // leave room between their classes, and finds a fit there or at the
    // comb's end, past which every slot is free: at most tail_slots / 64 + 1
    // tries. So the comb still grows by a row's span at most for each row,
    // as the first fit does.
    Comb& c = *out;
    c = Comb();
    *state = dfa.trans.size() - 1;
    if (!room(charge, &c.base, dfa.trans.size())) return false;
    c.base.assign(dfa.trans.size(), 0);
    ChargeAccount work(charge);  // what the packing frees on return
    FreeSlots free;
    std::unordered_map<std::u16string, size_t> after_last;  // by the row's classes
    std::u16string classes;
    // The first free slot of the comb, and of its tail.
    size_t first_free = 0, tail_free = 0;
    auto past_taken = [&](size_t* slot) {
        while (*slot < c.check.size() && c.check[*slot] != kFreeSlot) ++*slot;
    };
    uint64_t budget = bound.front_words;  // what the searches from the front may still read
    for (size_t st = 0; st < dfa.trans.size(); ++st) {
        const auto& row = dfa.trans[st];
        if (row.empty()) continue;
        *state = st;
        classes.clear();
        for (const auto& tr : row) classes += static_cast<char16_t>(tr.first);
        auto last = after_last.find(classes);
        if (last == after_last.end()) {
            // The key's text is on the heap past the room of an empty one.
            const size_t key =
                classes.size() > std::u16string().capacity() ? (classes.size() + 1) * sizeof(char16_t) : 0;
            if (!work.take(hash_element<std::pair<const std::u16string, size_t>>() + heap_block(key))) return false;
            last = after_last.emplace(classes, 0).first;
        }
        // The offset that puts the row's first class at a slot, 0 before it.
        auto under = [&](size_t slot) { return slot >= row.front().first ? slot - row.front().first : 0; };
        // The offsets of the 64 from `at` where the row fits, a bit each.
        auto fits_at = [&](size_t at) {
            uint64_t fits = ~uint64_t{0};
            size_t read = 0;
            while (read < row.size() && fits != 0) fits &= free.from(at + row[read++].first);
            c.words_read += read;
            return fits;
        };
        past_taken(&first_free);
        size_t b = std::max(last->second, under(first_free));
        uint64_t fits = 0;
        budget += bound.words_per_transition * row.size();
        while (budget >= row.size()) {
            const uint64_t read = c.words_read;
            fits = fits_at(b);
            budget -= c.words_read - read;
            if (fits != 0) break;
            b += 64;
        }
        const bool from_front = fits != 0;
        if (!from_front) {
            last->second = b;  // every offset before b failed
            const size_t tail = c.check.size() > bound.tail_slots ? c.check.size() - bound.tail_slots : 0;
            tail_free = std::max(tail_free, tail);
            past_taken(&tail_free);
            for (b = std::max(b, under(tail_free)); (fits = fits_at(b)) == 0;) b += 64;
        }
        b += static_cast<size_t>(__builtin_ctzll(fits));
        if (from_front) last->second = b + 1;
        c.base[st] = static_cast<uint32_t>(b);
        const size_t end = b + row.back().first + 1;
        if (end > c.check.size()) {
            const size_t more = end - c.check.size();
            if (!room(charge, &c.check, more) || !room(charge, &c.next, more) || !free.cover(end, &work))
                return false;
            c.check.resize(end, kFreeSlot);
            c.next.resize(end, 0);
        }
        for (const auto& tr : row) {
            const size_t i = b + tr.first;
            c.check[i] = static_cast<uint32_t>(st);
            c.next[i] = tr.second;
            free.take(i);
        }
    }
    return true;
}

}  // namespace rulec
