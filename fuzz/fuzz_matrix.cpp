// Fuzz target: the matrix reader. The bytes are a matrix file; when its
// label count is right the whole matrix is read, a short fixed text is
// ranked with it, and it is freed again.
//
// Inputs that end the process by design are skipped: a label count other
// than 48 (checked here through the reader's own first value, as the reader
// does), a digit run too long for an int (every run of ten or more digits is
// skipped, to be safe), and a run of blanks and digits too long for the
// scanner's buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "disamb/disamb.h"
#include "engine/scanner.h"
#include "output/printer.h"
#include "output/writer.h"
#include "stream/stream.h"
#include "null_stream.h"

extern const tarsel::ScannerTables tarsel_scanner_tables;

namespace {

// Multi-word expressions, enclitic pronouns, contractions, compound tenses
// and ambiguous words, in the seven-bit spelling of the corpus.
const char kText[] =
    "Acerca de la casa, d'amelo al ni~no que ha cantado y lo ha visto; "
    "vi'endolas el sobre sobre la mesa. Hay que comerlo ya, 12 de mayo.\n";

bool ends_the_process(const uint8_t* data, size_t size) {
    size_t digits = 0, blanks_and_digits = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = data[i];
        const bool digit = c >= '0' && c <= '9';
        digits = digit ? digits + 1 : 0;
        blanks_and_digits = digit || c == ' ' || c == '\t' || c == '\r' || c == '\n' ? blanks_and_digits + 1 : 0;
        if (digits >= 10 || blanks_and_digits >= 8000) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    yy_tables = &tarsel_scanner_tables;
    output_file = open_null_stream();
    yyout = output_file;
    yytarsellex_initialize();
    tkn_aux = AllocateTknAux();
    matrix_file_name = "fuzz-input";
    disambiguation_flag = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ends_the_process(data, size)) return 0;
    zzin = open_bytes(data, size);
    num_labels = ReadMatrixFile();
    if (num_labels != Dimension()) {
        std::fclose(zzin);
        ResetMatrixFileScanner();
        return 0;
    }
    AllocateMatrix();
    ReadMatrix();

    FILE* in = open_bytes(reinterpret_cast<const uint8_t*>(kText), std::strlen(kText));
    yyrestart(in);
    yytarsellex_reset();
    InitTemporalWindow();
    while (vek_lex_object* tkn = yytarsellex()) {
        if (get_category_token(tkn) == 0) break;
        DisambiguatePrintToken(tkn);
    }
    flush_output();
    std::fclose(in);
    yyin = nullptr;
    FreeMatrix();
    return 0;
}
