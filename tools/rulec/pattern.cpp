// Pattern parser: letters match in either case; {D}, {B}, {W} and . are the
// named byte sets; [..] classes, (a|b), *, +, ?; "quoted" literals and \c
// escapes; a top-level / starts the trailing context.
#include "pattern.h"

#include <algorithm>
#include <cctype>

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

class Parser {
public:
    Parser(const std::string& text, bool blank_sep, Regex* re, std::string* display)
        : s_(text), blank_sep_(blank_sep), re_(re), disp_(display) {}

    bool run(std::string* error) {
        int root = parse_alt();
        if (ok_ && pos_ != s_.size()) fail(std::string("unexpected '") + s_[pos_] + "'");
        if (!ok_) {
            *error = err_;
            return false;
        }
        re_->root = root;
        return true;
    }

private:
    // Every node is added here, so the depth of the tree is known as it
    // grows; a node deeper than kMaxNesting is refused.
    int add(PatNode n) {
        int d = 0;
        for (int k : n.kids) d = std::max(d, depth_[k] + 1);
        if (d > kMaxNesting) fail("operators nested more than " + std::to_string(kMaxNesting) + " deep");
        re_->nodes.push_back(std::move(n));
        depth_.push_back(d);
        return static_cast<int>(re_->nodes.size()) - 1;
    }
    int add_set(const ByteSet& s) { return add(PatNode{PatNode::SET, s, {}}); }
    void fail(const std::string& m) {
        if (ok_) err_ = m + " in pattern \"" + s_ + "\"";
        ok_ = false;
    }
    bool at_end() const { return pos_ >= s_.size(); }

    int parse_alt() {
        std::vector<int> alts{parse_cat()};
        while (ok_ && !at_end() && s_[pos_] == '|') {
            ++pos_;
            *disp_ += '|';
            alts.push_back(parse_cat());
        }
        if (alts.size() == 1) return alts[0];
        return add(PatNode{PatNode::ALT, {}, alts});
    }

    int parse_cat() {
        std::vector<int> items;
        while (ok_ && !at_end() && s_[pos_] != '|' && s_[pos_] != ')') items.push_back(parse_repeat());
        if (items.empty()) return add(PatNode{PatNode::EMPTY, {}, {}});
        if (items.size() == 1) return items[0];
        return add(PatNode{PatNode::CAT, {}, items});
    }

    int parse_repeat() {
        int n = s_[pos_] == '(' ? parse_group() : parse_atom();
        while (ok_ && !at_end() && (s_[pos_] == '*' || s_[pos_] == '+' || s_[pos_] == '?')) {
            char op = s_[pos_++];
            *disp_ += op;
            PatNode::Kind k = op == '*' ? PatNode::STAR : op == '+' ? PatNode::PLUS : PatNode::OPT;
            n = add(PatNode{k, {}, {n}});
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
            char e = s_[pos_ + 1];
            pos_ += 2;
            if (e == 't') {
                *c = '\t';
                *disp_ += "\\t";
            } else if (e == 'n') {
                *c = '\n';
                *disp_ += "\\n";
            } else {
                *c = static_cast<unsigned char>(e);
                *disp_ += static_cast<char>(std::tolower(static_cast<unsigned char>(e)));
            }
            return true;
        }
        *c = static_cast<unsigned char>(s_[pos_++]);
        *disp_ += static_cast<char>(std::tolower(*c));
        return true;
    }

    // The parser recurses once per open group, through parse_alt,
    // parse_cat, parse_repeat and this; parse_atom, with the larger frame,
    // is no part of the recursion.
    int parse_group() {
        if (groups_ == kMaxNesting) {
            fail("groups nested more than " + std::to_string(kMaxNesting) + " deep");
            return add(PatNode{PatNode::EMPTY, {}, {}});
        }
        ++pos_;
        *disp_ += '(';
        ++groups_;
        int n = parse_alt();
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
    int parse_atom() {
        char c = s_[pos_];
        switch (c) {
            case '[':
                return parse_class();
            case '{': {
                size_t close = s_.find('}', pos_);
                if (close == std::string::npos) {
                    fail("missing '}'");
                    return add(PatNode{PatNode::EMPTY, {}, {}});
                }
                std::string name = s_.substr(pos_ + 1, close - pos_ - 1);
                *disp_ += s_.substr(pos_, close - pos_ + 1);
                pos_ = close + 1;
                if (name == "D") return add_set(set_delimiters());
                if (name == "B") return add_set(set_separators());
                if (name == "W") return add_set(set_word_bytes());
                fail("unknown byte set {" + name + "}");
                return add(PatNode{PatNode::EMPTY, {}, {}});
            }
            case '.':
                ++pos_;
                *disp_ += '.';
                return add_set(set_any());
            case '"': {
                ++pos_;
                std::vector<int> items;
                while (!at_end() && s_[pos_] != '"') {
                    unsigned char b;
                    if (!read_byte(&b)) break;
                    items.push_back(add_set(byte_folded(b)));
                }
                if (at_end()) {
                    fail("missing closing '\"'");
                    return add(PatNode{PatNode::EMPTY, {}, {}});
                }
                ++pos_;
                if (items.empty()) return add(PatNode{PatNode::EMPTY, {}, {}});
                if (items.size() == 1) return items[0];
                return add(PatNode{PatNode::CAT, {}, items});
            }
            case ' ':
                if (blank_sep_) {
                    ++pos_;
                    *disp_ += ' ';
                    int b = add_set(set_separators());
                    return add(PatNode{PatNode::PLUS, {}, {b}});
                }
                fail("a blank (write \\  or \" \" for a blank byte)");
                return add(PatNode{PatNode::EMPTY, {}, {}});
            case '*':
            case '+':
            case '?':
            case ']':
            case '}':
                fail(std::string("misplaced '") + c + "'");
                ++pos_;
                return add(PatNode{PatNode::EMPTY, {}, {}});
            default: {
                unsigned char b;
                read_byte(&b);
                return add_set(byte_folded(b));
            }
        }
    }

    int parse_class() {
        size_t start = pos_;
        size_t close = class_end(s_, start);
        size_t stop = close == std::string::npos ? s_.size() : close;
        ++pos_;
        bool negate = false;
        if (pos_ < stop && s_[pos_] == '^') {
            negate = true;
            ++pos_;
        }
        ByteSet set;
        std::string sink;
        std::string* saved = disp_;
        disp_ = &sink;
        while (ok_ && pos_ < stop) {
            unsigned char lo;
            if (!read_byte(&lo)) break;
            unsigned char hi = lo;
            if (pos_ + 1 < stop && s_[pos_] == '-') {
                ++pos_;
                if (!read_byte(&hi)) break;
                if (hi < lo) fail("a range backwards");
            }
            for (int b = lo; b <= hi; ++b) set |= byte_folded(static_cast<unsigned char>(b));
        }
        disp_ = saved;
        if (close == std::string::npos) {
            fail("missing ']'");
            return add(PatNode{PatNode::EMPTY, {}, {}});
        }
        pos_ = close + 1;
        for (size_t i = start; i < pos_; ++i)
            *disp_ += static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i])));
        if (negate) set.flip();
        return add_set(set);
    }

    const std::string& s_;
    bool blank_sep_;
    Regex* re_;
    std::string* disp_;
    size_t pos_ = 0;
    int groups_ = 0;          // groups open at pos_
    std::vector<int> depth_;  // of each node: 0 for a byte set or the empty text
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

}  // namespace

