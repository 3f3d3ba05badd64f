// The rounds of the conditions on which the scanner would go for ever
// without taking any input, found on a graph of scanner states.
//
// What the runtime does (engine/scanner.cpp, run_action) that the check
// rests on:
// - At each walk the candidates are tried longest first, then in rule
//   order; a candidate of no bytes, trailing context counted, is never
//   tried, so a head takes no text only before a trailing context that
//   takes some. A candidate that the rescan gate refuses, or whose head
//   would not fit in yytext, is passed over; any other is taken, and its
//   action always ends the walk.
// - The ends: `-> COND`, `abandon`, a failed `require(...)` and `catch_all`
//   keep the text (yymore) and go on after the head in their condition;
//   `complete` and `discard_analysis` give the whole text back (yyless(0))
//   and go on in INITIAL where it started; the others (a blank's and a
//   contraction's end, `return`, `finish_word`) let the text go and go on
//   in INITIAL after the head, `return` and `finish_word` through the next
//   call of yylex, which starts the rescan gate afresh, as a contraction
//   does. A byte that no rule takes is echoed and let go.
// So where scanning goes on moves back only to where the text started (or
// in front of it, by text put back), and the text kept grows, up to YYLMAX
// bytes. A run that goes on for ever without putting text back comes to a
// point where the text starts for good: from then on it goes round states
// (a condition, and whether any text is kept) by rules that let nothing go.
// The rescan gate lets the p-th pass over a word take one candidate more
// than the pass before, so such a round takes ever more passes between two
// gated rules that it takes: unless something starts the gate afresh, it
// has a round of rules that the gate does not stop. Hence three kinds of
// round, on the graph whose nodes are the states and whose edges are the
// rules that can be taken there:
// 1. rules that take no text and keep it, none of them gated;
// 2. a rule that goes back to where the text started, on a round of rules
//    none of them gated (a `complete` after a rule that took the text, a
//    blank that takes none);
// 3. a rule that starts the gate afresh where the text started (a token of
//    no text), on any round.
// A round of rules that keep the text and take some, and go back nowhere,
// ends when the text is too long for yytext.
//
// Which rule can be taken is judged on the automaton: at some state that a
// byte leads to, where it accepts, no rule before it that is always taken
// when it accepts there. The accepts of a start state that no byte leads
// back to are matches of no bytes, which are never tried. Longer
// candidates are not looked at (the text may end the walk), nor which
// texts can follow each other: the check may refuse a rule set whose
// rounds no text goes, but passes none whose scanner goes round for ever
// without text put back again and again. Text put back is not
// followed: a contraction whose text put back is taken by contractions
// again is not looked for. But a rule that puts text back and takes none is
// a round of its own: once the text is read again, the scanner may be back
// where it was, as it was.
#include "cycles.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/buffer.h"
#include "program.h"

