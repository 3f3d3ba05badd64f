// Patterns of the rule data: parsing into a small regular-expression tree,
// fixed lengths, and the text shown in listings.
#pragma once

#include <bitset>
#include <string>
#include <vector>

namespace rulec {

using ByteSet = std::bitset<256>;

struct PatNode {
    enum Kind { SET, CAT, ALT, STAR, PLUS, OPT, EMPTY } kind;
    ByteSet set;              // SET
    std::vector<int> kids;    // CAT, ALT: children; STAR, PLUS, OPT: one child
};

// The deepest nesting a pattern may have, in groups open at once and in
// operators (a concatenation, an alternative, a repeat) above a byte set. The
// parser recurses once per open group and every pass over a tree once per
// operator, so this bounds their stacks; the rule data needs a handful.
constexpr int kMaxNesting = 1000;

// One regular expression: nodes in a pool, the root last.
struct Regex {
    std::vector<PatNode> nodes;
    int root = -1;
    bool empty() const { return root < 0 || nodes[root].kind == PatNode::EMPTY; }
};

struct Pattern {
    Regex head;
    Regex trail;
    bool has_trail = false;
    std::string head_text;   // as a listing shows it
    std::string trail_text;
};

// The named byte sets.
ByteSet set_delimiters();  // {D}
ByteSet set_separators();  // {B}
ByteSet set_word_bytes();  // {W}
ByteSet set_any();         // .

// Parses "head" or "head/trail". In a multi-word pattern a blank stands for
// one or more separators. On error returns false with a message.
bool parse_pattern(const std::string& text, bool blank_is_separator, Pattern* out, std::string* error);
// Parses a pattern without a trailing context (a family's shared trail).
bool parse_regex(const std::string& text, bool blank_is_separator, Regex* out, std::string* display,
                 std::string* error);

// The length of every match, or -1 when it can vary.
int fixed_length(const Regex& re);
int fixed_length(const Regex& re, int node);
// The length of the longest match, or -1 when there is no longest.
int max_length(const Regex& re);

// Concatenation of two expressions (head then trail).
Regex concat(const Regex& a, const Regex& b);

}  // namespace rulec
