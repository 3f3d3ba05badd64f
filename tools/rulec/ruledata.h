// The rule data as read from the rule folder: the conditions, the blocks in
// rule-file order, and every rule with its kind, pattern, steps and end.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "pattern.h"

namespace rulec {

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
    std::vector<Step> sub;  // PRONOUN: the pronoun's own steps
};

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
    std::vector<Step> steps;
    End end;
    std::string file;
    int line = 0;
};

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

struct Pronoun {
    std::vector<Step> steps;  // sets on the pronoun's record, lemma, word
    int line = 0;  // of its definition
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
};

const char* kind_name(int kind);
bool kind_has_gate(int kind);

// Reads the index and every block it names. On error prints "file:line:
// message" lines to standard error and returns false.
bool read_rule_file(const std::string& index_path, RuleFile* out);

// Gives the contents of the file at `path`; false when it cannot be had,
// with `read_error` the system's message when it opened and its read failed
// and left empty when it could not be opened.
using FileLoader = std::function<bool(const std::string& path, std::string* contents, std::string* read_error)>;
// The loader of files on disk.
bool load_file(const std::string& path, std::string* contents, std::string* read_error);
// The same with every file (the index and the block files) read through
// `load`; a block file's path is the index's folder followed by its name.
bool read_rule_file(const std::string& index_path, RuleFile* out, const FileLoader& load);

// The listing line parts of a rule.
std::string lemma_text(const Rule& r);
std::string constants_text(const Rule& r, const RuleFile& rf);
std::string end_text(const Rule& r, const RuleFile& rf);

}  // namespace rulec
