// The ranking of a token's analyses against the cell list of the window's
// pair, and the dropping of the tokens that the chosen analysis covers.
//
// The ranking removes and reorders nothing: every analysis is printed, newest
// first, with its rank as its priority when its label is in the cell list.
// The choice shows in the priorities, in the label that enters the window,
// and in the tokens that are dropped.
#include <cctype>
#include <new>
#include <string_view>

#include "disamb/disamb.h"
#include "output/printer.h"
#include "stream/stream.h"
#include "token/separators.h"

tkn_cursor* tkn_aux = nullptr;

namespace {

int is_verb_category(int category) {
    return category == CATEGORY_VERB || category == CATEGORY_VERB_SER || category == CATEGORY_VERB_HABER;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    return true;
}

// The tokens that the text of a multi-word analysis covers, its first word
// included: each run of word bytes between the separators is a word, and
// each double quote among them is a token of its own. The scanner reads a
// leading "al" or "del" as two words ("a el", "de el"), so such a text
// covers one token more.
int covered_tokens(std::string_view text) {
    int tokens = 0;
    bool in_word = false;
    for (char c : text) {
        if (tarsel::is_separator(c)) {
            tokens += c == '"';
            in_word = false;
        } else if (!in_word) {
            ++tokens;
            in_word = true;
        }
    }
    const std::string_view first = text.substr(0, text.find_first_of(tarsel::kSeparators));
    if (equals_ignoring_case(first, "al") || equals_ignoring_case(first, "del")) ++tokens;
    return tokens;
}

// What the dropping after a chosen column counts: a verb column's enclitic
// count; for any other column the tokens its multi-word analysis covers, its
// own included (its counter counts the blank runs of the text, not the
// quotes, so the text itself is counted); 0 for a counter of 399.
int chosen_count(int category, int counter, const std::string& word) {
    if (counter == LABEL_NON_APPLICABLE) return 0;
    if (!is_verb_category(category)) return covered_tokens(word);
    return counter;
}

}  // namespace

tkn_cursor* AllocateTknAux() {
    tkn_cursor* tkn = new (std::nothrow) tkn_cursor{};
    if (tkn == nullptr) disamb_fatal("AllocateTknAux : No memory to run");
    return tkn;
}

void FreeTknAux(tkn_cursor* tkn) { delete tkn; }

void InitTknAux(tkn_cursor* tkn, vek_lex_object* actual_token) {
    tkn->token = actual_token;
    tkn->category = actual_token->category;
    tkn->type = actual_token->type;
    tkn->counter = actual_token->counter;
    tkn->word = actual_token->word;
}

void RefreshTknAux(tkn_cursor* tkn) {
    tkn->category = CDR_INT_LIST(tkn->category);
    tkn->type = CDR_INT_LIST(tkn->type);
    tkn->counter = CDR_INT_LIST(tkn->counter);
    tkn->word = CDR_STRING_LIST(tkn->word);
}

int CursorHasColumn(const tkn_cursor* tkn) { return IS_EMPTY_INT_LIST(tkn->category) ? 0 : 1; }

int GetIndex(const tkn_cursor* tkn) { return GetIndex(tkn->category, tkn->type, tkn->counter); }

int CursorCounter(const tkn_cursor* tkn) { return CAR_INT_LIST(tkn->counter); }

int CursorCategory(const tkn_cursor* tkn) { return CAR_INT_LIST(tkn->category); }

int RunList(const no_ma* list, int index) {
    int position = 1;
    for (const no_ma* node = list; node != nullptr; node = node->ptr, ++position)
        if (node->labelno_ma == index) return position;
    return 0;
}

void SetPriority(vek_lex_object* position, int priority_number) { set_priority_token(position, priority_number); }

// The cursor's column is the head of the rests it holds: the same item of
// every list of the record.
void SetPriority(tkn_cursor* position, int priority_number) {
    position->token->priority.items[static_cast<std::size_t>(position->category.length - 1)] = priority_number;
}

// Only the verb columns count: their counters are enclitic counts, and the
// enclitic pronoun tokens that follow the word are those of the verb analysis
// with the most of them. A multi-word counter is a count of words, which the
// chosen analysis alone decides about.
int RunCounterList(const vek_lex_object* tkn) {
    int best = 0;
    INT_LIST_VIEW category = tkn->category;
    for (INT_LIST_VIEW counter = tkn->counter; !IS_EMPTY_INT_LIST(counter);
         counter = CDR_INT_LIST(counter), category = CDR_INT_LIST(category)) {
        const int value = CAR_INT_LIST(counter);
        if (is_verb_category(CAR_INT_LIST(category)) && value != LABEL_NON_APPLICABLE && value > best) best = value;
    }
    return best;
}

void CounterManagement(int limit, int base, int is_verb) {
    int n = 0;
    if (is_verb) {
        n = limit - base;  // the surplus enclitic pronoun tokens
    } else if (base != LABEL_NON_APPLICABLE) {
        n = base - 1;  // the further tokens of a multi-word analysis
    }
    // Past the end of the input the token stream answers null every time.
    for (int i = 0; i < n; ++i) yytarsellex();
}

void DisambiguatePrintToken(vek_lex_object* actual_token) {
    const int token_count_number = RunCounterList(actual_token);
    int mp_token_count_number = 0;
    int is_verb = 0;
    const no_ma* list = nullptr;
    const bool single = LENGTH_INT_LIST(actual_token->category) == 1;
    if (!single) list = AccedeMatrix(window.beforelast, window.last);

    if (list == nullptr) {
        // One analysis, or no preference for this pair: the newest analysis
        // is the chosen one. One analysis gets priority 1, whatever the
        // matrix holds; without a preference no priority is written.
        RefreshTemporalWindow(GetIndex(actual_token));
        if (single) SetPriority(actual_token, 1);
        const int category = get_category_token(actual_token);
        mp_token_count_number = chosen_count(category, get_counter_token(actual_token), *get_word_token(actual_token));
        is_verb = is_verb_category(category);
    } else {
        InitTknAux(tkn_aux, actual_token);
        int last_coincidence = -1;
        int better_index = 0;
        while (CursorHasColumn(tkn_aux)) {
            const int index = GetIndex(tkn_aux);
            const int coincidence = RunList(list, index);
            if (coincidence != 0) SetPriority(tkn_aux, coincidence);
            // The first column is chosen first, unranked or not; a later one
            // displaces it only with a strictly better rank, so between equal
            // ranks the newer analysis wins.
            const bool chosen = last_coincidence == -1 ||
                                (coincidence != 0 && (last_coincidence == 0 || coincidence < last_coincidence));
            if (chosen) {
                better_index = index;
                last_coincidence = coincidence;
                const int category = CursorCategory(tkn_aux);
                mp_token_count_number = chosen_count(category, CursorCounter(tkn_aux), CAR_STRING_LIST(tkn_aux->word));
                is_verb = is_verb_category(category);
            }
            RefreshTknAux(tkn_aux);
        }
        RefreshTemporalWindow(better_index);
    }

    print_token(actual_token);
    CounterManagement(token_count_number, mp_token_count_number, is_verb);
}
