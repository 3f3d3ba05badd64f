// Identifiers, symbol names and escaped text for the generated source.
#include "names.h"

#include <cstdio>
#include <set>

namespace rulec {

namespace {
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The global names of <cstdint>, and only those: its integer types
// (int8_t, uint_least16_t, intptr_t, ...) and the macros of their limits,
// widths and constants (INT8_MAX, UINT_FAST32_WIDTH, UINT64_C, SIZE_MAX, ...).
// The unsigned types have no _MIN macro, and only the exact-width and the
// greatest types have a constant macro.
const std::set<std::string>& cstdint_names() {
    static const std::set<std::string> kNames = [] {
        std::set<std::string> names;
        // The limits of a type named NAME in the macros: NAME_MIN (signed
        // only), NAME_MAX, NAME_WIDTH.
        auto limits = [&](const std::string& type, bool is_signed) {
            if (is_signed) names.insert(type + "_MIN");
            names.insert(type + "_MAX");
            names.insert(type + "_WIDTH");
        };
        const char* const kKinds[][2] = {{"", ""}, {"_least", "_LEAST"}, {"_fast", "_FAST"}};
        for (const bool is_signed : {true, false}) {
            const std::string type = is_signed ? "int" : "uint", macro = is_signed ? "INT" : "UINT";
            for (const char* bits : {"8", "16", "32", "64"}) {
                for (const auto& kind : kKinds) {
                    names.insert(type + kind[0] + bits + "_t");
                    limits(macro + kind[1] + bits, is_signed);
                }
                names.insert(macro + bits + "_C");
            }
            for (const char* wide : {"max", "ptr"}) names.insert(type + wide + "_t");
            limits(macro + "MAX", is_signed);
            limits(macro + "PTR", is_signed);
            names.insert(macro + "MAX_C");
        }
        for (const char* type : {"PTRDIFF", "SIG_ATOMIC", "WCHAR", "WINT"}) limits(type, true);
        limits("SIZE", false);
        return names;
    }();
    return kNames;
}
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
    // its arrays and the tables' namespace; and then the global names of
    // the integer header that the table format includes.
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
    if (cstdint_names().count(name)) {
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
