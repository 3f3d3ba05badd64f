// The rule data's records (steps and their shared lists, rules, blocks),
// the context that the readers of a rule folder share, and the loader of
// its files.
#include "ruledata.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lines.h"
#include "limits.h"
#include "listing.h"
#include "names.h"
#include "program.h"
#include "reader.h"

namespace rulec {

namespace {

// Indexed by the tarsel::KIND_ numbers, so the order here must follow those constants. An entry
// missing at the end would be a null pointer, which the comparison in kind_by_name cannot take.
const char* const kKindNames[tarsel::NUM_KINDS] = {
    "lexicon_stem",    "lexicon_word",  "lexicon_multiword", "immediate",
    "contraction",     "blank",         "ending_chain",      "ending_complete",
    "ending_abandon",  "enclitic",      "enclitic_abandon",  "frame",
};

}  // namespace

int kind_by_name(const std::string& s) {
    for (int k = 0; k < tarsel::NUM_KINDS; ++k)
        if (s == kKindNames[k]) return k;
    return -1;
}

// Does no range check: the -1 that kind_by_name gives for an unknown name must not reach it.
const char* kind_name(int kind) { return kKindNames[kind]; }

// Runs lay_out_step with callbacks that count instead of writing, so the cost follows the layout
// itself. A COND_SET step, for example, costs three table steps and no text, and a WORD_LITERAL
// one table step plus the bytes of its text.
StepCost step_cost(const Step& s) {
    StepCost c;
    lay_out_step(
        s, s.rec,
        [&](uint8_t, int, int, int, const std::string* text) {
            ++c.ops;
            if (text) c.text_bytes += text->size();
        },
        [&](const StepList& pronoun, int) {
            // The definition's list summed its own costs when it was built, so its steps are not
            // walked again.
            c.ops += pronoun.ops();
            c.text_bytes += pronoun.text_bytes();
        });
    return c;
}

StepList::StepList(std::vector<Step> steps) : base_(std::make_shared<const std::vector<Step>>(std::move(steps))) {
    // The list's size stands for "no lemma step"; the loop replaces it at the first lemma, and
    // later lemmas then fail the comparison.
    first_lemma_ = base_->size();
    for (size_t i = 0; i < base_->size(); ++i) {
        const Step& s = (*base_)[i];
        if (s.kind == Step::LEMMA && first_lemma_ == base_->size()) first_lemma_ = i;
        const StepCost c = step_cost(s);
        ops_ += c.ops;
        text_bytes_ += c.text_bytes;
    }
}

// The result shares the base steps of `shared` and holds only its own lemma apart, so many entries
// can use one list. The totals are adjusted rather than summed again: if a lemma with 3 bytes of
// text gives way to one with 5, the steps stay the same and the text grows by 2.
StepList StepList::with_lemma(const StepList& shared, Step lemma) {
    StepList out = shared;
    out.inserted_ = inserts_lemma(shared);
    out.own_at_ = shared.first_lemma_;
    // Measured before the lemma is moved from below.
    const StepCost own = step_cost(lemma);
    if (out.inserted_) {
        out.ops_ += own.ops;
    } else {
        // In place of a lemma step, which lays out one step as it does.
        const StepCost replaced = step_cost((*shared.base_)[out.own_at_]);
        out.ops_ += own.ops - replaced.ops;
        out.text_bytes_ -= replaced.text_bytes;
    }
    out.text_bytes_ += own.text_bytes;
    out.own_ = std::make_shared<const Step>(std::move(lemma));
    return out;
}

std::string where(const Rule& r) { return (r.file ? *r.file : std::string()) + ":" + std::to_string(r.line); }

bool kind_has_gate(int kind) {
    return kind == tarsel::KIND_LEXICON_STEM || kind == tarsel::KIND_LEXICON_WORD ||
           kind == tarsel::KIND_LEXICON_MULTIWORD;
}

void ReadContext::error(const std::string& file, int line, const std::string& msg) {
    report(file + ":" + std::to_string(line), msg);
}

// With a limit of 2, the first two errors are printed, the third prints the "too many" line
// instead of its message, and later ones print nothing. The count rests at one past the limit.
bool ErrorReport::report(const std::string& where, const std::string& msg) {
    if (errors_ > limit_) return false;
    if (++errors_ > limit_) {
        std::fprintf(stderr, "%s: too many errors (more than %d): the reading stops here\n", where.c_str(), limit_);
        return false;
    }
    std::fprintf(stderr, "%s: %s\n", where.c_str(), msg.c_str());
    return true;
}

void ReadContext::report(const std::string& where, const std::string& msg) {
    // Set before the check for a stopped reading, so an error that is not printed still makes the
    // reading fail.
    failed_ = true;
    if (stopped_) return;
    if (!errors_.report(where, msg)) stopped_ = true;
}

bool ReadContext::charge(uint64_t* total, uint64_t limit, uint64_t amount, const std::string& file, int line,
                         const char* what) {
    // Compares with what is left instead of adding first, so a huge amount cannot overflow; this
    // relies on the total never exceeding the limit. With 90 of 100 taken, 10 more passes, while
    // 11 is refused and the total stays at 90.
    if (amount <= limit - *total) {
        *total += amount;
        return true;
    }
    // Must come before stopped_ is set, since report prints nothing once the reading has stopped.
    error(file, line, std::string(what) + " more than " + std::to_string(limit) + " bytes");
    stopped_ = true;
    return false;
}

bool ReadContext::hold(const std::string& file, int line, size_t bytes) {
    // Past the limit, the record is not kept.
    return charge(&rf_->held_bytes, limits_.held_bytes, bytes, file, line,
                  "rule data too large: with the rows before it, the rules hold");
}

bool ReadContext::list(const Rule& r) {
    return charge(&rf_->listing_bytes, limits_.listing_bytes, listing_bytes(r, *rf_), *r.file, r.line,
                  "listing too large: with the rules before it, the lines of --list take");
}

bool ReadContext::plain_line(const std::string& file, int line, const std::string& t) {
    const size_t at = first_control_byte(t);
    if (at == std::string::npos) return true;
    error(file, line, "a control byte (" + shown_text(t.substr(at, 1)) + ") in the line");
    return false;
}

bool ReadContext::load(const std::string& path, const char* what, std::string* contents, FileReport* report) {
    if (stopped_) return false;
    // The loader must return no more than this, as load_file does; a larger read would make the
    // subtraction wrap at the next file.
    const uint64_t left = limits_.file_bytes - read_bytes_;
    if (load_(path, left, contents, report)) {
        read_bytes_ += contents->size();
        return true;
    }
    std::string reason = report->reason;
    if (report->too_large)
        reason = std::string(read_bytes_ > 0 ? "with the files before it, " : "") + "larger than " +
                 std::to_string(limits_.file_bytes) + " bytes";
    // The parameter `report` hides the method of that name, hence the explicit this.
    this->report(path, std::string("cannot ") + (report->opened ? "read" : "open") + " the " + what +
                           (reason.empty() ? "" : ": ") + reason);
    // What a file that cannot be had would have given is not known: it
    // may have held the rest of the limit.
    if (report->too_large) stopped_ = true;
    return false;
}

bool ReadContext::lookup_condition(const std::string& name, int* out) const {
    auto it = rf_->condition_index.find(name);
    if (it == rf_->condition_index.end()) return false;
    *out = it->second;
    return true;
}

bool load_file(const std::string& path, uint64_t max_bytes, std::string* contents, FileReport* report) {
    *report = FileReport();
    contents->clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        report->reason = std::strerror(errno);
        return false;
    }
    report->opened = true;
    struct stat st {};
    // When fstat fails, the file is still read, but stays unidentified in the report.
    if (fstat(fileno(f), &st) == 0) {
        report->identified = true;
        report->device = static_cast<uint64_t>(st.st_dev);
        report->inode = static_cast<uint64_t>(st.st_ino);
        // Only a regular file's size is relied on, to refuse it before reading or to reserve its
        // space. Anything else is bounded by the check in the read loop.
        if (S_ISREG(st.st_mode)) {
            if (static_cast<uint64_t>(st.st_size) > max_bytes) {
                report->too_large = true;
                std::fclose(f);
                return false;
            }
            contents->reserve(static_cast<size_t>(st.st_size));
        }
    }
    char buf[65536];
    for (;;) {
        // Cleared so that an error left by an earlier call is not given as the reason for this
        // one.
        errno = 0;
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        // The contents never exceed max_bytes, so the subtraction cannot wrap. With a maximum of
        // 100000, a full first read of 65536 bytes leaves room for 34464.
        if (n > max_bytes - contents->size()) {
            // A file that grows, or no plain file.
            report->too_large = true;
            contents->clear();
            break;
        }
        // Done before the error check, so that bytes delivered ahead of an interruption are kept
        // and the retry carries on after them.
        contents->append(buf, n);
        if (std::ferror(f)) {
            // A read that a signal interrupted, whether or not some bytes
            // came back first, is tried again.
            if (errno == EINTR) {
                // Without this the error flag would stay set, and the next successful read would
                // be taken for a failure.
                std::clearerr(f);
                continue;
            }
            // A folder opens, and its read fails.
            report->reason = std::strerror(errno ? errno : EIO);
            break;
        }
        if (n < sizeof buf) break;  // the end of the file
    }
    std::fclose(f);
    return report->reason.empty() && !report->too_large;
}

bool read_rule_file(const std::string& index_path, RuleFile* out) { return read_rule_file(index_path, out, load_file); }

bool read_rule_file(const std::string& index_path, RuleFile* out, const FileLoader& load) {
    return read_rule_file(index_path, out, load, ReadLimits());
}

bool read_rule_file(const std::string& index_path, RuleFile* out, const FileLoader& load, const ReadLimits& limits) {
    ErrorReport errors(limits.errors);
    return read_rule_file(index_path, out, load, limits, errors);
}

// The caller's ErrorReport lets several readings count towards one error limit. `out` is emptied
// first, and after a failure it may hold whatever was read up to then.
bool read_rule_file(const std::string& index_path, RuleFile* out, const FileLoader& load, const ReadLimits& limits,
                    ErrorReport& errors) {
    *out = RuleFile();
    out->index = index_path;
    ReadContext ctx(out, load, limits, errors);
    read_index(ctx, index_path);
    // Reported only when nothing else failed, since an earlier error may be why there are no
    // conditions.
    if (out->conditions.empty() && !ctx.failed()) ctx.report(index_path, "no conditions declared");
    return !ctx.failed();
}

}  // namespace rulec
