// Resource files as outside input: an empty file, and what is not a regular file at a resource path.

#include "engine/Engine.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"
#include "tools/common/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A headless engine reads a picture's size at load and decodes its pixels only when they are
// asked for, to the very pixels a drawing engine decodes at once; a picture broken past its
// header then gives the 1 x 1 stand-in.
TEST(ResourcesTest, HeadlessEnginesDecodePicturesWhenTheirPixelsAreFirstAskedFor) {
    TempDir assets;
    std::vector<std::uint8_t> rgba(5 * 3 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint8_t> bytes = tools::EncodePng(5, 3, rgba);
    const std::string png(bytes.begin(), bytes.end());
    std::ofstream(assets.Path() / "Pic.png", std::ios::binary) << png;
    std::ofstream(assets.Path() / "Cut.png", std::ios::binary) << png.substr(0, 40);
    auto load = [&](bool headless, const char* name) {
        engine::EngineOptions o;
        o.assetRoot = assets.Path();
        o.headless = headless;
        engine::Engine e(o);
        auto t = e.GetResources().LoadTexture(assets.Path() / name);
        EXPECT_TRUE(t) << name;
        return t ? t.Value() : nullptr;
    };
    auto drawn = load(false, "Pic.png");
    auto deferred = load(true, "Pic.png");
    ASSERT_TRUE(drawn && deferred);
    EXPECT_FALSE(drawn->PixelsDeferred());
    EXPECT_TRUE(deferred->PixelsDeferred());
    EXPECT_EQ(deferred->Width(), 5);
    EXPECT_EQ(deferred->Height(), 3);
    EXPECT_EQ(deferred->Pixels(), rgba);
    EXPECT_EQ(deferred->Pixels(), drawn->Pixels());
    EXPECT_FALSE(deferred->PixelsDeferred());

    auto cut = load(true, "Cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Width(), 5);
    EXPECT_EQ(cut->Pixels(), (std::vector<std::uint8_t>{255, 0, 255, 255}));
    EXPECT_EQ(cut->Width(), 1);
    EXPECT_EQ(cut->Height(), 1);
}

}  // namespace
