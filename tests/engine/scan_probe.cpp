// scan_probe SET: runs the scanner on standard input with the tables of a
// rule set ("full" for the real rules, else a test set of tests/engine/rules)
// and prints every record it delivers, column by column, head first, with
// the attribute names; then the return value of the final call.
#include <cstdio>
#include <cstring>

#include "engine/actions.h"
#include "engine/scanner.h"
#include "table_registry.h"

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
        std::printf(" lemma=\"");
        std::fwrite(get_lemma_token(r)->data(), 1, get_lemma_token(r)->size(), stdout);
        std::printf("\" word=\"");
        std::fwrite(get_word_token(r)->data(), 1, get_word_token(r)->size(), stdout);
        std::printf("\"\n");
        rm_column_token(r);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (yy_tables = find_rule_tables(argv[1])) == nullptr) {
        std::fprintf(stderr, "usage: scan_probe RULE_SET\n");
        return 2;
    }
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
        std::fflush(stdout);
    }
    if (const char* error = yy_input_error()) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    std::printf("end: 0\n");
    return 0;
}
