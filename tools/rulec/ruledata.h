// The rule data as read from the rule folder: the conditions, the blocks in
// rule-file order, and every rule with its kind, pattern, steps and end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "pattern.h"

namespace rulec {

struct Step;

// A list of steps in call order, held once however many rules share it: a
// family's entries share the steps of its 'do' line, and every rule that
// reads a pronoun its definition. An entry with a lemma of its own has it
// in place of the first lemma step, or before the steps when none is one.
class StepList {
public:
    StepList() = default;
    StepList(std::vector<Step> steps);  // NOLINT: a list of its own
    // The shared steps (a family's, with no lemma of their own) with
    // `lemma` put in.
    static StepList with_lemma(const StepList& shared, Step lemma);
    // Whether with_lemma puts the lemma before the shared steps, which hold
    // no lemma step for it to replace.
    static bool inserts_lemma(const StepList& shared) {
        return !shared.base_ || shared.first_lemma_ == shared.base_->size();
    }

    size_t size() const;
    bool empty() const { return size() == 0; }
    const Step& operator[](size_t i) const;
    const Step& front() const { return (*this)[0]; }
    // The steps of the tables that the list lays out, and the bytes of the
    // texts that they carry (see step_cost), counted once when it is made.
    size_t ops() const { return ops_; }
    size_t text_bytes() const { return text_bytes_; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Step;
        using difference_type = std::ptrdiff_t;
        using pointer = const Step*;
        using reference = const Step&;

        const_iterator(const StepList* list, size_t i) : list_(list), i_(i) {}
        const Step& operator*() const { return (*list_)[i_]; }
        const Step* operator->() const { return &(*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const StepList* list_;
        size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::shared_ptr<const std::vector<Step>> base_;
    std::shared_ptr<const Step> own_;  // the entry's lemma, or null
    size_t own_at_ = 0;                // its place among the steps
    bool inserted_ = false;            // before the shared steps, not in place of one
    size_t first_lemma_ = 0;           // of the shared steps: their size when none
    size_t ops_ = 0;
    size_t text_bytes_ = 0;
};

// One step of a rule's action, as written (see rules/README.md).
struct Step {
    enum Kind {
        SET,            // rec.attr = value
        LEMMA,          // lemma formation (form, text)
        AUX,
        WORD_MATCH,
        WORD_LAST,      // rec.word = last `value` bytes
        WORD_LITERAL,   // rec.word = text
        COUNTER_WORDS,
        PRONOUN,        // text = pronoun name, value = position
        SECOND,
        COND_SET,       // if token.attr == value then rec2.attr2 = value2 else rec3.attr3 = value3
        REQUIRE,        // token.attr == value or token.attr2 == value2, else abandon
        UNPUT,          // text
    } kind;
    int rec = 0;
    int attr = 0, value = 0;
    int attr2 = 0, value2 = 0;
    int attr3 = 0, value3 = 0;
    int lemma_form = 0;  // LEMMA: one of LemmaForm
    std::string text;
    std::string source;  // as written, for listings
    StepList pronoun_steps;  // PRONOUN: the steps of the pronoun's definition
};

// What a step lays out in the tables (program.h): its steps (one, but for
// those of a second analysis (2), a test (3) and a pronoun (1 and its own)),
// and the bytes of the texts that they carry.
struct StepCost {
    size_t ops = 0;
    size_t text_bytes = 0;
};
StepCost step_cost(const Step& s);

inline size_t StepList::size() const { return (base_ ? base_->size() : 0) + (inserted_ ? 1 : 0); }

inline const Step& StepList::operator[](size_t i) const {
    if (own_) {
        if (inserted_) return i == 0 ? *own_ : (*base_)[i - 1];
        if (i == own_at_) return *own_;
    }
    return (*base_)[i];
}

enum LemmaForm { LEMMA_MATCH, LEMMA_NOACC, LEMMA_LITERAL, LEMMA_COLLAPSE, LEMMA_TEXT };

struct End {
    enum Kind { NONE, ON, COMPLETE, RETURN, ABANDON, FINISH_WORD, DISCARD_ANALYSIS, CATCH_ALL } kind = NONE;
    int condition = 0;  // ON
};

struct Rule {
    int number = 0;      // from 1, in rule-file order
    int block = 0;       // index into RuleFile::blocks
    int condition = 0;
    tarsel::RuleKind kind = tarsel::KIND_FRAME;
    Pattern pattern;
    StepList steps;
    End end;
    // The block file's path, held once for all of its rules.
    std::shared_ptr<const std::string> file;
    int line = 0;
};

// "FILE:LINE" of a rule, for its messages.
std::string where(const Rule& r);

struct Block {
    std::string file;
    std::string path;  // the index's folder and the file
    int line = 0;  // of the index
    int expected = 0;  // -1 when the index's count could not be read
    enum Status { COMPLETE, PARTIAL, ABSENT } status = COMPLETE;
    int first_rule = 0;  // index into rules
    int rule_count = 0;
    // The line of the file where a row past `expected` stood (0: none); the
    // reading of the block stopped there.
    int past_line = 0;
};

struct RuleFile {
    std::string index;  // the path of the index, as given
    std::vector<std::string> conditions;
    std::map<std::string, int> condition_index;
    std::vector<Block> blocks;
    std::vector<Rule> rules;
    std::map<std::string, int> expected_kinds;
    std::map<std::string, int> expected_kind_lines;  // of the index
    int expected_gate = -1;
    int gate_line = 0;
    // What the reader charged for the records it made (held.h).
    uint64_t held_bytes = 0;
    // What it charged for the lines that --list prints of the rules.
    uint64_t listing_bytes = 0;
};

const char* kind_name(int kind);
bool kind_has_gate(int kind);

struct ReadLimits;  // limits.h

// What a loader tells of a file: whether it opened, which file it is when
// the loader can tell (the device and inode of a file on disk), and, when
// it cannot give the file, why: its reason ("No such file or directory"),
// or that it holds more bytes than it was let take.
struct FileReport {
    bool opened = false;
    bool too_large = false;
    std::string reason;
    bool identified = false;
    uint64_t device = 0, inode = 0;
};
// Gives the contents of the file at `path`, which may take `max_bytes` at
// most; false when it cannot be had.
using FileLoader =
    std::function<bool(const std::string& path, uint64_t max_bytes, std::string* contents, FileReport* report)>;
// The loader of files on disk.
bool load_file(const std::string& path, uint64_t max_bytes, std::string* contents, FileReport* report);

// The errors of the rule data, each on standard error as "WHERE: message"
// (WHERE is "FILE:LINE", or a file's path alone), up to a limit: the one
// past it is reported as "WHERE: too many errors (more than LIMIT): the
// reading stops here", and none after it. The reader and the checks of the
// counts after it report through one, so that all are under the one limit.
class ErrorReport {
public:
    explicit ErrorReport(int limit) : limit_(limit) {}
    // Reports an error; false once the errors have passed the limit (then
    // nothing more is reported).
    bool report(const std::string& where, const std::string& msg);

private:
    int limit_;
    int errors_ = 0;
};

// Reads the index and every block it names, every file through `load` (a
// block file's path is the index's folder followed by its name), within
// `limits` (by default those of limits.h). On error prints "file:line:
// message" lines to standard error, through `errors` when given (which
// then stands for limits.errors), and returns false.
bool read_rule_file(const std::string& index_path, RuleFile* out);
bool read_rule_file(const std::string& index_path, RuleFile* out, const FileLoader& load);
bool read_rule_file(const std::string& index_path, RuleFile* out, const FileLoader& load, const ReadLimits& limits);
bool read_rule_file(const std::string& index_path, RuleFile* out, const FileLoader& load, const ReadLimits& limits,
                    ErrorReport& errors);

// The listing line parts of a rule.
std::string lemma_text(const Rule& r);
std::string constants_text(const Rule& r, const RuleFile& rf);
std::string end_text(const Rule& r, const RuleFile& rf);

}  // namespace rulec