namespace rulec {

namespace {

constexpr int kInitial = 0;
constexpr int kFinishWord = 1;
constexpr int kDiscardAnalysis = 2;

// Where an action may send the scanner, read off the steps that the tables
// hold for it (program.h), in the order run_action runs them.
struct Exit {
    enum How { KEEP, GIVE_BACK, LET_GO } how;
    int condition = kInitial;  // KEEP: where it goes on
    bool put_back = false;     // text was put back before it
    bool afresh = false;       // the rescan gate starts afresh with it
    bool delivers = false;     // LET_GO: a token, through the next call of yylex
};

struct Action {
    bool gated = false;  // its first step is the rescan gate
    std::vector<Exit> exits;
};

Action action_of(const Rule& r) {
    Action a;
    bool first = true, put_back = false, afresh = false;
    auto step = [&](uint8_t code, int value, const std::string* text) {
        if (first) a.gated = code == tarsel::OP_GATE;
        first = false;
        auto exit = [&](Exit::How how, int condition = kInitial, bool delivers = false) {
            a.exits.push_back({how, condition, put_back, afresh, delivers});
        };
        switch (code) {
            case tarsel::OP_UNPUT: put_back = put_back || (text != nullptr && !text->empty()); break;
            case tarsel::OP_BEGIN_SCAN: afresh = true; break;
            case tarsel::OP_ON: exit(Exit::KEEP, value); break;
            case tarsel::OP_ABANDON_IF_FALSE:
            case tarsel::OP_ABANDON: exit(Exit::KEEP, kDiscardAnalysis); break;
            case tarsel::OP_CATCH_ALL: exit(Exit::KEEP, kFinishWord); break;
            case tarsel::OP_BACK:
            case tarsel::OP_DISCARD: exit(Exit::GIVE_BACK); break;
            case tarsel::OP_RETURN:
            case tarsel::OP_FINISH_WORD:
                // The next call of yylex starts the gate afresh.
                afresh = true;
                exit(Exit::LET_GO, kInitial, true);
                break;
            case tarsel::OP_CONTINUE: exit(Exit::LET_GO); break;
            default: break;
        }
    };
    auto frame = [&](uint8_t code, int, int value) { step(code, value, nullptr); };
    frame_before(r, frame);
    for (const Step& s : r.steps)
        lay_out_step(
            s, s.rec, [&](uint8_t code, int, int, int value, const std::string* text) { step(code, value, text); },
            [](const StepList&, int) {});
    frame_after(r, frame);
    return a;
}

// What the check reads of a rule's pattern and of the automaton.
struct RuleFacts {
    Action action;
    bool headless_match = false;  // some match has no head (before a trailing context)
    bool head_takes = false;      // some match has a head of some bytes
    bool head_fits = false;       // its head is always shorter than YYLMAX
    bool no_head = false;         // its head never takes a byte
    // Whether it can be the candidate taken, where no text is kept (0) or
    // some is (1): with no head, and at all.
    bool taken_headless[2] = {false, false};
    bool taken[2] = {false, false};
};

std::vector<RuleFacts> rule_facts(const RuleFile& rf, const Dfa& dfa) {
    std::vector<RuleFacts> facts(rf.rules.size());
    for (size_t i = 0; i < rf.rules.size(); ++i) {
        const Rule& r = rf.rules[i];
        RuleFacts& f = facts[i];
        f.action = action_of(r);
        const Measure head = measure(r.pattern.head);
        const Measure trail = measure(r.pattern.trail());
        f.headless_match = head.shortest == 0 && r.pattern.has_trail() && trail.matchable && trail.longest != 0;
        f.head_takes = head.longest != 0;
        f.head_fits = head.longest >= 0 && head.longest < YYLMAX;
        f.no_head = head.longest == 0;
    }
    // A walk's candidates are the accepts of the states after its first
    // byte, its second, and so on: a state that no byte leads to (a start
    // state, unless a byte leads back to it) gives none, as it accepts only
    // matches of no bytes. At one state every candidate has the same
    // length. A rule before it that the gate does not stop is taken unless
    // its head would not fit in yytext: where no text is kept, any head of
    // a match no longer than a trailing context (kMaxTrail < YYLMAX) fits,
    // and so does any head shorter than YYLMAX; where up to YYLMAX - 1
    // bytes are kept, only a head of no bytes surely does.
    std::vector<uint8_t> entered(dfa.accept.size(), 0);
    for (const auto& row : dfa.trans)
        for (const auto& tr : row) entered[tr.second] = 1;
    for (size_t s = 0; s < dfa.accept.size(); ++s) {
        if (!entered[s]) continue;
        bool before = false, before_fitting = false, before_no_head = false;
        for (uint32_t number : dfa.accept[s]) {
            RuleFacts& f = facts[number - 1];
            f.taken_headless[0] = f.taken_headless[0] || !before;
            f.taken[0] = f.taken[0] || !before_fitting;
            f.taken_headless[1] = f.taken_headless[1] || !before_no_head;
            f.taken[1] = f.taken[1] || !before_no_head;
            if (f.action.gated) continue;
            before = true;
            before_fitting = before_fitting || f.head_fits;
            before_no_head = before_no_head || f.no_head;
        }
    }
    return facts;
}

// A node of the graph: a condition, and whether any text is kept.
uint32_t node(int condition, int kept) { return static_cast<uint32_t>(condition) * 2 + static_cast<uint32_t>(kept); }
int condition_of(uint32_t node) { return static_cast<int>(node / 2); }

// A rule taken in a state, and the state it leaves the scanner in, where
// the text starts where it did.
struct Edge {
    uint32_t from, to;
    uint32_t rule;  // index into the rules
    enum Kind : uint8_t {
        KEEP_NONE,  // keeps the text and takes none
        KEEP_SOME,  // keeps the text and takes some
        BACK,       // goes on in INITIAL where the text started
    } kind;
    bool gated;
    Exit exit;  // of the rule's action
};

std::vector<Edge> edges_of(const RuleFile& rf, const std::vector<RuleFacts>& facts) {
    std::vector<Edge> edges;
    for (size_t i = 0; i < rf.rules.size(); ++i) {
        const RuleFacts& f = facts[i];
        const int c = rf.rules[i].condition;
        for (int kept = 0; kept < 2; ++kept) {
            if (!f.taken[kept]) continue;
            const bool headless = f.headless_match && f.taken_headless[kept];
            for (const Exit& x : f.action.exits) {
                auto add = [&](uint32_t to, Edge::Kind kind) {
                    edges.push_back({node(c, kept), to, static_cast<uint32_t>(i), kind, f.action.gated, x});
                };
                switch (x.how) {
                    case Exit::KEEP:
                        if (headless) add(node(x.condition, kept), Edge::KEEP_NONE);
                        if (f.head_takes) add(node(x.condition, 1), Edge::KEEP_SOME);
                        break;
                    case Exit::GIVE_BACK: add(node(kInitial, 0), Edge::BACK); break;
                    case Exit::LET_GO:
                        // After the head a new text starts: where the text
                        // did when it had none and the head took none. Text
                        // put back without any taken starts it in front of
                        // where it was: once that is read again, the scanner
                        // may be back here as it was.
                        if (headless && x.put_back) add(node(c, kept), Edge::BACK);
                        else if (headless && kept == 0) add(node(kInitial, 0), Edge::BACK);
                        break;
                }
            }
        }
    }
    return edges;
}

// A graph of some of the edges, its edges listed by the node they leave.
class Graph {
public:
    Graph(size_t nodes, const std::vector<Edge>& edges, const std::vector<uint32_t>& in)
        : edges_(edges), begin_(nodes + 1, 0), out_(in.size()) {
        for (uint32_t e : in) ++begin_[edges[e].from + 1];
        for (size_t v = 0; v < nodes; ++v) begin_[v + 1] += begin_[v];
        std::vector<uint32_t> place(begin_.begin(), begin_.end() - 1);
        for (uint32_t e : in) out_[place[edges[e].from]++] = e;
    }
    size_t nodes() const { return begin_.size() - 1; }
    const Edge& edge(uint32_t e) const { return edges_[e]; }
    const uint32_t* out_begin(uint32_t v) const { return out_.data() + begin_[v]; }
    const uint32_t* out_end(uint32_t v) const { return out_.data() + begin_[v + 1]; }

private:
    const std::vector<Edge>& edges_;
    std::vector<uint32_t> begin_;  // [nodes + 1] into out_
    std::vector<uint32_t> out_;    // edge indices
};

// The strongly connected components of a graph: an edge lies on a round
// when the nodes at its ends are in the same one (Tarjan, without
// recursion).
std::vector<uint32_t> components(const Graph& g) {
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    const size_t n = g.nodes();
    std::vector<uint32_t> index(n, kNone), low(n), comp(n, kNone), stack;
    std::vector<std::pair<uint32_t, const uint32_t*>> calls;  // a node, its next edge
    uint32_t next_index = 0, next_comp = 0;
    for (uint32_t root = 0; root < n; ++root) {
        if (index[root] != kNone) continue;
        auto enter = [&](uint32_t v) {
            index[v] = low[v] = next_index++;
            stack.push_back(v);
            calls.push_back({v, g.out_begin(v)});
        };
        enter(root);
        while (!calls.empty()) {
            auto& [v, it] = calls.back();
            if (it != g.out_end(v)) {
                const uint32_t w = g.edge(*it++).to;
                if (index[w] == kNone) enter(w);
                else if (comp[w] == kNone) low[v] = std::min(low[v], index[w]);
                continue;
            }
            const uint32_t done = v;
            calls.pop_back();
            if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
            if (low[done] != index[done]) continue;
            uint32_t w;
            do {
                w = stack.back();
                stack.pop_back();
                comp[w] = next_comp;
            } while (w != done);
            ++next_comp;
        }
    }
    return comp;
}

// The first edge of `in` that `bad` picks and that lies on a round of the
// graph of `in`, and that round: its edges, from that one on. Empty when
// there is none.
template <class Bad>
std::vector<uint32_t> find_round(size_t nodes, const std::vector<Edge>& edges, const std::vector<uint32_t>& in,
                                 Bad&& bad) {
    const Graph g(nodes, edges, in);
    const std::vector<uint32_t> comp = components(g);
    for (uint32_t e : in) {
        const Edge& x = edges[e];
        if (!bad(x) || comp[x.from] != comp[x.to]) continue;
        // The way from the edge's end back to its start, within their
        // component: came_by[v] is the edge that first reached v.
        constexpr uint32_t kUnseen = 0xFFFFFFFFu;
        std::vector<uint32_t> came_by(nodes, kUnseen);
        std::vector<uint32_t> queue{x.to};
        came_by[x.to] = e;
        for (size_t q = 0; q < queue.size(); ++q)
            for (const uint32_t* it = g.out_begin(queue[q]); it != g.out_end(queue[q]); ++it) {
                const uint32_t w = edges[*it].to;
                if (came_by[w] != kUnseen || comp[w] != comp[x.from]) continue;
                came_by[w] = *it;
                queue.push_back(w);
            }
        std::vector<uint32_t> back;  // the way, its last edge first
        for (uint32_t v = x.from; v != x.to; v = edges[back.back()].from) back.push_back(came_by[v]);
        std::vector<uint32_t> round{e};
        round.insert(round.end(), back.rbegin(), back.rend());
        return round;
    }
    return {};
}

// The items parted by `between`, a long list cut in the middle.
std::string shortened(const std::vector<std::string>& items, const char* between) {
    constexpr size_t kShown = 12;
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items.size() > kShown && i == kShown - 2) {
            out += between;
            out += "...";
            i = items.size() - 1;
        }
        if (i > 0) out += between;
        out += items[i];
    }
    return out;
}

