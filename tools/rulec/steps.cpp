// The step grammar: each step form of rules/README.md read into its Step,
// with its record prefix, its constants and its quoted texts checked.
#include "steps.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "lines.h"
#include "names.h"
#include "token/labels.h"
#include "token/token.h"

namespace rulec {

namespace {

// A record prefix "clitN." (N = 1, 2, 3) at the start of a step: its
// record and its length, REC_TOKEN and 0 when the step has none.
bool parse_prefix(const std::string& s, int* rec, size_t* length, std::string* err) {
    *rec = tarsel::REC_TOKEN;
    *length = 0;
    // A prefix is six bytes, so a shorter text, or one without a dot at index 5, has none and
    // still returns true; the caller then judges the whole text. The size test comes first because
    // s[4] and s[5] are read after it.
    if (s.size() < 6 || s.compare(0, 4, "clit") != 0 || s[5] != '.') return true;
    if (s[4] < '1' || s[4] > '3') {
        *err = "no pronoun record '" + s.substr(0, 5) + "'";
        return false;
    }
    *rec = s[4] - '0';
    *length = 6;
    return true;
}

// "attr" or "clitN.attr": the record and the attribute; for word steps
// the attribute is -1.
bool parse_target(const std::string& s, int* rec, int* attr, std::string* err) {
    size_t prefix = 0;
    if (!parse_prefix(s, rec, &prefix, err)) return false;
    const std::string name = s.substr(prefix);
    // The -1 passes here so that parse_set can refuse a word or lemma with a message of its own
    // instead of calling it an unknown attribute.
    if (name == "word" || name == "lemma") {
        *attr = -1;
        return true;
    }
    // The index at which the name matches is itself the attribute number that the step stores.
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) {
        if (name == token_attribute_name(a)) {
            *attr = a;
            return true;
        }
    }
    *err = "unknown attribute '" + name + "'";
    return false;
}

// A label constant, named in full.
bool parse_constant(const std::string& s, int* value, std::string* err) {
    // A zero byte is refused first: c_str() would end the name there, and a constant followed by a
    // zero byte and more text would pass as the constant alone.
    if (s.find('\0') != std::string::npos || !label_by_name(s.c_str(), value)) {
        *err = "unknown constant '" + shown_text(s) + "'";
        return false;
    }
    return true;
}

// ATTR=CONST on any record.
bool parse_set(const std::string& s, int* rec, int* attr, int* value, std::string* err) {
    size_t eq = s.find('=');
    if (eq == std::string::npos) {
        *err = "expected ATTRIBUTE=CONSTANT, got '" + s + "'";
        return false;
    }
    if (!parse_target(s.substr(0, eq), rec, attr, err)) return false;
    // parse_step takes a plain word= or lemma= before it gets here, so this catches them in a
    // branch of a conditional set or in a test of require.
    if (*attr < 0) {
        *err = "'" + s + "': a word or lemma takes a text, not a constant";
        return false;
    }
    return parse_constant(s.substr(eq + 1), value, err);
}

// ATTR=CONST as the test of the step `step` (a conditional set or
// require): the tables test the head column of token only.
bool parse_test(const std::string& s, const std::string& step, int* attr, int* value, std::string* err) {
    int rec;
    if (!parse_set(s, &rec, attr, value, err)) return false;
    // The prefix was parsed only to be refused with this message; a Step has no field for the
    // record of a test.
    if (rec == tarsel::REC_TOKEN) return true;
    *err = "'" + step + "': a test reads the head column of token and takes no clitN. prefix";
    return false;
}

// One step or end; `end` receives ends. Returns false with a message.
// A record prefix stands only where the tables can put the step on a
// pronoun record: on ATTR=CONST, on word=last(K) and word="...", and on
// both branches of a conditional set, whose test, like require's, reads
// the head column of token.
bool parse_step(const std::vector<std::string>& f, size_t* i, const StepNames& names, std::vector<Step>* steps,
                End* end, std::string* err) {
    // The reference stays on this field even when an arrow moves *i on, so messages still quote
    // the arrow's own field.
    const std::string& s = f[*i];
    Step st{};
    st.source = s;
    // Steps and ends both pass this check, and `end` is kept from field to field, so a rule has at
    // most one end and nothing can follow it.
    auto need_no_end = [&]() {
        if (end->kind != End::NONE) {
            *err = "'" + s + "' after the end of the rule";
            return false;
        }
        return true;
    };
    if (s == "->" || s.compare(0, 2, "->") == 0) {
        std::string target = s.size() > 2 ? s.substr(2) : "";
        if (target.empty()) {
            if (*i + 1 >= f.size()) {
                *err = "'->' without a condition";
                return false;
            }
            // The condition stands in the next field. Moving *i past it keeps parse_steps from
            // reading it again as a step: with the arrow at 0 and the condition at 1, the loop
            // goes on at 2.
            target = f[++*i];
        }
        if (!need_no_end()) return false;
        end->kind = End::ON;
        const auto cond = names.conditions.find(target);
        // On an unknown name `end` already says ON but its condition was not set, so a caller must
        // not use `end` after a false return.
        if (cond == names.conditions.end()) {
            *err = "unknown condition '" + target + "'";
            return false;
        }
        end->condition = cond->second;
        return true;
    }
    static const std::pair<const char*, End::Kind> kEnds[] = {
        {"complete", End::COMPLETE},       {"return", End::RETURN},
        {"abandon", End::ABANDON},         {"finish_word", End::FINISH_WORD},
        {"discard_analysis", End::DISCARD_ANALYSIS}, {"catch_all", End::CATCH_ALL},
    };
    // Ends are compared with the whole field, before any prefix is cut off, so "clit1.complete" is
    // no end and is refused further down as an unknown step.
    for (const auto& e : kEnds) {
        if (s == e.first) {
            if (!need_no_end()) return false;
            end->kind = e.second;
            return true;
        }
    }
    if (!need_no_end()) return false;
    int rec;
    size_t prefix;
    if (!parse_prefix(s, &rec, &prefix, err)) return false;
    // The form of the step is chosen from the body, without its prefix; messages and the parse_set
    // calls below use the whole of s.
    const std::string body = s.substr(prefix);
    auto starts = [&](const char* head) { return body.compare(0, std::strlen(head), head) == 0; };
    // A step on no pronoun record.
    auto unprefixed = [&]() {
        if (prefix == 0) return true;
        *err = "'" + s + "': only ATTR=CONST, word=last(K) and word=\"...\" take a clitN. prefix";
        return false;
    };
    // These fixed texts must be tried before the general forms: "word=match" would otherwise be
    // read as an unquoted literal, and "counter=words" as ATTR=CONST.
    static const std::pair<const char*, Step::Kind> kWords[] = {
        {"aux", Step::AUX},
        {"second", Step::SECOND},
        {"word=match", Step::WORD_MATCH},
        {"counter=words", Step::COUNTER_WORDS},
    };
    const auto word = std::find_if(std::begin(kWords), std::end(kWords),
                                   [&](const std::pair<const char*, Step::Kind>& w) { return body == w.first; });
    if (word != std::end(kWords)) {
        if (!unprefixed()) return false;
        st.kind = word->second;
    } else if (starts("lemma=")) {
        if (prefix > 0) {
            *err = "a pronoun's lemma is set by its definition: '" + s + "'";
            return false;
        }
        st.kind = Step::LEMMA;
        const std::string v = body.substr(6);
        // Both heads are six bytes long, so one substr(6) serves for either: lemma=match+on gives
        // LEMMA_MATCH with the text "on". Without the plus, "match" falls to the literal branch
        // and is refused for want of a quote.
        const bool match = v.compare(0, 6, "match+") == 0;
        if (match || v.compare(0, 6, "noacc+") == 0) {
            st.lemma_form = match ? LEMMA_MATCH : LEMMA_NOACC;
            st.text = v.substr(6);
            // The suffix does not go through parse_literal, so quotes or escapes in it would be
            // stored as written.
            if (st.text.find_first_of("\"\\") != std::string::npos) {
                *err = "'" + s + "': a suffix is plain text, without quotes or backslashes";
                return false;
            }
        } else if (v == "collapse") {
            st.lemma_form = LEMMA_COLLAPSE;
        } else if (v == "text") {
            st.lemma_form = LEMMA_TEXT;
        } else {
            st.lemma_form = LEMMA_LITERAL;
            if (!parse_literal(v, &st.text, err)) return false;
        }
    } else if (starts("pronoun=")) {
        if (!unprefixed()) return false;
        st.kind = Step::PRONOUN;
        size_t at = s.find('@');
        // Exactly one byte may follow the first '@'. For pronoun=ab@2 the '@' is at 10 and the
        // size is 12, so the name is the two bytes from 8 and the value is 2.
        if (at == std::string::npos || at + 2 != s.size() || s[at + 1] < '1' || s[at + 1] > '3') {
            *err = "expected pronoun=NAME@N with N 1, 2 or 3, got '" + s + "'";
            return false;
        }
        st.text = s.substr(8, at - 8);
        st.value = s[at + 1] - '0';
        auto pr = names.pronouns.find(st.text);
        if (pr == names.pronouns.end()) {
            *err = "pronoun '" + st.text + "' is not defined";
            return false;
        }
        // Copying the list copies its shared pointers, not the steps, so each rule that reads the
        // pronoun points at the one definition.
        st.pronoun_steps = pr->second.steps;
    } else if (starts("unput=")) {
        if (!unprefixed()) return false;
        st.kind = Step::UNPUT;
        if (!parse_literal(s.substr(6), &st.text, err)) return false;
    } else if (starts("require(")) {
        if (!unprefixed()) return false;
        st.kind = Step::REQUIRE;
        // Without the closing parenthesis the inside is left empty and fails at the search for the
        // bar. With it, s has at least nine bytes, so the subtraction cannot wrap:
        // require(a=X|b=Y) has 16 and leaves the seven of a=X|b=Y.
        std::string inside = s.back() == ')' ? s.substr(8, s.size() - 9) : "";
        size_t bar = inside.find('|');
        if (bar == std::string::npos) {
            *err = "expected require(A=X|B=Y), got '" + s + "'";
            return false;
        }
        if (!parse_test(inside.substr(0, bar), s, &st.attr, &st.value, err)) return false;
        if (!parse_test(inside.substr(bar + 1), s, &st.attr2, &st.value2, err)) return false;
    } else {
        const size_t eq = body.find('=');
        if (eq == std::string::npos) {
            *err = "unknown step '" + s + "'";
            return false;
        }
        const std::string v = body.substr(eq + 1);
        // The whole name before the '=' is compared, so a longer name that begins with "word" goes
        // on to the attribute forms.
        if (body.compare(0, eq, "word") == 0) {
            st.rec = rec;
            if (v.compare(0, 5, "last(") == 0 && v.back() == ')') {
                st.kind = Step::WORD_LAST;
                // The count lies between "last(" and the final parenthesis: v of last(3) has seven
                // bytes, which leaves the one at index 5. A length of zero is refused.
                if (!parse_count(v.substr(5, v.size() - 6), &st.value) || st.value == 0) {
                    *err = "bad length in '" + s + "'";
                    return false;
                }
            } else {
                st.kind = Step::WORD_LITERAL;
                if (!parse_literal(v, &st.text, err)) return false;
            }
        } else if (v.find('?') != std::string::npos) {
            // Quoted texts of word, lemma and unput were taken by earlier branches, so a '?'
            // inside one does not make it a conditional set.
            st.kind = Step::COND_SET;
            // Positions are taken in s, not body, so that a prefix on the test reaches parse_test
            // and is refused there. In A=X?B=Y:C=Z the '?' is at 3 and the colon at 7, which gives
            // A=X, B=Y and C=Z.
            const size_t q = s.find('?');
            const size_t colon = s.find(':', q);
            if (colon == std::string::npos) {
                *err = "expected A=X?B=Y:C=Z, got '" + s + "'";
                return false;
            }
            if (!parse_test(s.substr(0, q), s, &st.attr, &st.value, err)) return false;
            if (!parse_set(s.substr(q + 1, colon - q - 1), &st.rec, &st.attr2, &st.value2, err)) return false;
            int rec3;
            if (!parse_set(s.substr(colon + 1), &rec3, &st.attr3, &st.value3, err)) return false;
            // A Step holds one `rec` for both branches, so a prefix on one must be repeated on the
            // other.
            if (rec3 != st.rec) {
                *err = "both branches of '" + s + "' must set the same record";
                return false;
            }
        } else {
            st.kind = Step::SET;
            // parse_set gets the whole field and reads the prefix again, which is how `rec` is set
            // for this form.
            if (!parse_set(s, &st.rec, &st.attr, &st.value, err)) return false;
        }
    }
    // A step is added only once it has parsed in full, but those before a faulty one stay in the
    // list.
    steps->push_back(st);
    return true;
}

}  // namespace

