// Patterns of the rule data: parsing into a small regular-expression tree,
// fixed lengths, and the text shown in listings.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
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

// A trailing context: its tree and its text as a listing shows it (as
// Pattern's head). The entries of a family share its trailing context, held
// once.
struct TrailingContext {
    Regex tree;
    std::string text;
};

struct Pattern {
    Regex head;
    // As a listing shows it: a pattern that reads back as the same tree,
    // however the rule wrote it (pattern.cpp, show_literal and show_class).
    std::string head_text;
    std::shared_ptr<const TrailingContext> context;  // none when null

    bool has_trail() const { return context != nullptr; }
    // The trailing context, the empty expression and text when there is none.
    const Regex& trail() const;
    const std::string& trail_text() const;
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
bool parse_trailing_context(const std::string& text, bool blank_is_separator,
                            std::shared_ptr<const TrailingContext>* out, std::string* error);

// What the compiler must know of a pattern before its automaton is built:
// the lengths of its matches, how deep it nests, and the states it adds to
// the automaton of its condition before the subset construction. Measured
// on the pattern's text, before any tree is built, or on a tree.
struct Measure {
    int shortest = 0;
    int longest = 0;        // -1 when there is no longest match
    int depth = 0;          // 0 for a byte set or the empty text
    bool matchable = true;  // some text matches (a byte set may be empty)
    // The states of its part of the nondeterministic automaton that some
    // text reaches from its start: each of them is taken up by a closure of
    // the construction at least once.
    uint64_t states = 1;

    bool fixed() const { return shortest == longest; }
};

// Whether the pool of an expression made by hand is one the compiler's
// passes can walk: every child comes before its parent, with the children
// its kind takes, and the root is a node (or -1, with no nodes, for the
// empty expression). The parser makes no other kind.
bool well_formed(const Regex& re);
// The measure of a well-formed expression (that of the empty text for the
// empty one), in one pass over its pool.
Measure measure(const Regex& re);
// The measure of a pattern's text: head and trailing context, checked as
// parse_pattern checks them (the same errors), without building a tree.
bool measure_pattern(const std::string& text, bool blank_is_separator, Measure* head, Measure* trail,
                     bool* has_trail, std::string* error);
bool measure_regex(const std::string& text, bool blank_is_separator, Measure* out, std::string* error);
// The measure of a trailing context written apart from its head (a
// family's trail=), checked as one after a head is: neither empty nor
// holding a trailing context of its own.
bool measure_trailing_context(const std::string& text, bool blank_is_separator, Measure* out, std::string* error);
// The measure of a head followed by its trailing context.
Measure measure_concat(const Measure& head, const Measure& trail);

// The length of every match, or -1 when it can vary.
int fixed_length(const Regex& re);
// The length of the longest match, or -1 when there is no longest.
int max_length(const Regex& re);

}  // namespace rulec
