// Renders the fixture scene through the real binary on a hidden GL context (a running X
// server such as Xvfb, else SDL's offscreen driver) and compares it with the stored reference
// within a tolerance, so small rasteriser differences pass and real changes do not.

#include "engine/render/Texture.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::string kFixtures = SLINGFALL_SOURCE_DIR "/tests/fixtures/render";

struct Diff {
    double differingFraction = 1;
    int maxChannelDelta = 255;
};

// Pixels whose largest channel difference exceeds `tolerance` count as differing.
Diff Compare(const engine::Texture& a, const engine::Texture& b, int tolerance) {
    Diff d;
    if (a.Width() != b.Width() || a.Height() != b.Height()) return d;
    std::size_t differing = 0;
    d.maxChannelDelta = 0;
    const auto& pa = a.Pixels();
    const auto& pb = b.Pixels();
    for (std::size_t i = 0; i < pa.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(pa[i + c]) - int(pb[i + c])));
        d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
        if (worst > tolerance) ++differing;
    }
    d.differingFraction = static_cast<double>(differing) / static_cast<double>(pa.size() / 4);
    return d;
}

class GlReferenceImageTest : public ::testing::TestWithParam<const char*> {
protected:
    testing_support::ProcessResult Render(const std::string& png, const std::string& extra,
                                          const std::string& scene = "Scenes/RenderFixture", int frame = 3) {
        testing_support::NoDriverLeakCheck guard;
        return testing_support::RunSlingfall(
            "--headless --size 540x960 --assets-overlay " + kFixtures + " --scene " + scene + " --data-dir " +
                _dir.Path().string() + " --screenshot " + png + " --at-frame " + std::to_string(frame) + " " + extra,
            _dir.Path().string());
    }
    // Renders `scene` and checks it against the reference `reference` (540 x 960, within the
    // tolerance). Null when the machine has no GL context (the test is then skipped) or a
    // check failed (already reported).
    std::shared_ptr<engine::Texture> RenderAndCompare(const std::string& name, const std::string& scene,
                                                      const std::string& reference, int frame = 3) {
        const std::string png = (_dir.Path() / name).string();
        const auto r = Render(png, GetParam(), scene, frame);
        if (r.exitCode == 1 && r.err.find("none could be made") != std::string::npos) {
            _noContext = r.err;
            return nullptr;
        }
        EXPECT_EQ(r.exitCode, 0) << r.err;
        auto shot = engine::Texture::Load(png);
        auto ref = engine::Texture::Load(kFixtures + "/" + reference);
        EXPECT_TRUE(shot.Ok()) << shot.Error();
        EXPECT_TRUE(ref.Ok()) << ref.Error();
        if (r.exitCode != 0 || !shot.Ok() || !ref.Ok()) return nullptr;
        EXPECT_EQ(shot.Value()->Width(), 540);
        EXPECT_EQ(shot.Value()->Height(), 960);
        if (shot.Value()->Width() != 540 || shot.Value()->Height() != 960) return nullptr;
        const Diff d = Compare(*shot.Value(), *ref.Value(), 24);
        EXPECT_LT(d.differingFraction, 0.01) << "max channel difference " << d.maxChannelDelta;
        return shot.Value();
    }
    testing_support::TempDir _dir;
    std::string _noContext;  // why no GL context could be had, when none could
};

TEST_P(GlReferenceImageTest, FixtureSceneMatchesTheReference) {
    const auto shot = RenderAndCompare("shot.png", "Scenes/RenderFixture", "RenderFixture.png");
    if (!_noContext.empty()) GTEST_SKIP() << "no GL context on this machine: " << _noContext;
    ASSERT_NE(shot, nullptr);

    // The picture itself: opaque everywhere, sky above, floor below, the ball's shadow darker
    // than the floor beside it.
    const auto& px = shot->Pixels();
    auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 4]; };
    for (std::size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255) << "see-through pixel " << i / 4;
    EXPECT_GT(at(270, 5)[2], at(270, 5)[0]);      // blue-ish sky at the top
    EXPECT_GT(at(270, 900)[1], at(270, 900)[0]);  // green floor at the bottom
    const auto* shadow = at(245, 640);
    const auto* lit = at(330, 640);
    EXPECT_LT(shadow[1] + 20, lit[1]);
}

// The first frame is the picture of every later one: its shadow pass, asked for while the
// renderer's set-up still holds the context, is drawn before the cameras.
TEST_P(GlReferenceImageTest, FirstFrameMatchesTheReference) {
    const auto shot = RenderAndCompare("first.png", "Scenes/RenderFixture", "RenderFixture.png", 1);
    if (!_noContext.empty()) GTEST_SKIP() << "no GL context on this machine: " << _noContext;
    ASSERT_NE(shot, nullptr);
    const auto& px = shot->Pixels();
    auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 4]; };
    EXPECT_LT(at(245, 640)[1] + 20, at(330, 640)[1]) << "the ball's shadow";
}

