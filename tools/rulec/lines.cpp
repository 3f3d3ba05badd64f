// The text of the rule data's files: lines, fields and counts.
#include "lines.h"

#include <climits>

namespace rulec {

bool parse_count(const std::string& s, int* out) {
    if (s.empty()) return false;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > INT_MAX) return false;
    }
    *out = static_cast<int>(v);
    return true;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, have = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            cur += c;
            cur += line[++i];
            have = true;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t')) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
            continue;
        }
        cur += c;
        have = true;
    }
    if (have) out.push_back(cur);
    return out;
}

size_t first_control_byte(const std::string& line) {
    const unsigned char* const begin = reinterpret_cast<const unsigned char*>(line.data());
    const unsigned char* const end = begin + line.size();
    for (const unsigned char* p = begin; p != end; ++p)
        if ((*p < 0x20 && *p != '\t') || *p == 0x7f) return static_cast<size_t>(p - begin);
    return std::string::npos;
}

bool Lines::next(std::string* line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    // The carriage return of a CR LF line end (or of the last line) is part
    // of the line end; any other is a byte of the line.
    size_t line_end = end;
    if (line_end > pos_ && text_[line_end - 1] == '\r') --line_end;
    line->assign(text_, pos_, line_end - pos_);
    pos_ = end + 1;
    ++number_;
    return true;
}

}  // namespace rulec
