// Subset construction over byte classes. Each rule's pattern is its head
// followed by its trailing context, so a state accepts a rule when the rule
// matches with exactly the length walked so far, trailing context counted.
#include "dfa.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "charge.h"

namespace rulec {

bool automaton_too_large(const std::string& where, const std::string& condition, const std::string& what) {
    std::fprintf(stderr, "%s: pattern too large: the automaton of condition %s needs more than %s\n", where.c_str(),
                 condition.c_str(), what.c_str());
    return false;
}

std::string bytes_to_build(uint64_t limit) { return std::to_string(limit) + " bytes to build"; }

int condition_of(const Dfa& dfa, size_t s) {
    const auto& first = dfa.condition_states;
    return static_cast<int>(std::upper_bound(first.begin(), first.end(), s) - first.begin()) - 1;
}

namespace {

// The classes of a byte set of the automaton, a bit each (classes are
// numbered from 1 to 256 at most), and how many.
struct ClassSet {
    uint64_t words[5] = {};
    uint32_t count = 0;

    void add(unsigned c) {
        words[c / 64] |= uint64_t{1} << (c % 64);
        ++count;
    }
    // Calls f with each class, ascending.
    template <typename F>
    void each(F f) const {
        for (unsigned w = 0; w < 5; ++w)
            for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
                f(static_cast<uint16_t>(w * 64 + static_cast<unsigned>(__builtin_ctzll(bits))));
    }
};

// What the construction holds for each pattern state and each epsilon move
// beyond the automaton's own lists: the closure's visit stamp and its stack,
// which holds at most every state and every move.
constexpr uint64_t kClosureBytesPerState = 2 * sizeof(uint32_t);
constexpr uint64_t kClosureBytesPerMove = sizeof(uint32_t);
// For each byte set, its bit in each of the signatures of the 256 bytes
// that byte_classes makes, and a byte to spare for their rounding to whole
// words.
constexpr uint64_t kSignatureBytesPerSet = 257 / 8 + 1;

struct Nfa {
    struct State {
        int set = -1;          // index into sets, or -1
        uint32_t target = 0;
        uint32_t accept = 0;   // rule number, or 0
    };
    // What the automaton holds, charged as its states, moves and byte sets
    // are made in the first pass (the second makes nothing new), with the
    // classes of each byte set; and the signatures of its byte sets, which
    // byte_classes holds while it runs. Past the limit, `over` is set and no
    // more is made: each state made after is state 0, which no rule uses.
    ChargeAccount* account = nullptr;
    ChargeAccount* signatures = nullptr;
    bool over = false;
    std::vector<State> states;
    // The epsilon moves of state s, in the order they are made:
    // eps_to[eps_begin[s]] up to eps_to[eps_begin[s + 1]]. The automaton is
    // made in two passes over the same rules, so that no list of the moves
    // is held apart: the first makes the states and counts each one's moves
    // in eps_begin, the second makes the same states again and writes the
    // moves in place.
    std::vector<uint32_t> eps_begin, eps_to;
    bool filling = false;
    uint32_t next_state = 0;  // of the second pass

    void eps(uint32_t from, uint32_t to) {
        if (filling) {
            eps_to[eps_begin[from]++] = to;  // the next free place of `from`
        } else if (!over && account->take(sizeof(uint32_t) + kClosureBytesPerMove)) {
            ++eps_begin[from];
        } else {
            over = true;
        }
    }
    // Between the passes: each state's count becomes the place of its first move.
    void start_filling() {
        eps_begin.push_back(0);
        uint32_t total = 0;
        for (uint32_t& b : eps_begin) {
            const uint32_t count = b;
            b = total;
            total += count;
        }
        eps_to.resize(total);
        filling = true;
        next_state = 0;
    }
    // After the second pass each place is that of the next state's first
    // move: moved back by one state.
    void finish_filling() {
        for (size_t s = states.size(); s > 0; --s) eps_begin[s] = eps_begin[s - 1];
        eps_begin[0] = 0;
    }
    std::vector<ByteSet> sets;
    std::unordered_map<ByteSet, int> set_ids;  // numbered in the order first seen

