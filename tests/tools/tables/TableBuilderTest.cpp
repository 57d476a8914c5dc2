/*
 * Takes CSV sources through the table builder to binary table bytes, then reads those bytes back
 * through both the JSON dump and the game's own loader. The first tests compare results: shipped
 * tables against the committed files, and one small table against its expected dump. The next two
 * feed in broken sources, first one table alone and then a whole directory, and look for the
 * reason in the error text. The last runs the built tool as a separate process and checks its
 * output and exit codes. Files the tests create go to temporary directories, while the source tree
 * supplies the inputs.
 */
#include "game/config/BallSkinConfig.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/TableDump.h"
#include "nrbf/Reader.h"
#include "tests/game/config/ConfigTestFiles.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"
#include "tools/tables/CsvTable.h"
#include "tools/tables/TableBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
const fs::path kSource = fs::path(SLINGFALL_SOURCE_DIR);

// The committed assets/Config files are exactly what the shipped CSVs build to.
TEST(TableBuilderTest, ShippedTablesBuildToTheCommittedFiles) {
    auto outputs = TableBuilder::BuildAll(kSource / "data/tables");
    ASSERT_TRUE(outputs) << outputs.Error();
    // Without this count, a table missing from the result would simply be skipped by the loop.
    ASSERT_EQ(outputs.Value().size(), 4u);
    for (const auto& out : outputs.Value()) {
        const auto committed = config_test::ReadBytes(kSource / "assets/Config" / (out.name + ".bytes"));
        // Comparing inside EXPECT_TRUE keeps gtest from printing both byte buffers on a mismatch,
        // and a failure here still lets the remaining tables be compared.
        EXPECT_TRUE(committed == out.bytes) << out.name << ": run slingfall-tables build data/tables assets/Config";
        auto check = TableBuilder::Check(out.bytes, out.name);
        EXPECT_TRUE(check) << check.Error();
    }
}

TEST(TableBuilderTest, WrittenTablesReadBackToTheirSource) {
    // One source packs in the format's edge cases: a byte order mark, CRLF line ends, a quoted
    // field holding a comma, doubled quotes and a line break, a blank line between records, an
    // empty Icon and a non-ASCII name. The #note column is accepted but does not reach the output.
    const std::string csv =
        "\xEF\xBB\xBFID,Icon,SourceName,Name,mType,Priority,InSurprise,InLuckey,InSkinShop,InChallenge,FreeRoll,#note\r\n"
        "7,icon_7,ball_7,\"Red, \"\"hot\"\"\nball\",2,4,1,0,2,1,1,any text\r\n"
        "\r\n"
        "3,,ball_3,球,1,9,0,1,1,0,0,\r\n";
    auto out = TableBuilder::Build("BallSkin", csv, "BallSkin.csv");
    ASSERT_TRUE(out) << out.Error();
    auto graph = nrbf::Reader::Read(out.Value().bytes);
    ASSERT_TRUE(graph) << graph.Error();
    auto json = TableDump::ToJson(graph.Value());
    ASSERT_TRUE(json);
    // The whole text is compared, so field order and spacing count too. Records keep the source
    // order, 7 before 3, rather than being sorted by key. IsFreeRoll and GetSkinWay have no CSV
    // column: here the first is true for FreeRoll 1 and false for 0, and the second equals mType
    // in both rows.
    EXPECT_EQ(json.Value(),
              "{\n  \"root_type\": \"Assets.Config.BallSkinConfig\",\n"
              "  \"library\": \"Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null\",\n"
              "  \"records\": [\n"
              "    {\"key\": 7, \"fields\": {\"FreeRoll\": 1, \"IsFreeRoll\": true, \"ID\": 7, \"Icon\": \"icon_7\", "
              "\"SourceName\": \"ball_7\", \"Name\": \"Red, \\\"hot\\\"\\nball\", \"mType\": 2, \"Priority\": 4, \"GetSkinWay\": 2, "
              "\"InSurprise\": 1, \"InLuckey\": 0, \"InSkinShop\": 2, \"InChallenge\": 1}},\n"
              "    {\"key\": 3, \"fields\": {\"FreeRoll\": 0, \"IsFreeRoll\": false, \"ID\": 3, \"Icon\": \"\", "
              "\"SourceName\": \"ball_3\", \"Name\": \"球\", \"mType\": 1, \"Priority\": 9, \"GetSkinWay\": 1, "
              "\"InSurprise\": 0, \"InLuckey\": 1, \"InSkinShop\": 1, \"InChallenge\": 0}}\n"
              "  ]\n}\n");
    auto table = ConfigLoadTool::LoadConfig<BallSkinConfig, BallSkin>(out.Value().bytes, "BallSkin.bytes");
    ASSERT_TRUE(table) << table.Error();
    EXPECT_FALSE(table.Value()->Find(7)->IsSkinShop);  // InSkinShop 2 is not 1
    // The list follows file order as well, so index 0 is the record with ID 7.
    EXPECT_EQ(table.Value()->GetDataList()[0]->ID, 7u);
}

