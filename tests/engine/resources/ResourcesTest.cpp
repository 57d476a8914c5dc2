// Resource files as outside input: an empty file, and what is not a regular file at a resource path.

#include "engine/Engine.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// An empty resource is an empty answer (not a missing one), and what is not a regular file at a
// resource path is not found.
TEST(ResourcesTest, EmptyFilesReadAsEmptyAndDevicesAreNotFound) {
    TempDir assets;
    std::ofstream(assets.Path() / "Empty.bytes").close();
    std::ofstream(assets.Path() / "Empty.txt").close();
    fs::create_symlink("/dev/zero", assets.Path() / "Zero.bytes");
    engine::EngineOptions o;
    o.assetRoot = assets.Path();
    engine::Engine e(o);
    e.GetLog().SetSink({});
    auto bytes = e.GetResources().LoadBytes("Empty");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->empty());
    EXPECT_EQ(e.GetResources().LoadText("Empty"), "");
    EXPECT_FALSE(e.GetResources().LoadBytes("Zero").has_value());
    EXPECT_TRUE(e.GetLog().Contains("Resource not found: Zero", engine::LogLevel::Warning));
}

}  // namespace
