// The packing of the transitions: each row where the first fit from offset
// 0 puts it, against a plain search of every offset in turn, on rows of
// random classes, on rows of a few sets of classes over and over, and on
// the chain whose every row leaves a slot that no later row can take; the
// bound of its searches against the packing that it defines, slot by slot;
// the rule data and the test rule sets as the first fit packs them; and on
// rows whose classes are all distinct, whose first fit searches most of the
// comb for each row, searches that grow with the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rulec/comb.h"
#include "rulec/dfa.h"
#include "rulec/ruledata.h"

namespace {

// Puts the row of state st at offset b of the comb.
void place(rulec::Comb* c, const rulec::Dfa& dfa, size_t st, size_t b) {
    c->base[st] = static_cast<uint32_t>(b);
    for (const auto& tr : dfa.trans[st]) {
        if (b + tr.first >= c->check.size()) {
            c->check.resize(b + tr.first + 1, rulec::kFreeSlot);
            c->next.resize(b + tr.first + 1, 0);
        }
        c->check[b + tr.first] = static_cast<uint32_t>(st);
        c->next[b + tr.first] = tr.second;
    }
}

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
        place(&c, dfa, st, b);
    }
    return c;
}

// The comb of the packing within `bound`, slot by slot: a row's search from
// the front starts past where the last one of the same classes stopped or
// put its row, and past the first free slot less the row's first class; it
// tries 64 offsets at a time, reading the 64 slots from the slot of each
// class in turn (a word) until none of the offsets is left, as long as
// what it may read holds the row's classes. A row that it does not place
// goes to the first fit from the first free slot of the comb's last
// tail_slots slots. *words: the words read.
rulec::Comb bounded_fit(const rulec::Dfa& dfa, const rulec::PackBound& bound, uint64_t* words) {
    rulec::Comb c;
    c.base.assign(dfa.trans.size(), 0);
    *words = 0;
    auto free = [&](size_t slot) { return slot >= c.check.size() || c.check[slot] == rulec::kFreeSlot; };
    std::map<std::vector<uint16_t>, size_t> after;
    size_t first_free = 0, tail_free = 0;
    uint64_t may_read = bound.front_words;
    for (size_t st = 0; st < dfa.trans.size(); ++st) {
        const auto& row = dfa.trans[st];
        if (row.empty()) continue;
        std::vector<uint16_t> classes;
        for (const auto& tr : row) classes.push_back(tr.first);
        size_t& last = after[classes];
        const size_t front = row.front().first;
        // The first offset of the 64 from b where the row fits, or 64.
        auto fit_of_64 = [&](size_t b) {
            uint64_t fits = ~uint64_t{0};  // a bit for each offset
            for (size_t i = 0; i < row.size() && fits != 0; ++i, ++*words)
                for (size_t k = 0; k < 64; ++k)
                    if (!free(b + k + row[i].first)) fits &= ~(uint64_t{1} << k);
            return fits == 0 ? size_t{64} : static_cast<size_t>(__builtin_ctzll(fits));
        };
        while (!free(first_free)) ++first_free;
        size_t b = std::max(last, first_free >= front ? first_free - front : 0), k = 64;
        may_read += bound.words_per_transition * row.size();
        while (k == 64 && may_read >= row.size()) {
            const uint64_t before = *words;
            k = fit_of_64(b);
            may_read -= *words - before;
            if (k == 64) b += 64;
        }
        if (k < 64) {
            last = b + k + 1;
        } else {
            last = b;
            tail_free = std::max(tail_free, c.check.size() > bound.tail_slots ? c.check.size() - bound.tail_slots : 0);
            while (!free(tail_free)) ++tail_free;
            b = std::max(b, tail_free >= front ? tail_free - front : 0);
            while ((k = fit_of_64(b)) == 64) b += 64;
        }
        b += k;
        place(&c, dfa, st, b);
    }
    return c;
}

rulec::Comb packed(const rulec::Dfa& dfa, const rulec::PackBound& bound = rulec::PackBound()) {
    rulec::MemoryCharge charge(~uint64_t{0});
    rulec::Comb got;
    size_t state = 0;
    EXPECT_TRUE(rulec::pack_comb(dfa, &charge, &got, &state, bound));
    return got;
}

void expect_same(const rulec::Comb& got, const rulec::Comb& want) {
    EXPECT_EQ(got.base, want.base);
    EXPECT_EQ(got.check, want.check);
    EXPECT_EQ(got.next, want.next);
}

void expect_first_fit(const rulec::Dfa& dfa) { expect_same(packed(dfa), first_fit(dfa)); }

// A row of the classes whose bits `pick` gives, of 1 to `classes`.
template <typename Pick>
std::vector<std::pair<uint16_t, uint32_t>> row_of(int classes, uint32_t target, Pick pick) {
    std::vector<std::pair<uint16_t, uint32_t>> row;
    for (int cl = 1; cl <= classes; ++cl)
        if (pick(cl)) row.push_back({static_cast<uint16_t>(cl), target});
    return row;
}

// An automaton of up to `most` states of up to 256 classes, so that a row's
// slots span words of the free slots; rows sparse or dense, empty ones
// among them; some sets of classes again and again.
rulec::Dfa random_dfa(std::mt19937& random, int round, int most) {
    const int classes = 2 + static_cast<int>(random() % (round % 3 == 0 ? 255 : 40));
    const unsigned density = 1 + random() % 8;
    rulec::Dfa dfa;
    std::vector<std::vector<std::pair<uint16_t, uint32_t>>> seen;
    const int states = 1 + static_cast<int>(random() % most);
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
    return dfa;
}

