// Action templates: each kind's fixed steps around the rule's own, and the
// table writer. Identical step programs and strings are stored once.
#include "emit.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace rulec {

namespace {

class ActionBuilder {
public:
    explicit ActionBuilder(Compiled* c) : c_(c) {}

    uint32_t intern_string(const std::string& s) {
        auto it = strings_.find(s);
        if (it != strings_.end()) return it->second;
        uint32_t off = static_cast<uint32_t>(c_->strings.size());
        c_->strings += s;
        c_->strings += '\0';
        strings_[s] = off;
        return off;
    }

    void op(std::vector<tarsel::Op>* p, uint8_t code, int rec = 0, int attr = 0, int value = 0,
            const std::string* str = nullptr) {
        tarsel::Op o{};
        o.code = code;
        o.rec = static_cast<uint8_t>(rec);
        o.attr = static_cast<uint16_t>(attr);
        o.value = value;
        if (str) {
            o.str = intern_string(*str);
            o.value = static_cast<int32_t>(str->size());
        }
        p->push_back(o);
    }

    void step(std::vector<tarsel::Op>* p, const Step& s, int rec_override) {
        int rec = rec_override >= 0 ? rec_override : s.rec;
        switch (s.kind) {
            case Step::SET: op(p, tarsel::OP_SET, rec, s.attr, s.value); break;
            case Step::LEMMA: {
                static const uint8_t kForm[] = {tarsel::OP_LEMMA_MATCH, tarsel::OP_LEMMA_NOACC,
                                                tarsel::OP_LEMMA_LITERAL, tarsel::OP_LEMMA_COLLAPSE,
                                                tarsel::OP_LEMMA_TEXT};
                op(p, kForm[s.lemma_form], rec, 0, 0, &s.text);
                break;
            }
            case Step::AUX: op(p, tarsel::OP_AUX); break;
            case Step::WORD_MATCH: op(p, tarsel::OP_WORD_MATCH, rec); break;
            case Step::WORD_LAST: op(p, tarsel::OP_WORD_LAST, rec, 0, s.value); break;
            case Step::WORD_LITERAL: op(p, tarsel::OP_WORD_LITERAL, rec, 0, 0, &s.text); break;
            case Step::COUNTER_WORDS: op(p, tarsel::OP_COUNTER_WORDS); break;
            case Step::PRONOUN:
                op(p, tarsel::OP_CLITIC, s.value, 0, s.value);
                for (const Step& sub : s.sub) step(p, sub, s.value);
                break;
            case Step::SECOND:
                op(p, tarsel::OP_WORD);
                op(p, tarsel::OP_COPY_COLUMN);
                break;
            case Step::COND_SET:
                op(p, tarsel::OP_TEST, 0, s.attr, s.value);
                op(p, tarsel::OP_SET_IF_TRUE, s.rec, s.attr2, s.value2);
                op(p, tarsel::OP_SET_IF_FALSE, s.rec, s.attr3, s.value3);
                break;
            case Step::REQUIRE:
                op(p, tarsel::OP_TEST, 0, s.attr, s.value);
                op(p, tarsel::OP_TEST_OR, 0, s.attr2, s.value2);
                op(p, tarsel::OP_ABANDON_IF_FALSE);
                break;
            case Step::UNPUT: op(p, tarsel::OP_UNPUT, 0, 0, 0, &s.text); break;
        }
    }

    std::vector<tarsel::Op> program(const Rule& r) {
        std::vector<tarsel::Op> p;
        int k = r.kind;
        if (kind_has_gate(k)) op(&p, tarsel::OP_GATE);
        if (kind_has_gate(k) || k == tarsel::KIND_IMMEDIATE) op(&p, tarsel::OP_NEW, tarsel::REC_TOKEN);
        if (k == tarsel::KIND_ENCLITIC_ABANDON) op(&p, tarsel::OP_INIT_ENCLITIC);
        for (const Step& s : r.steps) step(&p, s, -1);
        switch (k) {
            case tarsel::KIND_CONTRACTION:
                // The rewritten text is enumerated afresh, like any word start.
                op(&p, tarsel::OP_BEGIN_SCAN);
                op(&p, tarsel::OP_CONTINUE);
                return p;
            case tarsel::KIND_BLANK: op(&p, tarsel::OP_CONTINUE); return p;
            case tarsel::KIND_ENDING_ABANDON:
            case tarsel::KIND_ENCLITIC_ABANDON: op(&p, tarsel::OP_ABANDON); return p;
            default: break;
        }
        switch (r.end.kind) {
            case End::ON: op(&p, tarsel::OP_ON, 0, 0, r.end.condition); break;
            case End::COMPLETE:
                op(&p, tarsel::OP_WORD);
                op(&p, tarsel::OP_BACK);
                break;
            case End::RETURN: op(&p, tarsel::OP_RETURN); break;
            case End::ABANDON: op(&p, tarsel::OP_ABANDON); break;
            case End::FINISH_WORD: op(&p, tarsel::OP_FINISH_WORD); break;
            case End::DISCARD_ANALYSIS: op(&p, tarsel::OP_DISCARD); break;
            case End::CATCH_ALL: op(&p, tarsel::OP_CATCH_ALL); break;
            case End::NONE: op(&p, tarsel::OP_CONTINUE); break;
        }
        return p;
    }

