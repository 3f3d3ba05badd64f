// The matrix file reader, the matrix labels, the label-pair matrix with its
// temporal window, and the counts behind the dropping of covered tokens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "disamb/disamb.h"
#include "engine/scanner.h"
#include "stream/stream.h"
#include "table_registry.h"

namespace {

using testing::ExitedWithCode;
using Cell = std::vector<int>;

// A matrix file in a fresh temporary file; removed with the object.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text) {
        char name[] = "/tmp/disamb_test_XXXXXX";
        int fd = mkstemp(name);
        path = name;
        FILE* f = fdopen(fd, "w");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    ~TempFile() { std::remove(path.c_str()); }
};

// Reads the matrix file open in `file` as -d does. The header check passes
// or ends the process.
void load(FILE* file, const char* name) {
    ASSERT_NE(file, nullptr);
    zzin = file;
    matrix_file_name = name;
    ReadNumLabel();
    AllocateMatrix();
    ReadMatrix();
}

void load(const std::string& path) { load(std::fopen(path.c_str(), "r"), path.c_str()); }

Cell cell(int line, int column) {
    Cell labels;
    for (const no_ma* n = AccedeMatrix(line, column); n != nullptr; n = n->ptr) labels.push_back(n->labelno_ma);
    return labels;
}

// Every cell, line by line.
std::vector<Cell> all_cells() {
    std::vector<Cell> cells;
    for (int i = 0; i <= num_labels; ++i)
        for (int j = 0; j <= num_labels; ++j) cells.push_back(cell(i, j));
    return cells;
}

int non_empty_cells() {
    int count = 0;
    for (int i = 0; i <= num_labels; ++i)
        for (int j = 0; j <= num_labels; ++j) count += AccedeMatrix(i, j) != nullptr;
    return count;
}

// A whole file: the header, the given cells (each its label lines and "N"),
// then empty cells up to the last one.
std::string matrix_text(const std::vector<std::string>& cells, const std::string& tail = "") {
    std::string text = "NUM_LABELS,48\n";
    for (const std::string& c : cells) text += c + "N\n";
    for (std::size_t k = cells.size(); k < 49 * 49; ++k) text += "N\n";
    return text + tail;
}