    uint32_t add() {
        if (filling) return next_state++;
        // eps_begin keeps room for the place after the last state's moves.
        if (over || !room(account, &states) || !room(account, &eps_begin, 2) ||
            !account->take(kClosureBytesPerState)) {
            over = true;
            return 0;
        }
        states.emplace_back();
        eps_begin.push_back(0);
        return static_cast<uint32_t>(states.size() - 1);
    }
    int set_id(const ByteSet& s) {
        auto it = set_ids.find(s);
        if (it != set_ids.end()) return it->second;
        if (over || !room(account, &sets) ||
            !account->take(hash_element<std::pair<const ByteSet, int>>() + sizeof(ClassSet)) ||
            !signatures->take(kSignatureBytesPerSet)) {
            over = true;
            return -1;
        }
        sets.push_back(s);
        set_ids.emplace(s, static_cast<int>(sets.size()) - 1);
        return static_cast<int>(sets.size()) - 1;
    }
    // Thompson construction of node n between new states; returns (in, out).
    std::pair<uint32_t, uint32_t> build(const Regex& re, int n) {
        if (n < 0) {
            // The empty expression, with no nodes.
            uint32_t a = add();
            return {a, a};
        }
        const PatNode& p = re.nodes[n];
        switch (p.kind) {
            case PatNode::SET: {
                uint32_t a = add(), b = add();
                states[a].set = set_id(p.set);
                states[a].target = b;
                return {a, b};
            }
            case PatNode::EMPTY: {
                uint32_t a = add();
                return {a, a};
            }
            case PatNode::CAT: {
                auto first = build(re, p.kids[0]);
                uint32_t out = first.second;
                for (size_t i = 1; i < p.kids.size(); ++i) {
                    auto next = build(re, p.kids[i]);
                    eps(out, next.first);
                    out = next.second;
                }
                return {first.first, out};
            }
            case PatNode::ALT: {
                uint32_t a = add(), b = add();
                for (int k : p.kids) {
                    auto sub = build(re, k);
                    eps(a, sub.first);
                    eps(sub.second, b);
                }
                return {a, b};
            }
            case PatNode::STAR:
            case PatNode::PLUS:
            case PatNode::OPT: {
                uint32_t a = add(), b = add();
                auto sub = build(re, p.kids[0]);
                eps(a, sub.first);
                eps(sub.second, b);
                if (p.kind != PatNode::PLUS) eps(a, b);
                if (p.kind != PatNode::OPT) eps(sub.second, sub.first);
                return {a, b};
            }
        }
        return {0, 0};
    }
};

// The owner of every pattern state: each rule's states follow those of the
// rule before it.
struct Owners {
    std::vector<uint32_t> first;  // [rule index]: its first state
    size_t of(uint32_t state) const {
        return static_cast<size_t>(std::upper_bound(first.begin(), first.end(), state) - first.begin()) - 1;
    }
    // The rule owning the most states of a set that is not empty (sorted,
    // of rule states only); on a tie the earlier rule.
    size_t most(const std::vector<uint32_t>& set) const {
        size_t best = 0, best_count = 0, run = of(set.front()), count = 0;
        for (uint32_t s : set) {
            size_t r = of(s);
            if (r != run) {
                run = r;
                count = 0;
            }
            if (++count > best_count) {
                best = r;
                best_count = count;
            }
        }
        return best;
    }
};

size_t hash_set(const std::vector<uint32_t>& v) {
    size_t h = 1469598103934665603ull;
    for (uint32_t x : v) h = (h ^ x) * 1099511628211ull;
    return h;
}

// One automaton for all conditions, with one start state each: every rule's
// pattern, head then trailing context, from the start of its condition to a
// state that accepts it. False past the limit of its memory, naming the rule
// (or the condition) being built.
bool build_nfa(const RuleFile& rf, Nfa* nfa, std::vector<uint32_t>* starts, Owners* owners) {
    ChargeAccount& account = *nfa->account;
    for (int pass = 0; pass < 2; ++pass) {
        nfa->add();  // unused state 0
        for (size_t c = 0; c < rf.conditions.size(); ++c) {
            const uint32_t start = nfa->add();
            if (pass > 0) continue;
            if (nfa->over || !room(&account, starts))
                return automaton_too_large(rf.index, rf.conditions[c], bytes_to_build(account.limit()));
            starts->push_back(start);
        }
        for (const Rule& r : rf.rules) {
            if (pass == 0) {
                if (!room(&account, &owners->first)) nfa->over = true;
                else owners->first.push_back(static_cast<uint32_t>(nfa->states.size()));
            }
            // The head, then the trailing context joined to it as the two
            // parts of a sequence are.
            std::pair<uint32_t, uint32_t> frag = nfa->build(r.pattern.head, r.pattern.head.root);
            if (r.pattern.has_trail()) {
                const Regex& trail = r.pattern.trail();
                const std::pair<uint32_t, uint32_t> tail = nfa->build(trail, trail.root);
                nfa->eps(frag.second, tail.first);
                frag.second = tail.second;
            }
            nfa->eps((*starts)[r.condition], frag.first);
            uint32_t acc = nfa->add();
            nfa->eps(frag.second, acc);
            nfa->states[acc].accept = static_cast<uint32_t>(r.number);
            if (nfa->over)
                return automaton_too_large(where(r), rf.conditions[r.condition], bytes_to_build(account.limit()));
        }
        if (pass == 0) nfa->start_filling();
    }
    nfa->finish_filling();
    return true;
}

// Calls f with each byte of a set, ascending.
template <typename F>
void each_byte(const ByteSet& set, F f) {
    const ByteSet word(~uint64_t{0});
    for (int w = 0; w < 4; ++w)
        for (uint64_t bits = ((set >> (64 * w)) & word).to_ullong(); bits != 0; bits &= bits - 1)
            f(64 * w + __builtin_ctzll(bits));
}

// Byte classes: bytes that no set tells apart share a class. Classes are
// numbered from 1 in the order of their first byte; 0 is never used, so a
// transition entry can never be mistaken for an empty one. Gives the
// classes of each set of the automaton (charged with the set). Each byte's
// signature holds a bit for each set, 64 to a word: the signatures are made
// in a step for each byte of each set, and compared a word at a time.
std::vector<ClassSet> byte_classes(const Nfa& nfa, Dfa* dfa) {
    using Signature = std::vector<uint64_t>;
    std::vector<Signature> sig(256, Signature((nfa.sets.size() + 63) / 64));
    for (size_t s = 0; s < nfa.sets.size(); ++s)
        each_byte(nfa.sets[s], [&](int b) { sig[b][s / 64] |= uint64_t{1} << (s % 64); });
    auto less = [](const Signature* x, const Signature* y) { return *x < *y; };
    std::map<const Signature*, uint16_t, decltype(less)> sig_class(less);
    uint16_t first_byte[257] = {};  // of each class
    for (int b = 0; b < 256; ++b) {
        auto it = sig_class.find(&sig[b]);
        if (it == sig_class.end()) {
            it = sig_class.emplace(&sig[b], static_cast<uint16_t>(sig_class.size() + 1)).first;
            first_byte[it->second] = static_cast<uint16_t>(b);
        }
        dfa->byte_class[b] = it->second;
    }
    dfa->num_classes = static_cast<int>(sig_class.size()) + 1;
    // A set holds every byte of a class or none: each class once, at its
    // first byte.
    std::vector<ClassSet> set_classes(nfa.sets.size());
    for (size_t s = 0; s < nfa.sets.size(); ++s)
        each_byte(nfa.sets[s], [&](int b) {
            const uint16_t cl = dfa->byte_class[b];
            if (first_byte[cl] == b) set_classes[s].add(cl);
        });
    return set_classes;
}

// The epsilon closure, with a visit stamp and a stack that holds every
// state and every epsilon move at most (charged with the automaton's states
// and moves). Each epsilon move it looks at is a closure move of the
// construction; so is each state it starts from, which its caller counts.
class Closure {
public:
    Closure(const Nfa& nfa, uint64_t* moves) : nfa_(nfa), stamp_(nfa.states.size(), 0), moves_(moves) {
        stack_.reserve(nfa.states.size() + nfa.eps_to.size());
    }

