// Reader of the rule folder: the index, then each block file in turn.
#include "ruledata.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "build.h"
#include "limits.h"
#include "names.h"
#include "token/labels.h"
#include "token/token.h"

namespace rulec {

namespace {

const char* const kKindNames[tarsel::NUM_KINDS] = {
    "lexicon_stem",    "lexicon_word",  "lexicon_multiword", "immediate",
    "contraction",     "blank",         "ending_chain",      "ending_complete",
    "ending_abandon",  "enclitic",      "enclitic_abandon",  "frame",
};

int kind_by_name(const std::string& s) {
    for (int k = 0; k < tarsel::NUM_KINDS; ++k)
        if (s == kKindNames[k]) return k;
    return -1;
}

// The conditions the runtime knows by number, in their order.
const char* const kReserved[] = {"INITIAL", "FINISH_WORD", "DISCARD_ANALYSIS"};
const char* const kReservedOrder = "the conditions start with INITIAL FINISH_WORD DISCARD_ANALYSIS, in that order";

// A rule entry numbers its condition in 16 bits.
const size_t kMaxConditions = 65536;

// A count as written in the rule data: decimal digits only, within an int.
bool parse_count(const std::string& s, int* out) {
    if (s.empty()) return false;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > INT_MAX) return false;
    }
    *out = static_cast<int>(v);
    return true;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits a row into fields at blanks and tabs, keeping "quoted" text and
// backslash escapes inside their field.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, have = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            cur += c;
            cur += line[++i];
            have = true;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
            continue;
        }
        cur += c;
        have = true;
    }
    if (have) out.push_back(cur);
    return out;
}

// The lines of a file's text, read in place: each without its line feed,
// numbered from 1; a last line without one is a line too.
class Lines {
public:
    explicit Lines(const std::string& text) : text_(text) {}
    bool next(std::string* line) {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string::npos) end = text_.size();
        line->assign(text_, pos_, end - pos_);
        pos_ = end + 1;
        ++number_;
        return true;
    }
    int number() const { return number_; }

private:
    const std::string& text_;
    size_t pos_ = 0;
    int number_ = 0;
};

class Reader {
    struct Family;
    // The pattern of a rule as read: its text and its measure, from which the
    // rule is checked before the text becomes a tree; an entry that has no
    // trailing context of its own takes its family's.
    struct PatternSource {
        std::string text;
        bool multi = false;
        Measure head, trail;
        bool has_trail = false;
        const Family* family_trail = nullptr;

        bool measure(const std::string& t, bool blank_is_separator, std::string* err) {
            text = t;
            multi = blank_is_separator;
            return measure_pattern(text, multi, &head, &trail, &has_trail, err);
        }
    };

public:
    Reader(RuleFile* rf, const FileLoader& load) : rf_(rf), load_(load) {}

    bool failed() const { return failed_; }

