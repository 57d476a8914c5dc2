/*
 * Checks the way from NRBF bytes to typed config tables and back. Load goes through ConfigLoadTool
 * to a table of records, Write goes through TableMapper::ToGraph and the NRBF writer, and joining
 * the two must reproduce the reference file byte for byte. The rejection tests feed in changed
 * copies made by Patch and call LoadConfig directly, because they need the error text and not the
 * table. The growth test at the end pins the container sizes that such byte equality depends on.
 * The tests share no state and can run in any order.
 */
#include "game/config/BallSkinConfig.h"
#include "game/config/BigLvIDDataConfig.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ConstStringDataConfig.h"
#include "game/config/GameParamsConfig.h"
#include "game/config/TableMapper.h"
#include "game/config/TailSkinConfig.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "tests/game/config/ConfigTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// T is the table class and F its record class. The fixture name doubles as the file name that
// errors start with. A failed load is recorded as a test failure with its error and gives nullptr.
template <typename T, typename F>
std::unique_ptr<T> Load(const std::string& fixture) {
    auto t = ConfigLoadTool::LoadConfig<T, F>(config_test::Fixture(fixture), fixture);
    EXPECT_TRUE(t) << t.Error();
    return t ? std::move(t.Value()) : nullptr;
}

// A failed write gives an empty vector after recording the error, so a following comparison with
// the original fails on size.
template <typename T, typename F>
std::vector<std::byte> Write(const T& table) {
    auto bytes = nrbf::Writer::Write(TableMapper::ToGraph<T, F>(table));
    EXPECT_TRUE(bytes) << bytes.Error();
    return bytes ? bytes.Value() : std::vector<std::byte>{};
}

// Records loaded from a BinaryFormatter file, written again by our writer: the same bytes.
// (edge_shared_strings shares string instances and edge_null_strings holds nulls, which records
// of plain texts do not keep; edge_prefixed_members is another class layout. The graph-level
// round trip of ReaderTest covers those three.)
TEST(TableMapperTest, RecordsWriteBackToTheSameBytes) {
    // The size is compared first, and its ASSERT leaves only this lambda, so the remaining tables
    // are still checked. Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in
    // full.
    auto same = [](const std::string& name, const std::vector<std::byte>& written) {
        const auto original = config_test::Fixture(name);
        ASSERT_EQ(written.size(), original.size()) << name;
        EXPECT_TRUE(written == original) << name;
    };
    same("BallSkin", Write<BallSkinConfig, BallSkin>(*Load<BallSkinConfig, BallSkin>("BallSkin")));
    same("large_BallSkin", Write<BallSkinConfig, BallSkin>(*Load<BallSkinConfig, BallSkin>("large_BallSkin")));
    same("TailSkin", Write<TailSkinConfig, TailSkin>(*Load<TailSkinConfig, TailSkin>("TailSkin")));
    same("edge_empty_table", Write<TailSkinConfig, TailSkin>(*Load<TailSkinConfig, TailSkin>("edge_empty_table")));
    same("BigLvIDData", Write<BigLvIDDataConfig, BigLvIDData>(*Load<BigLvIDDataConfig, BigLvIDData>("BigLvIDData")));
    same("GameParams", Write<GameParamsConfig, GameParams>(*Load<GameParamsConfig, GameParams>("GameParams")));
    // ConstStringData's fix-up changes Content, so map without it.
    auto g = nrbf::Reader::Read(config_test::Fixture("edge_constrings"));
    ASSERT_TRUE(g);
    auto strings = TableMapper::FromGraph<ConstStringDataConfig, ConstStringData>(g.Value());
    ASSERT_TRUE(strings) << strings.Error();
    same("edge_constrings", Write<ConstStringDataConfig, ConstStringData>(*strings.Value()));
}

TEST(TableMapperTest, EdgeFilesMapOntoRecords) {
    auto prefixed = Load<BallSkinConfig, BallSkin>("edge_prefixed_members");
    ASSERT_TRUE(prefixed);
    const BallSkin* s = prefixed->Find(3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name, "足球");
    EXPECT_EQ(s->mType, 2);  // only in its declaring-type form SkinDataBase+mType
    EXPECT_EQ(s->GetSkinWay, EGetSkinWay::Box);
    EXPECT_TRUE(s->IsFreeRoll);
    // InChallenge 2 is not 1: not a challenge reward.
    EXPECT_FALSE(prefixed->Find(2)->IsChallenge);

    auto nulls = Load<BallSkinConfig, BallSkin>("edge_null_strings");
    ASSERT_TRUE(nulls);
    // A null string in the file arrives as empty text, because the record holds plain strings with
    // no null state.
    EXPECT_EQ(nulls->Find(3)->Icon, "");
    EXPECT_EQ(nulls->Find(1)->SourceName, "ball_01");

    auto shared = Load<BallSkinConfig, BallSkin>("edge_shared_strings");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->Find(102)->SourceName, "icon_shared");
    EXPECT_EQ(shared->Find(103)->Name, "ball_shared");

    auto texts = Load<ConstStringDataConfig, ConstStringData>("edge_constrings");
    ASSERT_TRUE(texts);
    // This goes through LoadConfig, so Content is seen after the fix-up that the round trip above
    // leaves out.
    EXPECT_EQ(texts->Find(4)->Content, "A\nB\nC\n");
    EXPECT_EQ(texts->Find(7)->Content, "\n");

    auto big = Load<BigLvIDDataConfig, BigLvIDData>("BigLvIDData");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->Find(1)->BallCount, (std::vector<int>{2, 2, 3}));  // "2,2,3," trailing comma
    EXPECT_EQ(big->Find(4)->BigLvID, 3);
}

