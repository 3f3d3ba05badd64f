// The index reader: the conditions line, the block lines (each block file
// read as its line comes), and the totals of the whole file, the kinds and
// the gate.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "held.h"
#include "lines.h"
#include "names.h"
#include "reader.h"

namespace rulec {

namespace {

// The conditions the runtime knows by number, in their order.
const char* const kReserved[] = {"INITIAL", "FINISH_WORD", "DISCARD_ANALYSIS"};
const char* const kReservedOrder = "the conditions start with INITIAL FINISH_WORD DISCARD_ANALYSIS, in that order";

class IndexReader {
public:
    explicit IndexReader(ReadContext& ctx) : ctx_(ctx), rf_(ctx.rules()) {}

    void read(const std::string& path) {
        std::string contents;
        FileReport report;
        if (!ctx_.load(path, "rule index", &contents, &report)) return;
        note_file(report, 0, path);
        std::string dir;
        size_t slash = path.rfind('/');
        if (slash != std::string::npos) dir = path.substr(0, slash + 1);
        Lines lines(contents);
        std::string line;
        int n = 0;
        while (!ctx_.stopped() && lines.next(&line)) {
            n = lines.number();
            std::string t = trim(line);
            if (t.empty()) continue;
            if (!ctx_.plain_line(path, n, t)) {
                // The conditions are then not sound: no block is read.
                if (t.compare(0, 10, "conditions") == 0) conditions_bad_ = true;
                continue;
            }
            if (t[0] == '#') continue;
            std::vector<std::string> f = fields(t);
            if (f[0] == "conditions") {
                if (!rf_.blocks.empty()) {
                    // A block before any conditions has been reported.
                    if (!conditions_bad_)
                        ctx_.error(path, n, "a conditions line after the first block: the conditions come first");
                    continue;
                }
                conditions_line_ = n;
                for (size_t i = 1; i < f.size() && !ctx_.stopped(); ++i)
                    if (!add_conditions(path, n, f[i])) break;
            } else if (f[0] == "block") {
                if (f.size() < 3 || f.size() > 4) {
                    ctx_.error(path, n, "expected: block FILE COUNT [partial|absent]");
                    continue;
                }
                Block b;
                b.file = f[1];
                b.path = dir + b.file;
                b.line = n;
                if (!parse_count(f[2], &b.expected)) {
                    ctx_.error(path, n, "expected a number of rules, got '" + f[2] + "'");
                    b.expected = -1;  // its rows are read, not counted
                }
                if (f.size() == 4) {
                    if (f[3] == "partial") b.status = Block::PARTIAL;
                    else if (f[3] == "absent") b.status = Block::ABSENT;
                    else ctx_.error(path, n, "unknown block status '" + f[3] + "'");
                }
                bool ready = conditions_ready(path, n);
                // Each file is read once: a block named again is a mistake.
                const auto named = block_lines_.find(b.file);
                if (named != block_lines_.end()) {
                    ctx_.error(path, n, "block " + b.file + " is named twice (first at line " +
                                            std::to_string(named->second) + ")");
                    continue;
                }
                block_lines_.emplace(b.file, n);
                if (!ctx_.hold(path, n, held_block(b))) break;
                rf_.blocks.push_back(b);
                if (ready && b.status != Block::ABSENT) read_block_file(n);
            } else if (f[0] == "kinds") {
                for (size_t i = 1; i < f.size() && !ctx_.stopped(); ++i) {
                    size_t eq = f[i].find('=');
                    int count = 0;
                    if (eq == std::string::npos || kind_by_name(f[i].substr(0, eq)) < 0 ||
                        !parse_count(f[i].substr(eq + 1), &count)) {
                        ctx_.error(path, n, "expected KIND=COUNT, got '" + f[i] + "'");
                        continue;
                    }
                    const std::string kind = f[i].substr(0, eq);
                    const auto counted = rf_.expected_kind_lines.find(kind);
                    if (counted != rf_.expected_kind_lines.end()) {
                        ctx_.error(path, n, "the kind " + kind + " is counted twice (line " +
                                           std::to_string(counted->second) + ")");
                        continue;
                    }
                    rf_.expected_kinds[kind] = count;
                    rf_.expected_kind_lines[kind] = n;
                }
            } else if (f[0] == "gate") {
                if (f.size() != 2) {
                    ctx_.error(path, n, "expected: gate COUNT");
                    continue;
                }
                if (rf_.gate_line > 0) {
                    ctx_.error(path, n, "a second gate line (the first is line " + std::to_string(rf_.gate_line) + ")");
                    continue;
                }
                rf_.gate_line = n;
                if (!parse_count(f[1], &rf_.expected_gate)) {
                    ctx_.error(path, n, "expected a number of gated rules, got '" + f[1] + "'");
                    rf_.expected_gate = -1;
                }
            } else {
                ctx_.error(path, n, "unknown line in the index");
            }
        }
        if (!rf_.conditions.empty()) conditions_ready(path, n);
    }

private:
    // Notes which file a file read is (the index: line 0), and refuses one
    // that was read before under another name.
    bool note_file(const FileReport& report, int line, const std::string& name) {
        if (!report.identified) return true;
        const auto seen = files_.emplace(std::make_pair(report.device, report.inode), std::make_pair(line, name));
        if (seen.second) return true;
        const auto& [first_line, first_name] = seen.first->second;
        ctx_.error(rf_.index, line,
                   "block " + name + " is " +
                       (first_line == 0 ? std::string("the index itself")
                                        : "the file of the block at line " + std::to_string(first_line) + " (" +
                                              first_name + ")"));
        return false;
    }

