// Fuzz target: the rule compiler and the scanner runtime together, on rule
// sets other than the shipped one. The input holds three parts separated by
// NUL bytes (outside the runs below): a rule index, a block file (every
// block the index names reads it) and a text, which may hold NUL bytes. The
// rule set is compiled in this process; one that the compiler refuses with a
// message is fine. One that compiles is run on the text, and at every walk
// of the automaton the scanner's candidates are compared with those of the
// reference matcher (tests/engine): which rules match, and how long, at that
// position, in the order the scanner must try them; then every candidate the
// scanner tries must be the next of them.
// A difference, a crash, a sanitizer report or a fatal scanner error that
// no rule set may cause is a finding, and so is a scanner that comes to a
// walk in a state it was in before with no text taken since (it would go
// round for ever: the compiler refuses such rule sets), a rule file that the
// reader holds in more than kMaxHeldBytes, or that takes the compiler longer
// to read and build than its share of the compiler's promise (kSlowdown).
//
// Long runs (runs.h), in all three parts: the run marker 0xFF and the bytes
// after it, L, K and the 1 + K % 4 bytes of a unit, stand for the unit
// repeated 1 + L * L * 99,999 / 65,025 times (1 to 100,000): deep nesting
// ("((((" ... "))))"), long patterns, trailing contexts near 8,192 bytes and
// long texts are a few bytes each. A marker with too few bytes after it adds
// nothing. The rule parts expand to at most kMaxRuleBytes, the text to at
// most kMaxTextBytes; a run past that is cut. The seeds hold every limit of
// the compiler just inside as such runs, and steps that many rules share
// (fuzz/run).
//
// The text is given to the scanner without carriage returns and with a
// final line feed, so that the bytes the scanner reads are the text itself
// and the reference sees what the scanner will read next.
//
// Fatal scanner errors that a rule set may cause by design end the run of
// that input: a token of 8,192 bytes or more, text put back that keeps
// growing, and a step on the column of a record that has none. A trailing
// context with no longest match, or longer than tarsel::kMaxTrail, among the
// rules that the reader keeps (also from a file that it refuses for another
// rule) is a finding: the compiler refuses both, since the scanner looks no
// further past a match's text, and the window the reference reads ends where
// the longest trailing context does.
//
// One input's work stays near a second on one core with the sanitizers,
// far from libFuzzer's limit of 20 s even on a loaded machine; each budget
// below ends that part of the work early:
// - the rule parts expand to at most kMaxRuleBytes, since parsing and
//   compiling cost tens of microseconds a pattern byte;
// - the automaton is built within kAutomaton (its states, the closure
//   moves of its construction and the memory that it holds), not within the
//   compiler's own limits, which allow builds of seconds;
// - the run of the text ends after kWalksPerByte walks a byte of text (a
//   little more for short texts), after kWalksPerToken walks without a
//   token (each may have added an analysis to it), or once its walks have
//   read kWalkBytes bytes in all: a rule set whose contractions put back
//   what they, or others, take again would run for ever (text put back
//   makes the state new), and one whose walks all read thousands of bytes
//   ahead takes long by design;
// - the reference stops comparing, in the middle of a walk if need be, once
//   its matching has cost kReferenceWork (reference_matcher.h's Budget).
#include <sanitizer/allocator_interface.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/actions.h"
#include "engine/scanner.h"
#include "null_stream.h"
#include "reference_matcher.h"
#include "rulec/build.h"
#include "rulec/limits.h"
#include "rulec/listing.h"
#include "rulec/ruledata.h"
#include "rules_input.h"

