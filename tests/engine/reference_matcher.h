// A deliberately simple reference matcher for the rules of the rule data:
// the set of end positions that matching a pattern node reaches from a set
// of start positions, by nothing but the definitions of the operators. The
// sets are sorted vectors of positions, so a text of any length costs what
// its live positions cost. The scanner's candidates are checked against it:
// at a position, every rule of the condition that matches there, longest
// match first (trailing context counted), then in rule order. The list the
// tables give for a walk, and the text of both lists in reports, are here
// too, for the checks that compare them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/tables.h"
#include "rulec/pattern.h"
#include "rulec/ruledata.h"

namespace reference {

using Positions = std::vector<int>;  // ascending, no repeats

// What matching may cost: `used` counts the positions that pattern nodes
// have been matched from (at least one a node), and past `limit` the
// matching throws OverBudget. Each caller passes its own, so callers on
// several threads share nothing.
struct OverBudget {};
struct Budget {
    size_t used = 0;
    size_t limit = SIZE_MAX;
    void spend(size_t n) {
        used += n;
        if (used > limit) throw OverBudget{};
    }
};

struct Candidate {
    int len;
    uint32_t rule;
    bool operator==(const Candidate& o) const { return len == o.len && rule == o.rule; }
    bool operator!=(const Candidate& o) const { return !(*this == o); }
    // The order the scanner tries them in: longer first, then rule order.
    bool operator<(const Candidate& o) const { return len != o.len ? len > o.len : rule < o.rule; }
};

// The candidates of the tables for a walk, in the order the scanner tries
// them: stack[k] is the state after k of the `walked` bytes, and each
// state's accept list is read, from the longest length back to `shortest`
// (1 for what the scanner tries, which never takes an empty match; 0 lists
// the empty matches too).
inline void accepted(const tarsel::ScannerTables& t, const uint32_t* stack, int walked, int shortest,
                     std::vector<Candidate>* out) {
    out->clear();
    for (int len = walked; len >= shortest; --len)
        for (uint32_t a = t.accept_begin[stack[len]]; a < t.accept_begin[stack[len] + 1]; ++a)
            out->push_back({len, t.accept_rule[a]});
}

// A list of candidates as a report shows it: " (len,rule)" each.
inline std::string shown(const std::vector<Candidate>& v) {
    std::string out;
    for (const Candidate& c : v) out += " (" + std::to_string(c.len) + "," + std::to_string(c.rule) + ")";
    return out.empty() ? " (none)" : out;
}

// A text as a report shows it: quoted, with escapes for the bytes that are
// not printable; past `max` bytes cut, with its length.
inline std::string shown(std::string_view s, size_t max = std::string_view::npos) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size() && i < max; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char buf[8];
        if (c == '\n') std::snprintf(buf, sizeof buf, "\\n");
        else if (c == '\t') std::snprintf(buf, sizeof buf, "\\t");
        else if (c == '"' || c == '\\') std::snprintf(buf, sizeof buf, "\\%c", c);
        else if (c < 32 || c >= 127) std::snprintf(buf, sizeof buf, "\\x%02x", c);
        else std::snprintf(buf, sizeof buf, "%c", c);
        out += buf;
    }
    out += "\"";
    if (s.size() > max) out += "... (" + std::to_string(s.size()) + " bytes)";
    return out;
}

inline Positions merged(const Positions& a, const Positions& b) {
    Positions out;
    out.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// The end positions of matching node n of re on s from every position of
// `from`, paid for from `budget`. Like every pass over a pattern tree it
// recurses once per level, and the rule reader keeps trees within
// rulec::kMaxNesting levels.
inline Positions ends(const rulec::Regex& re, int n, std::string_view s, const Positions& from, Budget& budget) {
    const rulec::PatNode& p = re.nodes[n];
    budget.spend(from.size() + 1);
    switch (p.kind) {
        case rulec::PatNode::EMPTY:
            return from;
        case rulec::PatNode::SET: {
            Positions out;
            for (int i : from)
                if (static_cast<size_t>(i) < s.size() && p.set[static_cast<unsigned char>(s[i])]) out.push_back(i + 1);
            return out;
        }
        case rulec::PatNode::CAT: {
            Positions cur = from;
            for (int k : p.kids) {
                if (cur.empty()) break;
                cur = ends(re, k, s, cur, budget);
            }
            return cur;
        }
        case rulec::PatNode::ALT: {
            Positions out;
            for (int k : p.kids) out = merged(out, ends(re, k, s, from, budget));
            return out;
        }
        case rulec::PatNode::OPT:
            return merged(from, ends(re, p.kids[0], s, from, budget));
        case rulec::PatNode::STAR:
        case rulec::PatNode::PLUS: {
            // Zero or more (one or more) repetitions: grow until nothing new.
            Positions reached = p.kind == rulec::PatNode::STAR ? from : ends(re, p.kids[0], s, from, budget);
            std::unordered_set<int> seen(reached.begin(), reached.end());
            Positions frontier = reached;
            while (!frontier.empty()) {
                Positions next = ends(re, p.kids[0], s, frontier, budget);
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

inline Positions ends(const rulec::Regex& re, std::string_view s, const Positions& from, Budget& budget) {
    if (re.root < 0) return from;
    return ends(re, re.root, s, from, budget);
}

// The matches of rule r at the start of s: the ends of its head are found
// once, and those of its trailing context once from each head length that
// a split is asked about, so that asking about every match of a long text
// costs what its matches cost. All of it is paid for from `budget`.
class RuleMatches {
public:
    RuleMatches(const rulec::Rule& r, std::string_view s, Budget& budget)
        : r_(r), s_(s), budget_(budget), heads_(ends(r.pattern.head, s, Positions{0}, budget)) {}

    // Every length with which the rule matches, ascending.
    Positions lengths() const {
        if (!r_.pattern.has_trail() || heads_.empty()) return heads_;
        return ends(r_.pattern.trail(), s_, heads_, budget_);
    }

    // Whether a match of `len` bytes splits into a head of `head` bytes and
    // a trailing context of the rest.
    bool splits_at(int len, int head) {
        if (head < 0 || head > len || !std::binary_search(heads_.begin(), heads_.end(), head)) return false;
        if (!r_.pattern.has_trail()) return head == len;
        auto it = trail_from_.find(head);
        if (it == trail_from_.end())
            it = trail_from_.emplace(head, ends(r_.pattern.trail(), s_, Positions{head}, budget_)).first;
        return std::binary_search(it->second.begin(), it->second.end(), len);
    }

private:
    const rulec::Rule& r_;
    std::string_view s_;
    Budget& budget_;
    Positions heads_;
    std::unordered_map<int, Positions> trail_from_;
};

// Every length with which rule r matches at the start of s, ascending, at
// whatever cost.
inline Positions rule_ends(const rulec::Rule& r, std::string_view s) {
    Budget unlimited;
    return RuleMatches(r, s, unlimited).lengths();
}

// Whether a match of rule r of `len` bytes of s splits into a head of `head`
// bytes and a trailing context of the rest, at whatever cost.
inline bool splits_at(const rulec::Rule& r, std::string_view s, int len, int head) {
    Budget unlimited;
    return RuleMatches(r, s.substr(0, static_cast<size_t>(std::max(len, 0))), unlimited).splits_at(len, head);
}

}  // namespace reference
