// The rescan gate and the operations the rule actions call.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "engine/actions.h"
#include "engine/scanner.h"
#include "table_registry.h"

namespace {

// ---- the rescan gate ------------------------------------------------------

TEST(Gate, ThreeCandidatesOverFourPasses) {
    // Each pass offers the candidates in order until one takes the word.
    // Cells: the answer and the counters (semaphore, match_no) after the call.
    struct Cell {
        int answer;
        unsigned sem, match;
    };
    const Cell passes[4][3] = {
        {{1, 1, 1}},
        {{0, 0, 1}, {1, 2, 2}},
        {{0, 1, 2}, {0, 0, 2}, {1, 3, 3}},
        {{0, 2, 3}, {0, 1, 3}, {0, 0, 3}},
    };
    begin_scan();
    EXPECT_EQ(semaphore, 0u);
    EXPECT_EQ(match_no, 0u);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(semaphore, static_cast<unsigned>(p)) << "start of pass " << p + 1;
        EXPECT_EQ(match_no, static_cast<unsigned>(p)) << "start of pass " << p + 1;
        for (int c = 0; c < 3; ++c) {
            const Cell& want = passes[p][c];
            int got = valid_scan();
            EXPECT_EQ(got, want.answer) << "pass " << p + 1 << " candidate " << c + 1;
            EXPECT_EQ(semaphore, want.sem) << "pass " << p + 1 << " candidate " << c + 1;
            EXPECT_EQ(match_no, want.match) << "pass " << p + 1 << " candidate " << c + 1;
            if (got) break;  // the word is taken: no further candidate is offered
        }
    }
    // The last pass left 0 and n; begin_scan clears both.
    begin_scan();
    EXPECT_EQ(semaphore, 0u);
    EXPECT_EQ(match_no, 0u);
}

TEST(Gate, NeverWrapsBelowZero) {
    begin_scan();
    EXPECT_EQ(valid_scan(), 1);  // 1, 1
    EXPECT_EQ(valid_scan(), 0);  // 0, 1
    EXPECT_EQ(valid_scan(), 1);  // the test is for zero: 2, 2
    EXPECT_EQ(semaphore, 2u);
    EXPECT_EQ(match_no, 2u);
}

// ---- text operations ------------------------------------------------------

TEST(Concat, JoinsAndKeepsEveryByte) {
    EXPECT_EQ(concat("", ""), "");
    EXPECT_EQ(concat("cas", "ar"), "casar");
    EXPECT_EQ(concat("", "t'u"), "t'u");
    EXPECT_EQ(concat(std::string("a\0b", 3), "c"), std::string("a\0bc", 4));
}

TEST(RemoveExtraBlanks, CollapsesRunsAndCountsWords) {
    struct {
        std::string in, out;
        unsigned words;
    } cases[] = {
        {"a  base\tde", "a base de", 3},
        {"", "", 1},
        {" casa", " casa", 2},
        {"casa ", "casa ", 2},
        {"a \t\n b", "a b", 2},
        {"a\rb", "a\rb", 1},          // carriage return is no separator
        {"a\"b", "a\"b", 1},          // nor the double quote
        {"a\vb\fc", "a\vb\fc", 1},    // nor vertical tab and form feed
        {std::string("a\0 b", 4), std::string("a\0 b", 4), 2},
    };
    for (const auto& c : cases) {
        aux_word.reset();
        word_counter = 99;
        std::string got = remove_extra_blanks(c.in);
        EXPECT_EQ(got, c.out) << c.in;
        EXPECT_EQ(word_counter, c.words) << c.in;
        ASSERT_TRUE(aux_word.has_value()) << c.in;
        EXPECT_EQ(*aux_word, c.out) << c.in;
    }
    // The pending copy is the result's twin, not the result itself.
    std::string r = remove_extra_blanks("al  cabo de");
    r.clear();
    EXPECT_EQ(*aux_word, "al cabo de");
    aux_word.reset();
}

