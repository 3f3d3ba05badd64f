// The ranking of a token's analyses against the cell list of the window's
// pair, and the dropping of the tokens that the chosen analysis covers.
//
// The ranking removes and reorders nothing: every analysis is printed, newest
// first, with its rank as its priority when its label is in the cell list.
// The choice shows in the priorities, in the label that enters the window,
// and in the tokens that are dropped.
#include <new>

#include "disamb/disamb.h"
#include "output/printer.h"
#include "stream/stream.h"

tkn_cursor* tkn_aux = nullptr;

namespace {

int is_verb_category(int category) {
    return category == CATEGORY_VERB || category == CATEGORY_VERB_SER || category == CATEGORY_VERB_HABER;
}

std::size_t item_at(const INT_LIST& list, int k) { return list.items.size() - 1 - static_cast<std::size_t>(k); }

}  // namespace

tkn_cursor* AllocateTknAux() {
    tkn_cursor* tkn = new (std::nothrow) tkn_cursor{nullptr, 0};
    if (tkn == nullptr) disamb_fatal("AllocateTknAux : No memory to run");
    return tkn;
}

void FreeTknAux(tkn_cursor* tkn) { delete tkn; }

void InitTknAux(tkn_cursor* tkn, vek_lex_object* actual_token) {
    tkn->token = actual_token;
    tkn->column = 0;
}

void RefreshTknAux(tkn_cursor* tkn) { ++tkn->column; }

int CursorHasColumn(const tkn_cursor* tkn) { return tkn->column < LENGTH_INT_LIST(tkn->token->category) ? 1 : 0; }

int GetIndex(const tkn_cursor* tkn) { return GetIndexAt(tkn->token, tkn->column); }

int CursorCounter(const tkn_cursor* tkn) {
    const INT_LIST& counter = tkn->token->counter;
    return counter.items[item_at(counter, tkn->column)];
}

int CursorCategory(const tkn_cursor* tkn) {
    const INT_LIST& category = tkn->token->category;
    return category.items[item_at(category, tkn->column)];
}

int RunList(const no_ma* list, int index) {
    int position = 1;
    for (const no_ma* node = list; node != nullptr; node = node->ptr, ++position)
        if (node->labelno_ma == index) return position;
    return 0;
}

void SetPriority(vek_lex_object* position, int priority_number) { set_priority_token(position, priority_number); }

void SetPriority(tkn_cursor* position, int priority_number) {
    INT_LIST& priority = position->token->priority;
    priority.items[item_at(priority, position->column)] = priority_number;
}

// Only the verb columns count: their counters are enclitic counts, and the
// enclitic pronoun tokens that follow the word are those of the verb analysis
// with the most of them. A multi-word counter is a count of words, which the
// chosen analysis alone decides about.
int RunCounterList(const vek_lex_object* tkn) {
    int best = 0;
    const std::size_t columns = tkn->category.items.size();
    for (std::size_t i = 0; i < columns; ++i) {
        const int counter = tkn->counter.items[i];
        if (is_verb_category(tkn->category.items[i]) && counter != LABEL_NON_APPLICABLE && counter > best)
            best = counter;
    }
    return best;
}

void CounterManagement(int limit, int base, int is_verb) {
    int n = 0;
    if (is_verb) {
        n = limit - base;  // the surplus enclitic pronoun tokens
    } else if (base != LABEL_NON_APPLICABLE) {
        n = base - 1;  // the further words of a multi-word analysis
    }
    // Past the end of the input the token stream answers null every time.
    for (int i = 0; i < n; ++i) yytarsellex();
}

void DisambiguatePrintToken(vek_lex_object* actual_token) {
    if (LENGTH_INT_LIST(actual_token->category) == 1) {
        // One analysis: priority 1, whatever the matrix holds; nothing dropped.
        RefreshTemporalWindow(GetIndex(actual_token));
        SetPriority(actual_token, 1);
        print_token(actual_token);
        return;
    }

    const no_ma* list = AccedeMatrix(window.beforelast, window.last);
    const int token_count_number = RunCounterList(actual_token);
    int mp_token_count_number = 0;
    int is_verb = 0;

    if (list == nullptr) {
        // No preference for this pair: the newest analysis is the chosen one,
        // and no priority is written.
        RefreshTemporalWindow(GetIndex(actual_token));
        const int counter = get_counter_token(actual_token);
        mp_token_count_number = counter == LABEL_NON_APPLICABLE ? 0 : counter;
        is_verb = is_verb_category(get_category_token(actual_token));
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
                const int counter = CursorCounter(tkn_aux);
                mp_token_count_number = counter == LABEL_NON_APPLICABLE ? 0 : counter;
                is_verb = is_verb_category(CursorCategory(tkn_aux));
            }
            RefreshTknAux(tkn_aux);
        }
        RefreshTemporalWindow(better_index);
    }

    print_token(actual_token);
    CounterManagement(token_count_number, mp_token_count_number, is_verb);
}
