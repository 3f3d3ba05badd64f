// Subset construction over byte classes. Each rule's pattern is its head
// followed by its trailing context, so a state accepts a rule when the rule
// matches with exactly the length walked so far, trailing context counted.
#include "dfa.h"

#include <algorithm>
#include <map>
#include <cstdio>
#include <string>
#include <unordered_set>

namespace rulec {

namespace {

struct Nfa {
    struct State {
        std::vector<uint32_t> eps;
        int set = -1;          // index into sets, or -1
        uint32_t target = 0;
        uint32_t accept = 0;   // rule number, or 0
    };
    std::vector<State> states;
    std::vector<ByteSet> sets;
    std::map<std::string, int> set_ids;

    uint32_t add() {
        states.emplace_back();
        return static_cast<uint32_t>(states.size() - 1);
    }
    int set_id(const ByteSet& s) {
        std::string key = s.to_string();
        auto it = set_ids.find(key);
        if (it != set_ids.end()) return it->second;
        sets.push_back(s);
        set_ids[key] = static_cast<int>(sets.size()) - 1;
        return static_cast<int>(sets.size()) - 1;
    }
    // Thompson construction of node n between new states; returns (in, out).
    std::pair<uint32_t, uint32_t> build(const Regex& re, int n) {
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
                    states[out].eps.push_back(next.first);
                    out = next.second;
                }
                return {first.first, out};
            }
            case PatNode::ALT: {
                uint32_t a = add(), b = add();
                for (int k : p.kids) {
                    auto sub = build(re, k);
                    states[a].eps.push_back(sub.first);
                    states[sub.second].eps.push_back(b);
                }
                return {a, b};
            }
            case PatNode::STAR:
            case PatNode::PLUS:
            case PatNode::OPT: {
                uint32_t a = add(), b = add();
                auto sub = build(re, p.kids[0]);
                states[a].eps.push_back(sub.first);
                states[sub.second].eps.push_back(b);
                if (p.kind != PatNode::PLUS) states[a].eps.push_back(b);
                if (p.kind != PatNode::OPT) states[sub.second].eps.push_back(sub.first);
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

}  // namespace

bool build_dfa(const RuleFile& rf, Dfa* out, const DfaLimits& limits) {
    Dfa& dfa = *out;
    dfa = Dfa();
    const int num_conditions = static_cast<int>(rf.conditions.size());

    // One automaton for all conditions, with one start state each.
    Nfa nfa;
    nfa.add();  // unused state 0
    std::vector<uint32_t> starts(num_conditions);
    for (int c = 0; c < num_conditions; ++c) starts[c] = nfa.add();
    Owners owners;
    for (const Rule& r : rf.rules) {
        owners.first.push_back(static_cast<uint32_t>(nfa.states.size()));
        Regex whole = r.pattern.has_trail ? concat(r.pattern.head, r.pattern.trail) : r.pattern.head;
        auto frag = nfa.build(whole, whole.root);
        nfa.states[starts[r.condition]].eps.push_back(frag.first);
        uint32_t acc = nfa.add();
        nfa.states[frag.second].eps.push_back(acc);
        nfa.states[acc].accept = static_cast<uint32_t>(r.number);
    }

    // Byte classes: bytes that no set tells apart share a class. Classes are
    // numbered from 1 in the order of their first byte; 0 is never used, so a
    // transition entry can never be mistaken for an empty one.
    {
        std::map<std::vector<bool>, int> sig_class;
        for (int b = 0; b < 256; ++b) {
            std::vector<bool> sig(nfa.sets.size());
            for (size_t s = 0; s < nfa.sets.size(); ++s) sig[s] = nfa.sets[s].test(b);
            auto it = sig_class.find(sig);
            if (it == sig_class.end()) it = sig_class.emplace(sig, static_cast<int>(sig_class.size()) + 1).first;
            dfa.byte_class[b] = static_cast<uint16_t>(it->second);
        }
        dfa.num_classes = static_cast<int>(sig_class.size()) + 1;
    }
    std::vector<std::vector<uint16_t>> set_classes(nfa.sets.size());
    for (size_t s = 0; s < nfa.sets.size(); ++s) {
        std::vector<bool> seen(dfa.num_classes);
        for (int b = 0; b < 256; ++b) {
            if (nfa.sets[s].test(b) && !seen[dfa.byte_class[b]]) {
                seen[dfa.byte_class[b]] = true;
                set_classes[s].push_back(dfa.byte_class[b]);
            }
        }
        std::sort(set_classes[s].begin(), set_classes[s].end());
    }

    // Epsilon closure with a visit stamp. Each state the closure starts from
    // and each epsilon move it looks at is a closure move of the construction.
    std::vector<uint32_t> stamp(nfa.states.size(), 0);
    uint32_t epoch = 0;
    std::vector<uint32_t> stack;
    uint64_t& moves = dfa.moves;
    auto closure = [&](std::vector<uint32_t>& set) {
        ++epoch;
        stack.assign(set.begin(), set.end());
        moves += stack.size();
        set.clear();
        while (!stack.empty()) {
            uint32_t s = stack.back();
            stack.pop_back();
            if (stamp[s] == epoch) continue;
            stamp[s] = epoch;
            const Nfa::State& st = nfa.states[s];
            // Keep only the states that matter to the automaton.
            if (st.set >= 0 || st.accept) set.push_back(s);
            for (uint32_t e : st.eps)
                if (stamp[e] != epoch) stack.push_back(e);
            moves += st.eps.size();
        }
        std::sort(set.begin(), set.end());
    };

    // The state sets, each stored once: the index looks them up by number.
    std::vector<std::vector<uint32_t>> sets;
    auto hash = [&sets](uint32_t id) { return hash_set(sets[id]); };
    auto equal = [&sets](uint32_t a, uint32_t b) { return sets[a] == sets[b]; };
    std::unordered_set<uint32_t, decltype(hash), decltype(equal)> ids(0, hash, equal);
    dfa.trans.emplace_back();  // dead state
    dfa.accept.emplace_back();
    sets.emplace_back();
    auto intern = [&](std::vector<uint32_t>&& s) -> uint32_t {
        sets.push_back(std::move(s));
        auto found = ids.insert(static_cast<uint32_t>(sets.size() - 1));
        if (!found.second) {
            sets.pop_back();
            return *found.first;
        }
        dfa.trans.emplace_back();
        dfa.accept.emplace_back();
        return static_cast<uint32_t>(sets.size() - 1);
    };
    // Past a limit the construction stops, naming the rule that owns the
    // most pattern states of the set just made: the likeliest cause of the
    // growth.
    auto too_large = [&](const std::vector<uint32_t>& set, int condition, const std::string& what) {
        const Rule& r = rf.rules[owners.most(set)];
        std::fprintf(stderr, "%s:%d: pattern too large: the automaton of condition %s needs more than %s\n",
                     r.file.c_str(), r.line, rf.conditions[condition].c_str(), what.c_str());
        return false;
    };
    // The state of a closed set, the dead state for the empty one; false past
    // a limit.
    auto add_state = [&](std::vector<uint32_t>&& set, int condition, uint32_t* id) {
        *id = 0;
        if (set.empty()) return true;
        if (moves > limits.moves)
            return too_large(set, condition, std::to_string(limits.moves) + " closure moves to build");
        *id = intern(std::move(set));
        if (sets.size() > limits.states) return too_large(sets.back(), condition, std::to_string(limits.states) + " states");
        return true;
    };

    std::vector<std::vector<uint32_t>> buckets(dfa.num_classes);
    std::vector<uint16_t> used;
    for (int c = 0; c < num_conditions; ++c) {
        std::vector<uint32_t> s{starts[c]};
        closure(s);
        uint32_t first = static_cast<uint32_t>(sets.size());
        uint32_t start;
        if (!add_state(std::move(s), c, &start)) return false;
        dfa.condition_start.push_back(start);
        // Breadth first over the states this condition adds.
        for (uint32_t d = std::min(first, start); d < sets.size(); ++d) {
            if (d < first) continue;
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
                closure(next);
                uint32_t t;
                if (!add_state(std::move(next), c, &t)) return false;
                dfa.trans[d].push_back({cl, t});
            }
        }
    }
    return true;
}

}  // namespace rulec
