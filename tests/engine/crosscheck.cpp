// crosscheck: the compiled scanner tables against a deliberately simple
// reference matcher.
//
// At every position the scanner's candidates are the rules of the active
// condition that match there, longest match first (trailing context counted),
// then in rule order. The tables give that list in the order the scanner
// tries it, walking the automaton and reading the accept lists of the states
// walked from the longest back; the reference gives it by trying each rule's
// pattern (head, then trailing context) on its own with the set-of-positions
// matcher of reference_matcher.h over the rule's regex tree. Both lists must be equal for every
// string and every condition. For each candidate the head length the tables
// record must also split the text into a head match and a trailing-context
// match. The tables keep no plain transition rows, so the automaton is built
// again here by the compiler's own code and every packed transition and
// stop bit is compared with it.
//
// usage: crosscheck [--every N] [--nofilter] [--limit L] NAME=INDEX ... [--sets DIR]
//   NAME=INDEX  a rule set linked into the test programs and its rule index
//   --sets DIR  every folder of DIR with an index is checked too (by its name)
//   --every N   keep one string in N (a sample; default: all of them)
//   --nofilter  try every rule of a condition on every string (no first-byte
//               index); slow, meant for a sample
//   --limit L   stop after L mismatches (default 10)
#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rulec/dfa.h"
#include "rulec/pattern.h"
#include "rulec/ruledata.h"
#include "reference_matcher.h"
#include "table_registry.h"

using rulec::ByteSet;
using rulec::PatNode;
using rulec::Regex;

namespace {

// Test strings are at most kMaxLen bytes.
constexpr size_t kMaxLen = 200;

// ---------------------------------------------------------------------------
// The first-bytes index, only to keep the run short: the leading byte sets
// of a rule's pattern (head then trail) up to the first node that is not a
// plain byte set. Every match is at least that long and has those bytes.
// Rules are indexed by their first byte, or their first two bytes when those
// sets are small (the letters of a word in either case).
bool leading_sets(const Regex& re, int n, std::vector<ByteSet>* out) {
    const PatNode& p = re.nodes[n];
    if (p.kind == PatNode::SET) {
        out->push_back(p.set);
        return true;
    }
    if (p.kind == PatNode::EMPTY) return true;
    if (p.kind != PatNode::CAT) return false;
    for (int k : p.kids)
        if (!leading_sets(re, k, out)) return false;
    return true;
}

std::vector<ByteSet> leading_sets(const rulec::Rule& r) {
    std::vector<ByteSet> out;
    bool whole = r.pattern.head.root < 0 || leading_sets(r.pattern.head, r.pattern.head.root, &out);
    if (whole && r.pattern.has_trail() && r.pattern.trail().root >= 0) leading_sets(r.pattern.trail(), r.pattern.trail().root, &out);
    return out;
}

// ---------------------------------------------------------------------------
// Test strings.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed) {}
    uint32_t next() {  // xorshift64*: the same sequence everywhere
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<uint32_t>((state * 2685821657736338717ull) >> 32);
    }
    size_t below(size_t n) { return n == 0 ? 0 : next() % n; }
};

const std::string kSeparatorRuns[] = {" ", "\t", "\n", "\"", "  ", " \t", "\n\"", "\" "};
const char kDelimiters[] = "\t\n !\"(),-.:;?`";

// A byte of set: the lower-case letter or the first byte when `plain`, else any.
unsigned char pick(const ByteSet& set, Rng* rng, bool plain) {
    if (set.none()) return 0;
    if (plain) {
        for (int b = 'a'; b <= 'z'; ++b)
            if (set[b]) return static_cast<unsigned char>(b);
        for (int b = 0;; ++b)
            if (set[b]) return static_cast<unsigned char>(b);
    }
    size_t nth = rng->below(set.count());
    for (int b = 0;; ++b)
        if (set[b] && nth-- == 0) return static_cast<unsigned char>(b);
}

bool is_separator_plus(const Regex& re, const PatNode& p) {
    return p.kind == PatNode::PLUS && re.nodes[p.kids[0]].kind == PatNode::SET &&
           re.nodes[p.kids[0]].set == rulec::set_separators();
}

