/*
 * Writes binary tables into a temporary Config folder, starts an engine whose asset root is that
 * folder, and loads them through the ConfigManger singleton. Each check on loaded tables follows a
 * successful LoadConfig in the same test, because the accessors read what the last good load left
 * behind. The failure cases overwrite or remove single files and load again, so old data can be
 * compared with the new error. The remaining tests exercise record insertion, list parsing and
 * text lookup without any table files.
 */
#include "game/config/CommonString.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigParse.h"
#include "tests/game/config/ConfigTestFiles.h"
#include "tests/support/EngineFixture.h"
#include "tools/tables/TableBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// An engine whose asset root is a temporary folder holding the tables named by each test.
class ConfigMangerTest : public ::testing::Test {
protected:
    // The Config folder has to exist before Put runs, since WriteBytes opens a file but creates no
    // directories. Messages can still be searched with Contains after the sink is emptied, which
    // the missing-key test depends on.
    void SetUp() override {
        fs::create_directories(_assets.Path() / "Config");
        engine::EngineOptions options;
        options.assetRoot = _assets.Path();
        engine = std::make_unique<engine::Engine>(options);
        engine->GetLog().SetSink({});
    }
    // Takes the bare table name and adds folder and extension. A second Put for the same table
    // replaces the whole file, so a test can start from PutFixtures and then swap one table.
    void Put(const std::string& table, const std::vector<std::byte>& bytes) {
        config_test::WriteBytes(_assets.Path() / "Config" / (table + ".bytes"), bytes);
    }
    void PutFixtures() {
        for (const char* t : {"BallSkin", "TailSkin", "BigLvIDData", "GameParams"}) Put(t, config_test::Fixture(t));
    }
    fs::path ConfigDir() const { return _assets.Path() / "Config"; }

    // Declared before the engine so that it is destroyed after it: the asset root outlives the
    // engine that reads from it.
    testing_support::TempDir _assets;
    std::unique_ptr<engine::Engine> engine;
};

// LevelCount must come out as the number of BigLvIDData rows, here 40, and not as the number
// stored in GameParams.
TEST_F(ConfigMangerTest, LoadsTheFourTablesAndOverwritesLevelCount) {
    PutFixtures();
    // 40 big levels against a GameParams file that says 50.
    std::string csv = "ID,BigLvID,BallCountStr\n";
    // The ball counts are quoted because they contain the CSV separator. Their trailing comma must
    // not add a sixth entry: row 39 is checked below as 3, 3, 4, 4, 5.
    for (int i = 0; i < 40; ++i) csv += std::to_string(i) + "," + std::to_string(i) + ",\"3,3,4,4,5,\"\n";
    auto big = TableBuilder::Build("BigLvIDData", csv, "BigLvIDData.csv");
    ASSERT_TRUE(big) << big.Error();
    Put("BigLvIDData", big.Value().bytes);

    auto& config = ConfigManger::Instance();
    auto status = config.LoadConfig();
    ASSERT_TRUE(status) << status.Error();
    EXPECT_EQ(config.BallSkin().Count(), 20u);
    EXPECT_EQ(config.TailSkin().Count(), 20u);
    EXPECT_EQ(config.BigLvIDData().Count(), 40u);
    ASSERT_NE(config.GameParam(), nullptr);
    EXPECT_EQ(config.GameParam()->LevelCount, 40);
    EXPECT_EQ(config.GameParam(), config.GameParam());  // cached
    EXPECT_EQ(config.GameParam()->ReviveDiamondCount, 60);
    // Fix-ups ran: mType 2 skins come from chests.
    EXPECT_EQ(config.BallSkin().GetData(4)->GetSkinWay, EGetSkinWay::Box);
    EXPECT_EQ(config.BigLvIDData().GetData(39)->BallCount, (std::vector<int>{3, 3, 4, 4, 5}));
}

TEST_F(ConfigMangerTest, GetDataLogsTheTableTypeAndKeyWhenAbsent) {
    PutFixtures();
    ASSERT_TRUE(ConfigManger::Instance().LoadConfig());
    // The lookup returns null instead of failing, and it is also what writes the log line, so it
    // has to run before the log is searched.
    EXPECT_EQ(ConfigManger::Instance().BigLvIDData().GetData(99), nullptr);
    EXPECT_TRUE(engine->GetLog().Contains("can't find Assets.Config.BigLvIDDataConfig data by key = 99", engine::LogLevel::Error));
}

TEST_F(ConfigMangerTest, GetDataListIsCachedInFileOrder) {
    PutFixtures();
    ASSERT_TRUE(ConfigManger::Instance().LoadConfig());
    const auto& skins = ConfigManger::Instance().TailSkin();
    const auto& list = skins.GetDataList();
    ASSERT_EQ(list.size(), 20u);
    // The fixture's keys run from 50 to 69, so position i holds ID 50 + i. The address comparison
    // that follows shows a second call returns the same list object, not an equal copy.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->ID, 50u + i);
    EXPECT_EQ(&skins.GetDataList(), &list);
}

