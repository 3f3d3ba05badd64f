// seed_parts rules INPUT DIR | seed_parts analyser INPUT FILE
// An input of a fuzz target read as the target reads it, so that the tests
// can see what the seeds of fuzz/run hold:
//   rules     the rule target's three parts (fuzz/rules_input.h), written
//             as DIR/index, DIR/b.rules (the block file that every block of
//             the index reads) and DIR/text;
//   analyser  the analyser target's text (fuzz/analyser_input.h), written
//             to FILE; the format number (0 to 3) on standard output.
// Status 1 when the input cannot be read, the files cannot be written or
// the target skips the input; 2 on a usage error.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analyser_input.h"
#include "rules_input.h"

namespace {

bool write_file(const std::string& path, const char* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes, static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::fprintf(stderr, "seed_parts: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

bool write_file(const std::string& path, const std::string& bytes) {
    return write_file(path, bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 4 ? argv[1] : "";
    if (mode != "rules" && mode != "analyser") {
        std::fputs("usage: seed_parts rules INPUT DIR | seed_parts analyser INPUT FILE\n", stderr);
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        std::fprintf(stderr, "seed_parts: cannot read %s\n", argv[2]);
        return 1;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    if (mode == "rules") {
        RulesInput in;
        if (!split_rules_input(bytes, data.size(), &in)) {
            std::fprintf(stderr, "seed_parts: %s has no text part: the target skips it\n", argv[2]);
            return 1;
        }
        const std::string dir = argv[3];
        const bool ok = write_file(dir + "/index", in.index) & write_file(dir + "/b.rules", in.block) &
                        write_file(dir + "/text", in.text);
        return ok ? 0 : 1;
    }
    int format = 0;
    std::vector<uint8_t> text;
    if (!read_analyser_input(bytes, data.size(), &format, &text)) {
        std::fprintf(stderr, "seed_parts: the target skips %s\n", argv[2]);
        return 1;
    }
    std::printf("%d\n", format);
    return write_file(argv[3], reinterpret_cast<const char*>(text.data()), text.size()) ? 0 : 1;
}