    // The file of the last block, named on line `line` of the index.
    void read_block_file(int line) {
        const int block = static_cast<int>(rf_.blocks.size()) - 1;
        const Block& b = rf_.blocks[block];
        std::string contents;
        FileReport report;
        if (!ctx_.load(b.path, "block file", &contents, &report)) return;
        if (!note_file(report, line, b.file)) return;
        read_block(ctx_, b.path, block, contents);
    }

    // One item of a conditions line: a name, or a range SCa-SCb of names.
    // An item that does not fit under the condition limit adds nothing.
    // Returns false when it met a full list: then nothing more of the line
    // can fit, and its one message stands for the rest.
    bool add_conditions(const std::string& file, int line, const std::string& item) {
        size_t dash = item.find('-');
        bool range = dash != std::string::npos && item.compare(0, 2, "SC") == 0;
        int a = 0, b = 0;
        if (range) {
            std::string right = item.substr(dash + 1);
            if (!parse_count(item.substr(2, dash - 2), &a) || right.compare(0, 2, "SC") != 0 ||
                !parse_count(right.substr(2), &b) || b < a) {
                ctx_.error(file, line, "bad condition range '" + item + "'");
                conditions_bad_ = true;
                return true;
            }
        }
        // Counted before a name is added, so that no range is walked past
        // the limit and no bound near INT_MAX is ever stepped over.
        size_t count = range ? static_cast<size_t>(b) - static_cast<size_t>(a) + 1 : 1;
        if (count > kMaxConditions - rf_.conditions.size()) {
            ctx_.error(file, line, "more conditions than the tables can number with '" + item + "'");
            conditions_bad_ = true;
            return rf_.conditions.size() < kMaxConditions;
        }
        if (!range) {
            add_condition(file, line, item);
            return true;
        }
        for (size_t i = 0; i < count && !ctx_.stopped(); ++i)
            add_condition(file, line, "SC" + std::to_string(a + static_cast<long long>(i)));
        return true;
    }
    // The runtime knows the first three conditions by number: their names
    // are checked, and so is every name being declared once.
    void add_condition(const std::string& file, int line, const std::string& name) {
        size_t at = rf_.conditions.size();
        if (!is_identifier(name)) {
            ctx_.error(file, line, "condition '" + shown_text(name) +
                                  "' is not a name (a letter or '_', then letters, digits or '_')");
            conditions_bad_ = true;
            return;
        }
        if (rf_.condition_index.count(name)) {
            ctx_.error(file, line, "condition " + name + " is declared twice");
            conditions_bad_ = true;
            return;
        }
        if (!conditions_bad_ && at < 3 && name != kReserved[at]) {
            ctx_.error(file, line, std::string(kReservedOrder) + ": " + name + " in place of " + kReserved[at]);
            conditions_bad_ = true;
        }
        if (!ctx_.hold(file, line, held_condition(name))) return;
        rf_.condition_index[name] = static_cast<int>(at);
        rf_.conditions.push_back(name);
    }
    // Whether the blocks can be read: the conditions declared so far are
    // sound and hold the reserved three. Reports what is missing once.
    bool conditions_ready(const std::string& file, int line) {
        if (!conditions_bad_ && rf_.conditions.size() < 3) {
            if (rf_.conditions.empty())
                ctx_.error(file, line, "a block before the conditions line");
            else
                ctx_.error(file, conditions_line_,
                      std::string(kReservedOrder) + ": " + kReserved[rf_.conditions.size()] + " is missing");
            conditions_bad_ = true;
        }
        return !conditions_bad_;
    }

    ReadContext& ctx_;
    RuleFile& rf_;
    bool conditions_bad_ = false;  // reported: the blocks are not read
    int conditions_line_ = 0;
    std::map<std::string, int> block_lines_;  // the line of each block's name
    // The line and name of each file read, by device and inode.
    std::map<std::pair<uint64_t, uint64_t>, std::pair<int, std::string>> files_;
};

}  // namespace

void read_index(ReadContext& ctx, const std::string& path) { IndexReader(ctx).read(path); }

}  // namespace rulec
