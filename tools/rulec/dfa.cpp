// Subset construction over byte classes. Each rule's pattern is its head
// followed by its trailing context, so a state accepts a rule when the rule
// matches with exactly the length walked so far, trailing context counted.
#include "dfa.h"

#include <algorithm>
#include <map>
#include <unordered_map>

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

struct VecHash {
    size_t operator()(const std::vector<uint32_t>& v) const {
        size_t h = 1469598103934665603ull;
        for (uint32_t x : v) h = (h ^ x) * 1099511628211ull;
        return h;
    }
};

}  // namespace

Dfa build_dfa(const RuleFile& rf) {
    Dfa dfa;
    const int num_conditions = static_cast<int>(rf.conditions.size());

    // One automaton for all conditions, with one start state each.
    Nfa nfa;
    nfa.add();  // unused state 0
    std::vector<uint32_t> starts(num_conditions);
    for (int c = 0; c < num_conditions; ++c) starts[c] = nfa.add();
    for (const Rule& r : rf.rules) {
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

    // Epsilon closure with a visit stamp.
    std::vector<uint32_t> stamp(nfa.states.size(), 0);
    uint32_t epoch = 0;
    std::vector<uint32_t> stack;
    auto closure = [&](std::vector<uint32_t>& set) {
        ++epoch;
        stack.assign(set.begin(), set.end());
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
        }
        std::sort(set.begin(), set.end());
    };

    std::unordered_map<std::vector<uint32_t>, uint32_t, VecHash> ids;
    std::vector<std::vector<uint32_t>> sets;
    dfa.trans.emplace_back();  // dead state
    dfa.accept.emplace_back();
    sets.emplace_back();
    auto intern = [&](std::vector<uint32_t>&& s) -> uint32_t {
        if (s.empty()) return 0;
        auto it = ids.find(s);
        if (it != ids.end()) return it->second;
        uint32_t id = static_cast<uint32_t>(sets.size());
        ids.emplace(s, id);
        sets.push_back(std::move(s));
        dfa.trans.emplace_back();
        dfa.accept.emplace_back();
        return id;
    };

    std::vector<std::vector<uint32_t>> buckets(dfa.num_classes);
    std::vector<uint16_t> used;
    for (int c = 0; c < num_conditions; ++c) {
        std::vector<uint32_t> s{starts[c]};
        closure(s);
        uint32_t first = static_cast<uint32_t>(sets.size());
        uint32_t start = intern(std::move(s));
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
                uint32_t t = intern(std::move(next));
                dfa.trans[d].push_back({cl, t});
            }
        }
    }
    return dfa;
}

}  // namespace rulec