    void error(const std::string& file, int line, const std::string& msg) {
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, msg.c_str());
        failed_ = true;
    }
    void error(const Rule& r, const std::string& msg) { error(*r.file, r.line, msg); }

    // Counts the bytes of a row read; false, ending the reading, once the
    // rows read pass kMaxRowBytes.
    bool take_row(const std::string& file, int line, size_t bytes) {
        row_bytes_ += bytes;
        if (row_bytes_ <= kMaxRowBytes) return true;
        error(file, line, "rule data too large: with the rows before it, the rows take more than " +
                              std::to_string(kMaxRowBytes) + " bytes");
        stopped_ = true;
        return false;
    }

    // Whether a line (trimmed) holds no control byte but tabs, reporting
    // the first: no row of the format holds one, and one inside a field
    // (a NUL that a path or a name would end at, a carriage return that
    // would part two fields) is read as nothing the line says.
    bool plain_line(const std::string& file, int line, const std::string& t) {
        for (unsigned char c : t) {
            if ((c < 0x20 && c != '\t') || c == 0x7f) {
                error(file, line, "a control byte (" + shown_text(std::string(1, static_cast<char>(c))) + ") in the line");
                return false;
            }
        }
        return true;
    }

    // The contents of a file through the loader; "PATH: cannot open the
    // WHAT: REASON" when it cannot be opened, "PATH: cannot read the WHAT:
    // REASON" when it opened and its read failed.
    bool load(const std::string& path, const char* what, std::string* contents) {
        LoadError e;
        if (load_(path, contents, &e)) return true;
        std::fprintf(stderr, "%s: cannot %s the %s%s%s\n", path.c_str(), e.opened ? "read" : "open", what,
                     e.reason.empty() ? "" : ": ", e.reason.c_str());
        failed_ = true;
        return false;
    }

    void read_index(const std::string& path) {
        std::string contents;
        if (!load(path, "rule index", &contents)) return;
        std::string dir;
        size_t slash = path.rfind('/');
        if (slash != std::string::npos) dir = path.substr(0, slash + 1);
        Lines lines(contents);
        std::string line;
        int n = 0;
        while (!stopped_ && lines.next(&line)) {
            n = lines.number();
            std::string t = trim(line);
            if (t.empty() || t[0] == '#') continue;
            if (!plain_line(path, n, t)) {
                // The conditions are then not sound: no block is read.
                if (t.compare(0, 10, "conditions") == 0) conditions_bad_ = true;
                continue;
            }
            if (!take_row(path, n, t.size())) break;
            std::vector<std::string> f = fields(t);
            if (f[0] == "conditions") {
                if (!rf_->blocks.empty()) {
                    // A block before any conditions has been reported.
                    if (!conditions_bad_) error(path, n, "a conditions line after the first block: the conditions come first");
                    continue;
                }
                conditions_line_ = n;
                for (size_t i = 1; i < f.size(); ++i)
                    if (!add_conditions(path, n, f[i])) break;
            } else if (f[0] == "block") {
                if (f.size() < 3 || f.size() > 4) {
                    error(path, n, "expected: block FILE COUNT [partial|absent]");
                    continue;
                }
                Block b;
                b.file = f[1];
                b.path = dir + b.file;
                b.line = n;
                if (!parse_count(f[2], &b.expected)) {
                    error(path, n, "expected a number of rules, got '" + f[2] + "'");
                    b.expected = -1;  // its rows are read, not counted
                }
                if (f.size() == 4) {
                    if (f[3] == "partial") b.status = Block::PARTIAL;
                    else if (f[3] == "absent") b.status = Block::ABSENT;
                    else error(path, n, "unknown block status '" + f[3] + "'");
                }
                bool ready = conditions_ready(path, n);
                rf_->blocks.push_back(b);
                if (ready && b.status != Block::ABSENT)
                    read_block(b.path, static_cast<int>(rf_->blocks.size()) - 1);
            } else if (f[0] == "kinds") {
                for (size_t i = 1; i < f.size(); ++i) {
                    size_t eq = f[i].find('=');
                    int count = 0;
                    if (eq == std::string::npos || kind_by_name(f[i].substr(0, eq)) < 0 ||
                        !parse_count(f[i].substr(eq + 1), &count)) {
                        error(path, n, "expected KIND=COUNT, got '" + f[i] + "'");
                        continue;
                    }
                    const std::string kind = f[i].substr(0, eq);
                    const auto counted = rf_->expected_kind_lines.find(kind);
                    if (counted != rf_->expected_kind_lines.end()) {
                        error(path, n, "the kind " + kind + " is counted twice (line " +
                                           std::to_string(counted->second) + ")");
                        continue;
                    }
                    rf_->expected_kinds[kind] = count;
                    rf_->expected_kind_lines[kind] = n;
                }
            } else if (f[0] == "gate") {
                if (f.size() != 2) {
                    error(path, n, "expected: gate COUNT");
                    continue;
                }
                if (rf_->gate_line > 0) {
                    error(path, n, "a second gate line (the first is line " + std::to_string(rf_->gate_line) + ")");
                    continue;
                }
                rf_->gate_line = n;
                if (!parse_count(f[1], &rf_->expected_gate)) {
                    error(path, n, "expected a number of gated rules, got '" + f[1] + "'");
                    rf_->expected_gate = -1;
                }
            } else {
                error(path, n, "unknown line in the index");
            }
        }
        if (!rf_->conditions.empty()) conditions_ready(path, n);
    }