    // Replaces `set` by its closure, sorted, of the states that matter to
    // the automaton: those with a byte set or a rule to accept. The set's
    // list grows on `account`; false, the set unfinished, past its limit.
    bool close(std::vector<uint32_t>* set, ChargeAccount* account) {
        ++epoch_;
        stack_.assign(set->begin(), set->end());
        set->clear();
        while (!stack_.empty()) {
            uint32_t s = stack_.back();
            stack_.pop_back();
            if (stamp_[s] == epoch_) continue;
            stamp_[s] = epoch_;
            const Nfa::State& st = nfa_.states[s];
            if (st.set >= 0 || st.accept) {
                if (!room(account, set)) return false;
                set->push_back(s);
            }
            const uint32_t* e = nfa_.eps_to.data() + nfa_.eps_begin[s];
            const uint32_t* end = nfa_.eps_to.data() + nfa_.eps_begin[s + 1];
            for (; e != end; ++e)
                if (stamp_[*e] != epoch_) stack_.push_back(*e);
            *moves_ += nfa_.eps_begin[s + 1] - nfa_.eps_begin[s];
        }
        std::sort(set->begin(), set->end());
        return true;
    }

private:
    const Nfa& nfa_;
    std::vector<uint32_t> stamp_;
    uint32_t epoch_ = 0;
    std::vector<uint32_t> stack_;
    uint64_t* moves_;
};

// What the tables take for each state beyond its transitions, its accept
// list, which they copy, and its base in the comb: its place in the accept
// lists and its bit of leads_on.
constexpr uint64_t kTableBytesPerState = sizeof(uint32_t) + 1;

// The states of the automaton as the sets of pattern states they stand for,
// each stored once, with its transitions and accept list in the automaton.
// Past a limit the construction stops, naming the rule that owns the most
// pattern states of the set just made: the likeliest cause of the growth.
// The sets, and the lists of the automaton's states, are charged as they
// are made: the sets on `work`, freed with the construction, and the
// automaton's lists on `kept`, which its caller frees.
class StateSets {
public:
    StateSets(const RuleFile& rf, const Owners& owners, const DfaLimits& limits, Dfa* dfa, ChargeAccount* work,
              MemoryCharge* kept)
        : rf_(rf), owners_(owners), limits_(limits), dfa_(dfa), work_(work), kept_(kept),
          ids_(0, Hash{&sets_}, Equal{&sets_}) {}