    uint32_t intern_program(const std::vector<tarsel::Op>& p) {
        std::string key(reinterpret_cast<const char*>(p.data()), p.size() * sizeof(tarsel::Op));
        auto it = programs_.find(key);
        if (it != programs_.end()) return it->second;
        uint32_t off = static_cast<uint32_t>(c_->ops.size());
        c_->ops.insert(c_->ops.end(), p.begin(), p.end());
        programs_[key] = off;
        return off;
    }

private:
    Compiled* c_;
    std::map<std::string, uint32_t> strings_;
    std::map<std::string, uint32_t> programs_;
};

template <typename T>
void write_array(std::ostringstream& out, const char* type, const char* name, const std::vector<T>& v) {
    out << "const " << type << " " << name << "[] = {";
    if (v.empty()) out << "0";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % 16 == 0) out << "\n    ";
        out << +v[i] << ",";
    }
    out << "\n};\n\n";
}

}  // namespace

Comb pack_comb(const Dfa& dfa) {
    // Each state's row goes to the first offset where all its classes find
    // free slots.
    Comb c;
    std::vector<uint32_t>& base = c.base;
    std::vector<uint32_t>& check = c.check;
    std::vector<uint32_t>& next = c.next;
    base.assign(dfa.trans.size(), 0);
    const uint32_t kFree = 0xFFFFFFFFu;
    size_t first_free = 0;
    for (size_t st = 0; st < dfa.trans.size(); ++st) {
        const auto& row = dfa.trans[st];
        if (row.empty()) continue;
        while (first_free < check.size() && check[first_free] != kFree) ++first_free;
        size_t b = first_free >= row.front().first ? first_free - row.front().first : 0;
        for (;; ++b) {
            bool fits = true;
            for (const auto& tr : row) {
                size_t i = b + tr.first;
                if (i < check.size() && check[i] != kFree) {
                    fits = false;
                    break;
                }
            }
            if (fits) break;
        }
        base[st] = static_cast<uint32_t>(b);
        for (const auto& tr : row) {
            size_t i = b + tr.first;
            if (i >= check.size()) {
                check.resize(i + 1, kFree);
                next.resize(i + 1, 0);
            }
            check[i] = static_cast<uint32_t>(st);
            next[i] = tr.second;
        }
    }
    return c;
}

Compiled compile_actions(const RuleFile& rf) {
    Compiled c;
    ActionBuilder b(&c);
    c.rules.resize(rf.rules.size() + 1);
    for (const Rule& r : rf.rules) {
        std::vector<tarsel::Op> p = b.program(r);
        tarsel::RuleEntry& e = c.rules[r.number];
        e.op_begin = b.intern_program(p);
        e.op_count = static_cast<uint16_t>(p.size());
        e.head_len = static_cast<int16_t>(fixed_length(r.pattern.head));
        e.trail_len = static_cast<int16_t>(r.pattern.has_trail ? fixed_length(r.pattern.trail) : 0);
        e.condition = static_cast<uint16_t>(r.condition);
        e.kind = r.kind;
        // The rule reader refuses a trailing context with no longest match.
        if (r.pattern.has_trail)
            c.max_trail = std::max(c.max_trail, static_cast<uint32_t>(max_length(r.pattern.trail)));
    }
    return c;
}

size_t table_bytes(const Dfa& dfa, const Comb& comb, const Compiled& c) {
    size_t n = 256 * 2 + dfa.condition_start.size() * 4 + (dfa.trans.size() + 7) / 8;
    for (const auto& a : dfa.accept) n += 4 + a.size() * 4;
    n += comb.base.size() * 4 + comb.check.size() * 8;
    n += c.rules.size() * sizeof(tarsel::RuleEntry) + c.ops.size() * sizeof(tarsel::Op) + c.strings.size();
    return n;
}

