// The first-fit packing of the rows of the automaton into one comb.
#include "comb.h"

namespace rulec {

bool pack_comb(const Dfa& dfa, MemoryCharge* charge, Comb* out, size_t* state) {
    // Each state's row goes to the first offset where all its classes find
    // free slots. The slots taken are never freed, so the search for the
    // row's first class skips over runs of them: skip[i] of a taken slot i
    // is a later slot with every slot between taken.
    Comb& c = *out;
    c = Comb();
    std::vector<uint32_t>& base = c.base;
    std::vector<uint32_t>& check = c.check;
    std::vector<uint32_t>& next = c.next;
    // The base of each state is charged with the state (see dfa.cpp).
    base.assign(dfa.trans.size(), 0);
    ChargeAccount work(charge);  // what the packing frees on return
    std::vector<size_t> skip;
    auto free_from = [&](size_t i) {
        while (i < check.size() && check[i] != kFreeSlot) {
            size_t j = skip[i];
            if (j < check.size() && check[j] != kFreeSlot) skip[i] = skip[j];
            i = skip[i];
        }
        return i;
    };
    for (size_t st = 0; st < dfa.trans.size(); ++st) {
        const auto& row = dfa.trans[st];
        if (row.empty()) continue;
        *state = st;
        const size_t first_free = free_from(0);
        size_t b = first_free >= row.front().first ? first_free - row.front().first : 0;
        for (;; ++b) {
            b = free_from(b + row.front().first) - row.front().first;
            bool fits = true;
            for (const auto& tr : row) {
                size_t i = b + tr.first;
                if (i < check.size() && check[i] != kFreeSlot) {
                    fits = false;
                    break;
                }
            }
            if (fits) break;
        }
        base[st] = static_cast<uint32_t>(b);
        const size_t end = b + row.back().first + 1;
        if (end > check.size()) {
            const size_t more = end - check.size();
            if (!room(charge, &check, more) || !room(charge, &next, more) || !room(&work, &skip, more)) return false;
            check.resize(end, kFreeSlot);
            next.resize(end, 0);
            skip.resize(end);
        }
        for (const auto& tr : row) {
            const size_t i = b + tr.first;
            check[i] = static_cast<uint32_t>(st);
            next[i] = tr.second;
            skip[i] = i + 1;
        }
    }
    return true;
}

}  // namespace rulec