class Reader : public testing::Test {
protected:
    void TearDown() override { FreeMatrix(); }
    // Loads `text` and returns what reached standard error meanwhile.
    std::string load_text(const std::string& text) {
        TempFile file(text);
        testing::internal::CaptureStderr();
        load(file.path);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(Reader, ExampleFileOfSevenLines) {
    EXPECT_EQ(load_text("NUM_LABELS,48\n13 240\n1 35\nN\nN\n17 12\nN\n"), "");
    EXPECT_EQ(num_labels, 48);
    EXPECT_EQ(cell(0, 0), (Cell{13, 1}));
    EXPECT_EQ(cell(0, 1), Cell{});
    EXPECT_EQ(cell(0, 2), Cell{17});
    EXPECT_EQ(non_empty_cells(), 2);  // the cells the short file lacks are empty
}

// One cell (0, 0) written in various ways: what it holds and what was copied
// to standard error.
struct CellCase {
    const char* name;
    const char* text;  // the cell, up to and including its end mark
    Cell labels;
    const char* stray;
};

const CellCase kCellCases[] = {
    {"indented, empty lines between", "  \t7 1\n\n\t 9   02\nN\n", {7, 9}, ""},
    {"end mark right before the next item", "7 1\nN", {7}, ""},
    {"blank after the second number", "7 1 \n9 1\nN\n", {9}, ""},
    {"tab instead of blanks", "7\t1\n9 1\nN\n", {9}, ""},
    {"label alone", "7\n9 1\nN\n", {9}, ""},
    {"label with a leading zero", "07 1\nN\n", {}, ""},
    {"label 0", "0 1\nN\n", {}, ""},
    {"four numbers: the one before the last", "12 5 13 6\nN\n", {13}, ""},
    {"label above 48 and labels twice, as they stand", "99 1\n7 1\n7 1\nN\n", {99, 7, 7}, ""},
    {"CR LF line ends", "7 1\r\n9 1\r\nN\r\n", {7, 9}, ""},
    {"a lone carriage return is stray", "7 1\r9 1\nN\n", {9}, "\r"},
    {"stray bytes go to standard error", "x7 1\n#?\nN\n", {7}, "x#?"},
    {"a lower-case n is stray", "7 1\nn\n9 1\nN\n", {7, 9}, "n"},
    {"a stray word None ends the cell at its N", "7 1\nNone\n", {7}, "one"},
};

TEST_F(Reader, CellForms) {
    for (const CellCase& c : kCellCases) {
        SCOPED_TRACE(c.name);
        // (0, 0) from the case, (0, 1) holding 5: a cell that ends early or late shifts it.
        std::string text = "NUM_LABELS,48\n" + std::string(c.text) + "5 1\nN\n";
        for (int k = 2; k < 49 * 49; ++k) text += "N\n";
        EXPECT_EQ(load_text(text), c.stray);
        EXPECT_EQ(cell(0, 0), c.labels);
        FreeMatrix();
    }
}

TEST_F(Reader, FileEndsInsideACell) {
    EXPECT_EQ(load_text("NUM_LABELS,48\nN\n3 1\n4 1"), "");  // the last line has no line feed
    EXPECT_EQ(cell(0, 1), Cell{3});
    EXPECT_EQ(non_empty_cells(), 1);
}

TEST_F(Reader, HeaderForms) {
    EXPECT_EQ(load_text("NUM_LABELS,048\n3 1\nN\n"), "");
    EXPECT_EQ(cell(0, 0), Cell{3});
    FreeMatrix();
    // A label line of 48 before any header serves as the header.
    EXPECT_EQ(load_text("48 1\n3 1\nN\n"), "");
    EXPECT_EQ(cell(0, 0), Cell{3});
    FreeMatrix();
    // A second header inside the cells gives its count as a label.
    EXPECT_EQ(load_text("NUM_LABELS,48\nNUM_LABELS,7\nN\n"), "");
    EXPECT_EQ(cell(0, 0), Cell{7});
}

TEST_F(Reader, TextAfterTheLastCellIsNotScanned) {
    EXPECT_EQ(load_text(matrix_text({"3 1\n"}, "stray text, never read\n12 1\n")), "");
    EXPECT_EQ(cell(0, 0), Cell{3});
    EXPECT_EQ(cell(48, 48), Cell{});
}

TEST_F(Reader, EachFileIsReadByAFreshScanner) {
    // The first file ends right after its last end mark, so its scanner has
    // met the end of the input; the next file is read from its start all the same.
    std::string first = matrix_text({"3 1\n"});
    first.pop_back();
    EXPECT_EQ(load_text(first), "");
    FreeMatrix();
    EXPECT_EQ(load_text(matrix_text({"4 1\n"})), "");
    EXPECT_EQ(cell(0, 0), Cell{4});
}

// Files whose reading ends the process: message on standard error, status -1.
struct FatalCase {
    const char* name;
    std::string text;
    const char* message;  // regular expression of the whole of standard error
};

TEST(ReaderDeath, FatalFiles) {
    const std::string bad_count = "^Error: matrix file not compatible with actual configuration\\.\n";
    const FatalCase cases[] = {
        {"empty file", "", bad_count.c_str()},
        {"blanks only", " \n\t\n", bad_count.c_str()},
        {"count 47", "NUM_LABELS,47\nN\n", bad_count.c_str()},
        {"begins with an end mark", "N\nNUM_LABELS,48\n", bad_count.c_str()},
        {"blank between comma and count", "NUM_LABELS, 48\n", bad_count.c_str()},
        {"count beyond int", "NUM_LABELS,4294967344\n",
         "^Error: matrix file /tmp/disamb_test_[A-Za-z0-9]+: the number 4294967344 does not fit an int\\.\n"},
        {"label beyond int", "NUM_LABELS,48\n99999999999 1\nN\n",
         "^Error: matrix file /tmp/disamb_test_[A-Za-z0-9]+: the number 99999999999 does not fit an int\\.\n"},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.text);
        EXPECT_EXIT(load(file.path), ExitedWithCode(255), c.message);
    }
}

TEST(ReaderDeath, AMatchLongerThanTheBufferEndsTheRun) {
    TempFile file("NUM_LABELS,48\n" + std::string(20000, ' ') + "N\n");
    EXPECT_EXIT(load(file.path), ExitedWithCode(1),
                "^input buffer overflow, can't enlarge buffer because scanner uses REJECT\n");
}

TEST(ReaderDeath, TheEndOfTheFileEndsTheReading) {
    // The file ends inside a cell: the scanner meets the end of its input, and
    // the end-of-input hook's answer, no further input, ends the reading. On
    // any other answer the scanner reads the spent file again and again, and
    // the alarm ends the child.
    TempFile file("NUM_LABELS,48\n3 1\n");
    EXPECT_EXIT(
        {
            alarm(300);
            load(file.path);
            FreeMatrix();
            std::exit(0);
        },
        ExitedWithCode(0), "^$");
}

// A matrix file whose reading goes wrong, as a stdio stream: each read of it
// gives at most 1,000 bytes, and the read that would start at byte `at`
// fails with `error` instead: once when the error is EINTR (a signal
// interrupted it), at every try otherwise.
struct ReadFault {
    const char* name;
    std::size_t at;
    int error;
};

int interruptions = 0;  // the interrupted reads of every faulty file so far

// What the faulty file open last reads. It outlives the stream, which a
// fatal error leaves open.
struct FaultySource {
    std::string text;
    ReadFault fault;
    std::size_t pos;
    bool spent;  // an interruption comes once
} faulty_source;

FILE* open_faulty(const std::string& text, const ReadFault& fault) {
    faulty_source = {text, fault, 0, false};
    cookie_io_functions_t io{};
    io.read = [](void*, char* buffer, std::size_t size) -> ssize_t {
        FaultySource& s = faulty_source;
        if (s.pos == s.fault.at && !s.spent) {
            s.spent = s.fault.error == EINTR;
            interruptions += s.spent;
            errno = s.fault.error;
            return -1;
        }
        const std::size_t n = std::min({size, std::size_t{1000}, s.text.size() - s.pos});
        s.text.copy(buffer, n, s.pos);
        s.pos += n;
        return static_cast<ssize_t>(n);
    };
    return fopencookie(nullptr, "r", io);
}

// A file larger than the scanner's 16,384-byte buffer: every cell holds two
// labels of its own.
std::string large_matrix_text() {
    std::vector<std::string> cells;
    for (int k = 0; k < 49 * 49; ++k)
        cells.push_back(std::to_string(k % 48 + 1) + " 1\n" + std::to_string(k % 47 + 1) + " 2\n");
    return matrix_text(cells);
}

TEST_F(Reader, AnInterruptedReadIsTriedAgain) {
    // The file ends right after its last end mark, so the scanner reads on
    // until it meets the end of the file, which must not read as a failure.
    std::string text = large_matrix_text();
    text.pop_back();
    ASSERT_GT(text.size(), 20000u);
    EXPECT_EQ(load_text(text), "");
    const std::vector<Cell> whole = all_cells();
    FreeMatrix();
    const ReadFault faults[] = {
        {"before the first byte", 0, EINTR},
        {"inside a read, after bytes of it", 1000, EINTR},
        {"beyond the scanner's first buffer", 20000, EINTR},
        {"at the end of the file", text.size(), EINTR},
    };
    for (const ReadFault& f : faults) {
        SCOPED_TRACE(f.name);
        const int before = interruptions;
        load(open_faulty(text, f), "faulty");
        EXPECT_EQ(interruptions, before + 1);
        EXPECT_EQ(all_cells(), whole);
        FreeMatrix();
    }
}

TEST(ReaderDeath, AFailedReadEndsTheRun) {
    // The message names the file and the error; status -1, as for every
    // fatal error of the matrix file.
    const std::string text = large_matrix_text();
    const ReadFault faults[] = {
        {"the first read", 0, EIO},
        {"a read beyond the scanner's first buffer", 20000, EIO},
        {"a read after bytes of it", 1000, ENOMEM},
    };
    for (const ReadFault& f : faults) {
        SCOPED_TRACE(f.name);
        EXPECT_EXIT(load(open_faulty(text, f), "faulty.txt"), ExitedWithCode(255),
                    "^tarsel: faulty\\.txt: " + std::string(std::strerror(f.error)) + "\n$");
    }
}

// ---- matrix labels ---------------------------------------------------------

struct LabelCase {
    int category;
    int type;
    int counter;
    int label;
};

std::unique_ptr<vek_lex_object> one_column(int category, int type, int counter) {
    std::unique_ptr<vek_lex_object> tkn(initialize_token());
    new_column_token(tkn.get(), LABEL_NON_APPLICABLE, "NA");
    set_category_token(tkn.get(), category);
    set_type_token(tkn.get(), type);
    set_counter_token(tkn.get(), counter);
    return tkn;
}

TEST(GetIndex, Labels) {
    const int NA = LABEL_NON_APPLICABLE;
    const LabelCase cases[] = {
        {CATEGORY_SUSTANTIVE, TYPE_COMMON, NA, 1},
        {CATEGORY_SUSTANTIVE, TYPE_PROPER, 3, 2},  // a multi-word noun: its type alone
        {CATEGORY_ADJECTIVE, NA, NA, 3},          // type not read
        {CATEGORY_ADJECTIVE, TYPE_DOT, NA, 3},
        {CATEGORY_POSSESSIVE, NA, NA, 8},
        {CATEGORY_NUMERAL, TYPE_PARTITIVE, NA, 11},
        {CATEGORY_NUMERAL, TYPE_MULTIPLE, NA, 12},
        {CATEGORY_ARTICLE, NA, NA, 13},
        {CATEGORY_PERSONAL_PRONOUN, TYPE_ENCLITIC_ATONIC, NA, 16},
        {CATEGORY_VERB, NA, NA, 17},
        {CATEGORY_VERB_SER, NA, NA, 17},
        {CATEGORY_VERB_HABER, NA, 2, 17},
        {CATEGORY_PREPOSITION, NA, NA, 18},
        {CATEGORY_PREPOSITION, NA, 2, 19},
        {CATEGORY_PREPOSITION, NA, 3, 19},
        {CATEGORY_CONJUNCTION, TYPE_SUBORDINATE, NA, 21},
        {CATEGORY_ADVERB, TYPE_NUCLEAR, NA, 22},
        {CATEGORY_ADVERB, TYPE_MODIFIER, NA, 23},
        {CATEGORY_ADVERB, TYPE_NUCLEAR_MODIFIER, NA, 24},
        {CATEGORY_ADVERB, CATEGORY_RELATIVE, NA, 25},
        {CATEGORY_ADVERB, TYPE_EXCLAMATIVE, NA, 26},
        {CATEGORY_ADVERB, CATEGORY_INTERROGATIVE, NA, 27},
        {CATEGORY_INTERJECTION, NA, NA, 28},
        {CATEGORY_PUNCTUATION_MARK, TYPE_DOT, NA, 29},
        {CATEGORY_PUNCTUATION_MARK, TYPE_QUOTES, NA, 40},
        {CATEGORY_PUNCTUATION_MARK, TYPE_DOTS, NA, 41},
        {CATEGORY_PERIPHERAL, TYPE_FOREIGN_WORD, NA, 42},
        {CATEGORY_PERIPHERAL, TYPE_FORMULA, NA, 43},
        {CATEGORY_PERIPHERAL, TYPE_ABBREVIATION, NA, 44},
        {CATEGORY_PERIPHERAL, TYPE_SYMBOL, NA, 45},
        {CATEGORY_PERIPHERAL, TYPE_OTHER, NA, 47},
        {CATEGORY_UNKNOWN, NA, NA, 48},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.type << "/" << c.counter);
        EXPECT_EQ(GetIndex(one_column(c.category, c.type, c.counter).get()), c.label);
    }
    EXPECT_EQ(Dimension(), 48);
}

