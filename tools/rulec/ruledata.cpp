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
#include "names.h"
#include "program.h"
#include "reader.h"

namespace rulec {

namespace {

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

const char* kind_name(int kind) { return kKindNames[kind]; }

size_t step_ops(const Step& s) {
    size_t n = 0;
    lay_out_step(
        s, s.rec, [&](uint8_t, int, int, int, const std::string*) { ++n; },
        [&](const StepList& pronoun, int) { n += pronoun.ops(); });
    return n;
}

StepList::StepList(std::vector<Step> steps) : base_(std::make_shared<const std::vector<Step>>(std::move(steps))) {
    first_lemma_ = base_->size();
    for (size_t i = 0; i < base_->size(); ++i) {
        const Step& s = (*base_)[i];
        if (s.kind == Step::LEMMA && first_lemma_ == base_->size()) first_lemma_ = i;
        ops_ += step_ops(s);
    }
}

StepList StepList::with_lemma(const StepList& shared, Step lemma) {
    StepList out = shared;
    out.inserted_ = !shared.base_ || shared.first_lemma_ == shared.base_->size();
    out.own_at_ = shared.first_lemma_;
    out.ops_ = shared.ops_ + (out.inserted_ ? step_ops(lemma) : 0);
    out.own_ = std::make_shared<const Step>(std::move(lemma));
    return out;
}

std::string where(const Rule& r) { return (r.file ? *r.file : std::string()) + ":" + std::to_string(r.line); }

bool kind_has_gate(int kind) {
    return kind == tarsel::KIND_LEXICON_STEM || kind == tarsel::KIND_LEXICON_WORD ||
           kind == tarsel::KIND_LEXICON_MULTIWORD;
}

void ReadContext::error(const std::string& file, int line, const std::string& msg) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, msg.c_str());
    failed_ = true;
}

bool ReadContext::take_row(const std::string& file, int line, size_t bytes) {
    row_bytes_ += bytes;
    if (row_bytes_ <= kMaxRowBytes) return true;
    error(file, line, "rule data too large: with the rows before it, the rows take more than " +
                          std::to_string(kMaxRowBytes) + " bytes");
    stopped_ = true;
    return false;
}

bool ReadContext::plain_line(const std::string& file, int line, const std::string& t) {
    const size_t at = first_control_byte(t);
    if (at == std::string::npos) return true;
    error(file, line, "a control byte (" + shown_text(t.substr(at, 1)) + ") in the line");
    return false;
}

bool ReadContext::load(const std::string& path, const char* what, std::string* contents) {
    LoadError e;
    if (load_(path, contents, &e)) return true;
    std::fprintf(stderr, "%s: cannot %s the %s%s%s\n", path.c_str(), e.opened ? "read" : "open", what,
                 e.reason.empty() ? "" : ": ", e.reason.c_str());
    failed_ = true;
    return false;
}

bool ReadContext::lookup_condition(const std::string& name, int* out) const {
    auto it = rf_->condition_index.find(name);
    if (it == rf_->condition_index.end()) return false;
    *out = it->second;
    return true;
}

bool load_file(const std::string& path, std::string* contents, LoadError* error) {
    *error = LoadError();
    contents->clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error->reason = std::strerror(errno);
        return false;
    }
    error->opened = true;
    const std::string too_large = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        error->reason = too_large;
        std::fclose(f);
        return false;
    }
    char buf[65536];
    for (;;) {
        errno = 0;
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        contents->append(buf, n);
        if (contents->size() > kMaxFileBytes) {
            // A file that grows, or no plain file.
            error->reason = too_large;
            contents->clear();
            break;
        }
        if (std::ferror(f)) {
            // A read that a signal interrupted, whether or not some bytes
            // came back first, is tried again.
            if (errno == EINTR) {
                std::clearerr(f);
                continue;
            }
            // A folder opens, and its read fails.
            error->reason = std::strerror(errno ? errno : EIO);
            break;
        }
        if (n < sizeof buf) break;  // the end of the file
    }
    std::fclose(f);
    return error->reason.empty();
}

bool read_rule_file(const std::string& index_path, RuleFile* out) { return read_rule_file(index_path, out, load_file); }

bool read_rule_file(const std::string& index_path, RuleFile* out, const FileLoader& load) {
    *out = RuleFile();
    out->index = index_path;
    ReadContext ctx(out, load);
    read_index(ctx, index_path);
    if (out->conditions.empty() && !ctx.failed()) {
        std::fprintf(stderr, "%s: no conditions declared\n", index_path.c_str());
        return false;
    }
    return !ctx.failed();
}

}  // namespace rulec