bool parse_regex(const std::string& text, bool blank_is_separator, Regex* out, std::string* display,
                 std::string* error) {
    *out = Regex();
    display->clear();
    Parser p(text, blank_is_separator, out, display);
    return p.run(error);
}

bool parse_pattern(const std::string& text, bool blank_is_separator, Pattern* out, std::string* error) {
    *out = Pattern();
    size_t slash = find_trail_slash(text);
    std::string head = text.substr(0, slash);
    if (!parse_regex(head, blank_is_separator, &out->head, &out->head_text, error)) return false;
    if (slash != std::string::npos) {
        out->has_trail = true;
        std::string trail = text.substr(slash + 1);
        if (trail.empty()) {
            *error = "an empty trailing context in pattern \"" + text + "\"";
            return false;
        }
        if (find_trail_slash(trail) != std::string::npos) {
            *error = "two trailing contexts in pattern \"" + text + "\"";
            return false;
        }
        if (!parse_regex(trail, blank_is_separator, &out->trail, &out->trail_text, error)) return false;
    }
    return true;
}

namespace {

// The shortest and the longest match of a node; longest is -1 when there is
// no longest.
struct Lengths {
    int shortest;
    int longest;
};

Lengths lengths(const Regex& re, int node) {
    const PatNode& n = re.nodes[node];
    switch (n.kind) {
        case PatNode::SET:
            return {1, 1};
        case PatNode::EMPTY:
            return {0, 0};
        case PatNode::CAT: {
            Lengths total{0, 0};
            for (int k : n.kids) {
                Lengths l = lengths(re, k);
                total.shortest += l.shortest;
                total.longest = total.longest < 0 || l.longest < 0 ? -1 : total.longest + l.longest;
            }
            return total;
        }
        case PatNode::ALT: {
            // Each child is measured once: alternatives nest (a group as the
            // first alternative), and measuring the first one twice would
            // double the work at every level.
            Lengths all = lengths(re, n.kids[0]);
            for (size_t i = 1; i < n.kids.size(); ++i) {
                Lengths l = lengths(re, n.kids[i]);
                all.shortest = std::min(all.shortest, l.shortest);
                all.longest = all.longest < 0 || l.longest < 0 ? -1 : std::max(all.longest, l.longest);
            }
            return all;
        }
        case PatNode::OPT:
            return {0, lengths(re, n.kids[0]).longest};
        default: {  // STAR, PLUS: unbounded unless the child matches only the empty text
            Lengths l = lengths(re, n.kids[0]);
            const int longest = l.longest == 0 ? 0 : -1;
            return {n.kind == PatNode::PLUS ? l.shortest : 0, longest};
        }
    }
}

}  // namespace

int fixed_length(const Regex& re, int node) {
    Lengths l = lengths(re, node);
    return l.shortest == l.longest ? l.shortest : -1;
}

int fixed_length(const Regex& re) { return re.root < 0 ? 0 : fixed_length(re, re.root); }

int max_length(const Regex& re) { return re.root < 0 ? 0 : lengths(re, re.root).longest; }

Regex concat(const Regex& a, const Regex& b) {
    Regex r = a;
    int offset = static_cast<int>(r.nodes.size());
    for (PatNode n : b.nodes) {
        for (int& k : n.kids) k += offset;
        r.nodes.push_back(std::move(n));
    }
    r.nodes.push_back(PatNode{PatNode::CAT, {}, {a.root, b.root + offset}});
    r.root = static_cast<int>(r.nodes.size()) - 1;
    return r;
}

}  // namespace rulec
