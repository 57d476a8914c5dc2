/*
 * Records 2D shapes and text into a batch and reads back the commands, vertices and indices they
 * produced. Consecutive shapes share a command as long as texture and clip stay the same. The
 * lists have to be read before EndFrame, which empties the batch; the command count of that frame
 * can still be asked for afterwards.
 */
#include "engine/render/Batch2D.h"
#include "engine/render/FontAtlas.h"

#include <gtest/gtest.h>

namespace {

TEST(Batch2DTest, ShapesShareCommandsUntilTextureOrClipChanges) {
    engine::Batch2D b;
    b.DrawRect({0, 0, 10, 10}, engine::Color::White());
    b.DrawRoundedRect({20, 0, 100, 40}, 12, engine::Color::Black());
    // Plain and rounded rectangles both draw without a texture of the caller's, so they fit into
    // one command.
    EXPECT_EQ(b.Commands().size(), 1u);
    auto tex = engine::Texture::Solid({1, 0, 0, 1});
    b.DrawQuad({0, 0, 5, 5}, tex, {0, 0, 1, 1}, engine::Color::White());
    b.PushClip({0, 0, 50, 50});
    b.DrawQuad({0, 0, 5, 5}, tex, {0, 0, 1, 1}, engine::Color::White());
    // The texture opened the second command and the clip the third, although the texture stayed
    // the same.
    ASSERT_EQ(b.Commands().size(), 3u);
    EXPECT_EQ(b.Commands()[1].texture, tex);
    EXPECT_EQ(b.Commands()[2].clip, (engine::Rect{0, 0, 50, 50}));
    // A nested clip is the overlap; a shape wholly outside adds nothing.
    b.PushClip({40, 40, 100, 100});
    // Rectangles hold position and size: 40 to 140 cut by 0 to 50 leaves 40 to 50, hence a size of
    // 10.
    EXPECT_EQ(b.CurrentClip(), (engine::Rect{40, 40, 10, 10}));
    const auto before = b.Indices().size();
    b.DrawRect({0, 0, 20, 20}, engine::Color::White());
    EXPECT_EQ(b.Indices().size(), before);
    b.EndFrame();
    EXPECT_TRUE(b.Empty());
    // Still three: the rejected rectangle opened no command, even though the clip had changed
    // before it.
    EXPECT_EQ(b.LastFrameCommandCount(), 3u);
}

TEST(Batch2DTest, FillsCoverTheirShare) {
    struct Case {
        engine::Fill2D method;
        float amount;
        bool fromEnd;
        engine::Vector2 min, max;  // expected extent of the drawn vertices
    };
    // The area is 100 x 50 with y pointing up. A quarter filled from the end covers x 75 to 100,
    // and the radial fill begins at the top and runs clockwise.
    const Case cases[] = {
        {engine::Fill2D::Horizontal, 0.25f, false, {0, 0}, {25, 50}},
        {engine::Fill2D::Horizontal, 0.25f, true, {75, 0}, {100, 50}},
        {engine::Fill2D::Vertical, 0.5f, false, {0, 0}, {100, 25}},
        {engine::Fill2D::Vertical, 2.0f, false, {0, 0}, {100, 50}},           // clamped to 1
        {engine::Fill2D::Radial360, 0.25f, false, {50, 25}, {100, 50}},        // top-right quarter
    };
    for (const auto& c : cases) {
        engine::Batch2D b;
        b.DrawFilled({0, 0, 100, 50}, nullptr, engine::Color::White(), c.method, c.amount, c.fromEnd);
        ASSERT_FALSE(b.Vertices().empty());
        // Starting inside out lets the first vertex replace both bounds.
        engine::Vector2 lo(1e9f), hi(-1e9f);
        for (const auto& v : b.Vertices()) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        EXPECT_NEAR(lo.x, c.min.x, 0.01f);
        EXPECT_NEAR(lo.y, c.min.y, 0.01f);
        EXPECT_NEAR(hi.x, c.max.x, 0.01f);
        EXPECT_NEAR(hi.y, c.max.y, 0.01f);
    }
    engine::Batch2D empty;
    // A NaN amount has no sensible clamp, so nothing is drawn, unlike the 2.0 above.
    empty.DrawFilled({0, 0, 10, 10}, nullptr, engine::Color::White(), engine::Fill2D::Radial360, std::nanf(""));
    EXPECT_TRUE(empty.Empty());
}

TEST(Batch2DTest, TextUsesTheGameFontForLatinAndChinese) {
    auto font = engine::FontAtlas::Open(SLINGFALL_SOURCE_DIR "/assets/Fonts/wqy-microhei.ttc");
    ASSERT_TRUE(font.Ok()) << font.Error();
    auto& f = *font.Value();
    for (char32_t cp : {U'钻', U'石', U'L', U'7', U'+'}) EXPECT_TRUE(f.IsProvided(cp)) << static_cast<unsigned>(cp);
    engine::Batch2D b;
    const float w = b.DrawText(f, "钻石不足 +7", 40, {100, 100}, engine::Color::White(), engine::TextAlign::Center);
    EXPECT_GT(w, 100);
    // Both scripts come from the same atlas texture, so the whole line fits in one command.
    EXPECT_EQ(b.Commands().size(), 1u);
    EXPECT_EQ(b.Commands()[0].texture, f.AtlasTexture());
    // Each glyph is a quad of two triangles, which makes 36 indices.
    EXPECT_EQ(b.Indices().size(), 6u * 6u);  // six visible glyphs; the space draws nothing
    // Centred: the run spans the baseline point.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : b.Vertices()) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
    }
    EXPECT_LT(lo, 100);
    EXPECT_GT(hi, 100);
    // Broken UTF-8 is replaced, never read past.
    EXPECT_EQ(engine::FontAtlas::DecodeUtf8("a\xE9\x92"), (std::vector<char32_t>{U'a', 0xFFFD, 0xFFFD}));
    // A font that cannot be opened is reported through the result, which callers have to check
    // before using the value.
    EXPECT_FALSE(engine::FontAtlas::Open("/nonexistent/font.ttf").Ok());
}

}  // namespace