// "A -> B -> A, by the rules at lines 1 and 2": the conditions of a round,
// and its rules by their lines (with their file where it is not that of
// the round's first rule).
std::string round_text(const RuleFile& rf, const std::vector<Edge>& edges, const std::vector<uint32_t>& round) {
    const Rule& first = rf.rules[edges[round[0]].rule];
    std::vector<std::string> conditions{rf.conditions[condition_of(edges[round[0]].from)]}, lines;
    for (uint32_t e : round) {
        const Rule& r = rf.rules[edges[e].rule];
        conditions.push_back(rf.conditions[condition_of(edges[e].to)]);
        lines.push_back(r.file == first.file ? std::to_string(r.line) : where(r));
    }
    std::string out = shortened(conditions, " -> ");
    if (lines.size() > 1) {
        const std::string last = lines.back();
        lines.pop_back();
        out += ", by the rules at lines " + shortened(lines, ", ") + " and " + last;
    }
    if (round.size() > 12) out += " (" + std::to_string(round.size()) + " rules)";
    return out;
}

// What the rule at a round's edge does, for its message.
std::string what_it_does(const Exit& x) {
    if (x.how == Exit::GIVE_BACK) return "this rule gives the text back to INITIAL, where it started";
    if (x.how == Exit::KEEP) return "this rule starts the rescan gate afresh";
    if (x.delivers) return "this rule delivers a token of no text";
    if (x.put_back) return "this rule puts text back without taking any";
    return "this rule takes no text and goes on in INITIAL";
}

}  // namespace

