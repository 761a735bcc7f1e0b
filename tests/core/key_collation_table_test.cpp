// SPDX-License-Identifier: MIT
// The collation table that the build compiles in is the one the collator gives when it is
// read now, and a run whose ICU differs from the build's reads it from the collator instead.
#include "core/key_collation_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>

#include "core/collation_table.h"
#include "core/compiled_collation_table.h"
#include "core/key_collator.h"

namespace tavisk {
namespace {

constexpr std::size_t Same = ~std::size_t{0};

// The first place where two arrays differ (Same when they do not), a longer one differing
// where the shorter ends.
template <typename Value>
std::size_t FirstDifference(std::span<const Value> a, std::span<const Value> b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (!(a[i] == b[i])) return i;
    }
    return a.size() == b.size() ? Same : std::min(a.size(), b.size());
}

void ExpectSameContents(const CollationTableContents& a, const CollationTableContents& b) {
    EXPECT_EQ(a.trusted, b.trusted);
    EXPECT_EQ(FirstDifference(a.kinds, b.kinds), Same) << "kinds";
    EXPECT_EQ(FirstDifference(a.unclear, b.unclear), Same) << "unclear";
    EXPECT_EQ(FirstDifference(a.plain, b.plain), Same) << "plain";
    EXPECT_EQ(FirstDifference(a.afterPrevious, b.afterPrevious), Same) << "afterPrevious";
    EXPECT_EQ(FirstDifference(a.elements, b.elements), Same) << "elements";
    EXPECT_EQ(FirstDifference(a.single, b.single), Same) << "single";
}

TEST(KeyCollationTable, CompiledOneWasReadFromThisIcu) {
    // Otherwise the build is stale: its table writer ran against another ICU.
    EXPECT_TRUE(CompiledKeyCollationTable.source == SourceOf(KeyCollator()));
}

TEST(KeyCollationTable, CompiledOneHoldsWhatTheCollatorGivesNow) {
    const KeyCollator collator;
    const CollationTable read(collator);
    ExpectSameContents(CompiledKeyCollationTable.contents, read.Contents());
}

// So that the two sides cannot agree on an empty table.
TEST(KeyCollationTable, CompiledOneWeighsTheCodePage) {
    const CollationTable table(CompiledKeyCollationTable.contents);
    ASSERT_TRUE(table.Trusted());
    EXPECT_EQ(table.Contents().kinds.size(), CollationTable::CodeUnits);
    EXPECT_NE(table.SingleElement(u'a'), CollationTable::NotSingle);
    EXPECT_EQ(table.SingleElement(u'a'), table.SingleElement(u'A'));  // case is ignored
    EXPECT_NE(table.SingleElement(u'あ'), CollationTable::NotSingle);
    EXPECT_EQ(table.Contents().kinds[u'ー'], CollationTable::AfterPrevious);
    EXPECT_FALSE(table.Contents().afterPrevious.empty());
}

TEST(KeyCollationTable, TheProgramUsesTheCompiledOne) {
    EXPECT_EQ(KeyCollationTable().Contents().kinds.data(),
              CompiledKeyCollationTable.contents.kinds.data());
}

struct OtherSource {
    const char* name;
    std::size_t versionByte;
    bool ofIcu;  // else of the collator
};

class KeyCollationTableFromOtherSource : public testing::TestWithParam<OtherSource> {};

TEST_P(KeyCollationTableFromOtherSource, IsReadFromTheCollatorInstead) {
    CompiledCollationTable other = CompiledKeyCollationTable;
    std::uint8_t& version =
        (GetParam().ofIcu ? other.source.icu : other.source.collator)[GetParam().versionByte];
    ++version;
    const KeyCollator collator;
    const CollationTable table = KeyCollationTableFor(other, collator);
    EXPECT_NE(table.Contents().kinds.data(), other.contents.kinds.data());
    ExpectSameContents(table.Contents(), CollationTable(collator).Contents());
}

INSTANTIATE_TEST_SUITE_P(Versions, KeyCollationTableFromOtherSource,
                         testing::Values(OtherSource{"IcuMajor", 0, true},
                                         OtherSource{"IcuPatch", 2, true},
                                         OtherSource{"CollatorMajor", 0, false},
                                         OtherSource{"CollatorLast", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyCollationTable, FromTheSameSourceIsTheCompiledOne) {
    const CollationTable table = KeyCollationTableFor(CompiledKeyCollationTable, KeyCollator());
    EXPECT_EQ(table.Contents().single.data(), CompiledKeyCollationTable.contents.single.data());
}

}  // namespace
}  // namespace tavisk
