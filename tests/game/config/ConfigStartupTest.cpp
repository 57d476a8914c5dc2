// Start-up with a missing or broken table: one error line naming the file, the place and the
// reason, and exit code 1; never a crash.

#include "tests/game/config/ConfigTestFiles.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ConfigStartupTest, ABrokenTableEndsStartUpWithExitCode1) {
    testing_support::TempDir dir;
    fs::create_directories(dir.Path() / "overlay/Config");
    auto bytes = config_test::Fixture("GameParams");
    bytes[0x5D] = std::byte{0x07};  // the root's record type becomes BinaryArray
    config_test::WriteBytes(dir.Path() / "overlay/Config/GameParams.bytes", bytes);
    auto r = testing_support::RunSlingfall("--headless --frames 5 --data-dir " + (dir.Path() / "data").string() +
                                               " --assets-overlay " + (dir.Path() / "overlay").string(),
                                           dir.Path().string());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find((dir.Path() / "overlay/Config/GameParams.bytes").string() + ": byte "), std::string::npos) << r.err;
}

TEST(ConfigStartupTest, TheShippedTablesStartTheGame) {
    testing_support::TempDir dir;
    auto r = testing_support::RunSlingfall("--headless --frames 5 --data-dir " + (dir.Path() / "data").string(), dir.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Config/"), std::string::npos) << r.err;
}

}  // namespace
