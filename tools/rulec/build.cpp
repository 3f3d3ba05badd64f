// The tables of a rule file as flat arrays: each kind's fixed steps around
// the rule's own, identical step programs and strings stored once, the
// automaton's transitions packed into one comb, and its accept lists.
#include "build.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "comb.h"
#include "cycles.h"
#include "dfa.h"
#include "limits.h"
#include "program.h"

namespace rulec {

namespace {

// Stores v in a field of the tables; false, storing nothing, when it does not fit.
template <typename T>
bool store(T* field, long long v) {
    if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long long>(std::numeric_limits<T>::max()))
        return false;
    *field = static_cast<T>(v);
    return true;
}

// "WHERE: WHAT VALUE UNIT does not fit the tables, which hold at most MAX".
template <typename T>
void misfit(const std::string& where, const char* what, long long v, const char* unit) {
    std::fprintf(stderr, "%s: %s %lld%s does not fit the tables, which hold at most %lld\n", where.c_str(), what, v,
                 unit, static_cast<long long>(std::numeric_limits<T>::max()));
}

struct Compiled {
    std::vector<tarsel::Op> ops;
    std::string strings;
    std::vector<tarsel::RuleEntry> rules;  // [num_rules + 1]
    uint32_t max_trail = 0;                // see ScannerTables
};

// Every value that the rule's own parts do not bound is stored through
// check(), which reports a value that does not fit its field at the line of
// the rule being compiled.
class ActionBuilder {
public:
    explicit ActionBuilder(Compiled* c) : c_(c) {}

    bool ok() const { return ok_; }
    void start(const Rule& r) { rule_ = &r; }

    template <typename T>
    void check(T* field, long long v, const char* what, const char* unit = "") {
        if (store(field, v)) return;
        misfit<T>(where(*rule_), what, v, unit);
        ok_ = false;
    }

    // A text of the rules is stored once, looked up by its bytes (which the
    // rule file's limit on the texts of all the actions bounds).
    size_t intern_string(const std::string& s) {
        auto it = strings_.find(s);
        if (it != strings_.end()) return it->second;
        const size_t off = c_->strings.size();
        c_->strings += s;
        c_->strings += '\0';
        strings_.emplace(s, off);
        return off;
    }

    void op(std::vector<tarsel::Op>* p, uint8_t code, int rec = 0, int attr = 0, int value = 0,
            const std::string* str = nullptr) {
        tarsel::Op o{};
        o.code = code;
        check(&o.rec, rec, "a record number");
        check(&o.attr, attr, "an attribute number");
        check(&o.value, value, "a value");
        if (str) {
            check(&o.str, static_cast<long long>(intern_string(*str)), "a text at byte", " of the texts");
            check(&o.value, static_cast<long long>(str->size()), "a text of", " bytes");
        }
        p->push_back(o);
    }

    // The table steps of `s` on record `rec` (a step that names no record
    // keeps its own).
    void step(std::vector<tarsel::Op>* p, const Step& s, int rec) {
        lay_out_step(
            s, rec,
            [&](uint8_t code, int on, int attr, int value, const std::string* text) {
                op(p, code, on, attr, value, text);
            },
            [&](const StepList& pronoun, int on) {
                for (const Step& sub : pronoun) step(p, sub, on);
            });
    }

    // Lays out the rule's program into `p`, emptied first.
    void program(const Rule& r, std::vector<tarsel::Op>* p) {
        p->clear();
        auto frame = [&](uint8_t code, int rec, int value) { op(p, code, rec, 0, value); };
        frame_before(r, frame);
        for (const Step& s : r.steps) step(p, s, s.rec);
        frame_after(r, frame);
    }

    size_t intern_program(const std::vector<tarsel::Op>& p) {
        std::string key(reinterpret_cast<const char*>(p.data()), p.size() * sizeof(tarsel::Op));
        auto it = programs_.find(key);
        if (it != programs_.end()) return it->second;
        size_t off = c_->ops.size();
        c_->ops.insert(c_->ops.end(), p.begin(), p.end());
        programs_[key] = off;
        return off;
    }

private:
    Compiled* c_;
    const Rule* rule_ = nullptr;  // the rule being compiled
    bool ok_ = true;
    std::unordered_map<std::string, size_t> strings_;
    std::unordered_map<std::string, size_t> programs_;
};

// The rule entries and their programs; false when a value does not fit.
// The rule file has passed check_rule_file, whose limits keep every length,
// condition and step count within its field.
bool compile_actions(const RuleFile& rf, Compiled* c) {
    ActionBuilder b(c);
    c->rules.resize(rf.rules.size() + 1);
    std::vector<tarsel::Op> p;
    for (const Rule& r : rf.rules) {
        b.start(r);
        b.program(r, &p);
        tarsel::RuleEntry& e = c->rules[r.number];
        b.check(&e.op_begin, static_cast<long long>(b.intern_program(p)), "an action at step", " of the actions");
        // The checks of the rule file bound each of these; the program laid
        // out is what its field holds, or the rule is refused.
        b.check(&e.op_count, static_cast<long long>(p.size()), "an action of", " steps");
        b.check(&e.head_len, fixed_length(r.pattern.head), "a fixed head of", " bytes");
        b.check(&e.trail_len, r.pattern.has_trail() ? fixed_length(r.pattern.trail()) : 0, "a trailing context of",
                " bytes");
        b.check(&e.condition, r.condition, "a condition number");
        e.kind = r.kind;
        if (r.pattern.has_trail())
            c->max_trail = std::max(c->max_trail, static_cast<uint32_t>(max_length(r.pattern.trail())));
    }
    return b.ok();
}

}  // namespace

