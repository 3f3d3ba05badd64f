// The rules as `rulec --list` shows them: every step of a rule's action, its
// own and those that its pronouns bring, once and in call order, each in
// the form it is written in, and no byte that would part the columns or the
// lines.
#include "listing.h"

#include <string_view>

#include "token/labels.h"
#include "token/token.h"

namespace rulec {

namespace {

// Text of the rule data in a column: a tab and a line feed as \t and \n,
// and so a backslash as \\ (and, in a quoted text, a quote as \").
std::string escaped(const std::string& s, bool in_quotes) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\\': out += "\\\\"; break;
            case '"':
                if (in_quotes) out += '\\';
                out += c;
                break;
            default: out += c; break;
        }
    }
    return out;
}

// A quoted text as a step writes it.
std::string quoted(const std::string& s) { return '"' + escaped(s, true) + '"'; }

std::string rec_prefix(int rec) { return rec == tarsel::REC_TOKEN ? "" : "clit" + std::to_string(rec) + "."; }

std::string set_text(int rec, int attr, int value) {
    const char* n = label_name(value);
    return rec_prefix(rec) + token_attribute_name(attr) + "=" + (n ? n : std::to_string(value));
}

// What a lemma step writes after `lemma=`.
std::string lemma_value(const Step& l) {
    switch (l.lemma_form) {
        case LEMMA_MATCH: return "match+" + escaped(l.text, false);
        case LEMMA_NOACC: return "noacc+" + escaped(l.text, false);
        case LEMMA_LITERAL: return quoted(l.text);
        case LEMMA_COLLAPSE: return "collapse";
        case LEMMA_TEXT: return "text";
    }
    return "";
}

// The step that the lemma column shows: the rule's first lemma step of its
// own, when it does the same before all the steps that come before it, or
// npos. A lemma is a field of the head column that no other step reads,
// but `second` copies the column, a later lemma step replaces it, and a
// collapse counts the words and keeps the pending word that `aux`,
// `counter=words` and a pronoun set, read or clear.
size_t lemma_column_step(const Rule& r) {
    const auto moves_before = [](const Step& s, const Step& lemma) {
        switch (s.kind) {
            case Step::SET:
            case Step::COND_SET:
            case Step::REQUIRE:
            case Step::WORD_MATCH:
            case Step::WORD_LAST:
            case Step::WORD_LITERAL: return true;
            case Step::AUX:
            case Step::COUNTER_WORDS:
            case Step::PRONOUN: return lemma.lemma_form != LEMMA_COLLAPSE;
            default: return false;
        }
    };
    for (size_t i = 0; i < r.steps.size(); ++i) {
        if (r.steps[i].kind != Step::LEMMA) continue;
        for (size_t j = 0; j < i; ++j)
            if (!moves_before(r.steps[j], r.steps[i])) return std::string::npos;
        return i;
    }
    return std::string::npos;
}

// A step as the constants column shows it, on the record `pronoun` (1 to
// 3) for a step of a pronoun's definition, which writes none: -1 for a
// step of the rule's own.
std::string step_text(const Step& s, int pronoun) {
    const int rec = pronoun >= 0 ? pronoun : s.rec;
    switch (s.kind) {
        case Step::SET: return set_text(rec, s.attr, s.value);
        case Step::LEMMA: return rec_prefix(rec) + "lemma=" + lemma_value(s);
        case Step::WORD_LITERAL: return rec_prefix(rec) + "word=" + quoted(s.text);
        case Step::UNPUT: return "unput=" + quoted(s.text);
        // Its length as a number, however many digits wrote it.
        case Step::WORD_LAST: return rec_prefix(rec) + "word=last(" + std::to_string(s.value) + ")";
        case Step::PRONOUN: {
            // What the step sets on the verb column, then the pronoun's
            // steps on its record.
            std::string out = "counter=" + std::to_string(s.value);
            for (const Step& p : s.pronoun_steps) out += "," + step_text(p, s.value);
            return out;
        }
        default: return (pronoun >= 0 ? rec_prefix(rec) : "") + escaped(s.source, false);
    }
}

}  // namespace

std::string lemma_text(const Rule& r) {
    const size_t i = lemma_column_step(r);
    if (i == std::string::npos) return "";
    const Step& l = r.steps[i];
    return (l.lemma_form == LEMMA_LITERAL ? "=" : "") + lemma_value(l);
}

std::string constants_text(const Rule& r, const RuleFile&) {
    const size_t lemma = lemma_column_step(r);
    std::string out;
    for (size_t i = 0; i < r.steps.size(); ++i) {
        if (i == lemma) continue;
        if (!out.empty()) out += ',';
        out += step_text(r.steps[i], -1);
    }
    return out;
}

std::string end_text(const Rule& r, const RuleFile& rf) {
    switch (r.end.kind) {
        case End::ON: return rf.conditions[r.end.condition];
        case End::COMPLETE: return "complete";
        case End::RETURN: return "return";
        case End::ABANDON: return "abandon";
        case End::FINISH_WORD: return "return";
        case End::DISCARD_ANALYSIS: return "INITIAL";
        case End::CATCH_ALL: return "FINISH_WORD";
        case End::NONE:
            if (r.kind == tarsel::KIND_ENDING_ABANDON || r.kind == tarsel::KIND_ENCLITIC_ABANDON) return "abandon";
            return "";
    }
    return "";
}

namespace {

// Hands each column of the rule's line to `column`, in order.
template <typename Column>
void for_each_column(const Rule& r, const RuleFile& rf, Column column) {
    column(std::to_string(r.number));
    column(rf.conditions[r.condition]);
    column(kind_name(r.kind));
    column(r.pattern.head_text);
    column(r.pattern.trail_text());
    column(lemma_text(r));
    column(constants_text(r, rf));
    column(end_text(r, rf));
}

}  // namespace

std::string listing_line(const Rule& r, const RuleFile& rf) {
    std::string line;
    bool first = true;
    for_each_column(r, rf, [&](std::string_view column) {
        if (!first) line += '\t';
        first = false;
        line += column;
    });
    return line;
}

size_t listing_bytes(const Rule& r, const RuleFile& rf) {
    // A tab after each column but the last, and the line feed after it.
    size_t bytes = 0;
    for_each_column(r, rf, [&](std::string_view column) { bytes += column.size() + 1; });
    return bytes;
}

}  // namespace rulec