    // Makes the dead state; false past the limit of the memory.
    bool start() {
        if (!room(work_, &sets_) || !room(kept_, &dfa_->trans) || !room(kept_, &dfa_->accept) ||
            !kept_->take(kTableBytesPerState))
            return false;
        sets_.emplace_back();
        dfa_->trans.emplace_back();
        dfa_->accept.emplace_back();
        return true;
    }

    size_t size() const { return sets_.size(); }
    const std::vector<uint32_t>& operator[](uint32_t id) const { return sets_[id]; }

    // The state of a closed set, the dead state for the empty one; false past
    // a limit. The set's list is charged on `work`, and given back when the
    // state is one made before.
    bool add(std::vector<uint32_t>&& set, int condition, uint32_t* id) {
        *id = 0;
        if (set.empty()) {
            release(work_, &set);
            return true;
        }
        if (dfa_->moves > limits_.moves) return too_large(set, condition, moves_to_build());
        if (!intern(std::move(set), id)) return too_large(set, condition, bytes_to_build(kept_->limit()));
        if (sets_.size() > limits_.states)
            return too_large(sets_.back(), condition, std::to_string(limits_.states) + " states");
        return true;
    }

    // The same for the moves and the memory of the state `d` being made.
    bool too_large_moves(uint32_t d, int condition) const { return too_large(sets_[d], condition, moves_to_build()); }
    bool too_large_bytes(uint32_t d, int condition) const {
        return too_large(sets_[d], condition, bytes_to_build(kept_->limit()));
    }

private:
    struct Hash {
        const std::vector<std::vector<uint32_t>>* sets;
        size_t operator()(uint32_t id) const { return hash_set((*sets)[id]); }
    };
    struct Equal {
        const std::vector<std::vector<uint32_t>>* sets;
        bool operator()(uint32_t a, uint32_t b) const { return (*sets)[a] == (*sets)[b]; }
    };

    std::string moves_to_build() const { return std::to_string(limits_.moves) + " closure moves to build"; }

    // False, `s` as it was, past the limit of the memory.
    bool intern(std::vector<uint32_t>&& s, uint32_t* id) {
        if (!room(work_, &sets_) || !work_->take(hash_element<uint32_t>())) return false;
        sets_.push_back(std::move(s));
        auto found = ids_.insert(static_cast<uint32_t>(sets_.size() - 1));
        if (!found.second) {
            work_->give_back(hash_element<uint32_t>());
            release(work_, &sets_.back());
            sets_.pop_back();
            *id = *found.first;
            return true;
        }
        *id = static_cast<uint32_t>(sets_.size() - 1);
        if (!room(kept_, &dfa_->trans) || !room(kept_, &dfa_->accept) || !kept_->take(kTableBytesPerState)) {
            // Not made after all.
            ids_.erase(found.first);
            work_->give_back(hash_element<uint32_t>());
            s = std::move(sets_.back());
            sets_.pop_back();
            return false;
        }
        dfa_->trans.emplace_back();
        dfa_->accept.emplace_back();
        return true;
    }

    bool too_large(const std::vector<uint32_t>& set, int condition, const std::string& what) const {
        const Rule& r = rf_.rules[owners_.most(set)];
        return automaton_too_large(where(r), rf_.conditions[condition], what);
    }