bool parse_literal(const std::string& s, std::string* out, std::string* err) {
    if (s.empty() || s[0] != '"') {
        *err = "expected a \"quoted\" text, got '" + s + "'";
        return false;
    }
    // `out` is cleared only once the opening quote is seen, and a later fault leaves it partly
    // filled.
    out->clear();
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            // This is the only way to succeed: the first quote that is not escaped must be the
            // last byte. Two quotes alone give an empty text.
            if (i + 1 == s.size()) return true;
            *err = "text after the closing quote of '" + s + "'";
            return false;
        }
        // An escaped quote is consumed here and cannot close the text, so a text whose only
        // further quote follows a backslash ends as unclosed.
        if (c == '\\' && i + 1 < s.size()) {
            c = s[++i];
            if (c != '"' && c != '\\') {
                *err = std::string("the escape \\") + c + " in '" + s + "': a quoted text takes \\\" and \\\\ only";
                return false;
            }
        }
        *out += c;
    }
    *err = "a quoted text without its closing quote: '" + s + "'";
    return false;
}

std::string pronoun_misfit(const Step& st) {
    switch (st.kind) {
        case Step::PRONOUN: return "a pronoun's definition reads no pronoun";
        case Step::SET:
        case Step::LEMMA:
        case Step::WORD_MATCH:
        case Step::WORD_LAST:
        case Step::WORD_LITERAL:
            // parse_step allows a prefix on ATTR=CONST, word=last(K) and word="..." among these
            // kinds, so those are the ones this test can turn away.
            if (st.rec == tarsel::REC_TOKEN) return "";
            return "'" + st.source + "': a pronoun's definition sets the record that its use names, and takes "
                   "no clitN. prefix";
        // Every other kind lands here, so a kind added to Step is refused in definitions until it
        // is listed above.
        default:
            return "'" + st.source + "': a pronoun's definition holds steps on its own record only "
                   "(ATTR=CONST, lemma=..., word=...)";
    }
}

bool parse_steps(const std::vector<std::string>& f, size_t from, const StepNames& names, std::vector<Step>* steps,
                 End* end, std::string* err) {
    // parse_step gets the address of i because an arrow may take two fields. Steps are appended to
    // what the list holds, and `end` must come in as NONE or the first field is refused; with no
    // fields left, both stay as they were.
    for (size_t i = from; i < f.size(); ++i)
        if (!parse_step(f, &i, names, steps, end, err)) return false;
    return true;
}

}  // namespace rulec