TEST(TableBuilderTest, RejectsBadSourcesWithFileLineAndReason) {
    const std::string head = "ID,BigLvID,BallCountStr\n";
    struct Case {
        const char* what;
        std::string csv;
        const char* message;
    };
    const Case cases[] = {
        {"open quote", head + "0,0,\"3,3\n", "BigLvIDData.csv:2:5: the quoted field never ends"},
        {"stray quote", head + "0,0,3\"3\n", "BigLvIDData.csv:2:6: a quote inside an unquoted field"},
        {"after quote", head + "0,0,\"3\"x\n", "BigLvIDData.csv:2:8: text after the closing quote"},
        {"field count", head + "0,0\n", "BigLvIDData.csv:2: 2 fields, but the header has 3"},
        {"unknown column", "ID,BigLvID,BallCountStr,Extra\n", "column 'Extra' is no stored field"},
        {"computed column", "ID,BigLvID,BallCountStr,BallCount\n", "column 'BallCount' is no stored field"},
        {"missing column", "ID,BallCountStr\n", "BigLvIDData.csv:1: no column 'BigLvID'"},
        {"twice", "ID,ID,BigLvID,BallCountStr\n", "column 'ID' appears twice"},
        {"negative ID", head + "-1,0,3\n", "BigLvIDData.csv:2: column 'ID': \"-1\" is not a number from 0 to 4294967295"},
        {"bad count", head + "0,0,\"3,x\"\n", "BigLvIDData.csv:2: BallCountStr \"3,x\": \"x\" is not a decimal integer"},
        {"same key", head + "0,0,3\n1,1,3\n0,2,3\n", "BigLvIDData.csv:4: key 0 appears twice"},
        {"bad UTF-8", head + "0,0,\xC3(\n", "BigLvIDData.csv:2:5: not valid UTF-8"},
    };
    for (const auto& c : cases) {
        auto out = TableBuilder::Build("BigLvIDData", c.csv, "BigLvIDData.csv");
        ASSERT_FALSE(out) << c.what;
        // A substring match, since some expected messages leave out the file and line in front.
        EXPECT_NE(out.Error().find(c.message), std::string::npos) << c.what << ": " << out.Error();
    }
}

TEST(TableBuilderTest, ChecksWhatTheGameNeedsAcrossTables) {
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    };
    const std::string bigHead = "ID,BigLvID,BallCountStr\n";
    // Each text parses as a table or names an unknown one; the fault shows only against the game's
    // needs. Two records must have IDs 0 and 1, so 0 and 2 leave 1 missing. The skin file holds
    // only skin 2, while the default skin is 1.
    const Case cases[] = {
        {"BigLvIDData.csv", bigHead + "0,0,3\n2,2,3\n", "the IDs must run 0..1 without a gap; 1 is missing"},
        {"BigLvIDData.csv", bigHead + "0,0,0\n", "big level 0 has no ball counts"},
        {"BallSkin.csv", "ID,Icon,SourceName,Name,mType,Priority,InSurprise,InLuckey,InSkinShop,InChallenge,FreeRoll\n2,a,b,c,1,1,0,0,0,0,0\n",
         "DefaultBallSkin 1 is not in BallSkin.csv"},
        {"Extra.csv", "a\n", "Extra.csv: no table is named Extra"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        // The shipped tables are copied first so that the case's file is the only difference.
        // Reversing the steps would make fs::copy fail on the file already there.
        for (const auto& entry : fs::directory_iterator(kSource / "data/tables")) fs::copy(entry.path(), dir.Path() / entry.path().filename());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // BuildAll reads it.
        std::ofstream(dir.Path() / c.file, std::ios::trunc) << c.text;
        auto out = TableBuilder::BuildAll(dir.Path());
        ASSERT_FALSE(out) << c.file;
        EXPECT_NE(out.Error().find(c.message), std::string::npos) << out.Error();
    }
}

// The tool itself: build, dump and check with their exit codes.
TEST(TableToolTest, BuildDumpAndCheck) {
    testing_support::TempDir dir;
    const std::string tool = SLINGFALL_TABLES_BINARY;
    // Runs the tool through the shell and returns its exit code with stdout and stderr merged.
    // Arguments are not quoted, so paths in them must hold no spaces. Each call overwrites
    // out.txt, which is why the text is read before returning.
    auto run = [&](const std::string& args) {
        const std::string out = (dir.Path() / "out.txt").string();
        const int status = std::system((tool + " " + args + " >" + out + " 2>&1").c_str());
        return std::make_pair(WEXITSTATUS(status), config_test::ReadText(out));
    };
    const std::string tables = (kSource / "data/tables").string();
    const std::string out = (dir.Path() / "Config").string();
    auto [code, text] = run("build " + tables + " " + out);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("BallSkin.bytes: written (20 records"), std::string::npos) << text;
    // Same sources and same output directory as the first build, so the tool must notice that the
    // files already match.
    std::tie(code, text) = run("build " + tables + " " + out);
    EXPECT_NE(text.find("BallSkin.bytes: unchanged"), std::string::npos) << text;

    std::tie(code, text) = run("dump " + (config_test::FixtureDir() / "edge_prefixed_members.bytes").string());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, config_test::FixtureJson("edge_prefixed_members"));

    // Uses a file written by the build above, so this step has to come after it.
    std::tie(code, text) = run("check " + out + "/GameParams.bytes");
    EXPECT_EQ(code, 0) << text;
    std::tie(code, text) = run("check " + (config_test::FixtureDir() / "edge_constrings.bytes").string());
    EXPECT_EQ(code, 1);
    EXPECT_NE(text.find("none of the game's four tables"), std::string::npos) << text;
    std::tie(code, text) = run("check " + tables + "/GameParams.csv");
    EXPECT_EQ(code, 1);
    EXPECT_NE(text.find("GameParams.csv: byte 0 (0x0): the stream starts with"), std::string::npos) << text;
    // An unknown command exits with 2, which keeps wrong usage apart from the 1 of a failed check.
    std::tie(code, text) = run("frobnicate");
    EXPECT_EQ(code, 2);
}

}  // namespace