namespace {

constexpr size_t kWalksPerByte = 4;
constexpr size_t kMinWalks = 25000;
constexpr size_t kWalksPerToken = 20000;
constexpr size_t kWalkBytes = 5000000;
constexpr size_t kReferenceWork = 250000;
constexpr rulec::DfaLimits kAutomaton{16000, 1000000, 64 << 20};
constexpr int kMaxColumnsCompared = 64;
// What a rule file may hold once read, beyond what the target held before.
// The reader holds less than 10 MB for any input of this target's corpus
// that shares no long steps among many rules; a file that has every rule
// hold a copy of the steps and texts its rules share takes gigabytes.
// fuzz/run's limit on the process's memory sees that too, but it looks once
// a second and writes the input that runs then, which may be a later one.
constexpr size_t kMaxHeldBytes = size_t{256} << 20;
// The compiler's promise (rulec::kPromisedSeconds, limits.h): the processor
// time, release build, that a rule file at its limits is let take. Its
// limits bound the counts that its work grows with: the bytes it reads, the
// memory that its records hold, the steps of the actions and their texts,
// and the closure moves, the states and the memory of the automaton. So a
// file that takes a share of them, as every input of this target does, has
// that share of the promise: the largest of its counts over its limit, and
// at least kMinShare (for the work that the compiler does whatever the
// file, some milliseconds of a release build).
// Under the sanitizers and the coverage of this build the compiler runs 5 to
// 18 times slower than rulec's release build (the reading and the building
// of the tables, against rulec's processor time: 5 to 7 times on the seeds
// of fuzz/run that take it some milliseconds, at a limit or of a test rule
// set, 10 to 12 on those that share steps among many rules, 18 on a family
// whose entries each walked their 'do' line again before they were
// refused), so a compile is allowed kSlowdown times its share. Over the
// seeds and 8,450 inputs that runs of 15 minutes grew from them, a compile
// took at most 3.5 times its share (5.2 with the compiler that walked the
// 'do' line for each entry); that family, of 20,000 entries refused for a
// 'do' line of 4,800 steps, took 355 times. The run of the text is no part
// of the compiler's work, and is not counted.
constexpr double kSlowdown = 20;
constexpr double kMinShare = 1.0 / 500;

// Where the report of a finding goes: standard error as it was at start
// (libFuzzer closes the target's own, where the compiler's messages go).
int report_fd = 2;

[[noreturn]] void finding(const std::string& what) {
    std::string line = "fuzz_rules: " + what + "\n";
    if (write(report_fd, line.data(), line.size()) < 0) {
        // Nothing better to do: the abort below still marks the finding.
    }
    std::abort();
}

using reference::shown;

struct FatalError {
    std::string message;
};
struct RunLong {};  // the walk budget of the input is spent

class Tracer : public tarsel::ScanTrace {
public:
    Tracer(const rulec::RuleFile& rf, const tarsel::ScannerTables& t, FILE* in, const std::string& text)
        : rf_(rf), t_(t), in_(in), text_(text), walk_budget_(kWalksPerByte * text.size() + kMinWalks) {
        // Every trailing context has a longest match (check_trails).
        for (const rulec::Rule& r : rf.rules)
            if (r.pattern.has_trail()) max_trail_ = std::max(max_trail_, rulec::max_length(r.pattern.trail()));
        by_condition_.resize(rf.conditions.size());
        for (size_t i = 0; i < rf.rules.size(); ++i) by_condition_[rf.rules[i].condition].push_back(i);
        puts_back_.assign(t.num_rules + 1, 0);
        for (uint32_t rule = 1; rule <= t.num_rules; ++rule) {
            const tarsel::RuleEntry& e = t.rules[rule];
            for (const tarsel::Op* op = t.ops + e.op_begin; op != t.ops + e.op_begin + e.op_count; ++op) {
                if (op->code == tarsel::OP_UNPUT && op->value > 0) puts_back_[rule] = 1;
                if (op->code == tarsel::OP_ABANDON_IF_FALSE) tests_token_ = true;
            }
        }
    }

    void walk(int condition, const char* start, int buffered, int kept, int held, const uint32_t* stack, int walked,
              bool cut, bool input_done) override {
        walk_bytes_ += static_cast<size_t>(walked) + 1;
        if (++walks_ > walk_budget_ || ++token_walks_ > kWalksPerToken || walk_bytes_ > kWalkBytes) throw RunLong{};
        // Where the buffered bytes end in the text: what the reader has read
        // of it, less what it holds back.
        const long given = std::ftell(in_) - held;
        check_round(condition, start, buffered, kept, given);
        room_ = YYLMAX - kept;
        // The scanner's candidates: the accept lists of the states walked,
        // the longest first.
        reference::accepted(t_, stack, walked, 1, &expected_);
        next_ = 0;
        if (reference_.used > reference_.limit) return;

        // What the scanner sees from `start` on: the bytes buffered, then the
        // rest of the text, not given to the buffer yet. No match that fits
        // in yytext reaches further than the longest text and the longest
        // trailing context.
        const size_t reach = static_cast<size_t>(room_ - 1 + max_trail_);
        std::string& window = window_;
        window.assign(start, std::min(reach, static_cast<size_t>(buffered)));
        if (!input_done && window.size() < reach) {
            if (given >= 0 && static_cast<size_t>(given) < text_.size())
                window.append(text_, static_cast<size_t>(given), reach - window.size());
        }

        // A walk whose matches pass the budget is not compared, nor is any
        // walk after it.
        std::vector<reference::Candidate> want;
        try {
            reference_candidates(condition, window, walked, &want);
        } catch (const reference::OverBudget&) {
            return;
        }
        std::sort(want.begin(), want.end());
        if (want != expected_)
            finding("in condition " + rf_.conditions[condition] + " at " + shown(window, 80) + " (walked " +
                    std::to_string(walked) + (cut ? ", cut" : "") + ", " + std::to_string(kept) +
                    " bytes kept):\n  scanner:  " + shown(expected_) + "\n  reference:" + shown(want));
    }

