// Text that comes into the generated source from outside the compiler: the
// names of conditions and of the tables' symbol, and the path of the rule
// index. Names must be identifiers; every text is written escaped, so that
// nothing can end the literal or the comment that holds it.
#pragma once

#include <string>

namespace rulec {

// A letter or '_', then letters, digits or '_'.
bool is_identifier(const std::string& s);

// Whether `name` can be the symbol of the generated tables: an identifier
// that names nothing else where the tables are defined. When not, `why`
// says what it is.
bool is_symbol_name(const std::string& name, std::string* why);

// The bytes of `s` as they stand inside a C++ string literal: '"', '\', '?'
// and every byte outside printable ASCII as escapes. Safe in a comment too,
// since it holds no line end.
std::string c_escaped(const std::string& s);
// The same for a message: only the bytes outside printable ASCII escaped.
std::string shown_text(const std::string& s);

}  // namespace rulec
