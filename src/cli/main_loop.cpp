// The main loop, shared by tarsel's main and the analyser fuzz target.
#include "cli/main_loop.h"

#include "disamb/disamb.h"
#include "output/printer.h"
#include "stream/stream.h"

void tag_tokens() {
    for (;;) {
        vek_lex_object* actual_token = yytarsellex();
        // The end of the input is a null record, whose category reads 0.
        if (get_category_token(actual_token) == 0) break;
        if (disambiguation_flag) {
            DisambiguatePrintToken(actual_token);
        } else {
            print_token(actual_token);
        }
    }
}
