// scan_bench [--scanner] FILE [WORDS]: runs the analysis alone over FILE,
// without printing: the scanner (--scanner) or the whole token stream
// (default), and prints the time, MB/s, words per second (WORDS, a whole
// number above 0: the word count to divide by, default the tokens delivered)
// and the peak resident memory. A usage error (no FILE, an empty one, an
// unknown option, a WORDS that is no such number, an argument more) prints
// the usage and ends with status 2.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/scanner.h"
#include "stream/stream.h"

extern const tarsel::ScannerTables tarsel_scanner_tables;

namespace {

// A whole number above 0, in decimal digits alone.
bool is_count(const char* s) {
    return std::strspn(s, "0123456789") == std::strlen(s) && std::strspn(s, "0") < std::strlen(s);
}

}  // namespace

int main(int argc, char** argv) {
    bool scanner_only = false;
    int a = 1;
    if (a < argc && std::strcmp(argv[a], "--scanner") == 0) {
        scanner_only = true;
        ++a;
    }
    const int left = argc - a;
    if (left < 1 || left > 2 || argv[a][0] == '\0' || argv[a][0] == '-' || (left == 2 && !is_count(argv[a + 1]))) {
        std::fprintf(stderr, "usage: scan_bench [--scanner] FILE [WORDS]\n");
        return 2;
    }
    const char* path = argv[a];
    double words = left == 2 ? std::atof(argv[a + 1]) : 0;
    FILE* f = std::fopen(path, "r");
    if (!f) {
        std::perror(path);
        return 1;
    }
    std::fseek(f, 0, SEEK_END);
    double bytes = static_cast<double>(std::ftell(f));
    std::rewind(f);
    yy_tables = &tarsel_scanner_tables;
    yyin = f;
    auto t0 = std::chrono::steady_clock::now();
    long tokens = 0, columns = 0;
    if (scanner_only) {
        token = initialize_token();
        token_clit1 = initialize_token();
        token_clit2 = initialize_token();
        token_clit3 = initialize_token();
        while (yylex()) {
            ++tokens;
            columns += number_of_labels_token(token);
        }
    } else {
        yytarsellex_initialize();
        while (vek_lex_object* t = yytarsellex()) {
            ++tokens;
            columns += number_of_labels_token(t);
            reset_token(t);
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (const char* error = yy_input_error()) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    if (words <= 0) words = static_cast<double>(tokens);
    std::printf("%s: %ld tokens, %ld analyses, %.3f s, %.2f MB/s, %.0f words/s, peak RSS %.1f MB\n",
                scanner_only ? "scanner" : "token stream", tokens, columns, secs, bytes / 1e6 / secs,
                words / secs, ru.ru_maxrss / 1024.0);
    return 0;
}
