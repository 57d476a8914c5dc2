#pragma once
// A fixture for scenario tests through the real binary: a fresh folder for the run's store and
// files, and the headless game started on it.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class ScenarioTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }
    // Writes `text` to `name` in the run's folder (its folders made as needed); answers its path.
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir.Path() / name).parent_path());
        std::ofstream(Path(name)) << text;
        return Path(name);
    }
    // The headless game on the run's store ("data"), with `args`.
    ProcessResult RunGame(const std::string& args) {
        return RunSlingfall("--headless --data-dir " + Path("data") + " " + args, dir.Path().string());
    }
    TempDir dir;
};

}  // namespace testing_support