private:
    // One item of a conditions line: a name, or a range SCa-SCb of names.
    // An item that does not fit under the condition limit adds nothing.
    // Returns false when it met a full list: then nothing more of the line
    // can fit, and its one message stands for the rest.
    bool add_conditions(const std::string& file, int line, const std::string& item) {
        size_t dash = item.find('-');
        bool range = dash != std::string::npos && item.compare(0, 2, "SC") == 0;
        int a = 0, b = 0;
        if (range) {
            std::string right = item.substr(dash + 1);
            if (!parse_count(item.substr(2, dash - 2), &a) || right.compare(0, 2, "SC") != 0 ||
                !parse_count(right.substr(2), &b) || b < a) {
                error(file, line, "bad condition range '" + item + "'");
                conditions_bad_ = true;
                return true;
            }
        }
        // Counted before a name is added, so that no range is walked past
        // the limit and no bound near INT_MAX is ever stepped over.
        size_t count = range ? static_cast<size_t>(b) - static_cast<size_t>(a) + 1 : 1;
        if (count > kMaxConditions - rf_->conditions.size()) {
            error(file, line, "more conditions than the tables can number with '" + item + "'");
            conditions_bad_ = true;
            return rf_->conditions.size() < kMaxConditions;
        }
        if (!range) {
            add_condition(file, line, item);
            return true;
        }
        for (size_t i = 0; i < count; ++i)
            add_condition(file, line, "SC" + std::to_string(a + static_cast<long long>(i)));
        return true;
    }
    // The runtime knows the first three conditions by number: their names
    // are checked, and so is every name being declared once.
    void add_condition(const std::string& file, int line, const std::string& name) {
        size_t at = rf_->conditions.size();
        if (!is_identifier(name)) {
            error(file, line, "condition '" + shown_text(name) +
                                  "' is not a name (a letter or '_', then letters, digits or '_')");
            conditions_bad_ = true;
            return;
        }
        if (rf_->condition_index.count(name)) {
            error(file, line, "condition " + name + " is declared twice");
            conditions_bad_ = true;
            return;
        }
        if (!conditions_bad_ && at < 3 && name != kReserved[at]) {
            error(file, line, std::string(kReservedOrder) + ": " + name + " in place of " + kReserved[at]);
            conditions_bad_ = true;
        }
        rf_->condition_index[name] = static_cast<int>(at);
        rf_->conditions.push_back(name);
    }
    // Whether the blocks can be read: the conditions declared so far are
    // sound and hold the reserved three. Reports what is missing once.
    bool conditions_ready(const std::string& file, int line) {
        if (!conditions_bad_ && rf_->conditions.size() < 3) {
            if (rf_->conditions.empty())
                error(file, line, "a block before the conditions line");
            else
                error(file, conditions_line_,
                      std::string(kReservedOrder) + ": " + kReserved[rf_->conditions.size()] + " is missing");
            conditions_bad_ = true;
        }
        return !conditions_bad_;
    }

    bool lookup_condition(const std::string& name, int* out) {
        auto it = rf_->condition_index.find(name);
        if (it == rf_->condition_index.end()) return false;
        *out = it->second;
        return true;
    }

    // A record prefix "clitN." (N = 1, 2, 3) at the start of a step: its
    // record and its length, REC_TOKEN and 0 when the step has none.
    bool parse_prefix(const std::string& s, int* rec, size_t* length, std::string* err) {
        *rec = tarsel::REC_TOKEN;
        *length = 0;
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
        if (name == "word" || name == "lemma") {
            *attr = -1;
            return true;
        }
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
        if (rec == tarsel::REC_TOKEN) return true;
        *err = "'" + step + "': a test reads the head column of token and takes no clitN. prefix";
        return false;
    }

    // A "quoted" text: the bytes between the quotes, where \" and \\ stand
    // for a quote and a backslash.
    bool parse_literal(const std::string& s, std::string* out, std::string* err) {
        if (s.empty() || s[0] != '"') {
            *err = "expected a \"quoted\" text, got '" + s + "'";
            return false;
        }
        out->clear();
        for (size_t i = 1; i < s.size(); ++i) {
            char c = s[i];
            if (c == '"') {
                if (i + 1 == s.size()) return true;
                *err = "text after the closing quote of '" + s + "'";
                return false;
            }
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

    // One step or end; `end` receives ends. Returns false with a message.
    // A record prefix stands only where the tables can put the step on a
    // pronoun record: on ATTR=CONST, on word=last(K) and word="...", and on
    // both branches of a conditional set, whose test, like require's, reads
    // the head column of token.
    bool parse_step(const std::vector<std::string>& f, size_t* i, std::vector<Step>* steps, End* end,
                    std::string* err) {
        const std::string& s = f[*i];
        Step st{};
        st.source = s;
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
                target = f[++*i];
            }
            if (!need_no_end()) return false;
            end->kind = End::ON;
            if (!lookup_condition(target, &end->condition)) {
                *err = "unknown condition '" + target + "'";
                return false;
            }
            return true;
        }
        static const std::pair<const char*, End::Kind> kEnds[] = {
            {"complete", End::COMPLETE},       {"return", End::RETURN},
            {"abandon", End::ABANDON},         {"finish_word", End::FINISH_WORD},
            {"discard_analysis", End::DISCARD_ANALYSIS}, {"catch_all", End::CATCH_ALL},
        };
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
        const std::string body = s.substr(prefix);
        auto starts = [&](const char* head) { return body.compare(0, std::strlen(head), head) == 0; };
        // A step on no pronoun record.
        auto unprefixed = [&]() {
            if (prefix == 0) return true;
            *err = "'" + s + "': only ATTR=CONST, word=last(K) and word=\"...\" take a clitN. prefix";
            return false;
        };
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
            const bool match = v.compare(0, 6, "match+") == 0;
            if (match || v.compare(0, 6, "noacc+") == 0) {
                st.lemma_form = match ? LEMMA_MATCH : LEMMA_NOACC;
                st.text = v.substr(6);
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
            if (at == std::string::npos || at + 2 != s.size() || s[at + 1] < '1' || s[at + 1] > '3') {
                *err = "expected pronoun=NAME@N with N 1, 2 or 3, got '" + s + "'";
                return false;
            }
            st.text = s.substr(8, at - 8);
            st.value = s[at + 1] - '0';
            auto pr = pronouns_.find(st.text);
            if (pr == pronouns_.end()) {
                *err = "pronoun '" + st.text + "' is not defined";
                return false;
            }
            st.sub = pr->second.steps;
        } else if (starts("unput=")) {
            if (!unprefixed()) return false;
            st.kind = Step::UNPUT;
            if (!parse_literal(s.substr(6), &st.text, err)) return false;
        } else if (starts("require(")) {
            if (!unprefixed()) return false;
            st.kind = Step::REQUIRE;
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
            if (body.compare(0, eq, "word") == 0) {
                st.rec = rec;
                if (v.compare(0, 5, "last(") == 0 && v.back() == ')') {
                    st.kind = Step::WORD_LAST;
                    if (!parse_count(v.substr(5, v.size() - 6), &st.value) || st.value == 0) {
                        *err = "bad length in '" + s + "'";
                        return false;
                    }
                } else {
                    st.kind = Step::WORD_LITERAL;
                    if (!parse_literal(v, &st.text, err)) return false;
                }
            } else if (v.find('?') != std::string::npos) {
                st.kind = Step::COND_SET;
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
                if (rec3 != st.rec) {
                    *err = "both branches of '" + s + "' must set the same record";
                    return false;
                }
            } else {
                st.kind = Step::SET;
                if (!parse_set(s, &st.rec, &st.attr, &st.value, err)) return false;
            }
        }
        steps->push_back(st);
        return true;
    }

    // Why a step cannot stand in a pronoun's definition, empty when it can:
    // the definition holds steps on the pronoun's own record, the one that
    // its use (pronoun=P@N) names, and reads no pronoun (each would hold a
    // copy of the one it reads).
    static std::string pronoun_misfit(const Step& st) {
        switch (st.kind) {
            case Step::PRONOUN: return "a pronoun's definition reads no pronoun";
            case Step::SET:
            case Step::LEMMA:
            case Step::WORD_MATCH:
            case Step::WORD_LAST:
            case Step::WORD_LITERAL:
                if (st.rec == tarsel::REC_TOKEN) return "";
                return "'" + st.source + "': a pronoun's definition sets the record that its use names, and takes "
                       "no clitN. prefix";
            default:
                return "'" + st.source + "': a pronoun's definition holds steps on its own record only "
                       "(ATTR=CONST, lemma=..., word=...)";
        }
    }

    bool parse_steps(const std::vector<std::string>& f, size_t from, std::vector<Step>* steps, End* end,
                     std::string* err) {
        for (size_t i = from; i < f.size(); ++i)
            if (!parse_step(f, &i, steps, end, err)) return false;
        return true;
    }

    // Checks a finished rule and appends it.
    void add_rule(Rule r, const PatternSource& src) {
        const std::string& where = rf_->conditions[r.condition];
        bool initial = r.condition == 0;
        int k = r.kind;
        bool lexicon = k == tarsel::KIND_LEXICON_STEM || k == tarsel::KIND_LEXICON_WORD ||
                       k == tarsel::KIND_LEXICON_MULTIWORD;
        if ((lexicon || k == tarsel::KIND_IMMEDIATE || k == tarsel::KIND_CONTRACTION || k == tarsel::KIND_BLANK) &&
            !initial) {
            error(r, std::string("a ") + kKindNames[k] + " rule belongs to INITIAL, not " + where);
            return;
        }
        if (initial && k >= tarsel::KIND_ENDING_CHAIN && k != tarsel::KIND_FRAME) {
            error(r, std::string("a ") + kKindNames[k] + " rule cannot stand in INITIAL");
            return;
        }
        if (!end_fits(k, r.end.kind)) {
            error(r, std::string("this end does not fit a ") + kKindNames[k] + " rule");
            return;
        }
        std::string bad = bad_steps(r);
        if (!bad.empty()) {
            error(r, bad);
            return;
        }
        // What the tables and the runtime can hold, before the pattern
        // becomes a tree: a pattern far too long for them is refused from
        // its measure.
        const Measure* trail = src.has_trail ? &src.trail : src.family_trail ? &src.family_trail->trail_measure : nullptr;
        const RuleShape shape = RuleShape::of(r, *rf_, src.head, trail);
        std::vector<std::string> found = misfits(shape);
        for (const std::string& m : found) error(r, m);
        if (!found.empty()) return;
        std::string err;
        if (!totals_.add(shape, &err)) {
            // Every rule after this one only adds to the count.
            error(r, err);
            stopped_ = true;
            return;
        }
        if (!parse_pattern(src.text, src.multi, &r.pattern, &err)) {
            error(r, err);
            return;
        }
        if (!r.pattern.has_trail() && src.family_trail) r.pattern.context = src.family_trail->trail;
        r.number = static_cast<int>(rf_->rules.size()) + 1;
        r.block = static_cast<int>(rf_->blocks.size()) - 1;
        rf_->rules.push_back(std::move(r));
    }

    // Which ends each kind may have.
    static bool end_fits(int k, End::Kind e) {
        switch (k) {
            case tarsel::KIND_LEXICON_STEM:
            case tarsel::KIND_ENDING_CHAIN: return e == End::ON;
            case tarsel::KIND_LEXICON_WORD:
            case tarsel::KIND_ENDING_COMPLETE: return e == End::COMPLETE;
            case tarsel::KIND_LEXICON_MULTIWORD:
            case tarsel::KIND_ENCLITIC: return e == End::COMPLETE || e == End::ON;
            case tarsel::KIND_IMMEDIATE: return e == End::RETURN;
            case tarsel::KIND_CONTRACTION:
            case tarsel::KIND_BLANK:
            case tarsel::KIND_ENDING_ABANDON:
            case tarsel::KIND_ENCLITIC_ABANDON: return e == End::NONE;
            case tarsel::KIND_FRAME:
                return e == End::FINISH_WORD || e == End::DISCARD_ANALYSIS || e == End::CATCH_ALL;
        }
        return false;
    }

    // Which steps each kind may take; the message of the first misfit, or
    // empty.
    static std::string bad_steps(const Rule& r) {
        const int k = r.kind;
        if ((k == tarsel::KIND_ENDING_ABANDON || k == tarsel::KIND_ENCLITIC_ABANDON || k == tarsel::KIND_BLANK) &&
            !r.steps.empty())
            return std::string("a ") + kKindNames[k] + " rule takes no steps";
        for (const Step& s : r.steps) {
            if (s.kind == Step::PRONOUN && k != tarsel::KIND_ENCLITIC) return "only an enclitic rule reads a pronoun";
            if (s.kind == Step::UNPUT && k != tarsel::KIND_CONTRACTION) return "only a contraction rule puts text back";
        }
        if (k == tarsel::KIND_ENCLITIC && (r.steps.empty() || r.steps.front().kind != Step::PRONOUN))
            return "an enclitic rule starts with its pronoun=P@N";
        if (k == tarsel::KIND_CONTRACTION && (r.steps.size() != 1 || r.steps[0].kind != Step::UNPUT))
            return "a contraction rule has one unput=\"...\" step";
        return "";
    }

    // A block file, line by line: condition lines, pronoun definitions,
    // families and rule rows.
    void read_block(const std::string& path, int block) {
        std::string contents;
        if (!load(path, "block file", &contents)) return;
        BlockRows rows(rf_->blocks[block], std::make_shared<const std::string>(path));
        rows.block.first_rule = static_cast<int>(rf_->rules.size());
        // Every condition is declared before the first block.
        if (rf_->rules.empty()) totals_ = FileTotals(rf_->conditions.size());
        pronouns_.clear();
        Family fam;
        Lines lines(contents);
        std::string line;
        while (!rows.full && !stopped_ && lines.next(&line)) {
            rows.line = lines.number();
            const std::string t = trim(line);
            if (t.empty()) {
                close_family(rows, &fam);
                continue;
            }
            if (t[0] == '#') continue;
            // A family's entries need no fields: a line of them may be long.
            const std::string first = t.substr(0, t.find_first_of(" \t\r"));
            const bool keyword = first == "condition" || first == "pronoun" || first == "family";
            if (!keyword && fam.open && fam.skipping) continue;
            if (!plain_line(*rows.path, rows.line, t)) {
                // One message for the line, none for the rest of its family.
                if (keyword) close_family(rows, &fam);
                if (first == "family" || (fam.open && !keyword)) fam.skip();
                continue;
            }
            if (!keyword && fam.open && fam.have_do) {
                read_entries(rows, &fam, t);
                continue;
            }
            if (!take_row(*rows.path, rows.line, t.size())) break;
            const std::vector<std::string> f = fields(t);
            if (keyword || (fam.open && !fam.have_do)) {
                if (keyword) close_family(rows, &fam);
                if (f[0] == "condition") read_condition(rows, f);
                else if (f[0] == "pronoun") read_pronoun(rows, f);
                else if (f[0] == "family") read_family(rows, f, &fam);
                else read_do_line(rows, f, &fam);
                continue;
            }
            read_row(rows, f);
        }
        if (!rows.full && !stopped_) close_family(rows, &fam);
        rows.block.rule_count = static_cast<int>(rf_->rules.size()) - rows.block.first_rule;
    }

    // Where the reading of a block stands.
    struct BlockRows {
        BlockRows(Block& b, std::shared_ptr<const std::string> p) : block(b), path(std::move(p)) {}
        Block& block;
        std::shared_ptr<const std::string> path;  // shared by the block's rules
        int line = 0;
        int condition = 0;  // of the rows that follow
        int rules = 0;      // rule rows and family entries read
        // A row past the block's count ends its reading: each row after it
        // is one more. The counts report it (see Block::past_line).
        bool full = false;

        // Counts a rule; false, ending the block, when it is past the count.
        bool count() {
            if (block.expected < 0 || ++rules <= block.expected) return true;
            block.past_line = line;
            full = true;
            return false;
        }
        Rule rule(int kind) const {
            Rule r;
            r.file = path;
            r.line = line;
            r.condition = condition;
            r.kind = static_cast<tarsel::RuleKind>(kind);
            return r;
        }
    };

    // The family being read: its header, its 'do' line, then its entries.
    // Once its header or its 'do' line fails, or an entry passes its count,
    // the rest of its rows are passed over: one fault, one message.
    struct Family {
        bool open = false;
        bool skipping = false;
        int kind = 0, count = 0, line = 0, entries = 0;
        bool have_do = false;
        StepList steps;
        End end;
        // The shared trailing context (none when null), made a tree only
        // once it is known to fit.
        Measure trail_measure;
        std::shared_ptr<const TrailingContext> trail;

        void skip() {
            open = true;
            skipping = true;
        }
        // The fault of a family that ends here, or empty.
        std::string close() {
            std::string fault;
            if (open && !skipping) {
                if (!have_do) fault = "a family without its 'do' line";
                else if (count >= 0 && entries != count)
                    fault = "the family says " + std::to_string(count) + " entries but lists " +
                            std::to_string(entries);
            }
            open = skipping = false;
            return fault;
        }
    };

    void close_family(const BlockRows& rows, Family* fam) {
        const int line = fam->line;
        const std::string fault = fam->close();
        if (!fault.empty()) error(*rows.path, line, fault);
    }

    void read_condition(BlockRows& rows, const std::vector<std::string>& f) {
        if (f.size() != 2) error(*rows.path, rows.line, "expected: condition NAME");
        else if (!lookup_condition(f[1], &rows.condition)) error(*rows.path, rows.line, "unknown condition '" + f[1] + "'");
    }

    // A pronoun is defined once in its block. One whose definition is
    // refused is defined without its steps, so that its uses are no faults
    // of their own.
    void read_pronoun(const BlockRows& rows, const std::vector<std::string>& f) {
        if (f.size() < 2 || !is_identifier(f[1])) {
            error(*rows.path, rows.line,
                  f.size() < 2 ? "expected: pronoun NAME STEPS..."
                               : "pronoun '" + shown_text(f[1]) +
                                     "' is not a name (a letter or '_', then letters, digits or '_')");
            return;
        }
        const auto defined = pronouns_.find(f[1]);
        if (defined != pronouns_.end()) {
            error(*rows.path, rows.line,
                  "pronoun " + f[1] + " is defined twice (first at line " + std::to_string(defined->second.line) + ")");
            return;
        }
        Pronoun& p = pronouns_[f[1]];
        p.line = rows.line;
        std::vector<Step> steps;
        End e;
        std::string fault;
        if (f.size() < 3) fault = "expected: pronoun NAME STEPS...";
        else if (parse_steps(f, 2, &steps, &e, &fault) && e.kind != End::NONE) fault = "a pronoun has no end";
        for (size_t i = 0; i < steps.size() && fault.empty(); ++i) fault = pronoun_misfit(steps[i]);
        if (!fault.empty()) error(*rows.path, rows.line, fault);
        else p.steps = StepList(std::move(steps));
    }

    void read_family(const BlockRows& rows, const std::vector<std::string>& f, Family* fam) {
        if (f.size() < 3 || kind_by_name(f[1]) < 0) {
            error(*rows.path, rows.line, "expected: family KIND COUNT NAME...");
            fam->skip();
            return;
        }
        *fam = Family();
        fam->open = true;
        fam->kind = kind_by_name(f[1]);
        if (!parse_count(f[2], &fam->count)) {
            error(*rows.path, rows.line, "expected a number of entries, got '" + f[2] + "'");
            fam->count = -1;  // the entries are read, not counted
        }
        fam->line = rows.line;
    }

    void read_do_line(const BlockRows& rows, const std::vector<std::string>& f, Family* fam) {
        std::string err;
        if (f[0] != "do") {
            error(*rows.path, rows.line, "a family's second line is its 'do' line");
            fam->skip();
            return;
        }
        size_t from = 1;
        if (f.size() > 1 && f[1].compare(0, 6, "trail=") == 0) {
            if (!read_family_trail(f[1].substr(6), fam, &err)) {
                error(*rows.path, rows.line, err);
                fam->skip();
                return;
            }
            from = 2;
        }
        std::vector<Step> steps;
        if (!parse_steps(f, from, &steps, &fam->end, &err)) {
            error(*rows.path, rows.line, err);
            fam->skip();
            return;
        }
        fam->steps = StepList(std::move(steps));
        fam->have_do = true;
    }

    // A family's shared trailing context: measured, refused at the 'do'
    // line when the runtime cannot see all of it, and made a tree once.
    bool read_family_trail(const std::string& text, Family* fam, std::string* err) {
        if (!measure_regex(text, false, &fam->trail_measure, err)) return false;
        *err = trail_misfit(fam->trail_measure);
        if (!err->empty()) return false;
        return parse_trailing_context(text, false, &fam->trail, err);
    }

    // A line of a family's entries, comma-separated.
    void read_entries(BlockRows& rows, Family* fam, const std::string& t) {
        const bool multi = fam->kind == tarsel::KIND_LEXICON_MULTIWORD;
        size_t start = 0;
        while (start <= t.size() && !rows.full && !stopped_) {
            size_t comma = t.find(',', start);
            std::string item = trim(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            start = comma == std::string::npos ? t.size() + 1 : comma + 1;
            if (item.empty()) {
                // Empty unless the line ends with it; what follows is looked
                // at only up to its first byte that is no blank, so that a
                // line of many commas is read in one pass.
                if (comma != std::string::npos && t.find_first_not_of(" \t\r", comma + 1) != std::string::npos)
                    error(*rows.path, rows.line, "an empty entry");
                continue;
            }
            if (!take_row(*rows.path, rows.line, item.size()) || !rows.count()) break;
            if (fam->count >= 0 && fam->entries == fam->count) {
                error(*rows.path, rows.line,
                      "an entry past the " + std::to_string(fam->count) + " that the family says (line " +
                          std::to_string(fam->line) + ")");
                fam->skip();
                break;
            }
            ++fam->entries;
            Rule r = rows.rule(fam->kind);
            r.steps = fam->steps;
            r.end = fam->end;
            std::string pat = item;
            size_t arrow = item.find("->");
            if (arrow != std::string::npos) {
                pat = trim(item.substr(0, arrow));
                std::string lemma = trim(item.substr(arrow + 2));
                if (lemma.empty()) {
                    error(*rows.path, rows.line, "an entry with '->' and no lemma");
                    continue;
                }
                Step ls{};
                ls.kind = Step::LEMMA;
                ls.lemma_form = LEMMA_LITERAL;
                ls.text = lemma;
                ls.source = "lemma=\"" + lemma + "\"";
                r.steps = StepList::with_lemma(fam->steps, std::move(ls));
            }
            PatternSource src;
            std::string err;
            if (!src.measure(pat, multi, &err)) {
                error(*rows.path, rows.line, err);
                continue;
            }
            if (!src.has_trail && fam->trail) src.family_trail = fam;
            add_rule(std::move(r), src);
        }
    }

    // A rule row: KIND PATTERN STEPS... END
    void read_row(BlockRows& rows, const std::vector<std::string>& f) {
        int k = kind_by_name(f[0]);
        if (k < 0) {
            error(*rows.path, rows.line, "unknown kind or keyword '" + f[0] + "'");
            return;
        }
        if (!rows.count()) return;
        if (f.size() < 2) {
            error(*rows.path, rows.line, "a rule without a pattern");
            return;
        }
        Rule r = rows.rule(k);
        PatternSource src;
        std::vector<Step> steps;
        std::string err;
        if (!src.measure(f[1], false, &err) || !parse_steps(f, 2, &steps, &r.end, &err)) {
            error(*rows.path, rows.line, err);
            return;
        }
        r.steps = StepList(std::move(steps));
        add_rule(std::move(r), src);
    }
    RuleFile* rf_;
    const FileLoader& load_;
    bool failed_ = false;
    bool stopped_ = false;  // past a limit that every later rule only adds to
    FileTotals totals_{0};
    uint64_t row_bytes_ = 0;
    bool conditions_bad_ = false;  // reported: the blocks are not read
    int conditions_line_ = 0;
    // The pronouns of the block being read, each held once.
    struct Pronoun {
        StepList steps;  // sets on the pronoun's record, lemma, word
        int line = 0;    // of its definition
    };
    std::map<std::string, Pronoun> pronouns_;
};

}  // namespace

