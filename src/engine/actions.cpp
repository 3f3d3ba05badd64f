// Rule action operations and the rescan gate.
#include "engine/actions.h"

#include "engine/scanner.h"

unsigned int semaphore = 0;
unsigned int match_no = 0;
std::optional<std::string> aux_word;
unsigned int word_counter = 0;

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
        if (c == '\t' || c == '\n' || c == ' ') {
            if (!in_run) {
                out += ' ';
                in_run = true;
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
        aux_word.reset();
    } else {
        set_word_token(token, std::string_view(yytext, static_cast<size_t>(yyleng)));
    }
}

void initialize_enclitic() {
    int c = get_counter_token(token);
    if (c != LABEL_NON_APPLICABLE) {
        if (c > 0) rm_column_token(token_clit1);
        if (c > 1) rm_column_token(token_clit2);
        if (c > 2) rm_column_token(token_clit3);
    }
    aux_word.reset();
}

void reset_enclitic(vek_lex_object* tkn) {
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) set_int_token(tkn, a, LABEL_NON_APPLICABLE);
    set_lemma_token(tkn, "NA");
    set_word_token(tkn, "NA");
}

int yywrap() { return 1; }
