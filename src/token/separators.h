// The bytes between the words of a multi-word expression: the blanks (blank,
// tab, line end) and the double quote, which the scanner reads as a token of
// its own. The rule data names the set {B}.
#pragma once

#include <string_view>

namespace tarsel {

constexpr std::string_view kSeparators = " \t\n\"";

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
constexpr bool is_separator(char c) { return is_blank(c) || c == '"'; }

}  // namespace tarsel