    const RuleFile& rf_;
    const Owners& owners_;
    const DfaLimits& limits_;
    Dfa* dfa_;
    ChargeAccount* work_;
    MemoryCharge* kept_;
    std::vector<std::vector<uint32_t>> sets_;
    std::unordered_set<uint32_t, Hash, Equal> ids_;  // into sets_, by their contents
};

}  // namespace

bool build_dfa(const RuleFile& rf, Dfa* out, const DfaLimits& limits, MemoryCharge* charge) {
    MemoryCharge own(limits.bytes);  // when the caller gives none
    MemoryCharge& kept = charge ? *charge : own;
    Dfa& dfa = *out;
    dfa = Dfa();
    // What the construction holds and frees before it returns.
    ChargeAccount work(&kept);
    Nfa nfa;
    nfa.account = &work;
    std::vector<uint32_t> starts;
    Owners owners;
    std::vector<ClassSet> set_classes;
    {
        // Given back with the signatures, once the classes are known.
        ChargeAccount signatures(&kept);
        nfa.signatures = &signatures;
        if (!build_nfa(rf, &nfa, &starts, &owners)) return false;
        set_classes = byte_classes(nfa, &dfa);
        nfa.signatures = nullptr;
    }
    Closure closure(nfa, &dfa.moves);
    StateSets sets(rf, owners, limits, &dfa, &work, &kept);
    // Past the memory before a state is made: the condition being built.
    auto past_memory = [&](int c) {
        return automaton_too_large(rf.index, rf.conditions[c], bytes_to_build(kept.limit()));
    };
    if (!sets.start()) return past_memory(0);

    // Each condition's states, breadth first from its start. The moves of a
    // state, a target on each class of each byte set of its pattern states,
    // are counted, and their lists charged, before any is made.
    std::vector<std::vector<uint32_t>> buckets(dfa.num_classes);
    std::vector<uint32_t> counts(dfa.num_classes);
    std::vector<uint16_t> used;
    for (int c = 0; c < static_cast<int>(starts.size()); ++c) {
        dfa.condition_states.push_back(static_cast<uint32_t>(sets.size()));
        std::vector<uint32_t> s;
        if (!room(&work, &s)) return past_memory(c);
        s.push_back(starts[c]);
        ++dfa.moves;
        if (!closure.close(&s, &work)) return past_memory(c);
        const uint32_t first = static_cast<uint32_t>(sets.size());
        uint32_t start;
        if (!sets.add(std::move(s), c, &start)) return false;
        dfa.condition_start.push_back(start);
        // A start set seen before adds no state.
        for (uint32_t d = first; d < sets.size(); ++d) {
            size_t accepts = 0;
            for (uint32_t n : sets[d]) {
                const Nfa::State& st = nfa.states[n];
                if (st.accept) ++accepts;
                if (st.set >= 0) dfa.moves += set_classes[st.set].count;
            }
            if (dfa.moves > limits.moves) return sets.too_large_moves(d, c);
            if (!room(&kept, &dfa.accept[d], accepts) || !kept.take(accepts * sizeof(uint32_t)))
                return sets.too_large_bytes(d, c);
            used.clear();
            for (uint32_t n : sets[d]) {
                const Nfa::State& st = nfa.states[n];
                if (st.accept) dfa.accept[d].push_back(st.accept);
                if (st.set < 0) continue;
                set_classes[st.set].each([&](uint16_t cl) {
                    if (counts[cl]++ == 0) used.push_back(cl);
                });
            }
            std::sort(dfa.accept[d].begin(), dfa.accept[d].end());
            std::sort(used.begin(), used.end());
            bool fits = room(&kept, &dfa.trans[d], used.size());
            for (uint16_t cl : used) {
                fits = fits && room(&work, &buckets[cl], counts[cl]);
                counts[cl] = 0;
            }
            if (!fits) return sets.too_large_bytes(d, c);
            for (uint32_t n : sets[d]) {
                const Nfa::State& st = nfa.states[n];
                if (st.set < 0) continue;
                set_classes[st.set].each([&](uint16_t cl) { buckets[cl].push_back(st.target); });
            }
            for (uint16_t cl : used) {
                std::vector<uint32_t> next;
                next.swap(buckets[cl]);
                if (!closure.close(&next, &work)) return sets.too_large_bytes(d, c);
                uint32_t t;
                if (!sets.add(std::move(next), c, &t)) return false;
                dfa.trans[d].push_back({cl, t});
            }
        }
    }
    return true;
}

}  // namespace rulec
