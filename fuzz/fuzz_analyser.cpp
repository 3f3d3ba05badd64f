// Fuzz target: the whole analyser. The first byte picks the output format
// (its value modulo 4: short tags, -e, -s, -d with the example matrix); the
// remaining bytes are the input text. Every token of the token stream goes
// through the printer the format selects, into a stream that discards it.
//
// A word of 8,192 bytes or more ends the process with the scanner's message
// by design; texts longer than kMaxText are skipped so that no input can
// reach it (bytes pushed back by the rules, such as "del" -> "de el", keep
// far below the margin).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cli/main_loop.h"
#include "disamb/disamb.h"
#include "engine/scanner.h"
#include "output/printer.h"
#include "output/writer.h"
#include "stream/stream.h"
#include "null_stream.h"

extern const tarsel::ScannerTables tarsel_scanner_tables;

namespace {
constexpr size_t kMaxText = 8000;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    yy_tables = &tarsel_scanner_tables;
    output_file = open_null_stream();
    yyout = output_file;
    yytarsellex_initialize();

    const char* matrix_path = std::getenv("TARSEL_FUZZ_MATRIX");
    if (matrix_path == nullptr) matrix_path = TARSEL_EXAMPLE_MATRIX;
    zzin = std::fopen(matrix_path, "r");
    if (zzin == nullptr) {
        std::perror(matrix_path);
        std::abort();
    }
    matrix_file_name = matrix_path;
    ReadNumLabel();
    AllocateMatrix();
    ReadMatrix();
    tkn_aux = AllocateTknAux();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size - 1 > kMaxText) return 0;
    const int format = data[0] % 4;
    english_language_flag = format == 1;
    spanish_language_flag = format == 2;
    disambiguation_flag = format == 3;

    FILE* in = open_bytes(data + 1, size - 1);
    yyrestart(in);
    yytarsellex_reset();
    InitTemporalWindow();
    tag_tokens();
    flush_output();
    std::fclose(in);
    yyin = nullptr;
    return 0;
}
