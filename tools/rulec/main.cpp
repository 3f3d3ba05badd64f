// rulec: the rule compiler. Reads the rule folder's index and block files,
// checks the counts, builds the scanner tables and writes them as C++ source;
// --list and --stats print the rules and their counts for review.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "account.h"
#include "build.h"
#include "cleanup/created_files.h"
#include "emit.h"
#include "limits.h"
#include "listing.h"
#include "names.h"
#include "output.h"
#include "ruledata.h"

using namespace rulec;

namespace {

// The usage: on standard error after a usage error, on standard output for
// --help.
void usage(std::FILE* to) {
    std::fputs(
        "usage: rulec INDEX [-o OUTPUT.cpp] [--name SYMBOL] [--list] [--stats]\n"
        "       rulec --help\n"
        "  -o FILE     write the scanner tables as C++ source; FILE is replaced only\n"
        "              once they are written whole\n"
        "  --name SYM  the symbol of the tables (default tarsel_scanner_tables): a C++\n"
        "              identifier, not a keyword, nor reserved, nor a name of <cstdint>\n"
        "  --list      print every rule, one line each, tab-separated\n"
        "  --stats     print the counts per block and per kind\n"
        "  --help      print this help\n",
        to);
}

// The counts against the index. Prints the table when asked, and otherwise
// reports each mismatch through `errors`, the reader's; returns false on a
// mismatch.
bool check_counts(const RuleFile& rf, bool print, ErrorReport& errors) {
    bool ok = true;
    bool all_complete = true;
    if (print) std::printf("%-45s %8s %8s  %s\n", "block", "rules", "expected", "status");
    for (const Block& b : rf.blocks) {
        const char* status = "ok";
        if (b.past_line > 0) {
            // Its reading stopped at the first row past the count.
            status = "TOO MANY";
            ok = false;
            all_complete = false;
        } else if (b.status == Block::ABSENT) {
            status = "absent";
            all_complete = false;
        } else if (b.status == Block::PARTIAL) {
            status = "partial";
            all_complete = false;
        } else if (b.rule_count != b.expected) {
            status = "MISMATCH";
            ok = false;
        }
        if (print) std::printf("%-45s %8d %8d  %s\n", b.file.c_str(), b.rule_count, b.expected, status);
        if (!print && std::strcmp(status, "MISMATCH") == 0)
            errors.report(rf.index + ":" + std::to_string(b.line),
                          b.file + " holds " + std::to_string(b.rule_count) + " rules, the index says " +
                              std::to_string(b.expected));
        if (!print && b.past_line > 0)
            errors.report(b.path + ":" + std::to_string(b.past_line),
                          "a rule past the " + std::to_string(b.expected) + " that the index gives the block (" +
                              rf.index + ":" + std::to_string(b.line) + ")");
    }
    std::map<std::string, int> kinds;
    int gate = 0;
    for (const Rule& r : rf.rules) {
        ++kinds[kind_name(r.kind)];
        if (kind_has_gate(r.kind)) ++gate;
    }
    if (print) std::printf("\n%-20s %8s %8s\n", "kind", "rules", "expected");
    for (int k = 0; k < tarsel::NUM_KINDS; ++k) {
        std::string n = kind_name(k);
        auto e = rf.expected_kinds.find(n);
        int expected = e == rf.expected_kinds.end() ? -1 : e->second;
        const char* mark = "";
        if (all_complete && expected >= 0 && kinds[n] != expected) {
            mark = "  MISMATCH";
            ok = false;
            if (!print)
                errors.report(rf.index + ":" + std::to_string(rf.expected_kind_lines.at(n)),
                              std::to_string(kinds[n]) + " " + n + " rules, the index says " + std::to_string(expected));
        }
        if (print) std::printf("%-20s %8d %8d%s\n", n.c_str(), kinds[n], expected, mark);
    }
    const char* mark = "";
    if (all_complete && rf.expected_gate >= 0 && gate != rf.expected_gate) {
        mark = "  MISMATCH";
        ok = false;
        if (!print)
            errors.report(rf.index + ":" + std::to_string(rf.gate_line),
                          std::to_string(gate) + " gated rules, the index says " + std::to_string(rf.expected_gate));
    }
    if (print) {
        std::printf("%-20s %8d %8d%s\n", "gate", gate, rf.expected_gate, mark);
        std::printf("%-20s %8zu\n", "total", rf.rules.size());
        if (!all_complete) std::printf("(totals by kind are checked once every block is complete)\n");
    }
    return ok;
}

// The file that the run reads and that `output` would overwrite, by any
// path: the message that names it, or empty.
std::string output_clash(const std::string& output, const std::vector<std::pair<std::string, const char*>>& read) {
    struct stat out_st {};
    if (stat(output.c_str(), &out_st) != 0) return "";
    for (const auto& [path, what] : read) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && st.st_dev == out_st.st_dev && st.st_ino == out_st.st_ino)
            return "rulec: " + path + ": " + what + " is output file";
    }
    return "";
}

