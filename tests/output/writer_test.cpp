// Failures of the tagging output end the process: a closed pipe quietly with
// status 141, any other failure with one message naming the output, status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "output/printer.h"
#include "output/writer.h"

namespace {

void print_one_token() {
    vek_lex_object* tkn = initialize_token();
    new_column_token(tkn, 399, "NA");
    print_token(tkn);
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