// A member of the language of node n. `plain` takes the first alternative, one
// repetition and single blanks between words; otherwise the choices are random.
void sample(const Regex& re, int n, Rng* rng, bool plain, std::string* out) {
    if (out->size() >= kMaxLen) return;
    const PatNode& p = re.nodes[n];
    if (is_separator_plus(re, p)) {
        *out += plain ? " " : kSeparatorRuns[rng->below(8)];
        return;
    }
    switch (p.kind) {
        case PatNode::EMPTY: return;
        case PatNode::SET: *out += static_cast<char>(pick(p.set, rng, plain)); return;
        case PatNode::CAT:
            for (int k : p.kids) sample(re, k, rng, plain, out);
            return;
        case PatNode::ALT: sample(re, p.kids[plain ? 0 : rng->below(p.kids.size())], rng, plain, out); return;
        case PatNode::OPT:
            if (!plain && rng->below(2)) sample(re, p.kids[0], rng, plain, out);
            return;
        case PatNode::STAR:
        case PatNode::PLUS: {
            size_t times = plain ? 1 : rng->below(4);
            if (p.kind == PatNode::PLUS && times == 0) times = 1;
            for (size_t i = 0; i < times; ++i) sample(re, p.kids[0], rng, plain, out);
            return;
        }
    }
}

void sample(const Regex& re, Rng* rng, bool plain, std::string* out) {
    if (re.root >= 0) sample(re, re.root, rng, plain, out);
}

std::string upper_first(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
            break;
        }
    return s;
}

