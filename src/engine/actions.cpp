// Rule action operations and the rescan gate.
#include "engine/actions.h"

#include "engine/scanner.h"
#include "token/separators.h"

unsigned int semaphore = 0;
unsigned int match_no = 0;
std::optional<std::string> aux_word;
unsigned int word_counter = 0;

// With both counters at 0, the first candidate passes and sets match_no and semaphore to 1. The
// next pass rejects one candidate (1 to 0), lets the second through and sets both to 2, so the
// pass after it rejects two.
int valid_scan() {
    if (semaphore == 0) {
        ++match_no;
        semaphore = match_no;
        return 1;
    }
    --semaphore;
    return 0;
}

void begin_scan() {
    semaphore = 0;
    match_no = 0;
}

std::string concat(std::string_view s1, std::string_view s2) {
    std::string out;
    out.reserve(s1.size() + s2.size());
    out.append(s1);
    out.append(s2);
    return out;
}

std::string remove_extra_blanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    word_counter = 0;
    bool in_run = false;
    for (char c : s) {
        if (tarsel::is_blank(c)) {
            if (!in_run) {
                out += ' ';
                in_run = true;
                // Counted once per run, at its first blank, so a leading or trailing run counts
                // too: "a  b" gives 2, " a" also 2, and an empty text 1.
                ++word_counter;
            }
        } else {
            out += c;
            in_run = false;
        }
    }
    ++word_counter;
    aux_word = out;
    return out;
}

void eliminar_acento(std::string& s) {
    size_t p = s.find('\'');
    if (p != std::string::npos) s.erase(p, 1);
}

void copy_word() {
    if (aux_word) {
        set_word_token(token, *aux_word);
        // The pending word serves one call only; left set, it would also become the word of the
        // next analysis.
        aux_word.reset();
    } else {
        set_word_token(token, std::string_view(yytext, static_cast<size_t>(yyleng)));
    }
}

namespace {
// The column each pronoun record held before the analysis under way replaced
// it; a record with no column when nothing was replaced.
vek_lex_object* replaced[3] = {nullptr, nullptr, nullptr};
bool any_replaced = false;

// Pushes a copy of the head column of `from` onto `to`.
void push_head_column(const vek_lex_object* from, vek_lex_object* to) {
    // The new column comes first because the setters below write to the head column; `from` and
    // `to` must therefore be different records.
    new_column_token(to, LABEL_NON_APPLICABLE, "NA");
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) set_int_token(to, a, get_int_token(from, a));
    set_lemma_token(to, *get_lemma_token(from));
    set_word_token(to, *get_word_token(from));
}

void drop_pronoun(int n, vek_lex_object* record) {
    rm_column_token(record);
    vek_lex_object* kept = replaced[n - 1];
    if (kept != nullptr && !is_empty_token(kept)) {
        push_head_column(kept, record);
        // Emptied once given back, so that a second abandoned analysis can't restore the same
        // pronoun again.
        reset_token(kept);
    }
}
}  // namespace

void keep_replaced_pronoun(int n, vek_lex_object* record) {
    if (is_empty_token(record)) return;
    // A reference, so that the record allocated on first use stays in `replaced` and later calls
    // reuse it.
    vek_lex_object*& kept = replaced[n - 1];
    if (kept == nullptr) kept = initialize_token();
    // Emptying first keeps at most one column per position, the latest replaced.
    reset_token(kept);
    push_head_column(record, kept);
    any_replaced = true;
}

void forget_replaced_pronouns() {
    if (!any_replaced) return;
    for (vek_lex_object* kept : replaced)
        if (kept != nullptr) reset_token(kept);
    any_replaced = false;
}

void initialize_enclitic() {
    int c = get_counter_token(token);
    if (c != LABEL_NON_APPLICABLE) {
        // The tests are cumulative: a count of 2 drops positions 1 and 2 and leaves the third
        // record alone. The count is read from the head column of token, which must still be that
        // of the abandoned analysis.
        if (c > 0) drop_pronoun(1, token_clit1);
        if (c > 1) drop_pronoun(2, token_clit2);
        if (c > 2) drop_pronoun(3, token_clit3);
    }
    aux_word.reset();
}

void reset_enclitic(vek_lex_object* tkn) {
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) set_int_token(tkn, a, LABEL_NON_APPLICABLE);
    set_lemma_token(tkn, "NA");
    set_word_token(tkn, "NA");
}

int yywrap() { return 1; }
