// The token printer.
//
// One entry per column, ["word", (short tag), long text, priority, "lemma"]
// and a blank. In the short form all entries of a token stand on one
// line; with a long form every entry after the first starts a new line
// indented by three blanks. The token ends with a line end, and the output is
// flushed after every token so that a reader sees each token complete.
#include "output/printer.h"

#include "output/writer.h"

int english_language_flag = 0;
int spanish_language_flag = 0;
int disambiguation_flag = 0;
FILE* output_file = nullptr;

void print_token(vek_lex_object* tkn) {
    unsigned int first_tag = 1;
    while (!IS_EMPTY_INT_LIST(tkn->category)) {
        if (first_tag == 1) {
            first_tag = 0;
            write_output("=> ");
        } else if (english_language_flag || spanish_language_flag) {
            write_output("\n   ");
        }
        write_output("[\"");
        write_output(*get_word_token(tkn));
        write_output("\", (");
        print_category_form(tkn, FORM_SHORT);
        write_output("), ");
        if (english_language_flag) print_english_token(tkn);
        if (spanish_language_flag) print_spanish_token(tkn);
        // The priority comes after the long text and before the lemma; each
        // test stands on its own.
        if (disambiguation_flag && english_language_flag) print_english_priority(tkn);
        if (disambiguation_flag && spanish_language_flag) print_spanish_priority(tkn);
        if (disambiguation_flag && !english_language_flag && !spanish_language_flag) print_priority(tkn);
        print_lemma(tkn);
        rm_column_token(tkn);
        write_output("] ");
    }
    write_output("\n");
    flush_output();
}

void print_english_token(vek_lex_object* tkn) { print_category_form(tkn, FORM_ENGLISH); }

void print_spanish_token(vek_lex_object* tkn) { print_category_form(tkn, FORM_SPANISH); }