    void candidate(uint32_t rule, int len, tarsel::CandidateFate fate) override {
        // Text put back gives the bytes in front of the input new values.
        if (fate == tarsel::CandidateFate::Taken && puts_back_[rule]) states_.clear();
        if (next_ >= expected_.size() || expected_[next_] != reference::Candidate{len, rule})
            finding("candidate (" + std::to_string(len) + "," + std::to_string(rule) + ") tried out of turn; the " +
                    "candidates were" + shown(expected_));
        ++next_;
        const bool too_long = tarsel::head_length(t_.rules[rule], len) >= room_;
        if (too_long != (fate == tarsel::CandidateFate::TooLong))
            finding("candidate (" + std::to_string(len) + "," + std::to_string(rule) + ") " +
                    (too_long ? "does not fit yytext but was tried" : "fits yytext but was passed over"));
    }

    void fatal(const char* msg) override { throw FatalError{msg}; }

    // The scanner returned a token.
    void token_done() { token_walks_ = 0; }

private:
    // A walk in a state the scanner was in before, where the text started
    // at the same byte of the input and no text was put back since, is a
    // round that the scanner goes for ever: what the runtime does next
    // depends on nothing else. The state is the condition, the text kept,
    // the rescan gate and, when a rule tests it (require(...)), the columns
    // of token. A token delivered starts the gate and the records afresh
    // (the state holds them as they are then); a compiled rule set whose
    // scanner goes round for ever is a finding (rules/README.md, "A scanner
    // that ends").
    void check_round(int condition, const char* start, int buffered, int kept, long given) {
        const long text_start = given - buffered - kept;
        if (text_start != text_start_) {
            text_start_ = text_start;
            states_.clear();
        }
        std::string& key = key_;
        key.clear();
        auto put = [&](long long v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
        put(condition);
        put(kept);
        put(semaphore);
        put(match_no);
        if (tests_token_) {
            // A walk where token holds many columns (one a pass over the
            // word) is not compared, to keep each walk's work small: the
            // walk budgets end such a run.
            if (number_of_labels_token(token) > kMaxColumnsCompared) return;
            for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) {
                const INT_LIST& l = token_int_list(token, a);
                put(LENGTH_INT_LIST(l));
                for (int v : l.items) put(v);
            }
        }
        if (!states_.insert(key).second)
            finding("the scanner goes round for ever: in condition " + rf_.conditions[condition] + " with " +
                    std::to_string(kept) + " bytes kept, at " + shown(std::string_view(start, buffered), 80) +
                    ", it comes to a state it was in since it last took any text");
    }

    // The candidates of the reference at the start of `window` in
    // `condition`, unsorted, for a walk of `walked` bytes; a rule whose
    // match has no head of the length the tables say is a finding.
    void reference_candidates(int condition, std::string_view window, int walked,
                              std::vector<reference::Candidate>* want) {
        for (size_t i : by_condition_[condition]) {
            const rulec::Rule& r = rf_.rules[i];
            reference::RuleMatches matches(r, window, reference_);
            for (int len : matches.lengths()) {
                if (len == 0) continue;
                const tarsel::RuleEntry& e = t_.rules[r.number];
                const int head = tarsel::head_length(e, len);
                if (!matches.splits_at(len, head))
                    finding("rule " + std::to_string(r.number) + " (" + rulec::where(r) +
                            "): a match of " + std::to_string(len) + " bytes has no head of " +
                            std::to_string(head) + " bytes at " + shown(window, 80));
                // Beyond the walk only the candidates that do not fit in
                // yytext may lie, which the scanner need not see.
                if (len > walked && head >= room_) continue;
                want->push_back({len, static_cast<uint32_t>(r.number)});
            }
        }
    }