TEST(GetIndex, ColumnsAwayFromTheHead) {
    std::unique_ptr<vek_lex_object> tkn = one_column(CATEGORY_PREPOSITION, LABEL_NON_APPLICABLE, 2);
    new_column_token(tkn.get(), LABEL_NON_APPLICABLE, "NA");
    set_category_token(tkn.get(), CATEGORY_ARTICLE);
    EXPECT_EQ(GetIndex(tkn->category, tkn->type, tkn->counter), 13);
    EXPECT_EQ(GetIndex(CDR_INT_LIST(tkn->category), CDR_INT_LIST(tkn->type), CDR_INT_LIST(tkn->counter)), 19);
    EXPECT_EQ(GetIndex(tkn.get()), 13);
}

TEST(GetIndexDeath, ColumnsWithoutALabel) {
    const LabelCase cases[] = {
        {CATEGORY_SUSTANTIVE, LABEL_NON_APPLICABLE, LABEL_NON_APPLICABLE, 0},
        {CATEGORY_NUMERAL, TYPE_COMMON, LABEL_NON_APPLICABLE, 0},
        {CATEGORY_PERSONAL_PRONOUN, TYPE_COORDINATE, LABEL_NON_APPLICABLE, 0},
        {CATEGORY_PUNCTUATION_MARK, TYPE_FOREIGN_WORD, LABEL_NON_APPLICABLE, 0},
        {CATEGORY_ADVERB, TYPE_DOT, LABEL_NON_APPLICABLE, 0},
        {LABEL_NON_APPLICABLE, TYPE_COMMON, LABEL_NON_APPLICABLE, 0},
        {300, TYPE_COMMON, LABEL_NON_APPLICABLE, 0},
        {321, TYPE_COMMON, LABEL_NON_APPLICABLE, 0},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.type);
        auto tkn = one_column(c.category, c.type, c.counter);
        EXPECT_EXIT(GetIndex(tkn.get()), ExitedWithCode(255), "^Function GetIndex: Label not exists\n");
    }
}

