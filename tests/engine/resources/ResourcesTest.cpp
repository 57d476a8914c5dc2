// Resource files as outside input: an empty file, and what is not a regular file at a resource path.

#include "engine/Engine.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"
#include "tools/common/Png.h"

#include <gtest/gtest.h>

#include <malloc.h>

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

// A picture reads its size at load and decodes its pixels only when they are asked for, to the
// very pixels decoding at once gives; once let go they are decoded again. A picture broken past
// its header gives the 1 x 1 stand-in.
TEST(ResourcesTest, PicturesDecodeTheirPixelsWhenFirstAskedFor) {
    TempDir assets;
    std::vector<std::uint8_t> rgba(5 * 3 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint8_t> bytes = tools::EncodePng(5, 3, rgba);
    const std::string png(bytes.begin(), bytes.end());
    std::ofstream(assets.Path() / "Pic.png", std::ios::binary) << png;
    std::ofstream(assets.Path() / "Cut.png", std::ios::binary) << png.substr(0, 40);
    engine::EngineOptions o;
    o.assetRoot = assets.Path();
    engine::Engine e(o);
    auto load = [&](const char* name) {
        auto t = e.GetResources().LoadTexture(assets.Path() / name);
        EXPECT_TRUE(t) << name;
        return t ? t.Value() : nullptr;
    };
    auto now = engine::Texture::Load(assets.Path() / "Pic.png");
    auto deferred = load("Pic.png");
    ASSERT_TRUE(now && deferred);
    EXPECT_FALSE(now.Value()->PixelsDeferred());
    EXPECT_TRUE(deferred->PixelsDeferred());
    EXPECT_EQ(deferred->Width(), 5);
    EXPECT_EQ(deferred->Height(), 3);
    EXPECT_EQ(deferred->Pixels(), rgba);
    EXPECT_EQ(deferred->Pixels(), now.Value()->Pixels());
    deferred->ReleasePixels();
    EXPECT_TRUE(deferred->PixelsDeferred());
    EXPECT_EQ(deferred->Pixels(), rgba);
    // Changed pixels are the picture from then on: never let go.
    deferred->MutablePixels()[0] = 1;
    deferred->ReleasePixels();
    EXPECT_EQ(deferred->Pixels()[0], 1);

    auto cut = load("Cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Width(), 5);
    EXPECT_EQ(cut->Pixels(), (std::vector<std::uint8_t>{255, 0, 255, 255}));
    EXPECT_EQ(cut->Width(), 1);
    EXPECT_EQ(cut->Height(), 1);
}

// Letting the pixels go gives their memory back (the renderer does it for every picture once
// the GPU has its copy): a 512 x 512 picture holds 1 MB decoded, which must not stay allocated.
TEST(ResourcesTest, PixelsLetGoGiveTheirMemoryBack) {
    TempDir assets;
    constexpr int kSide = 512;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4, 200);
    const std::vector<std::uint8_t> bytes = tools::EncodePng(kSide, kSide, rgba);
    std::ofstream(assets.Path() / "Big.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    engine::EngineOptions o;
    o.assetRoot = assets.Path();
    engine::Engine e(o);
    auto t = e.GetResources().LoadTexture(assets.Path() / "Big.png");
    ASSERT_TRUE(t);
    const auto held = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;  // in use from the heap and in mapped blocks
    };
    const std::size_t before = held();
    ASSERT_EQ(t.Value()->Pixels().size(), rgba.size());
    const std::size_t decoded = held();
    if (decoded < before + rgba.size()) GTEST_SKIP() << "this allocator does not report its blocks";
    t.Value()->ReleasePixels();
    EXPECT_TRUE(t.Value()->PixelsDeferred());
    EXPECT_LT(held(), before + rgba.size() / 10);
    EXPECT_EQ(t.Value()->Pixels(), rgba);  // and they come back
}

}  // namespace