const char* kind_name(int kind) { return kKindNames[kind]; }

size_t step_ops(const Step& s) {
    switch (s.kind) {
        case Step::SECOND: return 2;
        case Step::COND_SET:
        case Step::REQUIRE: return 3;
        case Step::PRONOUN: return 1 + s.sub.ops();
        default: return 1;
    }
}

StepList::StepList(std::vector<Step> steps) : base_(std::make_shared<const std::vector<Step>>(std::move(steps))) {
    first_lemma_ = base_->size();
    for (size_t i = 0; i < base_->size(); ++i) {
        const Step& s = (*base_)[i];
        if (s.kind == Step::LEMMA && first_lemma_ == base_->size()) first_lemma_ = i;
        ops_ += step_ops(s);
    }
}

StepList StepList::with_lemma(const StepList& shared, Step lemma) {
    StepList out = shared;
    out.inserted_ = !shared.base_ || shared.first_lemma_ == shared.base_->size();
    out.own_at_ = shared.first_lemma_;
    out.ops_ = shared.ops_ + (out.inserted_ ? step_ops(lemma) : 0);
    out.own_ = std::make_shared<const Step>(std::move(lemma));
    return out;
}

std::string where(const Rule& r) { return (r.file ? *r.file : std::string()) + ":" + std::to_string(r.line); }

