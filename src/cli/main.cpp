// tarsel: the command line and the main loop. Reads the options, opens the
// files they name, then prints every token of the token stream until the
// input ends.
#include <getopt.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "cleanup/created_files.h"
#include "cli/files.h"
#include "cli/main_loop.h"
#include "cli/outputs.h"
#include "disamb/disamb.h"
#include "engine/scanner.h"
#include "output/printer.h"
#include "output/writer.h"
#include "stream/stream.h"

extern const tarsel::ScannerTables tarsel_scanner_tables;

FILE* input_file = nullptr;

namespace {

void usage(const char* program) {
    std::fprintf(stderr, "\nUsage: %s [-e | -s] [-i <file>] [-o <file>] [-d <file>] [-h]\n\n", program);
    std::fprintf(stderr, "\t-e\t\ttags in long english format\n");
    std::fprintf(stderr, "\t-s\t\ttags in long spanish format\n");
    std::fprintf(stderr, "\t-i <file>\treads input text from <file>\n");
    std::fprintf(stderr, "\t-o <file>\twrites taggings to <file>\n");
    std::fprintf(stderr, "\t-d <file>\ttries to desambiguate from matrix in <file>,\n");
    std::fprintf(stderr, "\t\t\tand tags with disambiguation marks\n");
    std::fprintf(stderr, "\t-h\t\tshows this help, and cancels other options\n\n");
}

int run(int argc, char** argv) {
    // A closed pipe makes the writer end the run quietly instead of a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Before any file is opened: a signal until the run starts removes the
    // files that it created.
    guard_created_files();
    yy_tables = &tarsel_scanner_tables;

    input_file = stdin;
    const char* input_name = nullptr;  // the -i file read, null for standard input
    output_file = stdout;
    english_language_flag = 0;
    spanish_language_flag = 0;
    disambiguation_flag = 0;
    opterr = 0;
    int errflag = 0, eflag = 0, sflag = 0;
    // Usage errors other than -h: they make the exit status 2, where a call
    // for help alone ends with 0.
    int hard_errors = 0;

    // The leading '-' hands operands back in place (as value 1), whatever the
    // environment says about permutation: options after an operand are still
    // taken, and the operand is a usage error. There are no long options: an
    // argument such as "--output=x" is one unknown option, never read as
    // the short options "-o utput=x".
    static const option kNoLongOptions[] = {{nullptr, 0, nullptr, 0}};
    int c;
    while ((c = getopt_long(argc, argv, "-esi:o:d:h", kNoLongOptions, nullptr)) != -1) {
        switch (c) {
            case 'e':
                if (sflag) {
                    ++errflag;
                    ++hard_errors;
                } else {
                    ++eflag;
                    english_language_flag = 1;
                }
                break;
            case 's':
                if (eflag) {
                    ++errflag;
                    ++hard_errors;
                } else {
                    ++sflag;
                    spanish_language_flag = 1;
                }
                break;
            case 'i':
                input_file = open_input(optarg);
                if (input_file != nullptr) {
                    yyin = input_file;
                    input_name = optarg;
                } else {
                    std::fprintf(stderr, "Tarsel lexer error: cannot open file %s for input. \n", optarg);
                    ++errflag;
                    ++hard_errors;
                }
                break;
            case 'o':
                output_file = open_output(optarg);
                if (output_file != nullptr) {
                    yyout = output_file;
                    set_output_name(optarg);
                } else {
                    std::fprintf(stderr, "Tarsel lexer error: cannot open file %s for output. \n", optarg);
                    ++errflag;
                    ++hard_errors;
                }
                break;
            case 'd': {
                // The matrix is loaded at once, before the next option.
                FILE* f = open_input(optarg);
                if (f == nullptr) {
                    std::fprintf(stderr, "Tarsel lexer warning: cannot open file %s for input (-d ignored).\n",
                                 optarg);
                    break;
                }
                if (disambiguation_flag) {
                    // A later -d replaces the earlier matrix.
                    FreeMatrix();
                    FreeTknAux(tkn_aux);
                    tkn_aux = nullptr;
                }
                if (!note_matrix_file(f, optarg)) {
                    // Its own output: refused before the run, never read.
                    std::fclose(f);
                    break;
                }
                zzin = f;
                matrix_file_name = optarg;
                disambiguation_flag = 1;
                ReadNumLabel();
                AllocateMatrix();
                ReadMatrix();
                InitTemporalWindow();
                tkn_aux = AllocateTknAux();
                break;
            }
            case 'h':
                ++errflag;
                break;
            case 1:  // an operand
            case '?':
            default:
                ++errflag;
                ++hard_errors;
                break;
        }
    }
    if (optind < argc) {
        ++errflag;
        ++hard_errors;
    }
    // A refused run leaves every file as it was: the files created for -o
    // are removed at exit, and no file is emptied before commit_outputs,
    // which comes after the checks of the run's files, its first read
    // included.
    if (errflag) {
        usage(argv[0]);
        return hard_errors ? 2 : 0;
    }
    if (!check_run_files(input_file, input_name) || !commit_outputs()) return 1;

    yytarsellex_initialize();
    tag_tokens();
    flush_output();
    // A fatal error of the scanner ended the input: every token before it is
    // written, and the run fails.
    const char* input_error = yy_input_error();
    if (input_error != nullptr) std::fprintf(stderr, "%s\n", input_error);
    std::fclose(input_file);
    if (std::fclose(output_file) != 0) {
        // Everything was flushed above; a failing close still means lost output.
        std::perror("tarsel: cannot close the output");
        return 1;
    }
    if (disambiguation_flag) {
        FreeMatrix();
        FreeTknAux(tkn_aux);
    }
    return input_error != nullptr ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!occupy_closed_standard_streams()) return 1;
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Memory that cannot be had ends the run with a message, never a crash.
        std::fflush(nullptr);
        std::fputs("tarsel: out of memory\n", stderr);
        return 1;
    }
}
