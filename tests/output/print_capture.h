// Test helpers of the printers: a token record built from plain columns, and
// the bytes that print_token writes for it under given flags.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "output/printer.h"

struct Column {
    int category;
    std::vector<std::pair<int, int>> attributes;  // (ATTR_*, value); the rest stay 399
    std::string lemma;
    std::string word;
};

struct Flags {
    int english;
    int spanish;
    int disambiguation;
};

// Builds a record whose columns are given newest first.
inline std::unique_ptr<vek_lex_object> make_token(const std::vector<Column>& columns) {
    std::unique_ptr<vek_lex_object> tkn(initialize_token());
    for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
        new_column_token(tkn.get(), 399, "NA");
        set_category_token(tkn.get(), c->category);
        for (const auto& [attr, value] : c->attributes) set_int_token(tkn.get(), attr, value);
        set_lemma_token(tkn.get(), c->lemma);
        set_word_token(tkn.get(), c->word);
    }
    return tkn;
}

// Prints the record with print_token into a fresh file and returns the bytes
// that reached the file (read past the stream's buffer, so the flush counts).
inline std::string print(const std::unique_ptr<vek_lex_object>& tkn, Flags flags) {
    FILE* file = std::tmpfile();
    output_file = file;
    english_language_flag = flags.english;
    spanish_language_flag = flags.spanish;
    disambiguation_flag = flags.disambiguation;
    print_token(tkn.get());
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fileno(file), buffer, sizeof buffer, at)) > 0; at += n) bytes.append(buffer, n);
    std::fclose(file);
    output_file = nullptr;
    english_language_flag = spanish_language_flag = disambiguation_flag = 0;
    return bytes;
}
