// What the records of the rule data hold in memory, as the reader charges
// them (see held.h).
#include "held.h"

#include <map>
#include <memory>
#include <utility>

#include "steps.h"

namespace rulec {

namespace {

// What a shared record made by std::make_shared takes: the record and its
// counts, in one block.
template <typename T>
size_t shared_record() {
    return heap_block(sizeof(T) + 2 * sizeof(long));
}

// A node of a std::map: the pair, three links and a colour.
template <typename K, typename V>
size_t map_node() {
    return heap_block(sizeof(std::pair<const K, V>) + 4 * sizeof(void*));
}

}  // namespace

size_t heap_block(size_t bytes) {
    if (bytes == 0) return 0;
    // glibc's malloc: a size word before each block, 16-byte alignment, and
    // 32 bytes at the least.
    const size_t n = (bytes + sizeof(size_t) + 15) / 16 * 16;
    return n < 32 ? 32 : n;
}

size_t held_text(const std::string& s) {
    // Within its record up to the capacity of an empty string.
    static const size_t inline_capacity = std::string().capacity();
    return s.capacity() > inline_capacity ? heap_block(s.capacity() + 1) : 0;
}

size_t held_regex(const Regex& re) {
    size_t n = heap_block(re.nodes.capacity() * sizeof(PatNode));
    for (const PatNode& node : re.nodes) n += heap_block(node.kids.capacity() * sizeof(int));
    return n;
}

size_t held_context(const TrailingContext& c) {
    return shared_record<TrailingContext>() + held_regex(c.tree) + held_text(c.text);
}

size_t held_step_texts(const Step& s) { return held_text(s.text) + held_text(s.source); }

size_t held_steps(const std::vector<Step>& steps) {
    size_t n = shared_record<std::vector<Step>>() + heap_block(steps.capacity() * sizeof(Step));
    for (const Step& s : steps) n += held_step_texts(s);
    return n;
}

size_t held_own_step(const Step& s) { return shared_record<Step>() + held_step_texts(s); }

size_t held_rule(const Rule& r, bool own_context) {
    size_t n = 2 * sizeof(Rule) + held_regex(r.pattern.head) + held_text(r.pattern.head_text);
    if (own_context && r.pattern.context) n += held_context(*r.pattern.context);
    return n;
}

size_t held_block(const Block& b) {
    // The path is held once more for the block's rules, as a shared text.
    return 2 * sizeof(Block) + held_text(b.file) + held_text(b.path) + map_node<std::string, int>() +
           held_text(b.file) + shared_record<std::string>() + held_text(b.path);
}

size_t held_condition(const std::string& name) {
    return 2 * sizeof(std::string) + 2 * held_text(name) + map_node<std::string, int>();
}

size_t held_pronoun(const std::string& name, const std::vector<Step>& steps) {
    return map_node<std::string, Pronoun>() + held_text(name) + held_steps(steps);
}

}  // namespace rulec
