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
// in all; a run past that is cut. So the analyser never sees a 0xFF byte
// of its own (the other bytes above 0x7F, alike to every rule, stand for it).
//
// A word of 8,192 bytes or more ends the process with the scanner's message
// by design; texts longer than kMaxText bytes before the runs are expanded
// are skipped so that no input can reach it: a run adds only separators,
// which end words (bytes pushed back by the rules, such as "del" -> "de el",
// keep far below the margin). Any other fatal message of the scanner, on a
// long run too, ends the process and so is a finding.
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
#include "null_stream.h"

extern const tarsel::ScannerTables tarsel_scanner_tables;

namespace {
constexpr size_t kMaxText = 8000;
constexpr uint8_t kRunMarker = 0xFF;
constexpr size_t kMaxRun = 100000;
constexpr size_t kMaxRunBytes = 2 * kMaxRun;

uint8_t run_separator(uint8_t b) {
    static const uint8_t kSeparators[] = {' ', '\t', '\n', '"'};
    for (uint8_t s : kSeparators)
        if (b == s) return b;
    return kSeparators[b % 4];
}

// The text of `data`, its run markers expanded, into `text`.
void expand_runs(const uint8_t* data, size_t size, std::vector<uint8_t>* text) {
    text->clear();
    size_t budget = kMaxRunBytes;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != kRunMarker) {
            text->push_back(data[i]);
            continue;
        }
        if (size - i < 3) break;
        const size_t l = data[i + 1];
        size_t n = 1 + l * l * (kMaxRun - 1) / (255 * 255);
        if (n > budget) n = budget;
        budget -= n;
        text->insert(text->end(), n, run_separator(data[i + 2]));
        i += 2;
    }
}
}  // namespace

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

    static std::vector<uint8_t> text;
    expand_runs(data + 1, size - 1, &text);
    FILE* in = open_bytes(text.data(), text.size());
    yyrestart(in);
    yytarsellex_reset();
    InitTemporalWindow();
    tag_tokens();
    flush_output();
    std::fclose(in);
    yyin = nullptr;
    return 0;
}