std::string upper_all(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

class StringSet {
public:
    void add(const std::string& s) {
        if (s.empty() || s.size() > kMaxLen) return;
        if (seen_.insert(s).second) list_.push_back(s);
    }
    // s and every prefix of it.
    void add_prefixes(const std::string& s) {
        for (size_t n = 1; n <= s.size(); ++n) add(s.substr(0, n));
    }
    const std::vector<std::string>& list() const { return list_; }

private:
    std::unordered_set<std::string> seen_;
    std::vector<std::string> list_;
};

std::vector<std::string> make_strings(const rulec::RuleFile& rf, size_t random_count) {
    StringSet out;
    Rng rng(0x7a75e1);
    for (const rulec::Rule& r : rf.rules) {
        // The entry as written (lower case, single blanks between words).
        std::string word;
        sample(r.pattern.head, &rng, true, &word);
        for (const std::string& w : {word, upper_first(word), upper_all(word)}) {
            out.add_prefixes(w);
            for (const char* d : {" ", "\n", "\t", ",", ".", "\"", "-", "?"}) out.add(w + d);
        }
        // The same with its trailing context, and random members of the whole
        // pattern (other alternatives, repetitions, separator runs).
        std::string trail;
        sample(r.pattern.trail(), &rng, true, &trail);
        out.add_prefixes(word + trail);
        for (int i = 0; i < 3; ++i) {
            std::string m;
            sample(r.pattern.head, &rng, false, &m);
            sample(r.pattern.trail(), &rng, false, &m);
            out.add_prefixes(m);
            out.add(upper_first(m));
            out.add(m + kDelimiters[rng.below(sizeof kDelimiters - 1)]);
        }
    }
    // Random strings over the bytes the rules use, and a few others.
    static const std::string alphabet =
        std::string("abcdefghijklmnopqrstuvwxyzAEINOSZ'~#0123456789\t\n !\"(),-.:;?`") + '\0' + "\xe9\r/\\\xff";
    static const std::string endings = "aeiosnrmdlt'";
    for (size_t i = 0; i < random_count; ++i) {
        std::string s;
        size_t len = 1 + rng.below(12);
        // Half of them mostly from the bytes of the endings, to walk deep.
        const std::string& from = i % 2 ? endings : alphabet;
        for (size_t k = 0; k < len; ++k)
            s += rng.below(8) == 0 ? alphabet[rng.below(alphabet.size())] : from[rng.below(from.size())];
        out.add(s);
    }
    return out.list();
}

// ---------------------------------------------------------------------------
using reference::Candidate;
using reference::shown;

// The candidates in the order the scanner tries them: the states walked
// with the runtime's own transition lookup, from the longest length back,
// each state's accept list as it stands.
void table_candidates(const tarsel::ScannerTables& t, int condition, const std::string& s,
                      std::vector<Candidate>* list) {
    uint32_t walked[kMaxLen + 1];
    int n = 0;
    uint32_t state = t.condition_start[condition];
    walked[0] = state;
    for (size_t pos = 0; pos < s.size(); ++pos) {
        uint32_t next = tarsel::next_state(t, state, t.byte_class[static_cast<unsigned char>(s[pos])]);
        if (next == 0) break;
        state = next;
        walked[++n] = state;
    }
    reference::accepted(t, walked, n, 0, list);
}

std::vector<Candidate> table_candidates(const tarsel::ScannerTables& t, int condition, const std::string& s) {
    std::vector<Candidate> out;
    table_candidates(t, condition, s, &out);
    return out;
}

struct Options {
    size_t every = 1;
    bool filter = true;
    int limit = 10;
};

class Checker {
public:
    Checker(const std::string& name, const rulec::RuleFile& rf, const rulec::Dfa& dfa,
            const tarsel::ScannerTables& t, const Options& o)
        : name_(name), rf_(rf), dfa_(dfa), t_(t), opt_(o) {
        int nc = static_cast<int>(rf.conditions.size());
        by_byte_.assign(nc, std::vector<std::vector<int>>(256));
        unindexed_.assign(nc, {});
        all_.assign(nc, {});
        for (size_t i = 0; i < rf.rules.size(); ++i) {
            const rulec::Rule& r = rf.rules[i];
            lead_.push_back(leading_sets(r));
            all_[r.condition].push_back(static_cast<int>(i));
            if (lead_.back().empty()) {
                unindexed_[r.condition].push_back(static_cast<int>(i));
                continue;
            }
            const std::vector<ByteSet>& lead = lead_.back();
            if (lead.size() >= 2 && lead[0].count() * lead[1].count() <= 16) {
                for (int b0 = 0; b0 < 256; ++b0)
                    for (int b1 = 0; lead[0][b0] && b1 < 256; ++b1)
                        if (lead[1][b1]) by_pair_[pair_key(r.condition, b0, b1)].push_back(static_cast<int>(i));
                continue;
            }
            for (int b = 0; b < 256; ++b)
                if (lead[0][b]) by_byte_[r.condition][b].push_back(static_cast<int>(i));
        }
    }

    static uint32_t pair_key(int condition, int b0, int b1) {
        return static_cast<uint32_t>(condition) << 16 | static_cast<uint32_t>(b0) << 8 | static_cast<uint32_t>(b1);
    }

    // The tables describe the same rules and conditions.
    bool check_shape() {
        bool ok = true;
        if (t_.num_rules != rf_.rules.size() || t_.num_conditions != rf_.conditions.size()) {
            std::printf("%s: the tables hold %u rules and %u conditions, the rule data %zu and %zu\n", name_.c_str(),
                        t_.num_rules, t_.num_conditions, rf_.rules.size(), rf_.conditions.size());
            return false;
        }
        for (size_t c = 0; c < rf_.conditions.size(); ++c)
            if (rf_.conditions[c] != t_.condition_names[c]) {
                std::printf("%s: condition %zu is %s in the tables, %s in the rule data\n", name_.c_str(), c,
                            t_.condition_names[c], rf_.conditions[c].c_str());
                ok = false;
            }
        for (size_t i = 0; i < rf_.rules.size(); ++i)
            if (rf_.rules[i].number != static_cast<int>(i) + 1) {
                std::printf("%s: rule %zu of the file is numbered %d\n", name_.c_str(), i + 1, rf_.rules[i].number);
                return false;
            }
        for (const rulec::Rule& r : rf_.rules)
            if (t_.rules[r.number].condition != r.condition) {
                std::printf("%s: rule %d has condition %u in the tables, %d in the rule data\n", name_.c_str(),
                            r.number, t_.rules[r.number].condition, r.condition);
                ok = false;
            }
        // The packed transitions the runtime steps with hold exactly the
        // transitions of the automaton the compiler builds from the same rule
        // data (classes strictly ascending in its rows), and a state leads on
        // just when its row is not empty; accept lists are in rule order.
        if (t_.num_states != dfa_.trans.size() || t_.num_classes != static_cast<uint32_t>(dfa_.num_classes)) {
            std::printf("%s: the tables hold %u states and %u byte classes, the automaton %zu and %d\n",
                        name_.c_str(), t_.num_states, t_.num_classes, dfa_.trans.size(), dfa_.num_classes);
            return false;
        }
        for (int b = 0; b < 256; ++b)
            if (t_.byte_class[b] != dfa_.byte_class[b]) {
                std::printf("%s: byte %d is in class %u in the tables, %u in the automaton\n", name_.c_str(), b,
                            t_.byte_class[b], dfa_.byte_class[b]);
                ok = false;
            }
        for (size_t c = 0; c < rf_.conditions.size(); ++c)
            if (t_.condition_start[c] != dfa_.condition_start[c]) {
                std::printf("%s: condition %zu starts in state %u in the tables, %u in the automaton\n",
                            name_.c_str(), c, t_.condition_start[c], dfa_.condition_start[c]);
                ok = false;
            }
        std::vector<uint32_t> row(t_.num_classes);
        for (uint32_t st = 0; st < t_.num_states; ++st) {
            const auto& built = dfa_.trans[st];
            std::fill(row.begin(), row.end(), 0);
            for (const auto& tr : built) row[tr.first] = tr.second;
            for (uint32_t cls = 0; cls < t_.num_classes; ++cls) {
                if (tarsel::next_state(t_, st, cls) != row[cls]) {
                    std::printf("%s: state %u on class %u goes to %u in the packed table, to %u in the automaton\n",
                                name_.c_str(), st, cls, tarsel::next_state(t_, st, cls), row[cls]);
                    ok = false;
                }
            }
            if (tarsel::has_transitions(t_, st) == built.empty()) {
                std::printf("%s: state %u %s in the tables, %s in the automaton\n", name_.c_str(), st,
                            built.empty() ? "leads on" : "leads nowhere", built.empty() ? "leads nowhere" : "leads on");
                ok = false;
            }
            for (size_t i = 1; i < built.size(); ++i)
                if (built[i - 1].first >= built[i].first) {
                    std::printf("%s: the transitions of state %u are out of order\n", name_.c_str(), st);
                    ok = false;
                    break;
                }
            for (uint32_t a = t_.accept_begin[st] + 1; a < t_.accept_begin[st + 1]; ++a)
                if (t_.accept_rule[a - 1] >= t_.accept_rule[a]) {
                    std::printf("%s: the accept list of state %u is out of order\n", name_.c_str(), st);
                    ok = false;
                    break;
                }
        }
        return ok;
    }

    void reference(int condition, const std::string& s, bool filter, std::vector<Candidate>* list) const {
        std::vector<Candidate>& out = *list;
        out.clear();
        auto try_rule = [&](int i) {
            const rulec::Rule& r = rf_.rules[i];
            if (filter) {
                const std::vector<ByteSet>& lead = lead_[i];
                if (lead.size() > s.size()) return;
                for (size_t k = 0; k < lead.size(); ++k)
                    if (!lead[k][static_cast<unsigned char>(s[k])]) return;
            }
            for (int len : reference::rule_ends(r, s)) out.push_back({len, static_cast<uint32_t>(r.number)});
        };
        if (filter) {
            for (int i : by_byte_[condition][static_cast<unsigned char>(s[0])]) try_rule(i);
            for (int i : unindexed_[condition]) try_rule(i);
            if (s.size() >= 2) {
                auto it = by_pair_.find(pair_key(condition, static_cast<unsigned char>(s[0]),
                                                 static_cast<unsigned char>(s[1])));
                if (it != by_pair_.end())
                    for (int i : it->second) try_rule(i);
            }
        } else {
            for (int i : all_[condition]) try_rule(i);
        }
        std::sort(out.begin(), out.end());
    }

    std::vector<Candidate> reference(int condition, const std::string& s, bool filter) const {
        std::vector<Candidate> out;
        reference(condition, s, filter, &out);
        return out;
    }

    // The head length the tables give a candidate must split its text into a
    // head match and a trailing-context match.
    bool split_ok(const Candidate& c, const std::string& s) const {
        const rulec::Rule& r = rf_.rules[c.rule - 1];
        const tarsel::RuleEntry& e = t_.rules[c.rule];
        int head = tarsel::head_length(e, c.len);
        return reference::splits_at(r, s, c.len, head);
    }

    bool differs(int condition, const std::string& s) const {
        return table_candidates(t_, condition, s) != reference(condition, s, opt_.filter);
    }

    // The shortest string left by dropping bytes one at a time while the
    // lists still differ.
    std::string shrink(int condition, std::string s) const {
        for (bool again = true; again;) {
            again = false;
            for (size_t i = 0; i < s.size() && s.size() > 1; ++i) {
                std::string t = s.substr(0, i) + s.substr(i + 1);
                if (differs(condition, t)) {
                    s = t;
                    again = true;
                    --i;
                }
            }
        }
        return s;
    }

    void report(int condition, const std::string& s) {
        const char* cname = rf_.conditions[condition].c_str();
        std::printf("%s: MISMATCH in %s at %s\n  tables:   %s\n  reference:%s\n", name_.c_str(), cname,
                    shown(s).c_str(), shown(table_candidates(t_, condition, s)).c_str(),
                    shown(reference(condition, s, opt_.filter)).c_str());
        std::string small = shrink(condition, s);
        if (small != s)
            std::printf("  smallest: %s\n  tables:   %s\n  reference:%s\n", shown(small).c_str(),
                        shown(table_candidates(t_, condition, small)).c_str(),
                        shown(reference(condition, small, opt_.filter)).c_str());
    }

    // Returns the number of mismatches. The strings are shared out among
    // threads; the mismatches are reported (and shrunk) afterwards, in order.
    int run(const std::vector<std::string>& strings) {
        auto t0 = std::chrono::steady_clock::now();
        if (t_.num_rules != rf_.rules.size() || t_.num_conditions != rf_.conditions.size()) {
            // Tables older than the rule data (not rebuilt): nothing to compare.
            check_shape();
            return 1;
        }
        int bad = check_shape() ? 0 : 1;
        const int nc = static_cast<int>(rf_.conditions.size());
        struct Found {
            size_t string;
            int condition;
            Candidate split;  // rule 0: the lists differ
        };
        struct Worker {
            size_t tried = 0, pairs = 0, compared = 0;
            std::vector<Found> found;
        };
        unsigned n_threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
        std::vector<Worker> workers(n_threads);
        std::atomic<int> found_count{0};
        auto work = [&](unsigned id) {
            Worker& w = workers[id];
            std::vector<Candidate> got, want;
            for (size_t i = id * opt_.every; i < strings.size(); i += n_threads * opt_.every) {
                if (found_count.load() >= opt_.limit) break;
                const std::string& s = strings[i];
                ++w.tried;
                for (int c = 0; c < nc; ++c) {
                    table_candidates(t_, c, s, &got);
                    reference(c, s, opt_.filter, &want);
                    ++w.pairs;
                    w.compared += std::max(got.size(), want.size());
                    if (got != want) {
                        w.found.push_back({i, c, {0, 0}});
                        ++found_count;
                        continue;
                    }
                    for (const Candidate& cand : got)
                        if (!split_ok(cand, s)) {
                            w.found.push_back({i, c, cand});
                            ++found_count;
                        }
                }
            }
        };
        std::vector<std::thread> threads;
        for (unsigned id = 1; id < n_threads; ++id) threads.emplace_back(work, id);
        work(0);
        for (std::thread& t : threads) t.join();

        size_t tried = 0, pairs = 0, compared = 0;
        std::vector<Found> found;
        for (const Worker& w : workers) {
            tried += w.tried;
            pairs += w.pairs;
            compared += w.compared;
            found.insert(found.end(), w.found.begin(), w.found.end());
        }
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return a.string != b.string ? a.string < b.string : a.condition < b.condition;
        });
        for (size_t k = 0; k < found.size() && k < static_cast<size_t>(opt_.limit); ++k) {
            const Found& f = found[k];
            const std::string& s = strings[f.string];
            if (f.split.rule == 0) report(f.condition, s);
            else
                std::printf("%s: in %s at %s rule %u (length %d) has no head/trail split at its head length\n",
                            name_.c_str(), rf_.conditions[f.condition].c_str(), shown(s).c_str(), f.split.rule,
                            f.split.len);
        }
        bad += static_cast<int>(found.size());
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s: %zu rules, %d conditions, %zu strings, %zu string/condition pairs, %zu candidates compared, "
                    "%d mismatches, %.1f s (%u threads)\n",
                    name_.c_str(), rf_.rules.size(), nc, tried, pairs, compared, bad, secs, n_threads);
        return bad;
    }