// ---- matrix and window -----------------------------------------------------

// Every cell k of the file holds the one label k + 1, so a cell names itself.
class NumberedMatrix : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> cells;
        for (int k = 0; k < 49 * 49; ++k) cells.push_back(std::to_string(k + 1) + " 1\n");
        TempFile file(matrix_text(cells));
        load(file.path);
        InitTemporalWindow();
    }
    void TearDown() override { FreeMatrix(); }
    static int cell_number(int line, int column) { return AccedeMatrix(line, column)->labelno_ma - 1; }
};

TEST_F(NumberedMatrix, WindowSelectsTheCellOfTheLastTwoLabels) {
    EXPECT_EQ(cell_number(window.beforelast, window.last), 0);
    RefreshTemporalWindow(17);
    EXPECT_EQ(cell_number(window.beforelast, window.last), 17);
    RefreshTemporalWindow(29);
    EXPECT_EQ(window.beforelast, 17);
    EXPECT_EQ(window.last, 29);
    EXPECT_EQ(cell_number(window.beforelast, window.last), 49 * 17 + 29);
    EXPECT_EQ(cell_number(3, 5), 152);
    EXPECT_EQ(cell_number(5, 3), 248);
    RefreshTemporalWindow(0);
    EXPECT_EQ(window.beforelast, 29);
    EXPECT_EQ(window.last, 0);
    InitTemporalWindow();
    EXPECT_EQ(window.beforelast, 0);
    EXPECT_EQ(window.last, 0);
}

