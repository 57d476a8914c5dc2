// The JSON view of a table file: on every reference file exactly what the .NET deserializer saw,
// and an answer, never a crash, on whatever graph the reader makes of a changed file.

#include "game/config/TableDump.h"
#include "nrbf/Reader.h"
#include "tests/nrbf/NrbfFixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nrbf_test::Fixture;
using nrbf_test::FixtureJson;

class TableDumpFixtureTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TableDumpFixtureTest, ReadsToTheReferenceJson) {
    const auto bytes = Fixture(GetParam());
    ASSERT_FALSE(bytes.empty());
    auto graph = nrbf::Reader::Read(bytes);
    ASSERT_TRUE(graph) << graph.Error();
    auto json = TableDump::ToJson(graph.Value());
    ASSERT_TRUE(json) << json.Error();
    const std::string expected = FixtureJson(GetParam());
    EXPECT_EQ(nlohmann::json::parse(json.Value()), nlohmann::json::parse(expected));
    EXPECT_TRUE(json.Value() == expected) << "same data, different text layout";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TableDumpFixtureTest, ::testing::ValuesIn(nrbf_test::kFixtures));

TEST(TableDumpTest, FlippedFilesAreAnswered) {
    const auto bytes = Fixture("BigLvIDData");
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        auto flipped = bytes;
        flipped[i] ^= std::byte{0x5A};
        if (auto r = nrbf::Reader::Read(flipped)) {
            auto json = TableDump::ToJson(r.Value());
            if (json) {
                EXPECT_TRUE(nlohmann::json::accept(json.Value())) << "byte " << i;
            }
        }
    }
}

}  // namespace
