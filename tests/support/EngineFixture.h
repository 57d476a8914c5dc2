#pragma once
// A fresh headless engine per test, with helpers to run frames and seconds.

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace testing_support {

inline constexpr double kFrame = 1.0 / 60.0;

// A temporary folder removed when the test ends.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() /
                ("slingfall-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

class EngineTest : public ::testing::Test {
protected:
    // Lines are captured for the assertions but not printed: expected errors stay quiet.
    explicit EngineTest(engine::EngineOptions options = {}) : engine(std::make_unique<engine::Engine>(options)) {
        engine->GetLog().SetSink({});
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame(kFrame);
    }
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds / kFrame))); }
    engine::Scene& Scene() { return engine->GetScene(); }

    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
