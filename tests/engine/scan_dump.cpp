// Prints every record yylex delivers, column by column, with the attribute
// names: a view of the scanner without the printers.
#include <cstdio>
#include <cstring>

#include "engine/actions.h"
#include "engine/scanner.h"

// Points the scanner's global table pointer at the one linked rule set, then calls yylex until it
// returns zero. Each other return leaves its results in four shared records, the main token and
// three clitics, which dump prints and empties before the next call. A dashed line closes each
// round.
extern const tarsel::ScannerTables tarsel_scanner_tables;

namespace {
void dump(const char* name, vek_lex_object* r) {
    while (!is_empty_token(r)) {
        std::printf("%s:", name);
        for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) {
            int v = get_int_token(r, a);
            if (v == LABEL_NON_APPLICABLE) continue;
            const char* n = label_name(v);
            if (n && a != ATTR_COUNTER) std::printf(" %s=%s", token_attribute_name(a), n);
            else std::printf(" %s=%d", token_attribute_name(a), v);
        }
        std::printf(" lemma=\"%s\" word=\"%s\"\n", get_lemma_token(r)->c_str(), get_word_token(r)->c_str());
        // Drops the column just printed, which moves the loop on to the next one.
        rm_column_token(r);
    }
}
}  // namespace

int main() {
    yy_tables = &tarsel_scanner_tables;
    token = initialize_token();
    token_clit1 = initialize_token();
    token_clit2 = initialize_token();
    token_clit3 = initialize_token();
    while (yylex()) {
        dump("tok", token);
        dump("clit1", token_clit1);
        dump("clit2", token_clit2);
        dump("clit3", token_clit3);
        std::printf("--\n");
    }
    return 0;
}
