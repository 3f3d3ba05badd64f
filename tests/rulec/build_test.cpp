// The compiler as a library: rule files read through a loader, and the
// tables built in memory, which are the tables that rulec writes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "rulec/build.h"
#include "table_registry.h"

namespace {

// The fields of a rule entry (its padding aside).
std::vector<long long> fields(const tarsel::RuleEntry* rules, uint32_t count) {
    std::vector<long long> out;
    for (uint32_t i = 0; i < count; ++i) {
        const tarsel::RuleEntry& e = rules[i];
        out.insert(out.end(), {e.op_begin, e.op_count, e.head_len, e.trail_len, e.condition, e.kind});
    }
    return out;
}

// The tables built in memory hold what the generated source of the same
// rule set holds, array by array.
void expect_same(const tarsel::ScannerTables& got, const rulec::BuiltTables& built, const tarsel::ScannerTables& want) {
    ASSERT_EQ(got.num_rules, want.num_rules);
    ASSERT_EQ(got.num_conditions, want.num_conditions);
    ASSERT_EQ(got.num_classes, want.num_classes);
    ASSERT_EQ(got.num_states, want.num_states);
    ASSERT_EQ(got.comb_size, want.comb_size);
    EXPECT_EQ(got.max_trail, want.max_trail);
    auto same = [](const void* a, const void* b, size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; };
    EXPECT_TRUE(same(got.byte_class, want.byte_class, 256 * sizeof(uint16_t)));
    EXPECT_TRUE(same(got.condition_start, want.condition_start, got.num_conditions * sizeof(uint32_t)));
    for (uint32_t c = 0; c < got.num_conditions; ++c) EXPECT_STREQ(got.condition_names[c], want.condition_names[c]);
    EXPECT_TRUE(same(got.leads_on, want.leads_on, (got.num_states + 7) / 8));
    EXPECT_TRUE(same(got.comb_base, want.comb_base, got.num_states * sizeof(uint32_t)));
    EXPECT_TRUE(same(got.comb_check, want.comb_check, got.comb_size * sizeof(uint32_t)));
    EXPECT_TRUE(same(got.comb_next, want.comb_next, got.comb_size * sizeof(uint32_t)));
    ASSERT_TRUE(same(got.accept_begin, want.accept_begin, (got.num_states + 1) * sizeof(uint32_t)));
    EXPECT_TRUE(same(got.accept_rule, want.accept_rule, got.accept_begin[got.num_states] * sizeof(uint32_t)));
    EXPECT_EQ(fields(got.rules, got.num_rules + 1), fields(want.rules, want.num_rules + 1));
    EXPECT_TRUE(same(got.ops, want.ops, built.ops.size() * sizeof(tarsel::Op)));
    EXPECT_TRUE(same(got.strings, want.strings, built.strings.size() + 1));
}

TEST(Build, TablesInMemoryAreTheWrittenOnes) {
    for (const char* name : {"casa", "operators", "paradigms", "scan", "maxtrail"}) {
        SCOPED_TRACE(name);
        const tarsel::ScannerTables* want = find_rule_tables(name);
        ASSERT_NE(want, nullptr);
        rulec::RuleFile rf;
        ASSERT_TRUE(rulec::read_rule_file(std::string(TARSEL_RULE_SETS) + "/" + name + "/index", &rf));
        rulec::BuiltTables built;
        ASSERT_TRUE(rulec::build_tables(rf, &built));
        expect_same(built.tables, built, *want);
    }
}

// Files from memory: every file is asked of the loader, by the index's
// folder and the block's name, and its failures give the messages of files
// on disk. One process reads and builds many times, into the same tables,
// each time alike; a failed build leaves no tables.
TEST(Build, FilesThroughALoader) {
    const std::string frame =
        "condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n"
        "condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n"
        "condition INITIAL\n  frame  .  catch_all\n";
    std::map<std::string, std::string> files = {
        {"r/index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock b.rules 4\n"},
        {"r/b.rules", frame + "  immediate  ab/c  word=match return\n"},
        {"r/no-block.index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock none.rules 1\n"},
        {"r/long.index", "conditions INITIAL FINISH_WORD DISCARD_ANALYSIS\nblock long.rules 4\n"},
        {"r/long.rules", frame + "  blank  " + std::string(32768, 'a') + "\n"},
    };
    std::vector<std::string> asked;
    rulec::FileLoader load = [&](const std::string& path, std::string* contents) {
        asked.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return false;
        *contents = it->second;
        return true;
    };
    struct Row {
        const char* index;
        std::vector<std::string> asked;
        const char* read_error;   // nullptr: read
        const char* build_error;  // nullptr: built
    };
    const Row rows[] = {
        {"r/index", {"r/index", "r/b.rules"}, nullptr, nullptr},
        {"r/none.index", {"r/none.index"}, "r/none.index: cannot open the rule index\n", nullptr},
        {"r/no-block.index", {"r/no-block.index", "r/none.rules"}, "r/none.rules: cannot open the block file\n",
         nullptr},
        {"r/long.index", {"r/long.index", "r/long.rules"}, nullptr,
         "r/long.rules:7: a fixed head of 32768 bytes does not fit the tables, which hold at most 32767\n"},
        {"r/index", {"r/index", "r/b.rules"}, nullptr, nullptr},
    };
    std::vector<long long> first_rules;
    rulec::BuiltTables built;  // built again and again
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        asked.clear();
        rulec::RuleFile rf;
        testing::internal::CaptureStderr();
        bool ok = rulec::read_rule_file(r.index, &rf, load);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(asked, r.asked);
        if (r.read_error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(err, r.read_error);
            continue;
        }
        ASSERT_TRUE(ok) << err;
        testing::internal::CaptureStderr();
        ok = rulec::build_tables(rf, &built);
        err = testing::internal::GetCapturedStderr();
        if (r.build_error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(err, r.build_error);
            EXPECT_EQ(built.tables.num_rules, 0u);
            EXPECT_EQ(built.tables.rules, nullptr);
            continue;
        }
        ASSERT_TRUE(ok) << err;
        const tarsel::ScannerTables& t = built.tables;
        EXPECT_EQ(t.num_rules, 4u);
        EXPECT_EQ(t.max_trail, 1u);
        EXPECT_EQ(t.rules[4].head_len, 2);
        EXPECT_EQ(t.rules[4].kind, tarsel::KIND_IMMEDIATE);
        std::vector<long long> entries = fields(t.rules, t.num_rules + 1);
        if (first_rules.empty()) first_rules = entries;
        EXPECT_EQ(entries, first_rules);
    }
}

}  // namespace
