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

namespace {

// Removes the head column: the thirteen integer lists in field order, then
// the lemma and the word.
void remove_head_column(vek_lex_object* tkn) {
    NEXTL_INT_LIST(&tkn->category);
    NEXTL_INT_LIST(&tkn->type);
    NEXTL_INT_LIST(&tkn->subtype);
    NEXTL_INT_LIST(&tkn->gender);
    NEXTL_INT_LIST(&tkn->number);
    NEXTL_INT_LIST(&tkn->degree);
    NEXTL_INT_LIST(&tkn->person);
    NEXTL_INT_LIST(&tkn->person_number);
    NEXTL_INT_LIST(&tkn->lcase);
    NEXTL_INT_LIST(&tkn->verbal_tense);
    NEXTL_INT_LIST(&tkn->mode);
    NEXTL_INT_LIST(&tkn->counter);
    NEXTL_INT_LIST(&tkn->priority);
    NEXTL_STRING_LIST(&tkn->lemma);
    NEXTL_STRING_LIST(&tkn->word);
}

}  // namespace

// The whole token is put together in the writer's buffer and goes out in
// one write, at the flush.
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
        write_output(CAR_STRING_LIST(tkn->word));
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
        remove_head_column(tkn);
        write_output("] ");
    }
    write_output_char('\n');
    flush_output();
}

void print_english_token(vek_lex_object* tkn) { print_category_form(tkn, FORM_ENGLISH); }

void print_spanish_token(vek_lex_object* tkn) { print_category_form(tkn, FORM_SPANISH); }