TEST(Comb, EachRowAtTheFirstFit) {
    std::mt19937 random(33);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        expect_first_fit(random_dfa(random, round, 600));
    }
}

TEST(Comb, BoundedSearchesAsTheyAreDefined) {
    // No search from the front, each row at the comb's end, or at the first
    // fit in its last slots; a row's words only, or few besides.
    const rulec::PackBound bounds[] = {{0, 0, 0}, {0, 0, 70}, {0, 1, 64}, {0, 2, 300}, {100, 1, 0}, {3000, 3, 130}};
    std::mt19937 random(37);
    for (int round = 0; round < 24; ++round) {
        const rulec::Dfa dfa = random_dfa(random, round, 300);
        for (const rulec::PackBound& bound : bounds) {
            SCOPED_TRACE("round " + std::to_string(round) + ", bound " + std::to_string(bound.front_words) + " " +
                         std::to_string(bound.words_per_transition) + " " + std::to_string(bound.tail_slots));
            uint64_t words = 0;
            const rulec::Comb want = bounded_fit(dfa, bound, &words);
            const rulec::Comb got = packed(dfa, bound);
            expect_same(got, want);
            EXPECT_EQ(got.words_read, words);
        }
    }
}

TEST(Comb, RuleSetsAtTheFirstFit) {
    // The rule data and each test rule set as the first fit packs them, and
    // so within a sixteenth of the words that the searches may read at the
    // start, with none for their transitions.
    std::vector<std::string> indexes = {std::string(TARSEL_RULE_SETS) + "/../../../rules/index"};
    for (const auto& set : std::filesystem::directory_iterator(TARSEL_RULE_SETS))
        indexes.push_back(set.path().string() + "/index");
    const rulec::PackBound unbounded{~uint64_t{0}, 0, 0}, less{rulec::PackBound().front_words / 16, 0, 0};
    for (const std::string& index : indexes) {
        SCOPED_TRACE(index);
        rulec::RuleFile rf;
        ASSERT_TRUE(rulec::read_rule_file(index, &rf));
        rulec::Dfa dfa;
        ASSERT_TRUE(rulec::build_dfa(rf, &dfa));
        const rulec::Comb first = packed(dfa, unbounded);
        expect_same(packed(dfa), first);
        expect_same(packed(dfa, less), first);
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

// The automaton of a rule of `rows` classes then q*, each class of 'a', 'b'
// and 3 to 10 more of 34 letters, no two alike: state s moves on the
// classes of position s, classes 1 and 2 among them, to state s + 1.
rulec::Dfa distinct_rows(size_t rows) {
    std::mt19937 random(37);
    rulec::Dfa dfa;
    dfa.trans.emplace_back();  // the dead state
    std::set<std::vector<uint16_t>> seen;
    std::vector<uint16_t> others(34);
    for (uint16_t i = 0; i < others.size(); ++i) others[i] = static_cast<uint16_t>(3 + i);
    while (dfa.trans.size() <= rows) {
        std::shuffle(others.begin(), others.end(), random);
        std::vector<uint16_t> classes(others.begin(), others.begin() + 3 + random() % 8);
        classes.insert(classes.end(), {1, 2});
        std::sort(classes.begin(), classes.end());
        if (!seen.insert(classes).second) continue;
        const uint32_t next = static_cast<uint32_t>(dfa.trans.size() + 1);
        dfa.trans.push_back(row_of(36, next, [&](int cl) { return std::binary_search(classes.begin(), classes.end(), cl); }));
    }
    return dfa;
}

TEST(Comb, DistinctRowsSearchedInLinearTime) {
    // The first fit reads 81 million words of the free slots for the 20,000
    // rows, 1,228 million for the 80,000 (1,742 for each transition): 15
    // times as many for 4 times the rows.
    uint64_t words[2] = {};
    for (int i = 0; i < 2; ++i) {
        const size_t rows = i == 0 ? 20000 : 80000;
        SCOPED_TRACE(rows);
        const rulec::Dfa dfa = distinct_rows(rows);
        rulec::MemoryCharge charge(~uint64_t{0});
        rulec::Comb comb;
        size_t state = 0;
        ASSERT_TRUE(rulec::pack_comb(dfa, &charge, &comb, &state));
        // Every transition where the runtime looks for it; no slot that a
        // row lacks a class of is the row's.
        size_t transitions = 0;
        for (uint32_t st = 0; st < dfa.trans.size(); ++st) {
            const auto& row = dfa.trans[st];
            transitions += row.size();
            auto tr = row.begin();
            for (uint16_t cl = 1; cl <= 36; ++cl) {
                const size_t slot = comb.base[st] + size_t{cl};
                const bool owned = slot < comb.check.size() && comb.check[slot] == st;
                if (tr == row.end() || tr->first != cl) {
                    ASSERT_FALSE(owned) << "state " << st << " class " << cl;
                    continue;
                }
                ASSERT_TRUE(owned) << "state " << st << " class " << cl;
                ASSERT_EQ(comb.next[slot], tr->second);
                ++tr;
            }
        }
        // The comb no larger than half as much again as its transitions:
        // the first fit's is 1.15 times as large, and rows put at the
        // comb's end would make it 3 times.
        EXPECT_LE(comb.check.size(), transitions * 3 / 2);
        words[i] = comb.words_read;
        if (i == 1) {
            EXPECT_LE(words[i], 100 * transitions);
        }
    }
    EXPECT_LE(words[1], 5 * words[0]);
}

}  // namespace

