// The steps of the tables that a rule's action lays out: the steps that its
// kind adds before and after its own, and the table steps of each step of
// the rule data. One definition serves both the count of an action's steps
// (its limits, checked as the rows are read) and the programs written into
// the tables, so that the two cannot disagree.
#pragma once

#include <cstdint>
#include <string>

#include "engine/tables.h"
#include "ruledata.h"

namespace rulec {

// Gives `op` each table step of step `s` as (code, rec, attr, value, text),
// text null for a step that carries none, on record `rec` for the steps
// that name one (a pronoun's steps go to the record of its position), and
// hands the steps of a pronoun's definition, with the record they go to,
// to `pronoun`.
template <class Op, class Pronoun>
void lay_out_step(const Step& s, int rec, Op&& op, Pronoun&& pronoun) {
    switch (s.kind) {
        case Step::SET: op(tarsel::OP_SET, rec, s.attr, s.value, nullptr); break;
        case Step::LEMMA: {
            static const uint8_t kForm[] = {tarsel::OP_LEMMA_MATCH, tarsel::OP_LEMMA_NOACC, tarsel::OP_LEMMA_LITERAL,
                                            tarsel::OP_LEMMA_COLLAPSE, tarsel::OP_LEMMA_TEXT};
            op(kForm[s.lemma_form], rec, 0, 0, &s.text);
            break;
        }
        case Step::AUX: op(tarsel::OP_AUX, 0, 0, 0, nullptr); break;
        case Step::WORD_MATCH: op(tarsel::OP_WORD_MATCH, rec, 0, 0, nullptr); break;
        case Step::WORD_LAST: op(tarsel::OP_WORD_LAST, rec, 0, s.value, nullptr); break;
        case Step::WORD_LITERAL: op(tarsel::OP_WORD_LITERAL, rec, 0, 0, &s.text); break;
        case Step::COUNTER_WORDS: op(tarsel::OP_COUNTER_WORDS, 0, 0, 0, nullptr); break;
        case Step::PRONOUN:
            op(tarsel::OP_CLITIC, s.value, 0, s.value, nullptr);
            pronoun(s.pronoun_steps, s.value);
            break;
        case Step::SECOND:
            op(tarsel::OP_WORD, 0, 0, 0, nullptr);
            op(tarsel::OP_COPY_COLUMN, 0, 0, 0, nullptr);
            break;
        case Step::COND_SET:
            op(tarsel::OP_TEST, 0, s.attr, s.value, nullptr);
            op(tarsel::OP_SET_IF_TRUE, s.rec, s.attr2, s.value2, nullptr);
            op(tarsel::OP_SET_IF_FALSE, s.rec, s.attr3, s.value3, nullptr);
            break;
        case Step::REQUIRE:
            op(tarsel::OP_TEST, 0, s.attr, s.value, nullptr);
            op(tarsel::OP_TEST_OR, 0, s.attr2, s.value2, nullptr);
            op(tarsel::OP_ABANDON_IF_FALSE, 0, 0, 0, nullptr);
            break;
        case Step::UNPUT: op(tarsel::OP_UNPUT, 0, 0, 0, &s.text); break;
    }
}

// The steps that a rule's kind lays out before its own steps and after
// them, each given to `op` as (code, rec, value).
template <class Op>
void frame_before(const Rule& r, Op&& op) {
    const int k = r.kind;
    if (kind_has_gate(k)) op(tarsel::OP_GATE, 0, 0);
    if (kind_has_gate(k) || k == tarsel::KIND_IMMEDIATE) op(tarsel::OP_NEW, tarsel::REC_TOKEN, 0);
    if (k == tarsel::KIND_ENCLITIC_ABANDON) op(tarsel::OP_INIT_ENCLITIC, 0, 0);
}

template <class Op>
void frame_after(const Rule& r, Op&& op) {
    switch (r.kind) {
        case tarsel::KIND_CONTRACTION:
            // The rewritten text is enumerated afresh, like any word start.
            op(tarsel::OP_BEGIN_SCAN, 0, 0);
            op(tarsel::OP_CONTINUE, 0, 0);
            return;
        case tarsel::KIND_BLANK: op(tarsel::OP_CONTINUE, 0, 0); return;
        case tarsel::KIND_ENDING_ABANDON:
        case tarsel::KIND_ENCLITIC_ABANDON: op(tarsel::OP_ABANDON, 0, 0); return;
        default: break;
    }
    switch (r.end.kind) {
        case End::ON: op(tarsel::OP_ON, 0, r.end.condition); break;
        case End::COMPLETE:
            op(tarsel::OP_WORD, 0, 0);
            op(tarsel::OP_BACK, 0, 0);
            break;
        case End::RETURN: op(tarsel::OP_RETURN, 0, 0); break;
        case End::ABANDON: op(tarsel::OP_ABANDON, 0, 0); break;
        case End::FINISH_WORD: op(tarsel::OP_FINISH_WORD, 0, 0); break;
        case End::DISCARD_ANALYSIS: op(tarsel::OP_DISCARD, 0, 0); break;
        case End::CATCH_ALL: op(tarsel::OP_CATCH_ALL, 0, 0); break;
        case End::NONE: op(tarsel::OP_CONTINUE, 0, 0); break;
    }
}

}  // namespace rulec
