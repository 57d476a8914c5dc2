// The UI pass headless: what each widget turns into in the 2D batch (shapes, sprites, fills,
// render textures, text lines), in which order, where in pixels and in which colour.

#include "engine/render/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/UiPass.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include "tests/engine/ui/UITestScene.h"
#include "tests/support/EngineFixture.h"

#include <array>
#include <cmath>

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;

struct Extent {
    Vector2 lo{1e9f}, hi{-1e9f};
    void Add(Vector2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

Extent ExtentOf(const std::vector<engine::UiVertex>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    Extent e;
    for (std::size_t i = from; i < std::min(to, v.size()); ++i) e.Add(v[i].position);
    return e;
}

class UiPassTest : public testing_support::EngineTest {
protected:
    UiPassTest() : pass(engine->GetLog(), engine->GetResources()) { canvas = ui_test::MakeCanvas(*engine); }

    // A widget at `pos` of `size` (canvas units; the default screen is the 1080 x 1920 reference).
    engine::SceneObject* Widget(const char* name, Vector2 pos, Vector2 size, engine::SceneObject* parent = nullptr) {
        return ui_test::MakeWidget(*engine, parent ? parent : canvas, name, pos, size);
    }
    engine::Image* ImageOf(engine::SceneObject* o) { return o->GetComponent<engine::Image>(); }
    // Takes the widget's Image away (to put another graphic there).
    void DropImage(engine::SceneObject* o) {
        Scene().Destroy(ImageOf(o));
        RunFrames(1);
    }
    std::size_t LinesWith(std::string_view fragment) const {
        std::size_t n = 0;
        for (const auto& l : engine->GetLog().Lines()) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    void Draw(engine::FontAtlas* font = nullptr) {
        batch.EndFrame();
        pass.Draw(engine->GetEventSystem().SortedCanvases(), batch, font);
    }

    engine::UiPass pass;
    engine::Batch2D batch;
    engine::SceneObject* canvas;
};

TEST_F(UiPassTest, CanvasesAreDrawnBottomFirstAndScaledToThePicture) {
    auto* top = ui_test::MakeCanvas(*engine, "Top");
    top->GetComponent<engine::Canvas>()->SetSortOrder(5);
    ImageOf(ui_test::MakeWidget(*engine, top, "OnTop", {100, 100}, {200, 100}))->SetColor({1, 0, 0, 1});
    ImageOf(Widget("Below", {100, 100}, {200, 100}))->SetColor({0, 0, 1, 1});
    // Made second, drawn first: its canvas has the lower order.
    struct Case {
        int screenW, screenH;  // what the canvases lay out for
        int outputW, outputH;  // what the frame renders into
        Rect expected;         // the widget in output pixels
    };
    const Case cases[] = {
        {1080, 1920, 1080, 1920, {100, 100, 200, 100}},
        {540, 960, 540, 960, {50, 50, 100, 50}},       // a smaller screen: the canvas scales down
        {1080, 1920, 540, 960, {50, 50, 100, 50}},     // a screenshot at half size
        {1080, 2400, 1080, 2400, {100, 100, 200, 100}},  // a taller phone: width matched, same place
    };
    auto& renderer = engine->GetRenderer();
    for (const auto& c : cases) {
        engine->GetInput().SetScreenSize(c.screenW, c.screenH);
        renderer.SetOutputSize(c.outputW, c.outputH);
        renderer.RenderFrame(Scene());
        const auto& v = renderer.UiBatch().LastFrameVertices();
        ASSERT_EQ(v.size(), 8u);
        EXPECT_EQ(v[0].color, (Color{0, 0, 1, 1}));
        EXPECT_EQ(v[4].color, (Color{1, 0, 0, 1}));
        const Extent e = ExtentOf(v, 0, 4);
        EXPECT_NEAR(e.lo.x, c.expected.x, 0.01f) << c.outputW;
        EXPECT_NEAR(e.lo.y, c.expected.y, 0.01f) << c.outputW;
        EXPECT_NEAR(e.hi.x, c.expected.Max().x, 0.01f) << c.outputW;
        EXPECT_NEAR(e.hi.y, c.expected.Max().y, 0.01f) << c.outputW;
    }
}

TEST_F(UiPassTest, ImagesDrawTheirShapeAndFill) {
    struct Case {
        const char* what;
        std::function<void(engine::Image&)> setup;
        Vector2 lo, hi;           // extent of what is drawn (pixels); the widget is 0,0 .. 200,100
        std::size_t minVertices;  // plain quads have 4
    };
    using engine::FillMethod;
    using engine::ImageType;
    auto fill = [](FillMethod m, float amount, int origin, bool clockwise = true) {
        return [=](engine::Image& i) {
            i.SetType(ImageType::Filled);
            i.SetFillMethod(m);
            i.SetFillAmount(amount);
            i.SetFillOrigin(origin);
            i.SetFillClockwise(clockwise);
        };
    };
    const Case cases[] = {
        {"plain rectangle", [](engine::Image&) {}, {0, 0}, {200, 100}, 4},
        // Rounded: the outline plus a one-pixel fading fringe outside it.
        {"rounded", [](engine::Image& i) { i.SetCornerRadius(30); }, {-1, -1}, {201, 101}, 20},
        {"horizontal fill from the right", fill(FillMethod::Horizontal, 0.25f, 1), {150, 0}, {200, 100}, 4},
        {"vertical fill from the bottom", fill(FillMethod::Vertical, 0.5f, 0), {0, 0}, {200, 50}, 4},
        {"radial from the top, clockwise", fill(FillMethod::Radial360, 0.25f, 2), {100, 50}, {200, 100}, 3},
        {"radial from the right, counter-clockwise", fill(FillMethod::Radial360, 0.25f, 1, false), {100, 50}, {200, 100}, 3},
        {"radial from the bottom, clockwise", fill(FillMethod::Radial360, 0.25f, 0), {0, 0}, {100, 50}, 3},
        {"empty fill", fill(FillMethod::Horizontal, 0, 0), {1e9f, 1e9f}, {-1e9f, -1e9f}, 0},
    };
    auto* w = Widget("W", {0, 0}, {200, 100});
    for (const auto& c : cases) {
        DropImage(w);
        auto* image = w->AddComponent<engine::Image>();
        c.setup(*image);
        Draw();
        const Extent e = ExtentOf(batch.Vertices());
        EXPECT_GE(batch.Vertices().size(), c.minVertices) << c.what;
        EXPECT_NEAR(e.lo.x, c.lo.x, 0.05f) << c.what;
        EXPECT_NEAR(e.lo.y, c.lo.y, 0.05f) << c.what;
        EXPECT_NEAR(e.hi.x, c.hi.x, 0.05f) << c.what;
        EXPECT_NEAR(e.hi.y, c.hi.y, 0.05f) << c.what;
    }
}

TEST_F(UiPassTest, ARoundRadialFillStaysInsideItsCircle) {
    auto* image = ImageOf(Widget("Timer", {100, 100}, {200, 200}));
    image->SetCornerRadius(100);  // a circle
    image->SetType(engine::ImageType::Filled);
    image->SetFillMethod(engine::FillMethod::Radial360);
    image->SetFillAmount(0.6f);
    Draw();
    ASSERT_GT(batch.Vertices().size(), 10u);
    float farthest = 0;
    for (const auto& v : batch.Vertices()) farthest = std::max(farthest, glm::length(v.position - Vector2(200, 200)));
    EXPECT_NEAR(farthest, 100, 0.5f);  // a square fill would reach the corners at 141
}

TEST_F(UiPassTest, SpritesComeFromTheAssetsAndAMissingOneIsAPlainShapeReportedOnce) {
    engine->GetResources().SetOverlay(SLINGFALL_SOURCE_DIR "/tests/fixtures/render");
    auto* found = ImageOf(Widget("Found", {0, 0}, {100, 100}));
    found->SetSprite("RenderFixture");  // any PNG of the assets serves
    auto* missing = ImageOf(Widget("Missing", {200, 0}, {100, 100}));
    missing->SetSprite("UI/NoSuchIcon");
    missing->SetCornerRadius(20);
    missing->SetColor({0.2f, 0.8f, 0.4f, 1});
    auto* unsafe = ImageOf(Widget("Unsafe", {400, 0}, {100, 100}));
    unsafe->SetSprite("../../etc/passwd");
    Draw();
    Draw();  // a second frame: the sprites are not looked for again
    const auto& cmds = batch.Commands();
    ASSERT_GE(cmds.size(), 2u);
    ASSERT_NE(cmds[0].texture, nullptr);
    EXPECT_EQ(cmds[0].texture->Width(), 540);
    EXPECT_EQ(cmds[0].indexCount, 6u);
    EXPECT_EQ(cmds[1].texture, nullptr);  // the stand-ins: plain colour
    // The missing one keeps its tint and its rounded corners.
    bool tinted = false;
    for (const auto& v : batch.Vertices()) tinted |= v.color == Color{0.2f, 0.8f, 0.4f, 1} && v.position.x > 199;
    EXPECT_TRUE(tinted);
    EXPECT_GT(batch.Vertices().size(), 4u + 20u);
    EXPECT_EQ(LinesWith("UI/NoSuchIcon"), 1u);
    EXPECT_TRUE(engine->GetLog().Contains("UI: sprite \"UI/NoSuchIcon\" not found", engine::LogLevel::Warning));
    EXPECT_TRUE(engine->GetLog().Contains("not a usable resource path", engine::LogLevel::Warning));
    EXPECT_EQ(pass.Sprite("UI/NoSuchIcon"), nullptr);
}

// Nine-slice sprites: the quads' places (pixels) and texture coordinates, bottom row first, left
// to right, from the 48 x 48 fixture sprite. Edges are given as x and y (and u and v) stops;
// a quad of no size is left out.
TEST_F(UiPassTest, SlicedSpritesAreNineQuadsWithUnscaledCorners) {
    engine->GetResources().SetOverlay(SLINGFALL_SOURCE_DIR "/tests/fixtures/render");
    struct Case {
        const char* what;
        engine::Vector4 border;  // left, bottom, right, top in sprite pixels
        float pixelsPerUnit;
        Vector2 size;  // the widget at 100, 50
        std::array<float, 4> xs, ys, us, vs;
    };
    constexpr float s = 48;
    const Case cases[] = {
        {"even border", {8, 8, 8, 8}, 1, {300, 200}, {100, 108, 392, 400}, {50, 58, 242, 250},
         {0, 8 / s, 40 / s, 1}, {0, 8 / s, 40 / s, 1}},
        {"each side its own: left, bottom, right, top", {4, 6, 10, 2}, 1, {300, 200}, {100, 104, 390, 400},
         {50, 56, 248, 250}, {0, 4 / s, 38 / s, 1}, {0, 6 / s, 46 / s, 1}},
        {"two sprite pixels per unit halve the drawn border", {8, 8, 8, 8}, 2, {300, 200}, {100, 104, 396, 400},
         {50, 54, 246, 250}, {0, 8 / s, 40 / s, 1}, {0, 8 / s, 40 / s, 1}},
        // 12 + 12 in 16 pixels: 8 + 8; 12 + 20 in 20 pixels: 7.5 + 12.5. Only the corners are left.
        {"smaller than its borders: shrunk in proportion", {12, 12, 12, 20}, 1, {16, 20}, {100, 108, 108, 116},
         {50, 57.5f, 57.5f, 70}, {0, 12 / s, 36 / s, 1}, {0, 12 / s, 28 / s, 1}},
        {"no border: the whole sprite stretched", {0, 0, 0, 0}, 1, {300, 200}, {100, 100, 400, 400},
         {50, 50, 250, 250}, {0, 0, 1, 1}, {0, 0, 1, 1}},
        // 40 + 40 of a 48-pixel sprite: its texture share shrinks to half and half.
        {"border wider than the sprite", {40, 0, 40, 0}, 1, {300, 200}, {100, 140, 360, 400}, {50, 50, 250, 250},
         {0, 0.5f, 0.5f, 1}, {0, 0, 1, 1}},
    };
    auto* w = Widget("Panel", {100, 50}, {300, 200});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* image = ImageOf(w);
        image->SetSprite("UI/SlicedPanel");
        image->SetType(engine::ImageType::Sliced);
        image->SetBorder(c.border);
        image->SetPixelsPerUnit(c.pixelsPerUnit);
        image->SetColor({1, 0.5f, 0.25f, 1});
        w->GetComponent<engine::RectTransform>()->SetSizeDelta(c.size);
        Draw();
        struct Quad {
            Vector2 p0, p1, uv0, uv1;
        };
        std::vector<Quad> expected;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (c.xs[i + 1] > c.xs[i] && c.ys[j + 1] > c.ys[j])
                    expected.push_back({{c.xs[i], c.ys[j]}, {c.xs[i + 1], c.ys[j + 1]}, {c.us[i], c.vs[j]}, {c.us[i + 1], c.vs[j + 1]}});
        const auto& v = batch.Vertices();
        ASSERT_EQ(v.size(), expected.size() * 4);
        ASSERT_EQ(batch.Commands().size(), 1u);
        ASSERT_NE(batch.Commands()[0].texture, nullptr);
        EXPECT_EQ(batch.Commands()[0].texture->Width(), 48);
        for (std::size_t q = 0; q < expected.size(); ++q) {
            const auto& e = expected[q];
            const auto& a = v[q * 4];
            const auto& b = v[q * 4 + 2];
            EXPECT_NEAR(a.position.x, e.p0.x, 1e-3f) << "quad " << q;
            EXPECT_NEAR(a.position.y, e.p0.y, 1e-3f) << "quad " << q;
            EXPECT_NEAR(b.position.x, e.p1.x, 1e-3f) << "quad " << q;
            EXPECT_NEAR(b.position.y, e.p1.y, 1e-3f) << "quad " << q;
            EXPECT_NEAR(a.uv.x, e.uv0.x, 1e-5f) << "quad " << q;
            EXPECT_NEAR(a.uv.y, e.uv0.y, 1e-5f) << "quad " << q;
            EXPECT_NEAR(b.uv.x, e.uv1.x, 1e-5f) << "quad " << q;
            EXPECT_NEAR(b.uv.y, e.uv1.y, 1e-5f) << "quad " << q;
            EXPECT_EQ(a.color, (Color{1, 0.5f, 0.25f, 1}));
        }
    }
    // The oversized border was reported once, with the widget and the sprite, though drawn often.
    Draw();
    EXPECT_EQ(LinesWith("is larger than its sprite"), 1u);
    EXPECT_TRUE(engine->GetLog().Contains("the Border [40, 0, 40, 0] of 'Panel' is larger than its sprite \"UI/SlicedPanel\"",
                                          engine::LogLevel::Warning));
}

TEST_F(UiPassTest, RawImagesShowTheirCamerasTargetAndMasksClip) {
    auto* cam = Scene().CreateObject("SkinPreview")->AddComponent<engine::Camera>();
    cam->targetTexture = std::make_shared<engine::RenderTexture>(engine::RenderTextureDesc{256, 256}, "SkinPreview");
    auto* mask = Widget("Mask", {100, 100}, {300, 300});
    mask->AddComponent<engine::RectMask>();
    auto* view = mask->GetScene().CreateObject("View", mask);
    auto* rt = view->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({500, 500});  // larger than the mask
    auto* raw = view->AddComponent<engine::RawImage>();
    raw->SetTexture("SkinPreview");
    auto* orphan = Widget("Orphan", {600, 0}, {50, 50}, nullptr);
    DropImage(orphan);
    orphan->AddComponent<engine::RawImage>()->SetTexture("NoCamera");
    Draw();
    Draw();
    const auto& cmds = batch.Commands();
    ASSERT_EQ(cmds.size(), 3u);  // mask image, the clipped preview, the stand-in
    EXPECT_FALSE(cmds[0].clip.has_value());
    EXPECT_EQ(cmds[1].renderTexture, cam->targetTexture);
    EXPECT_EQ(cmds[1].clip, (Rect{100, 100, 300, 300}));
    EXPECT_EQ(cmds[2].renderTexture, nullptr);
    EXPECT_EQ(LinesWith("\"NoCamera\""), 1u);
}

TEST_F(UiPassTest, ButtonsThatCannotBePressedAreDimmedAndInvisibleBlockersDrawNothing) {
    auto* on = Widget("On", {0, 0}, {100, 100});
    on->AddComponent<engine::Button>();
    auto* off = Widget("Off", {200, 0}, {100, 100});
    off->AddComponent<engine::Button>()->SetInteractable(false);
    ImageOf(Widget("Blocker", {0, 0}, {1080, 1920}))->SetColor({0, 0, 0, 0});
    Draw();
    const auto& v = batch.Vertices();
    ASSERT_EQ(v.size(), 8u);  // the blocker adds nothing
    EXPECT_EQ(v[0].color, Color::White());
    const float k = engine::UiPass::kDisabledShade;
    EXPECT_EQ(v[4].color, (Color{k, k, k, 1}));
}

class UiPassTextTest : public UiPassTest {
protected:
    static void SetUpTestSuite() {
        auto f = engine::FontAtlas::Open(SLINGFALL_SOURCE_DIR "/assets/Fonts/wqy-microhei.ttc");
        ASSERT_TRUE(f.Ok()) << f.Error();
        font = std::move(f.Value());
    }
    static void TearDownTestSuite() { font.reset(); }

    engine::Text* TextWidget(const char* s, Vector2 pos, Vector2 size, engine::TextAnchor align) {
        auto* o = Widget("Txt", pos, size);
        DropImage(o);
        auto* t = o->AddComponent<engine::Text>();
        t->SetText(s);
        t->SetFontSize(40);
        t->SetAlignment(align);
        return t;
    }
    static inline std::unique_ptr<engine::FontAtlas> font;
};

TEST_F(UiPassTextTest, LinesArePlacedByTheAlignmentInsideTheRect) {
    struct Case {
        engine::TextAnchor align;
        const char* what;
    };
    using A = engine::TextAnchor;
    const Case cases[] = {{A::UpperLeft, "upper left"}, {A::MiddleCenter, "middle centre"}, {A::LowerRight, "lower right"}};
    const Rect box{100, 100, 600, 400};
    for (const auto& c : cases) {
        Scene().Destroy(canvas);
        RunFrames(1);
        canvas = ui_test::MakeCanvas(*engine);
        TextWidget("Lack of diamond 钻石不足", box.Min(), box.Size(), c.align);
        Draw(font.get());
        ASSERT_FALSE(batch.Empty()) << c.what;
        const Extent e = ExtentOf(batch.Vertices());
        EXPECT_GE(e.lo.x, box.x - 1) << c.what;
        EXPECT_LE(e.hi.x, box.Max().x + 1) << c.what;
        EXPECT_GE(e.lo.y, box.y - 1) << c.what;
        EXPECT_LE(e.hi.y, box.Max().y + 1) << c.what;
        const float middleX = (e.lo.x + e.hi.x) / 2, middleY = (e.lo.y + e.hi.y) / 2;
        switch (c.align) {
            case A::UpperLeft:
                EXPECT_LT(e.lo.x, box.x + 8) << c.what;
                EXPECT_GT(e.hi.y, box.Max().y - 12) << c.what;
                break;
            case A::MiddleCenter:
                EXPECT_NEAR(middleX, box.Center().x, 10) << c.what;
                EXPECT_NEAR(middleY, box.Center().y, 12) << c.what;
                break;
            default:
                EXPECT_GT(e.hi.x, box.Max().x - 8) << c.what;
                EXPECT_LT(e.lo.y, box.y + 14) << c.what;
                break;
        }
    }
}

TEST_F(UiPassTextTest, WrappedLinesStackAndOutlinesGoUnderTheFill) {
    // Two lines by the layout (the rect is narrower than the text).
    auto* t = TextWidget("Diamonds diamonds", {0, 0}, {300, 200}, engine::TextAnchor::MiddleCenter);
    ASSERT_EQ(t->LayoutInRect().lines.size(), 2u);
    Draw(font.get());
    const auto plain = batch.Vertices();
    // The glyphs of the first line sit above those of the second, one line height apart.
    std::vector<float> bottoms;
    for (std::size_t q = 0; q < plain.size(); q += 4) bottoms.push_back(plain[q].position.y);
    const auto [lo, hi] = std::minmax_element(bottoms.begin(), bottoms.end());
    EXPECT_NEAR(*hi - *lo, 40 * 1.2f, 1.5f);
    for (const auto& v : plain) EXPECT_EQ(v.color, Color::White());

    t->SetOutlineWidth(3);
    t->SetOutlineColor({0, 0, 0, 1});
    t->SetColor({1, 1, 1, 0.5f});
    Draw(font.get());
    const auto& outlined = batch.Vertices();
    ASSERT_EQ(outlined.size(), plain.size() * 2);  // the outline run, then the fill
    EXPECT_EQ(outlined.front().color, (Color{0, 0, 0, 0.5f}));  // the outline fades with the text
    EXPECT_EQ(outlined.back().color, (Color{1, 1, 1, 0.5f}));
    // The outline glyphs reach about its width beyond the fill on every side.
    Extent rim, fill;
    for (const auto& v : outlined) (v.color.r == 0 ? rim : fill).Add(v.position);
    EXPECT_NEAR(fill.lo.x - rim.lo.x, 3, 1.01f);
    EXPECT_NEAR(rim.hi.y - fill.hi.y, 3, 1.01f);
}

TEST_F(UiPassTextTest, AWidgetsPunchScaleGrowsItsTextAndBrokenBytesStaySafe) {
    auto* t = TextWidget("+7", {400, 400}, {200, 100}, engine::TextAnchor::MiddleCenter);
    Draw(font.get());
    const Extent normal = ExtentOf(batch.Vertices());
    t->GetTransform().SetLocalScale({2, 2, 1});
    Draw(font.get());
    const Extent punched = ExtentOf(batch.Vertices());
    EXPECT_NEAR((punched.hi.y - punched.lo.y) / (normal.hi.y - normal.lo.y), 2, 0.15f);
    t->GetTransform().SetLocalScale({1, 1, 1});
    t->SetText(std::string("ok\xE9\x92\xFF\x00tail", 10));
    Draw(font.get());
    EXPECT_FALSE(batch.Empty());
    t->SetText("");
    Draw(font.get());
    EXPECT_TRUE(batch.Empty());
}

// A full glyph atlas is cleared part way through a frame; the quads made before the clear
// would show whatever is drawn there next, so the frame's text is laid out again.
TEST_F(UiPassTextTest, AFrameThatFillsTheAtlasIsDrawnAgainWithItsOwnGlyphs) {
    auto atlas = engine::FontAtlas::Open(SLINGFALL_SOURCE_DIR "/assets/Fonts/wqy-microhei.ttc");
    ASSERT_TRUE(atlas.Ok());
    engine::FontAtlas* f = atlas.Value().get();
    auto& renderer = dynamic_cast<engine::NullRenderer&>(engine->GetRenderer());
    renderer.SetFont(std::move(atlas.Value()));
    auto* t = TextWidget("", {0, 0}, {1080, 1920}, engine::TextAnchor::UpperLeft);
    t->SetFontSize(250);
    // Five big glyphs take part of the atlas (about twelve fit); ten others overflow it midway.
    const std::u32string first = U"钻石不足广", second = U"告尚在准备中领取开始";
    auto utf8 = [](const std::u32string& s) {
        std::string out;
        for (char32_t c : s) out += c < 0x800 ? "?" : std::string{char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        return out;
    };
    t->SetText(utf8(first));
    renderer.RenderFrame(Scene());
    const auto before = f->Generation();
    t->SetText(utf8(second));
    renderer.RenderFrame(Scene());
    ASSERT_NE(f->Generation(), before) << "the fixture no longer fills the atlas";
    // Every glyph of the frame is drawn from where the atlas holds it now.
    const auto& v = renderer.UiBatch().LastFrameVertices();
    ASSERT_EQ(v.size(), second.size() * 4);
    for (char32_t c : second) {
        const engine::Glyph& g = f->GetGlyph(c, 250);
        bool found = false;
        for (std::size_t q = 0; q < v.size(); q += 4) found |= v[q].uv == g.uv0;
        EXPECT_TRUE(found) << static_cast<unsigned>(c);
    }
}

}  // namespace