// Gives each standard stream that the process was started without the
// reading end of an empty pipe whose writing end is closed, before the run
// opens anything: no file that the run opens takes its number (the
// temporary output file would otherwise be standard output, and take what
// --list prints), a read of it finds the end of its input, and a write fails
// as on the closed stream (EBADF). No other file is that pipe, so no output
// named by a path of its own is taken for it. False, after a message, when
// the pipe cannot be made.
bool occupy_closed_standard_streams() {
    bool closed[3];
    bool any = false;
    for (int fd = 0; fd <= 2; ++fd) {
        closed[fd] = fcntl(fd, F_GETFD) == -1 && errno == EBADF;
        any = any || closed[fd];
    }
    if (!any) return true;
    // The ends take the lowest free numbers: a closed stream's, or above.
    int ends[2];
    if (pipe(ends) != 0) {
        // Lost when it is standard error that is closed; the status tells.
        std::fprintf(stderr, "rulec: cannot occupy the closed standard streams: %s\n", std::strerror(errno));
        return false;
    }
    // An end at a closed stream's number is replaced there (the writing end)
    // or stays (the reading end); the others are closed.
    for (int fd = 0; fd <= 2; ++fd)
        if (closed[fd]) dup2(ends[0], fd);
    for (int end : ends)
        if (end > 2) close(end);
    return true;
}

// Whether all that the run has printed on standard output is written: false,
// after saying so on standard error (once, however often it is asked), when
// some of it could not be.
bool standard_output_written() {
    static bool failed = false;
    if (failed) return false;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout)) return true;
    failed = true;
    std::fprintf(stderr, "rulec: cannot write the standard output%s%s\n", flushed ? "" : ": ",
                 flushed ? "" : std::strerror(error));
    return false;
}