TEST(ConfigBaseTest, AddDataKeepsTheFirstRecordOfAKeyAndTheCachedList) {
    BallSkinConfig table;
    auto skin = [](std::uint32_t id, const char* name) {
        auto s = std::make_unique<BallSkin>();
        s->ID = id;
        s->Name = name;
        return s;
    };
    EXPECT_TRUE(table.AddData(skin(2, "a")));
    // Held by reference before the later adds, so the final checks show that a list already handed
    // out picks up new records. Order is by insertion, not by key: after adding 2 and then 1, the
    // record at index 1 has ID 1.
    const auto& list = table.GetDataList();
    EXPECT_FALSE(table.AddData(skin(2, "b")));
    EXPECT_TRUE(table.AddData(skin(1, "c")));
    EXPECT_EQ(table.Find(2)->Name, "a");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->ID, 1u);
}

// The first load is the baseline; three different failures then follow on the same singleton, each
// expected to report its cause.
TEST_F(ConfigMangerTest, AFailedLoadNamesTheFileAndKeepsWhatWasLoaded) {
    PutFixtures();
    ASSERT_TRUE(ConfigManger::Instance().LoadConfig());
    // Now a broken TailSkin and a missing GameParams.
    auto tail = config_test::Fixture("TailSkin");
    // Half a file ends in the middle of its data, so the error gives the full path and a byte
    // position.
    tail.resize(tail.size() / 2);
    Put("TailSkin", tail);
    auto status = ConfigManger::Instance().LoadConfig();
    ASSERT_FALSE(status);
    EXPECT_NE(status.Error().find((ConfigDir() / "TailSkin.bytes").string() + ": byte "), std::string::npos) << status.Error();
    EXPECT_EQ(ConfigManger::Instance().TailSkin().Count(), 20u);

    // The good TailSkin goes back first, otherwise the next load could stop on it and never show
    // the GameParams error.
    Put("TailSkin", config_test::Fixture("TailSkin"));
    fs::remove(ConfigDir() / "GameParams.bytes");
    status = ConfigManger::Instance().LoadConfig();
    ASSERT_FALSE(status);
    EXPECT_NE(status.Error().find("the table Config/GameParams could not be read"), std::string::npos) << status.Error();

    // A parameter table without record 1: nothing can start.
    auto params = config_test::Fixture("GameParams");
    // Key and ID change together because the mapper rejects a record whose key differs from its
    // key field. Changing just one would give that error instead of the missing record 1.
    params[0x6ED] = std::byte{2};  // the key
    params[0x876] = std::byte{2};  // ID
    Put("GameParams", params);
    status = ConfigManger::Instance().LoadConfig();
    ASSERT_FALSE(status);
    EXPECT_NE(status.Error().find("Config/GameParams: no record with key 1"), std::string::npos) << status.Error();
    EXPECT_EQ(ConfigManger::Instance().GameParam()->LevelCount, 20);
}

// Empty pieces are dropped, and spaces and a single sign are accepted. A text of just "0" stands
// for an empty list, so it does not yield the number 0.
TEST(ConfigParseTest, SplitsAndParsesLikeTheTablesExpect) {
    struct Case {
        const char* text;
        std::vector<int> ints;
    };
    const Case cases[] = {
        {"1,2,3,4,5,", {1, 2, 3, 4, 5}}, {"1,2,3", {1, 2, 3}}, {"0", {}}, {"", {}},
        {"7", {7}},                      {"1,,2", {1, 2}},     {" 4, -2,+3", {4, -2, 3}},
    };
    for (const auto& c : cases) {
        auto r = ConfigParse::ToIntList(c.text, ',');
        ASSERT_TRUE(r) << c.text << ": " << r.Error();
        EXPECT_EQ(r.Value(), c.ints) << c.text;
    }
    // A piece must be a whole decimal number that fits an int: trailing letters, fractions,
    // overflow, a lone sign and a double sign each fail the parse.
    for (const char* bad : {"1,a", "1.5", "99999999999", "-", "+-3"}) EXPECT_FALSE(ConfigParse::ToIntList(bad, ',')) << bad;
    EXPECT_FALSE(ConfigParse::ToStringList("0", ','));
    EXPECT_EQ(*ConfigParse::ToStringList("a,b,", ','), (std::vector<std::string>{"a", "b"}));
    // The input holds three spellings of a line break: backslash and n, slash and n, and a real
    // newline. All three end up as a newline.
    EXPECT_EQ(ConfigParse::ReplaceNewLineSymbol("a\\nb/nc\nd"), "a\nb\nc\nd");
}

class CommonStringTest : public testing_support::EngineTest {};

// An unknown id such as 8 gives an empty text plus an error in the log, so the caller always gets
// a string back.
TEST_F(CommonStringTest, AnswersTheChineseTexts) {
    EXPECT_EQ(CommonString::GetStringByID(2), "钻石不足");
    EXPECT_EQ(CommonString::GetStringByID(1), "广告尚在准备中");
    EXPECT_EQ(CommonString::English().at(7), "FOURFOLD");
    EXPECT_EQ(CommonString::GetStringByID(8), "");
    EXPECT_TRUE(engine->GetLog().Contains("can't find common string by id = 8", engine::LogLevel::Error));
}

}  // namespace
