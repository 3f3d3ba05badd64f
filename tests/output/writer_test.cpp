// Failures of the tagging output end the process: a closed pipe quietly with
// status 141, any other failure with one message naming the output, status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "output/printer.h"
#include "output/writer.h"

namespace {

void print_one_token() {
    vek_lex_object* tkn = initialize_token();
    new_column_token(tkn, 399, "NA");
    print_token(tkn);
}

// Entries far larger than the writer's buffer, and pieces that cross its end,
// reach the output whole and in order by the end of the token.
TEST(WriterTest, LongTokensArriveWhole) {
    const std::string words[] = {std::string(65530, 'a'), std::string(200000, 'b'), "c"};
    vek_lex_object* tkn = initialize_token();
    for (const std::string& w : words) {
        new_column_token(tkn, 399, "NA");
        set_word_token(tkn, w);
        set_lemma_token(tkn, w.substr(0, 3));
    }
    FILE* file = std::tmpfile();
    output_file = file;
    print_token(tkn);
    std::string expected = "=> ";
    for (int i = 2; i >= 0; --i)
        expected += "[\"" + words[i] + "\", (NA), \"" + words[i].substr(0, 3) + "\"] ";
    expected += "\n";
    std::string bytes(expected.size() + 1, '\0');
    bytes.resize(static_cast<std::size_t>(pread(fileno(file), bytes.data(), bytes.size(), 0)));
    EXPECT_EQ(bytes, expected);
    std::fclose(file);
    output_file = nullptr;
    delete tkn;
}

TEST(WriterDeathTest, FailedWriteNamesTheOutput) {
    EXPECT_EXIT(
        {
            output_file = std::fopen("/dev/full", "w");
            print_one_token();
        },
        testing::ExitedWithCode(1), "^tarsel: cannot write to standard output: No space left on device\n$");
    EXPECT_EXIT(
        {
            output_file = std::fopen("/dev/full", "w");
            set_output_name("/dev/full");
            print_one_token();
        },
        testing::ExitedWithCode(1), "^tarsel: cannot write to /dev/full: No space left on device\n$");
}

TEST(WriterDeathTest, ClosedPipeEndsQuietly) {
    EXPECT_EXIT(
        {
            std::signal(SIGPIPE, SIG_IGN);
            int ends[2];
            if (pipe(ends) != 0) std::abort();
            close(ends[0]);
            output_file = fdopen(ends[1], "w");
            print_one_token();
        },
        testing::ExitedWithCode(141), "^$");
}

}  // namespace
