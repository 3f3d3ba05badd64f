// What the readers of a rule folder share while they read it: the rule file
// being filled, the loader of its files, the messages, and the totals that
// bound what the whole file may take. The index reader (index_reader.cpp)
// reads the conditions and the block lines, and hands each block file to
// the block reader (block_reader.cpp), whose rows take their steps from the
// step grammar (steps.h).
#pragma once

#include <cstdint>
#include <string>

#include "limits.h"
#include "ruledata.h"

namespace rulec {

// The kind of that name, or -1.
int kind_by_name(const std::string& s);

class ReadContext {
public:
    ReadContext(RuleFile* rf, const FileLoader& load, const ReadLimits& limits, ErrorReport& errors)
        : rf_(rf), load_(load), limits_(limits), errors_(errors) {}

    RuleFile& rules() { return *rf_; }
    const RuleFile& rules() const { return *rf_; }

    // "file:line: message" on standard error, through the run's
    // ErrorReport; the reading has failed. The error past the limit of the
    // errors is reported as that, and stops the reading; once it has
    // stopped, no more is reported.
    void error(const std::string& file, int line, const std::string& msg);
    // The same for a message at `where` ("file:line", or a file's path
    // alone): every error of the reading, a file that cannot be had among
    // them, counts towards the limit.
    void report(const std::string& where, const std::string& msg);
    void error(const Rule& r, const std::string& msg) { error(*r.file, r.line, msg); }
    bool failed() const { return failed_; }

    // Past a limit that every later row only adds to: nothing more is read.
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

    // Charges `bytes` of memory (held.h) to the row at file:line; false,
    // stopping the reading, when what the rows hold would pass the limit
    // (then the row's record is not kept, nor charged).
    bool hold(const std::string& file, int line, size_t bytes);
    // Charges the line that --list prints of the rule, numbered; false,
    // stopping the reading, when the lines of the rules would pass the
    // limit (then the rule is not kept, nor charged).
    bool list(const Rule& r);

    // Whether a line (trimmed) holds no control byte but tabs, reporting
    // the first: no row of the format holds one, and one inside a field
    // (a NUL that a path or a name would end at, a carriage return that a
    // terminal shows as a return to the line's start) is read as nothing
    // the line says.
    bool plain_line(const std::string& file, int line, const std::string& t);

    // The contents of a file through the loader, within the bytes that the
    // files read before it leave; "PATH: cannot open the WHAT: REASON" when
    // it cannot be opened, "PATH: cannot read the WHAT: REASON" when it
    // opened and its read failed. `report` tells which file it is.
    bool load(const std::string& path, const char* what, std::string* contents, FileReport* report);

    // The number of a declared condition; false when there is none.
    bool lookup_condition(const std::string& name, int* out) const;

    // The totals of the rules read so far, made once the conditions are known.
    FileTotals& totals() { return totals_; }
    void start_totals() { totals_ = FileTotals(rf_->conditions.size()); }

private:
    // Adds `amount` to `total` when that keeps it within `limit`; otherwise
    // reports "WHAT more than LIMIT bytes" at file:line and stops the reading.
    bool charge(uint64_t* total, uint64_t limit, uint64_t amount, const std::string& file, int line,
                const char* what);

    RuleFile* rf_;
    const FileLoader& load_;
    const ReadLimits limits_;
    ErrorReport& errors_;
    bool failed_ = false;
    bool stopped_ = false;
    FileTotals totals_{0};
    uint64_t read_bytes_ = 0;
};

// Reads the index at `path` and every block it names into the context's
// rule file.
void read_index(ReadContext& ctx, const std::string& path);
// Reads the rows of `contents`, the block file at `path`, block number
// `block` of the rule file.
void read_block(ReadContext& ctx, const std::string& path, int block, const std::string& contents);

}  // namespace rulec