std::string emit_tables(const RuleFile& rf, const Dfa& dfa, const Comb& comb, const Compiled& c,
                        const std::string& name,
                        const std::string& source_name) {
    std::ostringstream out;
    out << "// Scanner tables generated by rulec from " << source_name << ".\n"
        << "// Generated file: do not edit; change the rule data and rebuild.\n"
        << "#include \"engine/tables.h\"\n\nnamespace {\n\n";
    std::vector<uint16_t> byte_class(dfa.byte_class, dfa.byte_class + 256);
    write_array(out, "uint16_t", "byte_class", byte_class);
    write_array(out, "uint32_t", "condition_start", dfa.condition_start);
    out << "const char* const condition_names[] = {";
    for (size_t i = 0; i < rf.conditions.size(); ++i) {
        if (i % 8 == 0) out << "\n    ";
        out << "\"" << rf.conditions[i] << "\",";
    }
    out << "\n};\n\n";
    std::vector<uint8_t> leads_on((dfa.trans.size() + 7) / 8);
    std::vector<uint32_t> ab{0}, ar;
    for (size_t s = 0; s < dfa.trans.size(); ++s) {
        if (!dfa.trans[s].empty()) leads_on[s / 8] |= static_cast<uint8_t>(1u << (s % 8));
        ar.insert(ar.end(), dfa.accept[s].begin(), dfa.accept[s].end());
        ab.push_back(static_cast<uint32_t>(ar.size()));
    }
    write_array(out, "uint8_t", "leads_on", leads_on);
    const std::vector<uint32_t>& base = comb.base;
    const std::vector<uint32_t>& check = comb.check;
    const std::vector<uint32_t>& next = comb.next;
    write_array(out, "uint32_t", "comb_base", base);
    write_array(out, "uint32_t", "comb_check", check);
    write_array(out, "uint32_t", "comb_next", next);
    write_array(out, "uint32_t", "accept_begin", ab);
    write_array(out, "uint32_t", "accept_rule", ar);
    out << "const tarsel::RuleEntry rules[] = {";
    for (size_t i = 0; i < c.rules.size(); ++i) {
        const tarsel::RuleEntry& e = c.rules[i];
        if (i % 4 == 0) out << "\n    ";
        out << "{" << e.op_begin << "," << e.op_count << "," << e.head_len << "," << e.trail_len << ","
            << e.condition << "," << +e.kind << "},";
    }
    out << "\n};\n\n";
    out << "const tarsel::Op ops[] = {";
    for (size_t i = 0; i < c.ops.size(); ++i) {
        const tarsel::Op& o = c.ops[i];
        if (i % 6 == 0) out << "\n    ";
        out << "{" << +o.code << "," << +o.rec << "," << o.attr << "," << o.value << "," << o.str << "},";
    }
    out << "\n};\n\n";
    out << "const char strings[] =";
    for (size_t i = 0; i < c.strings.size(); ++i) {
        if (i % 64 == 0) out << "\n    \"";
        unsigned char ch = static_cast<unsigned char>(c.strings[i]);
        char buf[8];
        if (ch == '"' || ch == '\\') std::snprintf(buf, sizeof buf, "\\%c", ch);
        else if (ch >= 32 && ch < 127 && ch != '?') std::snprintf(buf, sizeof buf, "%c", ch);
        else std::snprintf(buf, sizeof buf, "\\%03o", ch);
        out << buf;
        if (i % 64 == 63 || i + 1 == c.strings.size()) out << "\"";
    }
    if (c.strings.empty()) out << " \"\"";
    out << ";\n\n}  // namespace\n\n";
    out << "extern const tarsel::ScannerTables " << name << ";\n";
    out << "const tarsel::ScannerTables " << name << " = {\n    " << rf.rules.size() << ", " << rf.conditions.size()
        << ", " << dfa.num_classes << ", " << dfa.trans.size()
        << ",\n    byte_class, condition_start, condition_names, leads_on,\n"
        << "    " << check.size() << ", comb_base, comb_check, comb_next,\n"
        << "    accept_begin, accept_rule, rules, ops, strings,\n    " << c.max_trail << "u,\n};\n";
    return out.str();
}

}  // namespace rulec
