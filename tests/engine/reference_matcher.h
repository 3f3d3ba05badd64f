// A deliberately simple reference matcher for the rules of the rule data:
// the set of end positions that matching a pattern node reaches from a set
// of start positions, by nothing but the definitions of the operators. The
// sets are sorted vectors of positions, so a text of any length costs what
// its live positions cost. The scanner's candidates are checked against it:
// at a position, every rule of the condition that matches there, longest
// match first (trailing context counted), then in rule order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "rulec/pattern.h"
#include "rulec/ruledata.h"

namespace reference {

using Positions = std::vector<int>;  // ascending, no repeats

// The positions that byte sets have been tried at, over every call: what a
// caller with a budget reads to know what the matching has cost.
inline size_t positions_tried = 0;

struct Candidate {
    int len;
    uint32_t rule;
    bool operator==(const Candidate& o) const { return len == o.len && rule == o.rule; }
    bool operator!=(const Candidate& o) const { return !(*this == o); }
    // The order the scanner tries them in: longer first, then rule order.
    bool operator<(const Candidate& o) const { return len != o.len ? len > o.len : rule < o.rule; }
};

inline Positions merged(const Positions& a, const Positions& b) {
    Positions out;
    out.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// The end positions of matching node n of re on s from every position of
// `from`. Like every pass over a pattern tree it recurses once per level, and
// the rule reader keeps trees within rulec::kMaxNesting levels.
inline Positions ends(const rulec::Regex& re, int n, std::string_view s, const Positions& from) {
    const rulec::PatNode& p = re.nodes[n];
    switch (p.kind) {
        case rulec::PatNode::EMPTY:
            return from;
        case rulec::PatNode::SET: {
            Positions out;
            positions_tried += from.size();
            for (int i : from)
                if (static_cast<size_t>(i) < s.size() && p.set[static_cast<unsigned char>(s[i])]) out.push_back(i + 1);
            return out;
        }
        case rulec::PatNode::CAT: {
            Positions cur = from;
            for (int k : p.kids) {
                if (cur.empty()) break;
                cur = ends(re, k, s, cur);
            }
            return cur;
        }
        case rulec::PatNode::ALT: {
            Positions out;
            for (int k : p.kids) out = merged(out, ends(re, k, s, from));
            return out;
        }
        case rulec::PatNode::OPT:
            return merged(from, ends(re, p.kids[0], s, from));
        case rulec::PatNode::STAR:
        case rulec::PatNode::PLUS: {
            // Zero or more (one or more) repetitions: grow until nothing new.
            Positions reached = p.kind == rulec::PatNode::STAR ? from : ends(re, p.kids[0], s, from);
            std::unordered_set<int> seen(reached.begin(), reached.end());
            Positions frontier = reached;
            while (!frontier.empty()) {
                Positions next = ends(re, p.kids[0], s, frontier);
                frontier.clear();
                for (int i : next)
                    if (seen.insert(i).second) frontier.push_back(i);
                reached.insert(reached.end(), frontier.begin(), frontier.end());
            }
            std::sort(reached.begin(), reached.end());
            return reached;
        }
    }
    return Positions();
}

inline Positions ends(const rulec::Regex& re, std::string_view s, const Positions& from) {
    if (re.root < 0) return from;
    return ends(re, re.root, s, from);
}

// Every length with which rule r matches at the start of s, ascending.
inline Positions rule_ends(const rulec::Rule& r, std::string_view s) {
    Positions head = ends(r.pattern.head, s, Positions{0});
    if (!r.pattern.has_trail || head.empty()) return head;
    return ends(r.pattern.trail, s, head);
}

// Whether a match of rule r of `len` bytes of s splits into a head of `head`
// bytes and a trailing context of the rest.
inline bool splits_at(const rulec::Rule& r, std::string_view s, int len, int head) {
    if (head < 0 || head > len) return false;
    Positions h = ends(r.pattern.head, s.substr(0, static_cast<size_t>(head)), Positions{0});
    if (!std::binary_search(h.begin(), h.end(), head)) return false;
    if (!r.pattern.has_trail) return head == len;
    Positions t = ends(r.pattern.trail, s.substr(0, static_cast<size_t>(len)), Positions{head});
    return std::binary_search(t.begin(), t.end(), len);
}

}  // namespace reference
