// The scanner table format shared by the rule compiler, which writes it, and
// the runtime, which reads it: byte classes, one DFA per start condition
// whose accepting states list the rules that accept there, and every rule's
// action as a short program of steps.
#pragma once

#include <cstdint>

namespace tarsel {

enum RuleKind : uint8_t {
    KIND_LEXICON_STEM,
    KIND_LEXICON_WORD,
    KIND_LEXICON_MULTIWORD,
    KIND_IMMEDIATE,
    KIND_CONTRACTION,
    KIND_BLANK,
    KIND_ENDING_CHAIN,
    KIND_ENDING_COMPLETE,
    KIND_ENDING_ABANDON,
    KIND_ENCLITIC,
    KIND_ENCLITIC_ABANDON,
    KIND_FRAME,
    NUM_KINDS
};

// The records an action step works on.
enum Record : uint8_t { REC_TOKEN, REC_CLIT1, REC_CLIT2, REC_CLIT3 };

enum OpCode : uint8_t {
    OP_GATE,            // the rescan gate: a refused candidate is rejected
    OP_NEW,             // new column (399, "NA") on rec
    OP_LEMMA_MATCH,     // lemma = text matched so far + str
    OP_LEMMA_NOACC,     // the same without the text's first apostrophe
    OP_LEMMA_LITERAL,   // lemma = str
    OP_LEMMA_COLLAPSE,  // lemma = text with blank runs collapsed; counts words, keeps the word
    OP_LEMMA_TEXT,      // lemma = a copy of the text matched so far
    OP_SET,             // attribute attr of rec's head column = value
    OP_TEST,            // flag = (token's attr == value)
    OP_TEST_OR,         // unless flag: flag = (token's attr == value)
    OP_SET_IF_TRUE,     // OP_SET when flag is set
    OP_SET_IF_FALSE,    // OP_SET when flag is clear
    OP_ABANDON_IF_FALSE,// the analysis is abandoned when flag is clear
    OP_COUNTER_WORDS,   // token's counter = word count; the word count = 0
    OP_AUX,             // pending word = text matched so far
    OP_WORD,            // store the word of the head column (the pending word, else the text)
    OP_COPY_COLUMN,     // push a copy of token's head column
    OP_WORD_MATCH,      // rec's word = text matched so far
    OP_WORD_LITERAL,    // rec's word = str
    OP_WORD_LAST,       // rec's word = the last value bytes of the text
    OP_CLITIC,          // pronoun at position value: replace the column of its record,
                        // token's counter = value, word count = 0
    OP_INIT_ENCLITIC,   // drop the pronoun columns of the analysis and the pending word
    OP_UNPUT,           // put str back in front of the input
    OP_BEGIN_SCAN,      // restart the rescan counters
    // Ends: each program stops at one of these.
    OP_BACK,            // give the whole word back, go on in INITIAL
    OP_ON,              // keep the text, go on in condition value
    OP_ABANDON,         // keep the text, go on in DISCARD_ANALYSIS
    OP_RETURN,          // INITIAL; the call returns 1
    OP_CONTINUE,        // INITIAL; scanning goes on after the match
    OP_FINISH_WORD,     // end of a word's enumeration; the call returns 1
    OP_DISCARD,         // drop the head column and the pending word, give the word back
    OP_CATCH_ALL,       // keep the byte, go on in FINISH_WORD
    NUM_OPS
};

struct Op {
    uint8_t code;
    uint8_t rec;
    uint16_t attr;
    int32_t value;  // a label code, a condition, a count, or a string's length
    uint32_t str;   // offset of a string in the pool
};

struct RuleEntry {
    uint32_t op_begin;  // first step in ops
    uint16_t op_count;
    int16_t head_len;   // fixed length of the head, or -1
    int16_t trail_len;  // fixed length of the trailing context, or -1 (0: none)
    uint16_t condition;
    uint8_t kind;
};

struct ScannerTables {
    uint32_t num_rules;        // rules are numbered 1..num_rules; entry 0 is unused
    uint32_t num_conditions;
    uint32_t num_classes;
    uint32_t num_states;       // state 0 is the dead state
    const uint16_t* byte_class;       // [256]
    const uint32_t* condition_start;  // [num_conditions]
    const char* const* condition_names;
    // Bit s % 8 of leads_on[s / 8] is set when some byte leads on from
    // state s: the walk stops at a state without it, reading no further.
    const uint8_t* leads_on;          // [(num_states + 7) / 8]
    // The transitions, packed for lookup in one step: the transition of
    // state s on class c is comb_next[comb_base[s] + c] when
    // comb_check[comb_base[s] + c] is s; there is none otherwise.
    uint32_t comb_size;
    const uint32_t* comb_base;        // [num_states]
    const uint32_t* comb_check;       // [comb_size]
    const uint32_t* comb_next;        // [comb_size]
    const uint32_t* accept_begin;     // [num_states + 1] into accept_rule
    const uint32_t* accept_rule;      // rule numbers, ascending within a state
    const RuleEntry* rules;           // [num_rules + 1]
    const Op* ops;
    const char* strings;
    // The longest text a trailing context can match, over all rules: a walk
    // never needs to look further than the longest text plus this. At most
    // kMaxTrail (engine/buffer.h).
    uint32_t max_trail;
};

// The state after `s` on byte class `cls`, or 0 (the dead state).
inline uint32_t next_state(const ScannerTables& t, uint32_t s, uint32_t cls) {
    uint32_t i = t.comb_base[s] + cls;
    return i < t.comb_size && t.comb_check[i] == s ? t.comb_next[i] : 0;
}

// The length of the head of a match of `len` bytes (trailing context
// included) by rule entry e: one of the two lengths is fixed.
inline int head_length(const RuleEntry& e, int len) { return e.head_len >= 0 ? e.head_len : len - e.trail_len; }

// Whether any byte leads on from state s.
inline bool has_transitions(const ScannerTables& t, uint32_t s) { return (t.leads_on[s >> 3] >> (s & 7)) & 1; }

}  // namespace tarsel
