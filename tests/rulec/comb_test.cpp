// The packing of the transitions: each row where the first fit from offset
// 0 puts it, against a plain search of every offset in turn, on rows of
// random classes, on rows of a few sets of classes over and over, and on
// the chain whose every row leaves a slot that no later row can take.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "rulec/comb.h"

namespace {

// The comb of the plain first fit: each row at the least offset where every
// class finds a free slot.
rulec::Comb first_fit(const rulec::Dfa& dfa) {
    rulec::Comb c;
    c.base.assign(dfa.trans.size(), 0);
    for (size_t st = 0; st < dfa.trans.size(); ++st) {
        const auto& row = dfa.trans[st];
        if (row.empty()) continue;
        size_t b = 0;
        auto fits = [&] {
            for (const auto& tr : row)
                if (b + tr.first < c.check.size() && c.check[b + tr.first] != rulec::kFreeSlot) return false;
            return true;
        };
        while (!fits()) ++b;
        c.base[st] = static_cast<uint32_t>(b);
        for (const auto& tr : row) {
            if (b + tr.first >= c.check.size()) {
                c.check.resize(b + tr.first + 1, rulec::kFreeSlot);
                c.next.resize(b + tr.first + 1, 0);
            }
            c.check[b + tr.first] = static_cast<uint32_t>(st);
            c.next[b + tr.first] = tr.second;
        }
    }
    return c;
}

void expect_first_fit(const rulec::Dfa& dfa) {
    rulec::MemoryCharge charge(~uint64_t{0});
    rulec::Comb got;
    size_t state = 0;
    ASSERT_TRUE(rulec::pack_comb(dfa, &charge, &got, &state));
    const rulec::Comb want = first_fit(dfa);
    EXPECT_EQ(got.base, want.base);
    EXPECT_EQ(got.check, want.check);
    EXPECT_EQ(got.next, want.next);
}

// A row of the classes whose bits `pick` gives, of 1 to `classes`.
template <typename Pick>
std::vector<std::pair<uint16_t, uint32_t>> row_of(int classes, uint32_t target, Pick pick) {
    std::vector<std::pair<uint16_t, uint32_t>> row;
    for (int cl = 1; cl <= classes; ++cl)
        if (pick(cl)) row.push_back({static_cast<uint16_t>(cl), target});
    return row;
}

TEST(Comb, EachRowAtTheFirstFit) {
    std::mt19937 random(33);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Up to 256 classes, so that a row's slots span words of the free
        // slots; rows sparse or dense, empty ones among them; some sets of
        // classes again and again.
        const int classes = 2 + static_cast<int>(random() % (round % 3 == 0 ? 255 : 40));
        const unsigned density = 1 + random() % 8;
        rulec::Dfa dfa;
        std::vector<std::vector<std::pair<uint16_t, uint32_t>>> seen;
        const int states = 1 + static_cast<int>(random() % 600);
        dfa.trans.emplace_back();  // the dead state
        for (int st = 1; st < states; ++st) {
            const uint32_t target = static_cast<uint32_t>(random() % states);
            if (!seen.empty() && random() % 3 == 0) {
                auto row = seen[random() % seen.size()];
                for (auto& tr : row) tr.second = target;
                dfa.trans.push_back(row);
                continue;
            }
            dfa.trans.push_back(row_of(classes, target, [&](int) { return random() % 8 < density; }));
            if (random() % 2) seen.push_back(dfa.trans.back());
        }
        expect_first_fit(dfa);
    }
}

TEST(Comb, ChainOfRowsThatLeaveASlot) {
    // Rows a, b, d of classes a to d: the slot of c stays free in each; now
    // and then a row of c alone takes one, or a row of a wider set comes.
    rulec::Dfa dfa;
    dfa.trans.emplace_back();
    for (uint32_t st = 1; st < 3000; ++st) {
        if (st % 97 == 0) dfa.trans.push_back(row_of(4, st, [](int cl) { return cl == 3; }));
        else if (st % 31 == 0) dfa.trans.push_back(row_of(70, st, [](int cl) { return cl != 3 && cl % 3 != 0; }));
        else dfa.trans.push_back(row_of(4, st + 1, [](int cl) { return cl != 3; }));
    }
    expect_first_fit(dfa);
}

}  // namespace