TEST(RunList, RankIsTheFirstPosition) {
    no_ma c{3, nullptr}, b{7, &c}, a{3, &b};
    EXPECT_EQ(RunList(&a, 3), 1);
    EXPECT_EQ(RunList(&a, 7), 2);
    EXPECT_EQ(RunList(&a, 9), 0);
    EXPECT_EQ(RunList(nullptr, 3), 0);
    Free3rdDimension(nullptr);
}

// ---- dropping of covered tokens ---------------------------------------------

// A column by its category and counter; the columns of a case are added in
// their order, so the last one is the head.
struct CountedColumn {
    int category;
    int counter;
};

TEST(RunCounterList, LargestEncliticCountOfTheVerbColumns) {
    const int NA = LABEL_NON_APPLICABLE;
    struct Case {
        const char* name;
        std::vector<CountedColumn> columns;
        int count;
    };
    const Case cases[] = {
        {"no verb column", {{CATEGORY_SUSTANTIVE, NA}, {CATEGORY_ADVERB, NA}}, 0},
        {"verb columns without enclitics", {{CATEGORY_VERB, NA}, {CATEGORY_VERB, NA}}, 0},
        {"the largest of every verb category, at the head",
         {{CATEGORY_VERB, 1}, {CATEGORY_VERB_SER, 2}, {CATEGORY_VERB_HABER, 3}}, 3},
        {"the largest, last from the head", {{CATEGORY_VERB_SER, 2}, {CATEGORY_VERB, 1}, {CATEGORY_VERB, NA}}, 2},
        {"the largest between two", {{CATEGORY_VERB, 1}, {CATEGORY_VERB_HABER, 2}, {CATEGORY_VERB_SER, 1}}, 2},
        {"a verb behind a noun head", {{CATEGORY_VERB, 2}, {CATEGORY_SUSTANTIVE, NA}}, 2},
        // A multi-word counter is a count of words.
        {"a multi-word column alone", {{CATEGORY_VERB, NA}, {CATEGORY_PREPOSITION, 2}}, 0},
        {"a multi-word column above the verbs",
         {{CATEGORY_PREPOSITION, 3}, {CATEGORY_VERB, 1}, {CATEGORY_CONJUNCTION, 3}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<vek_lex_object> tkn(initialize_token());
        for (const CountedColumn& column : c.columns) {
            new_column_token(tkn.get(), NA, "NA");
            set_category_token(tkn.get(), column.category);
            set_counter_token(tkn.get(), column.counter);
        }
        EXPECT_EQ(RunCounterList(tkn.get()), c.count);
    }
}

// CounterManagement on the token stream of the real rules.
class CounterManagementTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        yy_tables = find_rule_tables("full");
        ASSERT_NE(yy_tables, nullptr);
        static bool initialized = false;
        if (!initialized) yytarsellex_initialize();
        initialized = true;
    }
    void SetUp() override { yytarsellex_reset(); }
    void TearDown() override { yytarsellex_reset(); }

    // Reads `text`, takes its first token, runs CounterManagement and returns
    // the words of the tokens that are left; the stream must then answer null.
    std::vector<std::string> left_after(const std::string& text, int limit, int base, int is_verb) {
        std::string buffer = text;
        FILE* f = fmemopen(buffer.data(), buffer.size(), "r");
        EXPECT_NE(f, nullptr);
        yyrestart(f);
        std::vector<std::string> words;
        EXPECT_NE(yytarsellex(), nullptr);
        CounterManagement(limit, base, is_verb);
        while (vek_lex_object* r = yytarsellex()) {
            words.push_back(*get_word_token(r));
            reset_token(r);
            if (words.size() > 10) break;
        }
        EXPECT_EQ(yytarsellex(), nullptr) << "a call after the end";
        std::fclose(f);
        return words;
    }
};

TEST_F(CounterManagementTest, DropsTheCoveredTokens) {
    using Words = std::vector<std::string>;
    struct Case {
        int limit;
        int base;
        int is_verb;
        Words left;
    };
    const Case cases[] = {
        {0, 3, 0, {"cuatro"}},                 // the two further words of a three-word analysis
        {0, 1, 0, {"dos", "tres", "cuatro"}},  // a one-word analysis covers no further token
        {0, 0, 0, {"dos", "tres", "cuatro"}},  // no counter
        {2, 0, 1, {"cuatro"}},                 // a verb without enclitics: both surplus tokens
        {2, 2, 1, {"dos", "tres", "cuatro"}},  // a verb with the most enclitics
        {1, 2, 1, {"dos", "tres", "cuatro"}},  // a negative count drops nothing
        {0, 10, 0, {}},                        // past the end of the input
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.limit << ", " << c.base << ", " << c.is_verb << ")");
        EXPECT_EQ(left_after("uno dos tres cuatro\n", c.limit, c.base, c.is_verb), c.left);
        yytarsellex_reset();
    }
}

}  // namespace