TEST(EliminarAcento, RemovesTheFirstApostropheOnly) {
    struct {
        std::string in, out;
    } cases[] = {
        {"aband'on", "abandon"}, {"d'e'l", "de'l"}, {"casa", "casa"},
        {"casa'", "casa"},       {"'", ""},         {"", ""},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        eliminar_acento(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

// ---- operations on the global records --------------------------------------

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (token == nullptr) {
            token = initialize_token();
            token_clit1 = initialize_token();
            token_clit2 = initialize_token();
            token_clit3 = initialize_token();
        }
        for (vek_lex_object* r : {token, token_clit1, token_clit2, token_clit3}) reset_token(r);
        aux_word.reset();
        set_text("");
    }
    static void set_text(const char* s) {
        std::strcpy(yytext, s);
        yyleng = static_cast<int>(std::strlen(s));
    }
    static void push(vek_lex_object* r, const char* word) {
        new_column_token(r, LABEL_NON_APPLICABLE, "NA");
        set_word_token(r, word);
    }
};

TEST_F(RecordsTest, CopyWordTakesThePendingWordOnce) {
    push(token, "NA");
    set_text("cantarlo");
    copy_word();
    EXPECT_EQ(*get_word_token(token), "cantarlo");
    EXPECT_FALSE(aux_word.has_value());

    aux_word = "cantar";
    copy_word();
    EXPECT_EQ(*get_word_token(token), "cantar");
    EXPECT_FALSE(aux_word.has_value());
    // A second call within the same completion falls back to the text.
    copy_word();
    EXPECT_EQ(*get_word_token(token), "cantarlo");
    EXPECT_EQ(number_of_labels_token(token), 1);
}

TEST_F(RecordsTest, CopyWordUsesTheLengthNotATerminator) {
    push(token, "NA");
    std::memcpy(yytext, "ca\0sa", 5);
    yyleng = 5;
    copy_word();
    EXPECT_EQ(*get_word_token(token), std::string("ca\0sa", 5));
}

TEST_F(RecordsTest, InitializeEncliticDropsAsManyPronounsAsTheCounterSays) {
    struct {
        int counter;
        bool clit1, clit2, clit3;  // which records keep their column
    } cases[] = {
        {LABEL_NON_APPLICABLE, true, true, true},
        {0, true, true, true},
        {1, false, true, true},
        {2, false, false, true},
        {3, false, false, false},
        {5, false, false, false},
    };
    for (const auto& c : cases) {
        SetUp();
        push(token, "cantar");
        set_counter_token(token, c.counter);
        push(token_clit1, "me");
        push(token_clit2, "lo");
        push(token_clit3, "se");
        aux_word = "cantar";
        initialize_enclitic();
        EXPECT_EQ(number_of_labels_token(token_clit1), c.clit1 ? 1 : 0) << c.counter;
        EXPECT_EQ(number_of_labels_token(token_clit2), c.clit2 ? 1 : 0) << c.counter;
        EXPECT_EQ(number_of_labels_token(token_clit3), c.clit3 ? 1 : 0) << c.counter;
        EXPECT_EQ(number_of_labels_token(token), 1) << "the verb column stays";
        EXPECT_FALSE(aux_word.has_value()) << c.counter;
    }
}

TEST_F(RecordsTest, InitializeEncliticLeavesEmptyPronounRecordsAlone) {
    push(token, "cantar");
    set_counter_token(token, 2);
    push(token_clit1, "me");
    initialize_enclitic();
    EXPECT_EQ(is_empty_token(token_clit1), 1);
    EXPECT_EQ(is_empty_token(token_clit2), 1);
}

TEST_F(RecordsTest, InitializeEncliticNeedsAVerbColumn) {
    EXPECT_EXIT(initialize_enclitic(), ::testing::ExitedWithCode(1), "^CAR_INT_LIST Error: empty list\\.\n");
}

TEST_F(RecordsTest, ResetEncliticGivesTheHeadNewColumnValues) {
    push(token_clit1, "old");
    push(token_clit1, "me");
    set_category_token(token_clit1, CATEGORY_PERSONAL_PRONOUN);
    set_lemma_token(token_clit1, "yo");
    reset_enclitic(token_clit1);
    EXPECT_EQ(number_of_labels_token(token_clit1), 2);
    for (int a = 0; a < NUM_INT_ATTRIBUTES; ++a) EXPECT_EQ(get_int_token(token_clit1, a), LABEL_NON_APPLICABLE);
    EXPECT_EQ(*get_lemma_token(token_clit1), "NA");
    EXPECT_EQ(*get_word_token(token_clit1), "NA");
    rm_column_token(token_clit1);
    EXPECT_EQ(*get_word_token(token_clit1), "old");
    // On a record without a column it makes one.
    reset_token(token_clit2);
    reset_enclitic(token_clit2);
    EXPECT_EQ(number_of_labels_token(token_clit2), 1);
    EXPECT_EQ(get_priority_token(token_clit2), LABEL_NON_APPLICABLE);
    EXPECT_EQ(*get_word_token(token_clit2), "NA");
}

// ---- the end of the input ---------------------------------------------------

// A stream that reads `text` from its start.
FILE* stream_of(const char* text) {
    FILE* f = std::tmpfile();
    if (f == nullptr) return nullptr;
    std::fputs(text, f);
    std::rewind(f);
    return f;
}

// The scanner gives one token, of `word`, then the end of its input.
void expect_one_word(const char* word) {
    ASSERT_EQ(yylex(), 1);
    EXPECT_EQ(*get_word_token(token), word);
    EXPECT_EQ(yylex(), 0);
}

TEST_F(RecordsTest, EndOfInputRestartsAndAnswersZeroAgain) {
    FILE* in = stream_of("xq");  // no line end: the reader supplies one
    ASSERT_NE(in, nullptr);
    yy_tables = find_rule_tables("casa");
    ASSERT_NE(yy_tables, nullptr);
    yyin = in;
    EXPECT_EQ(yylex(), 1);
    EXPECT_EQ(*get_word_token(token), "xq");
    EXPECT_EQ(get_category_token(token), CATEGORY_UNKNOWN);
    EXPECT_EQ(yylex(), 0);
    EXPECT_EQ(yylex(), 0);
    EXPECT_EQ(yy_start_condition(), 0);
    // Reading the stream afresh from its start gives the word again.
    std::rewind(in);
    yyrestart(in);
    expect_one_word("xq");
    // A stream given in yyin after the end is read from its start: one with
    // a line end of its own, whose end a read that gives nothing finds, and
    // the first one again after it.
    FILE* next = stream_of("qx\n");
    ASSERT_NE(next, nullptr);
    yyin = next;
    expect_one_word("qx");
    std::rewind(in);
    yyin = in;
    expect_one_word("xq");
    std::fclose(next);
    std::fclose(in);
    yyin = nullptr;
}

// The end of the input keeps the condition the scanner is in, and
// yy_reset_scanner starts in INITIAL: "ho\n" takes the line end into HOLD,
// a condition whose one rule "cd" does not match.
TEST_F(RecordsTest, ResetScannerStartsInInitial) {
    FILE* in = stream_of("ho\n");
    FILE* next = stream_of("cd\n");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(next, nullptr);
    yy_tables = find_rule_tables("scan");
    ASSERT_NE(yy_tables, nullptr);
    yyrestart(in);
    yy_reset_scanner();
    EXPECT_EQ(yylex(), 0);
    EXPECT_STREQ(yy_tables->condition_names[yy_start_condition()], "HOLD");
    yyin = next;
    yy_reset_scanner();
    EXPECT_EQ(yy_start_condition(), 0);
    expect_one_word("cd");
    std::fclose(next);
    std::fclose(in);
    yyin = nullptr;
}

// ---- fatal scanner errors ---------------------------------------------------

class ScannerDeathTest : public RecordsTest {};

TEST_F(RecordsTest, PushBackOverflowEndsTheInput) {
    // Every "x" of the rule set gives back "xx": the pushed-back text grows
    // until no room is left in front of it. The input ends there, for good,
    // with the message; a restart or a reset forgets it.
    FILE* in = stream_of("x\n");
    ASSERT_NE(in, nullptr);
    yy_tables = find_rule_tables("pushback");
    ASSERT_NE(yy_tables, nullptr);
    yyrestart(in);
    EXPECT_EQ(yylex(), 0);
    EXPECT_TRUE(is_empty_token(token));
    ASSERT_NE(yy_input_error(), nullptr);
    EXPECT_STREQ(yy_input_error(), "flex scanner push-back overflow");
    EXPECT_EQ(yylex(), 0);
    EXPECT_STREQ(yy_input_error(), "flex scanner push-back overflow");
    FILE* next = stream_of("");
    ASSERT_NE(next, nullptr);
    yyrestart(next);
    EXPECT_EQ(yy_input_error(), nullptr);
    EXPECT_EQ(yylex(), 0);
    EXPECT_EQ(yy_input_error(), nullptr);
    // So does a reset of the scanner.
    std::rewind(in);
    yyrestart(in);
    EXPECT_EQ(yylex(), 0);
    ASSERT_NE(yy_input_error(), nullptr);
    yyin = next;
    yy_reset_scanner();
    EXPECT_EQ(yy_input_error(), nullptr);
    EXPECT_EQ(yylex(), 0);
    EXPECT_EQ(yy_input_error(), nullptr);
    std::fclose(next);
    std::fclose(in);
    yyin = nullptr;
}

// ---- an interrupted read ----------------------------------------------------

volatile sig_atomic_t interruptions = 0;
extern "C" void count_interruption(int) { interruptions = interruptions + 1; }

// Whether thread `tid` of this process waits in read() on `fd`: /proc gives
// the system call that a blocked thread is in, and "running" for one that
// is not blocked.
bool blocked_in_read(pid_t tid, int fd) {
    std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    std::string first_arg;
    f >> number >> first_arg;
    return f && number == SYS_read && std::strtol(first_arg.c_str(), nullptr, 16) == fd;
}

// The bytes of one read come in two parts with a signal between them, whose
// handler is installed without SA_RESTART: the read that waits for the
// second part fails with EINTR after the first came back, which leaves the
// stream's error flag set. The text is scanned whole, and its end is an end,
// not a failed read. The signal is sent only once the first part is read and
// the reader waits in read() for more, so it always lands there.
TEST_F(ScannerDeathTest, ReadInterruptedAfterSomeBytesGoesOn) {
    if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/self/syscall: a blocked read cannot be seen";
    ASSERT_NE(find_rule_tables("casa"), nullptr);
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0) std::exit(3);
            struct sigaction action {};
            action.sa_handler = count_interruption;
            sigemptyset(&action.sa_mask);
            sigaction(SIGUSR1, &action, nullptr);
            const pid_t reader = static_cast<pid_t>(syscall(SYS_gettid));
            const pthread_t reader_thread = pthread_self();
            bool interrupted = false;
            std::thread writer([&] {
                auto within_300s = [](auto done) {
                    for (int i = 0; i < 300000 && !done(); ++i) usleep(1000);
                    return done();
                };
                auto first_part_read = [&] {
                    int unread = -1;
                    return ioctl(ends[0], FIONREAD, &unread) == 0 && unread == 0 && blocked_in_read(reader, ends[0]);
                };
                if (write(ends[1], "casa ", 5) != 5) std::exit(3);
                interrupted = within_300s(first_part_read) && pthread_kill(reader_thread, SIGUSR1) == 0 &&
                              within_300s([] { return interruptions > 0; });
                if (write(ends[1], "xq\n", 3) != 3) std::exit(3);
                close(ends[1]);
            });
            yy_tables = find_rule_tables("casa");
            yyrestart(fdopen(ends[0], "r"));
            std::string words;
            while (yylex() == 1) words += *get_word_token(token) + " ";
            writer.join();
            if (!interrupted) std::exit(4);
            std::exit(words == "casa xq " ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