bool check_scanner_ends(const RuleFile& rf, const Dfa& dfa) {
    const std::vector<RuleFacts> facts = rule_facts(rf, dfa);
    const std::vector<Edge> edges = edges_of(rf, facts);
    const size_t nodes = rf.conditions.size() * 2;

    // The states the scanner can be in: from INITIAL with no text kept, by
    // any rule that keeps the text; every other end goes on in INITIAL with
    // none, but for a byte that no rule takes, which goes on in its
    // condition with none. The states that only such a byte leads to are
    // left out: where text is kept, every rule that can be taken where none
    // is can be taken too, so each of their rounds has its like there.
    std::vector<uint32_t> all(edges.size());
    for (uint32_t e = 0; e < edges.size(); ++e) all[e] = e;
    const Graph every(nodes, edges, all);
    std::vector<uint8_t> reached(nodes, 0);
    std::vector<uint32_t> queue{node(kInitial, 0)};
    reached[queue[0]] = 1;
    for (size_t q = 0; q < queue.size(); ++q) {
        const uint32_t v = queue[q];
        auto reach = [&](uint32_t w) {
            if (reached[w]) return;
            reached[w] = 1;
            queue.push_back(w);
        };
        for (const uint32_t* it = every.out_begin(v); it != every.out_end(v); ++it) reach(edges[*it].to);
    }

    // The three kinds of round (see above), each looked for on the edges
    // that leave a state the scanner can be in.
    struct Search {
        bool (*in)(const Edge&);   // the edges of its graph
        bool (*bad)(const Edge&);  // an edge that makes a round of them endless
        const char* how;           // what the round does, after what the rule does
    };
    static const Search kSearches[] = {
        {[](const Edge& x) { return !x.gated && x.kind == Edge::KEEP_NONE; }, [](const Edge&) { return true; },
         nullptr},
        {[](const Edge& x) { return !x.gated; }, [](const Edge& x) { return x.kind == Edge::BACK; },
         ", and no rescan gate stops the round of the conditions "},
        {[](const Edge&) { return true; }, [](const Edge& x) { return x.exit.afresh; },
         ", and the rescan gate starts afresh on the round of the conditions "},
    };
    for (const Search& search : kSearches) {
        std::vector<uint32_t> in;
        for (uint32_t e = 0; e < edges.size(); ++e)
            if (reached[edges[e].from] && search.in(edges[e])) in.push_back(e);
        const std::vector<uint32_t> round = find_round(nodes, edges, in, search.bad);
        if (round.empty()) continue;
        const Edge& first = edges[round[0]];
        const std::string what = search.how ? what_it_does(first.exit) + search.how
                                            : std::string("rules that take no text keep it round the conditions ");
        std::fprintf(stderr, "%s: the scanner would never end: %s%s\n", where(rf.rules[first.rule]).c_str(),
                     what.c_str(), round_text(rf, edges, round).c_str());
        return false;
    }
    return true;
}

}  // namespace rulec