bool kind_has_gate(int kind) {
    return kind == tarsel::KIND_LEXICON_STEM || kind == tarsel::KIND_LEXICON_WORD ||
           kind == tarsel::KIND_LEXICON_MULTIWORD;
}

}  // namespace rulec

namespace rulec {

bool load_file(const std::string& path, std::string* contents, LoadError* error) {
    *error = LoadError();
    contents->clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error->reason = std::strerror(errno);
        return false;
    }
    error->opened = true;
    const std::string too_large = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        error->reason = too_large;
        std::fclose(f);
        return false;
    }
    char buf[65536];
    for (;;) {
        errno = 0;
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        contents->append(buf, n);
        if (contents->size() > kMaxFileBytes) {
            // A file that grows, or no plain file.
            error->reason = too_large;
            contents->clear();
            break;
        }
        if (std::ferror(f)) {
            // A read that a signal interrupted, whether or not some bytes
            // came back first, is tried again.
            if (errno == EINTR) {
                std::clearerr(f);
                continue;
            }
            // A folder opens, and its read fails.
            error->reason = std::strerror(errno ? errno : EIO);
            break;
        }
        if (n < sizeof buf) break;  // the end of the file
    }
    std::fclose(f);
    return error->reason.empty();
}

bool read_rule_file(const std::string& index_path, RuleFile* out) { return read_rule_file(index_path, out, load_file); }

bool read_rule_file(const std::string& index_path, RuleFile* out, const FileLoader& load) {
    *out = RuleFile();
    out->index = index_path;
    Reader r(out, load);
    r.read_index(index_path);
    if (out->conditions.empty() && !r.failed()) {
        std::fprintf(stderr, "%s: no conditions declared\n", index_path.c_str());
        return false;
    }
    return !r.failed();
}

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
            for (const Step& p : s.pronoun_steps())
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
                for (const Step& p : s.pronoun_steps()) {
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
