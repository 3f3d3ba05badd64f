// The first-fit packing of the rows of the automaton into one comb, in time
// near the slots it fills: 64 offsets are tried at once, and no offset is
// tried twice for rows of the same classes.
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

bool pack_comb(const Dfa& dfa, MemoryCharge* charge, Comb* out, size_t* state) {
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
    Comb& c = *out;
    c = Comb();
    *state = dfa.trans.size() - 1;
    if (!room(charge, &c.base, dfa.trans.size())) return false;
    c.base.assign(dfa.trans.size(), 0);
    ChargeAccount work(charge);  // what the packing frees on return
    FreeSlots free;
    std::unordered_map<std::u16string, size_t> after_last;  // by the row's classes
    std::u16string classes;
    size_t first_free = 0;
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
        while (first_free < c.check.size() && c.check[first_free] != kFreeSlot) ++first_free;
        size_t b = std::max(last->second, first_free >= row.front().first ? first_free - row.front().first : 0);
        for (;; b += 64) {
            uint64_t fits = ~uint64_t{0};
            for (size_t i = 0; i < row.size() && fits != 0; ++i) fits &= free.from(b + row[i].first);
            if (fits != 0) {
                b += static_cast<size_t>(__builtin_ctzll(fits));
                break;
            }
        }
        c.base[st] = static_cast<uint32_t>(b);
        last->second = b + 1;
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