// Patches one spot of a fixture: the first occurrence of `from` becomes `to` (same length).
std::vector<std::byte> Patch(const std::string& fixture, std::string_view from, std::string_view to) {
    // Works on a copy. Equal length matters because strings in the format carry their length in
    // front and errors quote byte positions; a longer or shorter text would shift all that
    // follows. If the spot is not found, the failure is recorded and the bytes come back
    // unchanged.
    auto bytes = config_test::Fixture(fixture);
    std::string s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(from.size(), to.size());
    if (at != std::string::npos) std::memcpy(bytes.data() + at, to.data(), to.size());
    return bytes;
}

// The patches change one meaning each. The \x08 before Priority is the length of that name, and
// Priorite has 8 letters as well, so the file still parses. Turning type code \x0f into \x08 makes
// UInt32 an Int32. The key case changes the little-endian dictionary key from 1 to 5 while the
// record still says 1; it needs string_view with an explicit length 6, since a plain literal would
// end at its first zero byte.
TEST(TableMapperTest, RejectsFilesTheGameCannotUseWithFileAndField) {
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
        const char* message;
    };
    // Member type bytes of BallSkin: FreeRoll Byte(2) then IsFreeRoll Boolean(1), ID UInt32(15).
    const Case cases[] = {
        {"another table", config_test::Fixture("TailSkin"),
         "the root object is a Assets.Config.TailSkinConfig, not a Assets.Config.BallSkinConfig"},
        {"renamed field", Patch("BallSkin", "\x08Priority", "\x08Priorite"), "has an unknown member 'Priorite'"},
        {"Int32 for UInt32", Patch("BallSkin", "\x01\x0f\x08\x08", "\x01\x08\x08\x08"), "field 'ID': expected UInt32, found Int32"},
        {"another record class", Patch("BallSkin", "Assets.Config.BallSkin\x0d", "Assets.Config.BallSkix\x0d"),
         "a Assets.Config.BallSkix where a Assets.Config.BallSkin belongs"},
        {"key differs", Patch("BallSkin", std::string_view("\x01\x00\x00\x00\x09\x07", 6), std::string_view("\x05\x00\x00\x00\x09\x07", 6)),
         "record with key 5 (byte 2110): its key field holds 1"},
        {"truncated", [] {
             auto b = config_test::Fixture("BallSkin");
             // Cuts the file in the middle of its data, so a value claims more bytes than remain.
             b.resize(3000);
             return b;
         }(),
         "is longer than the 8 bytes left"},
    };
    for (const auto& c : cases) {
        auto t = ConfigLoadTool::LoadConfig<BallSkinConfig, BallSkin>(c.bytes, "Config/BallSkin.bytes");
        ASSERT_FALSE(t) << c.what;
        // rfind with start 0 can only match at the very beginning, so this checks that the message
        // starts with the file name.
        EXPECT_EQ(t.Error().rfind("Config/BallSkin.bytes: ", 0), 0u) << c.what << ": " << t.Error();
        EXPECT_NE(t.Error().find(c.message), std::string::npos) << c.what << ": " << t.Error();
    }
}

// One bad entry in the comma list fails the whole table; it is not skipped or read as 0. The
// message quotes the full list and the entry at fault.
TEST(TableMapperTest, BallCountThatIsNotANumberFailsTheTable) {
    auto t = ConfigLoadTool::LoadConfig<BigLvIDDataConfig, BigLvIDData>(Patch("BigLvIDData", "3,3,4,4,5,", "3,3,x,4,5,"),
                                                                         "BigLvIDData.bytes");
    ASSERT_FALSE(t);
    EXPECT_NE(t.Error().find("record with key 3: BallCountStr \"3,3,x,4,5,\": \"x\" is not a decimal integer"), std::string::npos)
        << t.Error();
}

// These sizes are written into the file, so the writer has to arrive at the ones .NET would have.
// A dictionary grows by doubling and taking the next prime of its list: 8 records overflow 7,
// doubled that is 14, and the next step is 17, not 11. For 20 records, 17 doubles to 34 and gives
// 37. A list starts at 4 and doubles, so 9 items need 16.
TEST(TableMapperTest, DictionaryAndListSizesFollowDotNetGrowth) {
    const std::pair<std::size_t, std::int32_t> hash[] = {{0, 0}, {1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 17}, {20, 37}, {10000, 17519}};
    for (auto [n, size] : hash) EXPECT_EQ(TableMapper::DictionaryHashSize(n), size) << n;
    const std::pair<std::size_t, std::size_t> list[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {9, 16}};
    for (auto [n, cap] : list) EXPECT_EQ(TableMapper::ListCapacity(n), cap) << n;
}

}  // namespace