private:
    std::string name_;
    const rulec::RuleFile& rf_;
    const rulec::Dfa& dfa_;
    const tarsel::ScannerTables& t_;
    Options opt_;
    std::vector<std::vector<ByteSet>> lead_;
    std::vector<std::vector<std::vector<int>>> by_byte_;  // [condition][first byte] -> rule indexes
    std::vector<std::vector<int>> unindexed_;             // [condition] -> rules with no leading set
    std::unordered_map<uint32_t, std::vector<int>> by_pair_;  // (condition, two first bytes) -> rule indexes
    std::vector<std::vector<int>> all_;                   // [condition] -> every rule
};

// Checks one rule set; returns the number of problems.
int check_set(const std::string& name, const std::string& index, const Options& opt) {
    const tarsel::ScannerTables* t = find_rule_tables(name.c_str());
    if (!t) {
        std::printf("%s: no tables of that name are linked in (run cmake again to add a new rule set)\n", name.c_str());
        return 1;
    }
    rulec::RuleFile rf;
    if (!rulec::read_rule_file(index, &rf)) {
        std::printf("%s: cannot read %s\n", name.c_str(), index.c_str());
        return 1;
    }
    std::vector<std::string> strings = make_strings(rf, 20000 + 5 * rf.rules.size());
    rulec::Dfa dfa;
    if (!rulec::build_dfa(rf, &dfa)) {
        std::printf("%s: cannot build the automaton of %s\n", name.c_str(), index.c_str());
        return 1;
    }
    Checker checker(name, rf, dfa, *t, opt);
    return checker.run(strings);
}