// The UI over the scene: a rounded panel, a Chinese and Latin title, a radial fill in a circle,
// a rounded button with an outlined label, and a nine-slice panel (an orange top band, blue
// sides and bottom, a light centre) drawn large and, shrunk below its borders, small.
TEST_P(GlReferenceImageTest, UiFixtureMatchesTheReference) {
    const auto shot = RenderAndCompare("ui.png", "Scenes/UiFixture", "UiFixture.png");
    if (!_noContext.empty()) GTEST_SKIP() << "no GL context on this machine: " << _noContext;
    ASSERT_NE(shot, nullptr);

    // Where the widgets are (the canvas is 1080 x 1920 units on 540 x 960 pixels: half size).
    const auto& px = shot->Pixels();
    auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 4]; };
    auto near = [](const std::uint8_t* p, int red, int green, int blue) {
        return std::abs(p[0] - red) < 24 && std::abs(p[1] - green) < 24 && std::abs(p[2] - blue) < 24;
    };
    EXPECT_TRUE(near(at(270, 5), 158, 209, 250)) << "sky above the panel";
    EXPECT_TRUE(near(at(80, 420), 0xFF, 0xF6, 0xE8)) << "the panel";
    EXPECT_FALSE(near(at(57, 197), 0xFF, 0xF6, 0xE8)) << "the panel's rounded corner leaves the sky";
    EXPECT_TRUE(near(at(160, 560), 0xFF, 0x8A, 0x3D)) << "the button";
    EXPECT_TRUE(near(at(310, 370), 0x3F, 0xA9, 0xF5)) << "the filled part of the timer";
    EXPECT_FALSE(near(at(230, 370), 0x3F, 0xA9, 0xF5)) << "the part of the timer still to fill";
    // The sliced panel is upright: its thick top band on top, the thin blue border below.
    EXPECT_TRUE(near(at(270, 733), 0xFF, 0x8A, 0x3D)) << "the sliced panel's top band";
    EXPECT_TRUE(near(at(270, 800), 0xEA, 0xF4, 0xFF)) << "the sliced panel's stretched centre";
    EXPECT_TRUE(near(at(270, 870), 0x2E, 0x7D, 0xD7)) << "the sliced panel's bottom border";
    EXPECT_TRUE(near(at(83, 800), 0x2E, 0x7D, 0xD7)) << "the sliced panel's left border";
    EXPECT_TRUE(near(at(30, 918), 0xFF, 0x8A, 0x3D)) << "the small panel keeps its band on top";
    EXPECT_TRUE(near(at(30, 935), 0x2E, 0x7D, 0xD7)) << "and its border at the bottom";
    // The title's glyphs: dark pixels along its baseline row.
    int dark = 0;
    for (int x = 100; x < 440; ++x) dark += at(x, 282)[0] < 160 ? 1 : 0;
    EXPECT_GT(dark, 20);
}

// In a window the frame is drawn straight into the window's back buffer; its screenshot is read
// from there before the swap and shows the same picture.
TEST(GlWindowScreenshotTest, AWindowsScreenshotMatchesTheOffscreenReference) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run for the window test)";
    testing_support::TempDir dir;
    const std::string png = (dir.Path() / "window.png").string();
    testing_support::NoDriverLeakCheck guard;
    const auto r = testing_support::RunSlingfall("--size 540x960 --frames 3 --assets-overlay " + kFixtures +
                                                     " --scene Scenes/UiFixture --data-dir " + dir.Path().string() +
                                                     " --screenshot " + png + " --at-frame 3",
                                                 dir.Path().string());
    if (r.exitCode == 1 && r.err.find("no window can be opened") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto shot = engine::Texture::Load(png);
    ASSERT_TRUE(shot.Ok()) << shot.Error();
    auto ref = engine::Texture::Load(kFixtures + "/UiFixture.png");
    ASSERT_TRUE(ref.Ok());
    const Diff d = Compare(*shot.Value(), *ref.Value(), 24);
    EXPECT_LT(d.differingFraction, 0.01) << "max channel difference " << d.maxChannelDelta;
}

// The same renderer on GL 3.3 core and on GL ES 3.0 draws the same picture.
INSTANTIATE_TEST_SUITE_P(Contexts, GlReferenceImageTest, ::testing::Values("", "--gles"));

TEST(GlReferenceImageTest_Diff, ToleranceAcceptsNoiseButNotAChange) {
    auto ref = engine::Texture::Load(kFixtures + "/RenderFixture.png");
    ASSERT_TRUE(ref.Ok());
    engine::Texture noisy(*ref.Value());
    auto& p = noisy.MutablePixels();
    for (std::size_t i = 0; i < p.size(); i += 4 * 7) p[i] = static_cast<std::uint8_t>(std::min(255, p[i] + 10));
    EXPECT_LT(Compare(noisy, *ref.Value(), 24).differingFraction, 0.001);
    engine::Texture changed(*ref.Value());
    auto& q = changed.MutablePixels();
    for (std::size_t i = 0; i < q.size() / 10; ++i) q[i] = 0;  // a tenth of the picture lost
    EXPECT_GT(Compare(changed, *ref.Value(), 24).differingFraction, 0.05);
}

TEST(ScreenshotCommandLineTest, BadScreenshotRequestsAreClearErrors) {
    testing_support::NoDriverLeakCheck quiet;  // the last run makes a GL context too
    testing_support::TempDir dir;
    const std::string d = dir.Path().string();
    auto r = testing_support::RunSlingfall("--headless --at-frame 3 --data-dir " + d, d);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--at-frame needs --screenshot"), std::string::npos) << r.err;
    r = testing_support::RunSlingfall("--headless --frames 2 --screenshot " + d + "/a.png --at-frame 5 --data-dir " + d, d);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("past --frames"), std::string::npos) << r.err;
    // An unwritable place: one error line and exit 1 (when a GL context can be had at all).
    r = testing_support::RunSlingfall("--headless --screenshot /proc/nope/a.png --data-dir " + d, d);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.find("cannot write /proc/nope/a.png") != std::string::npos ||
                r.err.find("none could be made") != std::string::npos)
        << r.err;
}

}  // namespace
