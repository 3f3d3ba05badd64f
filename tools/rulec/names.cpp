// Identifiers, symbol names and escaped text for the generated source.
#include "names.h"

#include <cstdio>
#include <set>

namespace rulec {

namespace {
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool is_identifier(const std::string& s) {
    if (s.empty() || !letter(s[0])) return false;
    for (char c : s)
        if (!letter(c) && !digit(c)) return false;
    return true;
}

bool is_symbol_name(const std::string& name, std::string* why) {
    // The keywords and alternative tokens of C++17.
    static const std::set<std::string> kKeywords = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
        "char", "char16_t", "char32_t", "class", "compl", "const", "const_cast", "constexpr", "continue",
        "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export",
        "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
        "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private",
        "protected", "public", "register", "reinterpret_cast", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true",
        "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
        "wchar_t", "while", "xor", "xor_eq",
        // C++20's, which a later standard of the build would take
        "char8_t", "concept", "consteval", "constinit", "co_await", "co_return", "co_yield", "requires"};
    // What the generated source itself names where the symbol is defined:
    // its arrays, the tables' namespace, and the global names of the
    // integer header that the table format includes.
    static const std::set<std::string> kTaken = {
        "byte_class", "condition_start", "condition_names", "leads_on", "comb_base", "comb_check", "comb_next",
        "accept_begin", "accept_rule", "rules", "ops", "strings", "tarsel", "std", "main"};
    if (!is_identifier(name)) {
        *why = "not an identifier (a letter or '_', then letters, digits or '_')";
        return false;
    }
    if (kKeywords.count(name)) {
        *why = "a keyword of C++";
        return false;
    }
    if (name[0] == '_' || name.find("__") != std::string::npos) {
        *why = "reserved to the C++ implementation (it starts with '_' or holds '__')";
        return false;
    }
    if (kTaken.count(name)) {
        *why = "a name that the generated source uses itself";
        return false;
    }
    // <cstdint>: the integer types (int8_t, uint_least16_t, intptr_t, ...)
    // and the macros of their limits and constants (INT8_MAX, UINT64_C, ...).
    const bool type = name.size() > 2 && name.compare(name.size() - 2, 2, "_t") == 0 &&
                      (name.compare(0, 3, "int") == 0 || name.compare(0, 4, "uint") == 0);
    static const char* const kMacroEnds[] = {"_MIN", "_MAX", "_C", "_WIDTH"};
    bool macro = false;
    for (const char* end : kMacroEnds) {
        const std::string e = end;
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) {
            const std::string head = name.substr(0, name.size() - e.size());
            macro = macro || head.compare(0, 3, "INT") == 0 || head.compare(0, 4, "UINT") == 0 ||
                    head == "PTRDIFF" || head == "SIG_ATOMIC" || head == "SIZE" || head == "WCHAR" ||
                    head == "WINT";
        }
    }
    if (type || macro) {
        *why = "a name of the integer header <cstdint>";
        return false;
    }
    return true;
}

namespace {
std::string escaped(const std::string& s, bool literal) {
    std::string out;
    for (unsigned char ch : s) {
        char buf[8];
        if (literal && (ch == '"' || ch == '\\')) std::snprintf(buf, sizeof buf, "\\%c", ch);
        else if (ch >= 32 && ch < 127 && !(literal && ch == '?')) std::snprintf(buf, sizeof buf, "%c", ch);
        else std::snprintf(buf, sizeof buf, "\\%03o", ch);
        out += buf;
    }
    return out;
}
}  // namespace

std::string c_escaped(const std::string& s) { return escaped(s, true); }
std::string shown_text(const std::string& s) { return escaped(s, false); }

}  // namespace rulec
