// Subset construction over byte classes. Each rule's pattern is its head
// followed by its trailing context, so a state accepts a rule when the rule
// matches with exactly the length walked so far, trailing context counted.
#include "dfa.h"

#include <algorithm>
#include <map>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace rulec {

namespace {

struct Nfa {
    struct State {
        int set = -1;          // index into sets, or -1
        uint32_t target = 0;
        uint32_t accept = 0;   // rule number, or 0
    };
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
        if (filling) eps_to[eps_begin[from]++] = to;  // the next free place of `from`
        else ++eps_begin[from];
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
        states.emplace_back();
        eps_begin.push_back(0);
        return static_cast<uint32_t>(states.size() - 1);
    }
    int set_id(const ByteSet& s) {
        auto it = set_ids.find(s);
        if (it != set_ids.end()) return it->second;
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
// state that accepts it.
void build_nfa(const RuleFile& rf, Nfa* nfa, std::vector<uint32_t>* starts, Owners* owners) {
    for (int pass = 0; pass < 2; ++pass) {
        nfa->add();  // unused state 0
        for (size_t c = 0; c < rf.conditions.size(); ++c) {
            const uint32_t start = nfa->add();
            if (pass == 0) starts->push_back(start);
        }
        for (const Rule& r : rf.rules) {
            if (pass == 0) owners->first.push_back(static_cast<uint32_t>(nfa->states.size()));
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
        }
        if (pass == 0) nfa->start_filling();
    }
    nfa->finish_filling();
}

// Byte classes: bytes that no set tells apart share a class. Classes are
// numbered from 1 in the order of their first byte; 0 is never used, so a
// transition entry can never be mistaken for an empty one. Gives the
// classes of each set of the automaton, ascending.
std::vector<std::vector<uint16_t>> byte_classes(const Nfa& nfa, Dfa* dfa) {
    std::map<std::vector<bool>, int> sig_class;
    for (int b = 0; b < 256; ++b) {
        std::vector<bool> sig(nfa.sets.size());
        for (size_t s = 0; s < nfa.sets.size(); ++s) sig[s] = nfa.sets[s].test(b);
        auto it = sig_class.find(sig);
        if (it == sig_class.end()) it = sig_class.emplace(sig, static_cast<int>(sig_class.size()) + 1).first;
        dfa->byte_class[b] = static_cast<uint16_t>(it->second);
    }
    dfa->num_classes = static_cast<int>(sig_class.size()) + 1;
    std::vector<std::vector<uint16_t>> set_classes(nfa.sets.size());
    for (size_t s = 0; s < nfa.sets.size(); ++s) {
        std::vector<bool> seen(dfa->num_classes);
        for (int b = 0; b < 256; ++b) {
            if (nfa.sets[s].test(b) && !seen[dfa->byte_class[b]]) {
                seen[dfa->byte_class[b]] = true;
                set_classes[s].push_back(dfa->byte_class[b]);
            }
        }
        std::sort(set_classes[s].begin(), set_classes[s].end());
    }
    return set_classes;
}

// The epsilon closure, with a visit stamp. Each state it starts from and
// each epsilon move it looks at is a closure move of the construction.
class Closure {
public:
    Closure(const Nfa& nfa, uint64_t* moves) : nfa_(nfa), stamp_(nfa.states.size(), 0), moves_(moves) {}

    // Replaces `set` by its closure, sorted, of the states that matter to
    // the automaton: those with a byte set or a rule to accept.
    void close(std::vector<uint32_t>* set) {
        ++epoch_;
        stack_.assign(set->begin(), set->end());
        *moves_ += stack_.size();
        set->clear();
        while (!stack_.empty()) {
            uint32_t s = stack_.back();
            stack_.pop_back();
            if (stamp_[s] == epoch_) continue;
            stamp_[s] = epoch_;
            const Nfa::State& st = nfa_.states[s];
            if (st.set >= 0 || st.accept) set->push_back(s);
            const uint32_t* e = nfa_.eps_to.data() + nfa_.eps_begin[s];
            const uint32_t* end = nfa_.eps_to.data() + nfa_.eps_begin[s + 1];
            for (; e != end; ++e)
                if (stamp_[*e] != epoch_) stack_.push_back(*e);
            *moves_ += nfa_.eps_begin[s + 1] - nfa_.eps_begin[s];
        }
        std::sort(set->begin(), set->end());
    }

private:
    const Nfa& nfa_;
    std::vector<uint32_t> stamp_;
    uint32_t epoch_ = 0;
    std::vector<uint32_t> stack_;
    uint64_t* moves_;
};

// The states of the automaton as the sets of pattern states they stand for,
// each stored once, with its transitions and accept list in the automaton.
// Past a limit the construction stops, naming the rule that owns the most
// pattern states of the set just made: the likeliest cause of the growth.
class StateSets {
public:
    StateSets(const RuleFile& rf, const Owners& owners, const DfaLimits& limits, Dfa* dfa)
        : rf_(rf), owners_(owners), limits_(limits), dfa_(dfa), ids_(0, Hash{&sets_}, Equal{&sets_}) {
        // The dead state.
        sets_.emplace_back();
        dfa_->trans.emplace_back();
        dfa_->accept.emplace_back();
    }

    size_t size() const { return sets_.size(); }
    const std::vector<uint32_t>& operator[](uint32_t id) const { return sets_[id]; }

    // The state of a closed set, the dead state for the empty one; false past
    // a limit.
    bool add(std::vector<uint32_t>&& set, int condition, uint32_t* id) {
        *id = 0;
        if (set.empty()) return true;
        if (dfa_->moves > limits_.moves)
            return too_large(set, condition, std::to_string(limits_.moves) + " closure moves to build");
        *id = intern(std::move(set));
        if (sets_.size() > limits_.states)
            return too_large(sets_.back(), condition, std::to_string(limits_.states) + " states");
        return true;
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

    uint32_t intern(std::vector<uint32_t>&& s) {
        sets_.push_back(std::move(s));
        auto found = ids_.insert(static_cast<uint32_t>(sets_.size() - 1));
        if (!found.second) {
            sets_.pop_back();
            return *found.first;
        }
        dfa_->trans.emplace_back();
        dfa_->accept.emplace_back();
        return static_cast<uint32_t>(sets_.size() - 1);
    }

    bool too_large(const std::vector<uint32_t>& set, int condition, const std::string& what) const {
        const Rule& r = rf_.rules[owners_.most(set)];
        std::fprintf(stderr, "%s: pattern too large: the automaton of condition %s needs more than %s\n",
                     where(r).c_str(), rf_.conditions[condition].c_str(), what.c_str());
        return false;
    }

    const RuleFile& rf_;
    const Owners& owners_;
    const DfaLimits& limits_;
    Dfa* dfa_;
    std::vector<std::vector<uint32_t>> sets_;
    std::unordered_set<uint32_t, Hash, Equal> ids_;  // into sets_, by their contents
};

}  // namespace

bool build_dfa(const RuleFile& rf, Dfa* out, const DfaLimits& limits) {
    Dfa& dfa = *out;
    dfa = Dfa();
    Nfa nfa;
    std::vector<uint32_t> starts;
    Owners owners;
    build_nfa(rf, &nfa, &starts, &owners);
    const std::vector<std::vector<uint16_t>> set_classes = byte_classes(nfa, &dfa);
    Closure closure(nfa, &dfa.moves);
    StateSets sets(rf, owners, limits, &dfa);

    // Each condition's states, breadth first from its start.
    std::vector<std::vector<uint32_t>> buckets(dfa.num_classes);
    std::vector<uint16_t> used;
    for (int c = 0; c < static_cast<int>(starts.size()); ++c) {
        std::vector<uint32_t> s{starts[c]};
        closure.close(&s);
        const uint32_t first = static_cast<uint32_t>(sets.size());
        uint32_t start;
        if (!sets.add(std::move(s), c, &start)) return false;
        dfa.condition_start.push_back(start);
        // A start set seen before adds no state.
        for (uint32_t d = first; d < sets.size(); ++d) {
            used.clear();
            for (uint32_t n : sets[d]) {
                const Nfa::State& st = nfa.states[n];
                if (st.accept) dfa.accept[d].push_back(st.accept);
                if (st.set < 0) continue;
                for (uint16_t cl : set_classes[st.set]) {
                    if (buckets[cl].empty()) used.push_back(cl);
                    buckets[cl].push_back(st.target);
                }
            }
            std::sort(dfa.accept[d].begin(), dfa.accept[d].end());
            std::sort(used.begin(), used.end());
            for (uint16_t cl : used) {
                std::vector<uint32_t> next;
                next.swap(buckets[cl]);
                closure.close(&next);
                uint32_t t;
                if (!sets.add(std::move(next), c, &t)) return false;
                dfa.trans[d].push_back({cl, t});
            }
        }
    }
    return true;
}

}  // namespace rulec