    const rulec::RuleFile& rf_;
    const tarsel::ScannerTables& t_;
    FILE* in_;
    const std::string& text_;
    std::vector<std::vector<size_t>> by_condition_;
    int max_trail_ = 0;
    size_t walks_ = 0;
    const size_t walk_budget_;
    size_t walk_bytes_ = 0;
    size_t token_walks_ = 0;
    reference::Budget reference_{0, kReferenceWork};
    std::string window_;
    std::vector<reference::Candidate> expected_;
    size_t next_ = 0;
    int room_ = YYLMAX;
    std::vector<uint8_t> puts_back_;  // [rule]: its action puts text back
    bool tests_token_ = false;        // some action tests the head column of token
    long text_start_ = -1;            // where the text of the walks in states_ starts
    std::unordered_set<std::string> states_;
    std::string key_;
};

// The reader keeps only the rules that fit the tables and the runtime, also
// when it refuses another rule of the file: a trailing context it kept with
// no longest match, or longer than the scanner looks past a match's text,
// is a finding.
void check_trails(const rulec::RuleFile& rf) {
    for (const rulec::Rule& r : rf.rules) {
        if (!r.pattern.has_trail()) continue;
        const std::string misfit = rulec::trail_misfit(rulec::measure(r.pattern.trail()));
        if (!misfit.empty())
            finding("rule " + std::to_string(r.number) + " (" + rulec::where(r) + ") was read with " + misfit);
    }
}

// The fatal errors of the scanner that a rule set may cause by design: a
// token too long, text put back that keeps growing, and a step on the
// column of a record that has none (rules/README.md).
bool expected_fatal(const std::string& msg) {
    return msg == "token too large, exceeds YYLMAX" || msg == "flex scanner push-back overflow" ||
           msg == "CAR_INT_LIST Error: empty list." || msg == "CAR_STRING_LIST Error: empty list.";
}

void run(const rulec::RuleFile& rf, const tarsel::ScannerTables& tables, std::string text) {
    std::string plain;
    for (char c : text)
        if (c != '\r') plain += c;
    if (!plain.empty() && plain.back() != '\n') plain += '\n';

    FILE* in = open_bytes(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    Tracer tracer(rf, tables, in, plain);
    yy_tables = &tables;
    yy_trace = &tracer;
    yyrestart(in);
    yy_reset_scanner();
    aux_word.reset();
    word_counter = 0;
    try {
        while (yylex()) tracer.token_done();
    } catch (const FatalError& e) {
        if (!expected_fatal(e.message)) finding("the scanner ended with \"" + e.message + "\"");
    } catch (const RunLong&) {
    }
    yy_trace = nullptr;
    yy_tables = nullptr;
    yyin = nullptr;
    std::fclose(in);
}

// The processor time of this thread, in seconds.
double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The share of the compiler's limits that a rule file takes (see
// kSlowdown): the `bytes` of the files read, what the reader's records hold
// as it charged them, the rules that it kept and the lines that --list
// prints of them, and the automaton (none when the reading failed; one that
// passed kAutomaton took its moves, states and memory at most). The compiler
// keeps every one of these within its limit, so a count past its limit is a
// finding of its own: a limit not kept.
double limits_share(size_t bytes, const rulec::RuleFile& rf, const rulec::BuiltTables* built, bool built_ok) {
    uint64_t moves = rf.conditions.size(), steps = 0, text_bytes = 0, listed = 0;
    for (const rulec::Rule& r : rf.rules) {
        listed += rulec::listing_bytes(r, rf);
        const rulec::Measure trail = rulec::measure(r.pattern.trail());
        const rulec::RuleShape shape =
            rulec::RuleShape::of(r, rf, rulec::measure(r.pattern.head), r.pattern.has_trail() ? &trail : nullptr);
        const rulec::Measure whole = shape.whole();
        moves += whole.states + (whole.matchable ? 1 : 0);
        steps += shape.steps;
        text_bytes += shape.text_bytes;
    }
    uint64_t states = 0, automaton_bytes = 0;
    if (built != nullptr) {
        moves = std::max(moves, built_ok ? built->closure_moves : kAutomaton.moves);
        states = built_ok ? built->tables.num_states : kAutomaton.states;
        automaton_bytes = built_ok ? built->automaton_bytes : kAutomaton.bytes;
    }
    const rulec::ReadLimits read;
    const struct {
        const char* what;
        double count, limit;
    } counts[] = {
        {"bytes of the files read", static_cast<double>(bytes), static_cast<double>(read.file_bytes)},
        {"bytes that the records hold", static_cast<double>(rf.held_bytes), static_cast<double>(read.held_bytes)},
        {"bytes of the listing", static_cast<double>(listed), static_cast<double>(read.listing_bytes)},
        {"steps of the actions", static_cast<double>(steps), static_cast<double>(rulec::kMaxFileSteps)},
        {"bytes of the actions' texts", static_cast<double>(text_bytes), static_cast<double>(rulec::kMaxFileTextBytes)},
        {"closure moves", static_cast<double>(moves), static_cast<double>(rulec::kMaxMoves)},
        {"states", static_cast<double>(states), static_cast<double>(rulec::kMaxStates)},
        {"bytes that the automaton's construction held", static_cast<double>(automaton_bytes),
         static_cast<double>(rulec::kMaxAutomatonBytes)},
    };
    double share = kMinShare;
    for (const auto& c : counts) {
        if (c.count > c.limit)
            finding(std::string("a rule file kept past a limit of the compiler: ") + std::to_string(c.count) + " " +
                    c.what + ", of " + std::to_string(c.limit) + " at most");
        share = std::max(share, c.count / c.limit);
    }
    return share;
}

// A compile of `seconds` of processor time, for a file that takes `share`
// of the compiler's limits, is within its share of the promise.
void check_time(double seconds, double share, size_t bytes) {
    const double allowed = rulec::kPromisedSeconds * kSlowdown * share;
    if (seconds <= allowed) return;
    char what[300];
    std::snprintf(what, sizeof what,
                  "a rule file of %zu bytes took the compiler %.2f s of processor time to read and build, more "
                  "than the %.2f s that this build allows its share (%.5f) of the %d s promised",
                  bytes, seconds, allowed, share, rulec::kPromisedSeconds);
    finding(what);
}

}  // namespace

// The list operations end the process on an empty list (src/token/lists.cpp):
// this target is linked with these in their place (fuzz/CMakeLists.txt), so
// that the end of the run is told as the scanner's fatal errors are.
extern "C" [[noreturn]] void __wrap__Z19car_int_list_failedv() { throw FatalError{"CAR_INT_LIST Error: empty list."}; }
extern "C" [[noreturn]] void __wrap__Z22car_string_list_failedv() {
    throw FatalError{"CAR_STRING_LIST Error: empty list."};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    report_fd = dup(2);
    if (report_fd < 0) report_fd = 2;
    yyout = open_null_stream();
    token = initialize_token();
    token_clit1 = initialize_token();
    token_clit2 = initialize_token();
    token_clit3 = initialize_token();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RulesInput in;
    if (!split_rules_input(data, size, &in)) return 0;

    rulec::RuleFile rf;
    size_t bytes_read = 0;  // the index and the block file
    auto load = [&](const std::string& path, uint64_t max_bytes, std::string* contents, rulec::FileReport* report) {
        *report = rulec::FileReport();
        report->opened = true;
        const std::string& part = path == "index" ? in.index : in.block;
        report->too_large = part.size() > max_bytes;
        if (report->too_large) return false;
        *contents = part;
        bytes_read += part.size();
        return true;
    };
    const size_t before = __sanitizer_get_current_allocated_bytes();
    double start = cpu_seconds();
    const bool read = rulec::read_rule_file("index", &rf, load);
    double compiling = cpu_seconds() - start;
    const size_t after = __sanitizer_get_current_allocated_bytes();
    if (after > before + kMaxHeldBytes)
        finding("a rule file of " + std::to_string(in.index.size() + in.block.size()) + " bytes is held in " +
                std::to_string((after - before) >> 20) + " MB once read");
    check_trails(rf);
    // The compiler's own limits allow builds of seconds: the target's are
    // lower.
    rulec::BuiltTables built;
    bool built_ok = false;
    if (read) {
        start = cpu_seconds();
        built_ok = rulec::build_tables(rf, &built, kAutomaton);
        compiling += cpu_seconds() - start;
    }
    check_time(compiling, limits_share(bytes_read, rf, read ? &built : nullptr, built_ok), bytes_read);
    if (!built_ok) return 0;
    run(rf, built.tables, in.text);
    return 0;
}
