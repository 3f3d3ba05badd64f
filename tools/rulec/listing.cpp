// The rules as `rulec --list` shows them: the lemma, the constants and the
// end of each rule as text.
#include "ruledata.h"

#include "token/labels.h"
#include "token/token.h"

namespace rulec {

namespace {
std::string rec_prefix(int rec) { return rec == tarsel::REC_TOKEN ? "" : "clit" + std::to_string(rec) + "."; }
std::string set_text(int rec, int attr, int value) {
    const char* n = label_name(value);
    return rec_prefix(rec) + token_attribute_name(attr) + "=" + (n ? n : std::to_string(value));
}
}  // namespace

std::string lemma_text(const Rule& r) {
    for (const Step& s : r.steps) {
        const Step* l = nullptr;
        if (s.kind == Step::LEMMA) l = &s;
        if (s.kind == Step::PRONOUN)
            for (const Step& p : s.pronoun_steps)
                if (p.kind == Step::LEMMA) l = &p;
        if (!l) continue;
        switch (l->lemma_form) {
            case LEMMA_MATCH: return "match+" + l->text;
            case LEMMA_NOACC: return "noacc+" + l->text;
            case LEMMA_LITERAL: return "=\"" + l->text + "\"";
            case LEMMA_COLLAPSE: return "collapse";
            case LEMMA_TEXT: return "text";
        }
    }
    return "";
}

std::string constants_text(const Rule& r, const RuleFile&) {
    std::string out;
    auto add = [&](const std::string& t) {
        if (!out.empty()) out += ',';
        out += t;
    };
    for (const Step& s : r.steps) {
        switch (s.kind) {
            case Step::SET: add(set_text(s.rec, s.attr, s.value)); break;
            case Step::PRONOUN:
                add("counter=" + std::to_string(s.value));
                for (const Step& p : s.pronoun_steps) {
                    if (p.kind == Step::SET) add(set_text(s.value, p.attr, p.value));
                    else if (p.kind == Step::WORD_LITERAL) add("clit" + std::to_string(s.value) + ".word=\"" + p.text + "\"");
                }
                break;
            case Step::LEMMA: break;
            default: add(s.source); break;
        }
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

}  // namespace rulec