bool is_file(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::vector<std::pair<std::string, std::string>> sets;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--every" && i + 1 < argc) opt.every = std::max(1, std::atoi(argv[++i]));
        else if (a == "--limit" && i + 1 < argc) opt.limit = std::max(1, std::atoi(argv[++i]));
        else if (a == "--nofilter") opt.filter = false;
        else if (a == "--sets" && i + 1 < argc) {
            std::string dir = argv[++i];
            std::vector<std::string> names;
            if (DIR* d = opendir(dir.c_str())) {
                while (dirent* e = readdir(d))
                    if (e->d_name[0] != '.' && is_file(dir + "/" + e->d_name + "/index")) names.push_back(e->d_name);
                closedir(d);
            }
            std::sort(names.begin(), names.end());
            for (const std::string& n : names) sets.push_back({n, dir + "/" + n + "/index"});
        } else if (a.find('=') != std::string::npos && a[0] != '-') {
            sets.push_back({a.substr(0, a.find('=')), a.substr(a.find('=') + 1)});
        } else {
            std::fprintf(stderr,
                         "usage: crosscheck [--every N] [--nofilter] [--limit L] NAME=INDEX ... [--sets DIR]\n");
            return 2;
        }
    }
    if (sets.empty()) {
        std::fprintf(stderr, "crosscheck: no rule set given\n");
        return 2;
    }
    int bad = 0;
    for (const auto& s : sets) bad += check_set(s.first, s.second, opt);
    return bad == 0 ? 0 : 1;
}
