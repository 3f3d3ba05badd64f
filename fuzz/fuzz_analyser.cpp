// Fuzz target: the whole analyser. The first byte picks the output format
// (its value modulo 4: short tags, -e, -s, -d with the example matrix); the
// remaining bytes are the input text. Every token of the token stream goes
// through the printer the format selects, into a stream that discards it.
//
// Long runs of separators: the byte 0xFF is a run marker. It and the two
// bytes after it stand for a run of one separator: the first gives the
// length L (1 + L * L * 99,999 / 65,025 bytes, so 1 to 100,000, finer for
// the short runs), the second the separator (a blank, tab, newline or double
// quote stands for itself; any other byte for the one its value modulo 4
// picks, in that order). A marker with fewer than two bytes after it adds
// nothing. The runs of one input give at most kMaxRunBytes (200,000) bytes
// in all; a run past that is cut.
//
// Pads to the buffer marks: the byte 0xFE is a pad marker. It and the byte
// after it, a distance D (0 to 255), stand for the blanks that put the next
// byte D bytes before a multiple of 8,192: the first such place at or after
// the end of the text so far (so no blank when the text already ends there).
// The scanner reads its input in pieces of up to 8,191 bytes, so its reads
// end near these multiples, and a word a few bytes before the end of a read
// meets the buffer at its fullest: a pad puts a word there, which text of
// at most kMaxText bytes cannot. The multiples count the bytes of the text
// as expanded, for those are what the scanner's reads count: its reader
// drops a carriage return before a line feed only once it has read both.
// A pad marker with no byte after it adds nothing. The pads of one input
// give at most kMaxPadBytes (32,768) bytes in all; a pad past that is cut.
//
// So the analyser never sees a 0xFE or 0xFF byte of its own (the other
// bytes above 0x7F, alike to every rule, stand for them).
//
// A word of 8,192 bytes or more ends the input with the scanner's message
// by design; texts longer than kMaxText bytes before the runs and pads are
// expanded are skipped so that no input can reach it: runs and pads add only
// separators, which end words (bytes pushed back by the rules, such as
// "del" -> "de el", keep far below the margin). Any fatal message of the
// scanner, on a long run too, is a finding: the target aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cli/main_loop.h"
#include "disamb/disamb.h"
#include "engine/scanner.h"
#include "output/printer.h"
#include "output/writer.h"
#include "stream/stream.h"
#include "analyser_input.h"
#include "null_stream.h"

extern const tarsel::ScannerTables tarsel_scanner_tables;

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
    static std::vector<uint8_t> text;
    int format = 0;
    if (!read_analyser_input(data, size, &format, &text)) return 0;
    english_language_flag = format == 1;
    spanish_language_flag = format == 2;
    disambiguation_flag = format == 3;

    FILE* in = open_bytes(text.data(), text.size());
    yyrestart(in);
    yytarsellex_reset();
    InitTemporalWindow();
    tag_tokens();
    flush_output();
    // No input here can end the scan with a fatal error (see above).
    if (const char* error = yy_input_error()) {
        std::fprintf(stderr, "%s\n", error);
        std::abort();
    }
    std::fclose(in);
    yyin = nullptr;
    return 0;
}
