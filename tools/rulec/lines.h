// The text of the rule data's files: their lines, the fields of a row, and
// the counts written in them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rulec {

// A count as written in the rule data: decimal digits only, within an int.
bool parse_count(const std::string& s, int* out);

// The line without the blanks and tabs around it.
std::string trim(const std::string& s);

// Splits a row into fields at blanks and tabs, keeping "quoted" text and
// backslash escapes inside their field.
std::vector<std::string> fields(const std::string& line);

// The place of the first control byte of a line that no row of the format
// holds (any but the tab, DEL included), or npos.
size_t first_control_byte(const std::string& line);

// The lines of a file's text, read in place: each without its line feed
// and the carriage return right before it, numbered from 1; a last line
// without a line feed is a line too.
class Lines {
public:
    explicit Lines(const std::string& text) : text_(text) {}
    bool next(std::string* line);
    int number() const { return number_; }

private:
    const std::string& text_;
    size_t pos_ = 0;
    int number_ = 0;
};

}  // namespace rulec