void list_rules(const RuleFile& rf) {
    for (const Rule& r : rf.rules) {
        const std::string line = listing_line(r, rf) + '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
}

// The whole run; main catches what memory cannot be had for.
int run(int argc, char** argv) {
    std::string index, output, name = "tarsel_scanner_tables";
    bool list = false, stats = false, help = false, has_output = false, has_name = false;
    bool bad = false;  // a usage error
    // An option given twice is an error: neither would be what was asked.
    auto twice = [&](bool& given, const char* option) {
        if (given) {
            std::fprintf(stderr, "rulec: %s given twice\n", option);
            bad = true;
        }
        given = true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            twice(has_output, "-o");
            output = argv[++i];
            if (output.empty()) {
                std::fputs("rulec: -o: the file name is empty\n", stderr);
                bad = true;
            }
        } else if (a == "--name" && i + 1 < argc) {
            twice(has_name, "--name");
            name = argv[++i];
        } else if (a == "--list") {
            list = true;
        } else if (a == "--stats") {
            stats = true;
        } else if (a == "--help") {
            help = true;
        } else if (!a.empty() && a[0] != '-' && index.empty()) {
            index = a;
        } else {
            bad = true;
        }
    }
    if (bad || (index.empty() && !help)) {
        usage(stderr);
        return 2;
    }
    if (help) {
        usage(stdout);
        return 0;
    }
    std::string why;
    if (!is_symbol_name(name, &why)) {
        std::fprintf(stderr, "rulec: --name '%s': %s\n", shown_text(name).c_str(), why.c_str());
        usage(stderr);
        return 2;
    }
    // The output is readied first, so that one that cannot be written is
    // reported at once. From here on, every return before the output is in
    // place leaves its temporary file to be removed at exit, and a signal
    // that ends the run removes it too. It is put in place last, once what
    // the run prints is written too: a run that fails leaves it as it was.
    OutputFile out;
    if (has_output) {
        guard_created_files();
        if (!out.open(output, &why)) {
            std::fprintf(stderr, "rulec: cannot write %s: %s\n", output.c_str(), why.c_str());
            return 1;
        }
    }
    auto t0 = std::chrono::steady_clock::now();
    RuleFile rf;
    // Every file the run reads, which no output may overwrite.
    std::vector<std::pair<std::string, const char*>> read;
    auto load = [&](const std::string& path, uint64_t max_bytes, std::string* contents, FileReport* report) {
        read.emplace_back(path, read.empty() ? "rule index" : "block file");
        return load_file(path, max_bytes, contents, report);
    };
    const ReadLimits limits;
    ErrorReport errors(limits.errors);
    if (!read_rule_file(index, &rf, load, limits, errors)) return 1;
    if (has_output) {
        std::string clash = output_clash(output, read);
        if (!clash.empty()) {
            std::fprintf(stderr, "%s\n", clash.c_str());
            return 1;
        }
    }
    if (list) list_rules(rf);
    bool counts_ok = check_counts(rf, stats, errors);
    if (!counts_ok && !stats) return 1;

    // The tables are built, and every check of theirs made, also when none
    // are written.
    BuiltTables built;
    if (!build_tables(rf, &built)) return 1;
    const tarsel::ScannerTables& t = built.tables;
    if (has_output) {
        if (!counts_ok) return 1;
        // What was printed comes before the tables where they are written
        // through standard output; and where it could not be written, the
        // run has failed already.
        if (!standard_output_written()) return 1;
        if (!out.write([&](std::ostream& o) { emit_tables(built, name, index, o); }, &why)) {
            std::fprintf(stderr, "rulec: cannot write %s: %s\n", output.c_str(), why.c_str());
            return 1;
        }
    }
    if (stats) {
        // Every transition takes one slot of the comb.
        size_t transitions = 0;
        for (uint32_t s = 0; s < t.comb_size; ++s) transitions += t.comb_check[s] != kFreeSlot;
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("\nautomaton: %u states, %zu transitions, %u byte classes, %llu closure moves to build; "
                    "%zu steps, %zu string bytes\n",
                    t.num_states, transitions, t.num_classes, static_cast<unsigned long long>(built.closure_moves),
                    built.ops.size(), built.strings.size());
        std::printf("tables: %zu bytes; built in %.2f s\n", table_bytes(built), secs);
    }
    if (!standard_output_written()) return 1;
    if (has_output && !out.commit(&why)) {
        std::fprintf(stderr, "rulec: cannot write %s: %s\n", output.c_str(), why.c_str());
        return 1;
    }
    return counts_ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!occupy_closed_standard_streams()) return 1;
    int status;
    try {
        status = run(argc, argv);
    } catch (const AccountRefusal&) {
        // A rule file that needs more than the memory promised.
        std::fflush(stdout);
        std::fprintf(stderr, "rulec: out of memory: the rule file needs more than the %d MB that the compiler may take\n",
                     kPromisedMemoryMB);
        return 1;
    } catch (const std::bad_alloc&) {
        // A rule file too large for the memory there is.
        std::fflush(stdout);
        std::fputs("rulec: out of memory\n", stderr);
        return 1;
    }
    // What --list, --stats or --help printed and could not be written is a
    // failed run too.
    if (!standard_output_written()) return 1;
    return status;
}