bool build_tables(const RuleFile& rf, BuiltTables* out, const DfaLimits& limits) {
    BuiltTables& t = *out;
    // Until the end, and after a failure, the object holds no tables. The
    // automaton is built after a failed action too, for its own errors.
    t.tables = tarsel::ScannerTables{};
    if (!check_rule_file(rf)) return false;
    Compiled c;
    bool ok = compile_actions(rf, &c);
    // The automaton and its packed transitions within the memory of the limits.
    MemoryCharge charge(limits.bytes);
    Dfa dfa;
    if (!build_dfa(rf, &dfa, limits, &charge)) return false;
    if (!check_scanner_ends(rf, dfa)) return false;
    Comb comb;
    size_t packed;
    if (!pack_comb(dfa, &charge, &comb, &packed))
        return automaton_too_large(rf.index, rf.conditions[condition_of(dfa, packed)], bytes_to_build(limits.bytes));
    t.closure_moves = dfa.moves;
    t.automaton_bytes = charge.peak();

    t.byte_class.assign(dfa.byte_class, dfa.byte_class + 256);
    t.condition_start = dfa.condition_start;
    t.condition_texts = rf.conditions;
    t.condition_names.clear();
    for (const std::string& n : t.condition_texts) t.condition_names.push_back(n.c_str());
    lay_out_states(dfa, &t);
    t.comb_base = std::move(comb.base);
    t.comb_check = std::move(comb.check);
    t.comb_next = std::move(comb.next);
    t.rules = std::move(c.rules);
    t.ops = std::move(c.ops);
    t.strings = std::move(c.strings);

    // The counts, which also bound every rule number, state number, slot
    // and accept list offset held in the arrays.
    tarsel::ScannerTables st{};
    auto count = [&](uint32_t* field, size_t v, const char* what) {
        if (store(field, static_cast<long long>(v))) return;
        misfit<uint32_t>(rf.index, "a count of", static_cast<long long>(v), what);
        ok = false;
    };
    uint32_t accept_entries = 0;
    count(&st.num_rules, rf.rules.size(), " rules");
    count(&st.num_conditions, rf.conditions.size(), " conditions");
    count(&st.num_classes, static_cast<size_t>(dfa.num_classes), " byte classes");
    count(&st.num_states, dfa.trans.size(), " states of the automaton");
    count(&st.comb_size, t.comb_check.size(), " slots of the packed transitions");
    count(&accept_entries, t.accept_rule.size(), " entries of the accept lists");
    if (!ok) return false;
    st.byte_class = t.byte_class.data();
    st.condition_start = t.condition_start.data();
    st.condition_names = t.condition_names.data();
    st.leads_on = t.leads_on.data();
    st.comb_base = t.comb_base.data();
    st.comb_check = t.comb_check.data();
    st.comb_next = t.comb_next.data();
    st.accept_begin = t.accept_begin.data();
    st.accept_rule = t.accept_rule.data();
    st.rules = t.rules.data();
    st.ops = t.ops.data();
    st.strings = t.strings.c_str();
    st.max_trail = c.max_trail;
    t.tables = st;
    return true;
}

void lay_out_states(const Dfa& dfa, BuiltTables* out) {
    BuiltTables& t = *out;
    const size_t states = dfa.trans.size();
    size_t accepts = 0;
    for (const std::vector<uint32_t>& a : dfa.accept) accepts += a.size();
    std::vector<uint8_t>((states + 7) / 8, 0).swap(t.leads_on);
    std::vector<uint32_t>(states + 1, 0).swap(t.accept_begin);
    std::vector<uint32_t>().swap(t.accept_rule);
    t.accept_rule.reserve(accepts);
    for (size_t s = 0; s < states; ++s) {
        if (!dfa.trans[s].empty()) t.leads_on[s / 8] |= static_cast<uint8_t>(1u << (s % 8));
        t.accept_rule.insert(t.accept_rule.end(), dfa.accept[s].begin(), dfa.accept[s].end());
        t.accept_begin[s + 1] = static_cast<uint32_t>(t.accept_rule.size());
    }
}

size_t action_steps(const Rule& r) {
    size_t n = r.steps.ops();
    auto count = [&](uint8_t, int, int) { ++n; };
    frame_before(r, count);
    frame_after(r, count);
    return n;
}

}  // namespace rulec
