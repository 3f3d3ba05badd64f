// Pattern parser: letters match in either case; {D}, {B}, {W} and . are the
// named byte sets; [..] classes, (a|b), *, +, ?; "quoted" literals and \c
// escapes; a top-level / starts the trailing context.
#include "pattern.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "token/separators.h"

namespace rulec {

ByteSet set_delimiters() {
    ByteSet s;
    for (unsigned char c : std::string("\t\n !\"(),-.:;?`")) s.set(c);
    return s;
}
ByteSet set_separators() {
    ByteSet s;
    for (char c : tarsel::kSeparators) s.set(static_cast<unsigned char>(c));
    return s;
}
ByteSet set_word_bytes() {
    // Every byte but the delimiters. NUL counts as a word byte: input text
    // may hold one, and it must neither end nor truncate the word.
    return ~set_delimiters();
}
ByteSet set_any() {
    ByteSet s;
    s.set();
    s.reset('\n');
    return s;
}

namespace {

ByteSet byte_folded(unsigned char c) {
    ByteSet s;
    s.set(c);
    if (c >= 'a' && c <= 'z') s.set(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') s.set(c - 'A' + 'a');
    return s;
}

// The byte that the escape \e stands for: \t and \n a tab and a line feed,
// any other the byte e itself.
unsigned char escaped_byte(char e) { return static_cast<unsigned char>(e == 't' ? '\t' : e == 'n' ? '\n' : e); }

// What a listing shows of a pattern is a pattern that reads back as the same
// tree. Each byte is written so that it stands for itself where it is shown:
// a letter in lower case (it matches either case, as the upper case does), a
// tab, a line feed and a backslash as \t, \n and \\ (so that no tab or line
// feed parts the listing's columns or lines), and a byte that would be read
// as more than a byte there behind a backslash. The rest of the pattern, its
// operators, groups, named sets and the blanks of a multi-word pattern, is
// shown as written.
bool is_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
char lower(unsigned char c) { return static_cast<char>(is_upper(c) ? c - 'A' + 'a' : c); }

// A tab, a line feed or a backslash as its escape; false for any other byte.
bool show_control(std::string* out, unsigned char c) {
    const char* shown = c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\\' ? "\\\\" : nullptr;
    if (shown) *out += shown;
    return shown != nullptr;
}

// A byte outside classes: in a quoted literal only its closing quote needs
// an escape; outside one, every byte that the parser reads as an operator,
// a set, a group, a literal's quote, the trailing context's '/' or the
// blank of a multi-word pattern.
void show_literal(std::string* out, unsigned char c, bool quoted) {
    if (show_control(out, c)) return;
    const std::string_view special = quoted ? "\"" : "\"()*+./?[]{}| ";
    if (special.find(static_cast<char>(c)) != std::string_view::npos) *out += '\\';
    *out += lower(c);
}

// A byte of a class, `lo` for the first of a member and `hi` for the end of
// a range. A ']' closes the class but as its first byte, a '^' there negates
// it, and a '-' after a member of one byte makes a range of the two, but as
// the class's last byte.
struct ClassByte {
    bool first = false;      // the class's first byte, after any '^'
    bool negated = false;    // of a class that starts with '^'
    bool after_byte = false; // right after a member of one byte
    bool last = false;       // the class's last byte
};
void show_class_byte(std::string* out, unsigned char c, bool fold, const ClassByte& at) {
    if (show_control(out, c)) return;
    const bool escape = (c == ']' && !at.first) || (c == '^' && at.first && !at.negated) ||
                        (c == '-' && at.after_byte && !at.last);
    if (escape) *out += '\\';
    *out += fold ? lower(c) : static_cast<char>(c);
}

// The class whose text runs from the '[' at `open` to the ']' at `close`,
// member by member: each byte, or range of bytes, as it reads back where
// it is shown. A letter alone is shown in lower case, and so are the ends
// of a range of letters of one case, which holds the other case's too; the
// ends of any other range are shown as they are ("[A-z]" holds the bytes
// between the cases, "[a-z]" does not).
void show_class(std::string* out, const std::string& s, size_t open, size_t close) {
    size_t i = open + 1;
    ClassByte at;
    at.negated = i < close && s[i] == '^';
    *out += at.negated ? "[^" : "[";
    if (at.negated) ++i;
    // The next byte of the class's text: an escape (whole before `close`,
    // as class_end reads it) or the byte itself.
    auto next_byte = [&]() {
        const bool escape = s[i] == '\\';
        i += escape ? 2 : 1;
        return escape ? escaped_byte(s[i - 1]) : static_cast<unsigned char>(s[i - 1]);
    };
    at.first = true;
    while (i < close) {
        const unsigned char lo = next_byte();
        const bool range = i + 1 < close && s[i] == '-';
        if (!range) {
            at.last = i == close;
            show_class_byte(out, lo, true, at);
        } else {
            ++i;
            const unsigned char hi = next_byte();
            const bool fold = is_upper(lo) && is_upper(hi);
            at.last = false;
            show_class_byte(out, lo, fold, at);
            *out += '-';
            at.first = at.after_byte = false;
            at.last = i == close;
            show_class_byte(out, hi, fold, at);
        }
        at.first = false;
        at.after_byte = !range;
    }
    *out += ']';
}

// The bytes of a class as it is read, a bit each in four words: a range is
// set in a few word operations whatever its length, and the case is folded
// once, at the end.
class ClassBytes {
public:
    // The bytes from lo to hi (lo <= hi).
    void add(unsigned lo, unsigned hi) {
        for (unsigned w = lo / 64; w <= hi / 64; ++w) {
            const unsigned first = w == lo / 64 ? lo % 64 : 0, last = w == hi / 64 ? hi % 64 : 63;
            words_[w] |= ~uint64_t{0} >> (63 - last) & ~uint64_t{0} << first;
        }
    }
    // The bytes, every letter in both cases.
    ByteSet folded() const {
        uint64_t w[4] = {words_[0], words_[1], words_[2], words_[3]};
        // The upper-case letters are bits 1 to 26 of the second word, the
        // lower-case ones 32 bits above them.
        const uint64_t upper = ((uint64_t{1} << 26) - 1) << 1;
        w[1] |= (w[1] >> 32 & upper) | (w[1] & upper) << 32;
        ByteSet s;
        for (int i = 3; i >= 0; --i) s = s << 64 | ByteSet(w[i]);
        return s;
    }

private:
    uint64_t words_[4] = {};
};

// The ']' that closes the class opened by the '[' at `open`, or npos. A ']'
// right after the '[' or the '[^' is a member, and so is an escaped one. The
// parser and the search for the trailing context both read a class this way.
size_t class_end(const std::string& s, size_t open) {
    size_t i = open + 1;
    if (i < s.size() && s[i] == '^') ++i;
    bool first = true;
    while (i < s.size()) {
        if (s[i] == '\\') {
            i += 2;
        } else if (s[i] == ']' && !first) {
            return i;
        } else {
            ++i;
        }
        first = false;
    }
    return std::string::npos;
}

// The measures of the operators, shared by the parser's measuring pass and
// the measure of a tree, so that both give the same figures.
Measure set_measure(const ByteSet& s) {
    Measure m;
    m.shortest = m.longest = 1;
    m.matchable = s.any();
    m.states = m.matchable ? 2 : 1;  // the set's state, and the one it leads to
    return m;
}

Measure repeat_measure(PatNode::Kind k, const Measure& kid) {
    Measure m;
    m.depth = kid.depth + 1;
    // A repeat adds a state before its operand and one after it; the one
    // after a PLUS is reached only through a match of the operand.
    m.matchable = k != PatNode::PLUS || kid.matchable;
    m.states = kid.states + 1 + (m.matchable ? 1 : 0);
    if (k == PatNode::OPT) {
        m.longest = kid.longest;
    } else {
        // Unbounded unless the operand matches only the empty text.
        m.shortest = k == PatNode::PLUS ? kid.shortest : 0;
        m.longest = kid.longest == 0 ? 0 : -1;
    }
    return m;
}

// The operands of a concatenation or an alternative, folded one by one.
struct Operands {
    Measure all;
    size_t count = 0;
};

void push_cat(Operands* o, const Measure& m) {
    Measure& a = o->all;
    if (o->count++ == 0) {
        a = m;
        return;
    }
    a.shortest += m.shortest;
    a.longest = a.longest < 0 || m.longest < 0 ? -1 : a.longest + m.longest;
    a.depth = std::max(a.depth, m.depth);
    // Nothing after an operand that matches no text is reached.
    if (a.matchable) a.states += m.states;
    a.matchable = a.matchable && m.matchable;
}

void push_alt(Operands* o, const Measure& m) {
    Measure& a = o->all;
    if (o->count++ == 0) {
        a = m;
        return;
    }
    a.shortest = std::min(a.shortest, m.shortest);
    a.longest = a.longest < 0 || m.longest < 0 ? -1 : std::max(a.longest, m.longest);
    a.depth = std::max(a.depth, m.depth);
    a.states += m.states;
    a.matchable = a.matchable || m.matchable;
}

// The measure of a concatenation or an alternative of o's operands. The
// parser makes no node of a single operand (nor of none: the empty text).
Measure finish(const Operands& o, PatNode::Kind k, bool node) {
    if (o.count == 0 && !node) return Measure();
    Measure m = o.all;
    if (!node) return m;
    ++m.depth;
    // An alternative adds a state before its operands and one after them.
    if (k == PatNode::ALT) m.states += 1 + (m.matchable ? 1 : 0);
    return m;
}

// The parser builds through one of two builders: TreeBuilder makes the
// tree; MeasureBuilder only measures, holding nothing but the measures of
// the operands being read, so that a pattern far too long for the tables is
// known to be before its tree takes any memory.
class TreeBuilder {
public:
    using Node = int;
    using Seq = std::vector<int>;

    explicit TreeBuilder(Regex* re) : re_(re) {}

    int depth(int n) const { return depth_[n]; }
    int set(const ByteSet& s) { return add(PatNode{PatNode::SET, s, {}}); }
    int empty() { return add(PatNode{PatNode::EMPTY, {}, {}}); }
    int repeat(PatNode::Kind k, int n) { return add(PatNode{k, {}, {n}}); }
    void push_cat(Seq* s, int n) { s->push_back(n); }
    void push_alt(Seq* s, int n) { s->push_back(n); }
    int cat(Seq* s) { return join(PatNode::CAT, s); }
    int alt(Seq* s) { return join(PatNode::ALT, s); }
    void set_root(int n) { re_->root = n; }

private:
    int join(PatNode::Kind k, Seq* s) {
        if (s->empty()) return empty();
        if (s->size() == 1) return s->front();
        return add(PatNode{k, {}, std::move(*s)});
    }
    int add(PatNode n) {
        int d = 0;
        for (int k : n.kids) d = std::max(d, depth_[k] + 1);
        re_->nodes.push_back(std::move(n));
        depth_.push_back(d);
        return static_cast<int>(re_->nodes.size()) - 1;
    }
    Regex* re_;
    std::vector<int> depth_;  // of each node
};

class MeasureBuilder {
public:
    using Node = Measure;
    using Seq = Operands;

    explicit MeasureBuilder(Measure* out) : out_(out) {}

    int depth(const Measure& m) const { return m.depth; }
    Measure set(const ByteSet& s) { return set_measure(s); }
    Measure empty() { return Measure(); }
    Measure repeat(PatNode::Kind k, const Measure& m) { return repeat_measure(k, m); }
    void push_cat(Seq* s, const Measure& m) { rulec::push_cat(s, m); }
    void push_alt(Seq* s, const Measure& m) { rulec::push_alt(s, m); }
    Measure cat(Seq* s) { return finish(*s, PatNode::CAT, s->count > 1); }
    Measure alt(Seq* s) { return finish(*s, PatNode::ALT, s->count > 1); }
    void set_root(const Measure& m) { *out_ = m; }

private:
    Measure* out_;
};

template <class Builder>
class Parser {
public:
    using Node = typename Builder::Node;

    Parser(const std::string& text, bool blank_sep, Builder* b, std::string* display)
        : s_(text), blank_sep_(blank_sep), b_(b), disp_(display) {}

    bool run(std::string* error) {
        Node root = parse_alt();
        if (ok_ && pos_ != s_.size()) fail(std::string("unexpected '") + s_[pos_] + "'");
        if (!ok_) {
            *error = err_;
            return false;
        }
        b_->set_root(root);
        return true;
    }

private:
    // Every operator passes through here, so the depth of the tree is known
    // as it grows; a node deeper than kMaxNesting is refused.
    Node checked(Node n) {
        if (b_->depth(n) > kMaxNesting) fail("operators nested more than " + std::to_string(kMaxNesting) + " deep");
        return n;
    }
    void fail(const std::string& m) {
        if (ok_) err_ = m + " in pattern \"" + s_ + "\"";
        ok_ = false;
    }
    bool at_end() const { return pos_ >= s_.size(); }

    Node parse_alt() {
        typename Builder::Seq alts;
        b_->push_alt(&alts, parse_cat());
        while (ok_ && !at_end() && s_[pos_] == '|') {
            ++pos_;
            *disp_ += '|';
            b_->push_alt(&alts, parse_cat());
        }
        return checked(b_->alt(&alts));
    }

    Node parse_cat() {
        typename Builder::Seq items;
        while (ok_ && !at_end() && s_[pos_] != '|' && s_[pos_] != ')') b_->push_cat(&items, parse_repeat());
        return checked(b_->cat(&items));
    }

    Node parse_repeat() {
        Node n = s_[pos_] == '(' ? parse_group() : parse_atom();
        while (ok_ && !at_end() && (s_[pos_] == '*' || s_[pos_] == '+' || s_[pos_] == '?')) {
            char op = s_[pos_++];
            *disp_ += op;
            PatNode::Kind k = op == '*' ? PatNode::STAR : op == '+' ? PatNode::PLUS : PatNode::OPT;
            n = checked(b_->repeat(k, n));
        }
        return n;
    }

    // A byte written in a pattern: an escape or the byte itself.
    bool read_byte(unsigned char* c) {
        if (at_end()) return false;
        if (s_[pos_] == '\\') {
            if (pos_ + 1 >= s_.size()) {
                fail("a backslash at the end");
                return false;
            }
            *c = escaped_byte(s_[pos_ + 1]);
            pos_ += 2;
            if (disp_) show_byte(*c);
            return true;
        }
        *c = static_cast<unsigned char>(s_[pos_++]);
        if (disp_) show_byte(*c);
        return true;
    }

    // A byte read outside a class, in the text that a listing shows.
    void show_byte(unsigned char c) { show_literal(disp_, c, quoted_); }

    // The parser recurses once per open group, through parse_alt,
    // parse_cat, parse_repeat and this; parse_atom, with the larger frame,
    // is no part of the recursion.
    Node parse_group() {
        if (groups_ == kMaxNesting) {
            fail("groups nested more than " + std::to_string(kMaxNesting) + " deep");
            return b_->empty();
        }
        ++pos_;
        *disp_ += '(';
        ++groups_;
        Node n = parse_alt();
        --groups_;
        if (at_end() || s_[pos_] != ')') {
            fail("missing ')'");
            return n;
        }
        ++pos_;
        *disp_ += ')';
        // A group is its alternative: one node, so a repeat after it applies to all of it.
        return n;
    }

    // Any atom but a group.
    Node parse_atom() {
        char c = s_[pos_];
        switch (c) {
            case '[':
                return parse_class();
            case '{': {
                size_t close = s_.find('}', pos_);
                if (close == std::string::npos) {
                    fail("missing '}'");
                    return b_->empty();
                }
                std::string name = s_.substr(pos_ + 1, close - pos_ - 1);
                *disp_ += s_.substr(pos_, close - pos_ + 1);
                pos_ = close + 1;
                if (name == "D") return b_->set(set_delimiters());
                if (name == "B") return b_->set(set_separators());
                if (name == "W") return b_->set(set_word_bytes());
                fail("unknown byte set {" + name + "}");
                return b_->empty();
            }
            case '.':
                ++pos_;
                *disp_ += '.';
                return b_->set(set_any());
            case '"': {
                ++pos_;
                // Shown in its quotes, which a repeat after it applies to whole.
                *disp_ += '"';
                quoted_ = true;
                typename Builder::Seq items;
                while (!at_end() && s_[pos_] != '"') {
                    unsigned char b;
                    if (!read_byte(&b)) break;
                    b_->push_cat(&items, b_->set(byte_folded(b)));
                }
                quoted_ = false;
                if (at_end()) {
                    fail("missing closing '\"'");
                    return b_->empty();
                }
                ++pos_;
                *disp_ += '"';
                return checked(b_->cat(&items));
            }
            case ' ':
                if (blank_sep_) {
                    ++pos_;
                    *disp_ += ' ';
                    return b_->repeat(PatNode::PLUS, b_->set(set_separators()));
                }
                fail("a blank (write \\  or \" \" for a blank byte)");
                return b_->empty();
            case '*':
            case '+':
            case '?':
            case ']':
            case '}':
                fail(std::string("misplaced '") + c + "'");
                ++pos_;
                return b_->empty();
            default: {
                unsigned char b = 0;  // none after a backslash at the end
                read_byte(&b);
                return b_->set(byte_folded(b));
            }
        }
    }

    Node parse_class() {
        size_t start = pos_;
        size_t close = class_end(s_, start);
        size_t stop = close == std::string::npos ? s_.size() : close;
        ++pos_;
        bool negate = false;
        if (pos_ < stop && s_[pos_] == '^') {
            negate = true;
            ++pos_;
        }
        // The members, each a range (a byte alone is one of one byte), in
        // work that grows with the class's text alone. Its bytes are shown
        // below, as the class is written.
        ClassBytes members;
        std::string* saved = disp_;
        disp_ = nullptr;
        while (ok_ && pos_ < stop) {
            unsigned char lo;
            if (!read_byte(&lo)) break;
            unsigned char hi = lo;
            if (pos_ + 1 < stop && s_[pos_] == '-') {
                ++pos_;
                if (!read_byte(&hi)) break;
                if (hi < lo) fail("a range backwards");
            }
            if (lo <= hi) members.add(lo, hi);
        }
        ByteSet set = members.folded();
        disp_ = saved;
        if (close == std::string::npos) {
            fail("missing ']'");
            return b_->empty();
        }
        pos_ = close + 1;
        if (ok_) show_class(disp_, s_, start, close);
        if (negate) set.flip();
        return b_->set(set);
    }

    const std::string& s_;
    bool blank_sep_;
    Builder* b_;
    std::string* disp_;    // what a listing shows; null while a class's members are read
    bool quoted_ = false;  // reading a quoted literal
    size_t pos_ = 0;
    int groups_ = 0;  // groups open at pos_
    bool ok_ = true;
    std::string err_;
};

// Where the trailing context starts: a '/' outside quotes, classes and escapes.
size_t find_trail_slash(const std::string& s) {
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (quoted) {
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            i = class_end(s, i);
            if (i == std::string::npos) return i;
        } else if (c == '/') {
            return i;
        }
    }
    return std::string::npos;
}

// The head and the trailing context of a pattern's text; false with the
// error when the text has two contexts or an empty one.
bool split_pattern(const std::string& text, std::string* head, std::string* trail, bool* has_trail,
                   std::string* error) {
    size_t slash = find_trail_slash(text);
    *head = text.substr(0, slash);
    *has_trail = slash != std::string::npos;
    trail->clear();
    if (!*has_trail) return true;
    *trail = text.substr(slash + 1);
    if (trail->empty()) {
        *error = "an empty trailing context in pattern \"" + text + "\"";
        return false;
    }
    if (find_trail_slash(*trail) != std::string::npos) {
        *error = "two trailing contexts in pattern \"" + text + "\"";
        return false;
    }
    return true;
}

}  // namespace

bool parse_regex(const std::string& text, bool blank_is_separator, Regex* out, std::string* display,
                 std::string* error) {
    *out = Regex();
    display->clear();
    TreeBuilder b(out);
    Parser<TreeBuilder> p(text, blank_is_separator, &b, display);
    return p.run(error);
}

bool parse_trailing_context(const std::string& text, bool blank_is_separator,
                            std::shared_ptr<const TrailingContext>* out, std::string* error) {
    auto context = std::make_shared<TrailingContext>();
    if (!parse_regex(text, blank_is_separator, &context->tree, &context->text, error)) return false;
    *out = std::move(context);
    return true;
}

bool parse_pattern(const std::string& text, bool blank_is_separator, Pattern* out, std::string* error) {
    *out = Pattern();
    std::string head, trail;
    bool has_trail = false;
    if (!split_pattern(text, &head, &trail, &has_trail, error)) return false;
    if (!parse_regex(head, blank_is_separator, &out->head, &out->head_text, error)) return false;
    return !has_trail || parse_trailing_context(trail, blank_is_separator, &out->context, error);
}

const Regex& Pattern::trail() const {
    static const Regex kNone;
    return context ? context->tree : kNone;
}

const std::string& Pattern::trail_text() const {
    static const std::string kNone;
    return context ? context->text : kNone;
}

bool measure_regex(const std::string& text, bool blank_is_separator, Measure* out, std::string* error) {
    *out = Measure();
    std::string display;  // not kept
    MeasureBuilder b(out);
    Parser<MeasureBuilder> p(text, blank_is_separator, &b, &display);
    return p.run(error);
}

bool measure_trailing_context(const std::string& text, bool blank_is_separator, Measure* out, std::string* error) {
    if (text.empty()) {
        *error = "an empty trailing context in \"trail=\"";
        return false;
    }
    if (find_trail_slash(text) != std::string::npos) {
        *error = "two trailing contexts in \"trail=" + text + "\"";
        return false;
    }
    return measure_regex(text, blank_is_separator, out, error);
}

bool measure_pattern(const std::string& text, bool blank_is_separator, Measure* head, Measure* trail,
                     bool* has_trail, std::string* error) {
    *head = *trail = Measure();
    std::string head_text, trail_text;
    if (!split_pattern(text, &head_text, &trail_text, has_trail, error)) return false;
    if (!measure_regex(head_text, blank_is_separator, head, error)) return false;
    return !*has_trail || measure_regex(trail_text, blank_is_separator, trail, error);
}

Measure measure_concat(const Measure& head, const Measure& trail) {
    Operands o;
    push_cat(&o, head);
    push_cat(&o, trail);
    return finish(o, PatNode::CAT, true);
}

bool well_formed(const Regex& re) {
    if (re.root < 0) return re.root == -1 && re.nodes.empty();
    if (static_cast<size_t>(re.root) >= re.nodes.size()) return false;
    for (size_t i = 0; i < re.nodes.size(); ++i) {
        const PatNode& n = re.nodes[i];
        size_t want_min = 1, want_max = 1;  // STAR, PLUS, OPT
        switch (n.kind) {
            case PatNode::SET:
            case PatNode::EMPTY: want_min = want_max = 0; break;
            case PatNode::CAT:
            case PatNode::ALT: want_max = SIZE_MAX; break;
            case PatNode::STAR:
            case PatNode::PLUS:
            case PatNode::OPT: break;
            default: return false;
        }
        if (n.kids.size() < want_min || n.kids.size() > want_max) return false;
        for (int k : n.kids)
            if (k < 0 || static_cast<size_t>(k) >= i) return false;
    }
    return true;
}

Measure measure(const Regex& re) {
    if (re.root < 0) return Measure();
    // Every child comes before its parent: one pass in pool order.
    std::vector<Measure> m(re.nodes.size());
    for (size_t i = 0; i < re.nodes.size(); ++i) {
        const PatNode& n = re.nodes[i];
        switch (n.kind) {
            case PatNode::SET: m[i] = set_measure(n.set); break;
            case PatNode::EMPTY: m[i] = Measure(); break;
            case PatNode::CAT:
            case PatNode::ALT: {
                Operands o;
                for (int k : n.kids) (n.kind == PatNode::CAT ? push_cat : push_alt)(&o, m[k]);
                m[i] = finish(o, n.kind, true);
                break;
            }
            default: m[i] = repeat_measure(n.kind, m[n.kids[0]]); break;
        }
    }
    return m[re.root];
}

int fixed_length(const Regex& re) {
    const Measure m = measure(re);
    return m.fixed() ? m.shortest : -1;
}

int max_length(const Regex& re) { return measure(re).longest; }

}  // namespace rulec
