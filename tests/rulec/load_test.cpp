// The loader of files on disk: a file read whole however its reads are
// interrupted, and the reason of a file that cannot be had.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "rulec/ruledata.h"

namespace {

void on_signal(int) {}

// A FIFO whose writer sends its text in two parts, and between them
// interrupts the reader with a signal whose handler does not restart the
// read: the reader's read then fails with EINTR after the first part came
// back, and is to be tried again.
TEST(Load, InterruptedReadsAreTriedAgain) {
    char dir[] = "/tmp/rulec-load-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct sigaction sa {}, old {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART
    ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);

    const std::string first(1000, 'a'), second(100000, 'b');
    const pthread_t reader = pthread_self();
    std::thread writer([&] {
        std::FILE* f = std::fopen(fifo.c_str(), "wb");
        if (!f) return;
        std::fwrite(first.data(), 1, first.size(), f);
        std::fflush(f);
        // The reader is waiting for more by now. One signal: a second one
        // would interrupt a read that gave nothing, whose error the reader
        // may clear on its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::fwrite(second.data(), 1, second.size(), f);
        std::fclose(f);
    });
    std::string contents;
    rulec::FileReport error;
    const bool ok = rulec::load_file(fifo, 1 << 20, &contents, &error);
    writer.join();
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_TRUE(ok) << error.reason;
    EXPECT_TRUE(error.reason.empty()) << error.reason;
    EXPECT_EQ(contents, first + second);
    unlink(fifo.c_str());
    rmdir(dir);
}

// A file takes the bytes it is let take, and not one more: a plain file
// of more is refused by its size, unread, and a FIFO as it is read; sizes
// around the loader's reads of 65,536 bytes.
TEST(Load, AFileUpToTheBytesItMayTake) {
    char dir[] = "/tmp/rulec-load-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string plain = std::string(dir) + "/plain", fifo = std::string(dir) + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A writer whose reader has left gets EPIPE, not the signal.
    void (*old_pipe)(int) = std::signal(SIGPIPE, SIG_IGN);
    for (size_t size : {size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{131072}}) {
        const std::string text(size, 'r');
        std::FILE* f = std::fopen(plain.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        for (uint64_t max : {uint64_t{size}, uint64_t{size - 1}}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(max) + " let");
            for (const std::string& path : {plain, fifo}) {
                std::thread writer;
                if (path == fifo) {
                    writer = std::thread([&] {
                        std::FILE* w = std::fopen(fifo.c_str(), "wb");
                        if (!w) return;
                        std::fwrite(text.data(), 1, text.size(), w);
                        std::fclose(w);
                    });
                }
                std::string contents;
                rulec::FileReport report;
                const bool ok = rulec::load_file(path, max, &contents, &report);
                if (writer.joinable()) writer.join();
                EXPECT_EQ(ok, max == size) << path;
                EXPECT_EQ(report.too_large, max < size) << path;
                EXPECT_EQ(contents, ok ? text : "") << path;
                EXPECT_TRUE(report.identified);
            }
        }
    }
    std::signal(SIGPIPE, old_pipe);
    unlink(plain.c_str());
    unlink(fifo.c_str());
    rmdir(dir);
}

TEST(Load, TheReasonOfAFileThatCannotBeHad) {
    std::string contents;
    rulec::FileReport error;
    EXPECT_FALSE(rulec::load_file("/nonexistent/rules", 1 << 20, &contents, &error));
    EXPECT_FALSE(error.opened);
    EXPECT_EQ(error.reason, "No such file or directory");
    EXPECT_FALSE(rulec::load_file("/", 1 << 20, &contents, &error));
    EXPECT_TRUE(error.opened);
    EXPECT_EQ(error.reason, "Is a directory");
}

}  // namespace
