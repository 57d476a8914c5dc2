#pragma once
// Level-flow test helpers: an asset folder with the four tables (the shipped skin tables, the
// big-level and parameter tables written for the test), a data folder for the player's
// store, and an engine over both that can be started again to check what was persisted.

#include "engine/Engine.h"
#include "game/config/ConfigManger.h"
#include "tests/support/EngineFixture.h"
#include "tools/tables/TableBuilder.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace level_test {

namespace fs = std::filesystem;

// The parameters the level flow reads; the rest keep the shipped values.
struct Params {
    int PlayerReviveLife = 2;
    int ChaPlayerReviveLife = 2;
    int ChaPlayerDefaultLife = 3;
    int MinLevel = 0;
    int ChaMinLevel = 1;
    int ChaLevelCount = 10;
};

// Rows "ID,BigLvID,BallCountStr" for big levels 0 .. n-1, each its own resource, ball counts
// "2,2,3,3,3".
inline std::string BigLevels(int n) {
    std::string rows;
    for (int i = 0; i < n; ++i) rows += fmt::format("{},{},\"2,2,3,3,3\"\n", i, i);
    return rows;
}

class LevelTest : public ::testing::Test {
protected:
    LevelTest() {
        fs::create_directories(assets.Path() / "Config");
        for (const char* t : {"BallSkin", "TailSkin"})
            fs::copy_file(fs::path(SLINGFALL_SOURCE_DIR) / "assets/Config" / (std::string(t) + ".bytes"),
                          assets.Path() / "Config" / (std::string(t) + ".bytes"));
    }

    // Writes Config/BigLvIDData and Config/GameParams.
    void PutTables(const std::string& bigLevelRows, const Params& p = {}) {
        Put("BigLvIDData", "ID,BigLvID,BallCountStr\n" + bigLevelRows);
        Put("GameParams",
            "ID,PlayerReviveLife,PlayerDefaultLife,ChaPlayerReviveLife,ChaPlayerDefaultLife,MinLevel,LevelCount,"
            "ChaMinLevel,ChaLevelCount,ResetCountPerLv,SkillSpawnBallCount,CollectEnergySpeed,FullEnergyCount,"
            "DefaultResetCount,ADGiveResetCount,ReviveDiamondCount,DefaultBallSkin,DefaultTailSkin,SeeADDiamond,"
            "GMLineTime\n" +
                fmt::format("1,{},3,{},{},{},20,{},{},3,5,1,10,3,2,60,1,50,30,30\n", p.PlayerReviveLife,
                            p.ChaPlayerReviveLife, p.ChaPlayerDefaultLife, p.MinLevel, p.ChaMinLevel, p.ChaLevelCount));
    }

    // A fresh engine over the asset and data folders (the previous one goes first), with its
    // tables loaded. `loadTables` false: an engine whose tables never loaded.
    void Start(bool loadTables = true) {
        engine.reset();
        engine::EngineOptions options;
        options.assetRoot = assets.Path();
        options.dataDir = data.Path();
        engine = std::make_unique<engine::Engine>(options);
        engine->GetLog().SetSink({});
        if (loadTables) {
            auto status = ConfigManger::Instance().LoadConfig();
            ASSERT_TRUE(status) << status.Error();
        }
    }

    // Writes a text file under the asset folder ("Prefabs/Level/Level_0_1.json").
    void PutAsset(const std::string& relPath, const std::string& text) {
        const fs::path file = assets.Path() / relPath;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    engine::KeyValueStore& Store() { return engine->GetStore(); }
    bool LoggedError(std::string_view text) const { return engine->GetLog().Contains(text, engine::LogLevel::Error); }

    testing_support::TempDir assets;
    testing_support::TempDir data;
    std::unique_ptr<engine::Engine> engine;

private:
    void Put(const std::string& table, const std::string& csv) {
        auto built = TableBuilder::Build(table, csv, table + ".csv");
        ASSERT_TRUE(built) << built.Error();
        std::ofstream out(assets.Path() / "Config" / (table + ".bytes"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(built.Value().bytes.data()),
                  static_cast<std::streamsize>(built.Value().bytes.size()));
    }
};

}  // namespace level_test
