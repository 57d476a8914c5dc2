/*
 * Draws every level found in a folder as one tile of a single PNG, seen through the game's own
 * camera. RunSheet reads the arguments and prints the outcome; MakeSheet gets a slot per level
 * from LayOutLevels, starts one engine with a hidden window, and for each slot empties the scene,
 * loads camera and level, runs a frame, renders it and copies the pixels into a shared Canvas. The
 * HUD shading, red frame and name are painted on top of those pixels, so their order matters. A
 * level that fails gets a red tile and a message, and the run goes on to the next.
 */
#include "tools/levels/sheet/SheetCommand.h"

#include "engine/Engine.h"
#include "engine/app/App.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "game/ball/FightCamera.h"
#include "game/core/GameTypes.h"
#include "tools/levels/sheet/PlayFraming.h"
#include "tools/common/Png.h"
#include "tools/common/WriteIfChanged.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

namespace sheet {

namespace fs = std::filesystem;

// Accepts a string only if all of it is one int: "12" gives 12, while "12a", " 12", "+12", an
// empty string and a value too large for int give nullopt.
std::optional<int> Number(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

namespace {

// Also the highest sub-level number that gets a place in its group's row; LayOutLevels sends
// higher ones to the rows at the end.
constexpr int kColumns = 5;
constexpr int kLabel = 22;  // pixels under each tile for its name
constexpr int kGap = 6;

// An RGBA image with row 0 at the top and four bytes per pixel. Sizes are widened to size_t before
// multiplying, so a tall sheet does not overflow int. Fill and Blend both clip at the edges, so
// callers may pass areas that stick out.
struct Canvas {
    int width, height;
    std::vector<std::uint8_t> rgba;
    Canvas(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}
    void Fill(int x0, int y0, int w, int h, const std::uint8_t c[3]) {
        for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) {
                auto* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
                p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
            }
    }
    // Mixes colour only and leaves the pixel's alpha alone, so the target must already be opaque.
    // With a = 0.4, a channel of 200 under a shade of 20 becomes 200 * 0.6 + 20 * 0.4 = 128.
    void Blend(int x, int y, float a, const std::uint8_t c[3]) {
        if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
        auto* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::lround(p[k] * (1 - a) + c[k] * a));
    }
};

// Draws `text` centred on (cx, baseline) with the font's glyphs, read back from its atlas.
void DrawText(Canvas& canvas, engine::FontAtlas* font, const std::string& text, int cx, int baseline, float px,
              const std::uint8_t color[3]) {
    // Without a font the sheet is still made, just without text.
    if (!font) return;
    const float width = font->MeasureText(text, px);
    float pen = static_cast<float>(cx) - width / 2;
    std::vector<std::pair<engine::Glyph, float>> glyphs;  // every glyph first: the atlas may grow on the way
    for (char32_t cp : engine::FontAtlas::DecodeUtf8(text)) {
        glyphs.emplace_back(font->GetGlyph(cp, px), pen);
        pen += glyphs.back().first.advance;
    }
    // Fetched only after the glyph loop, since GetGlyph can change the atlas; size and pixels must
    // be read from its final state.
    const auto& atlas = font->AtlasTexture();
    if (!atlas) return;
    const int aw = atlas->Width(), ah = atlas->Height();
    for (const auto& [g, x] : glyphs) {
        // A glyph without width, such as a space, has moved the pen already and has nothing to
        // paint.
        if (g.x1 <= g.x0) continue;
        // Coverage8 rows run from the bottom; uv v = 0 is the bottom.
        const int u0 = static_cast<int>(std::lround(g.uv0.x * static_cast<float>(aw)));
        const int v0 = static_cast<int>(std::lround(g.uv0.y * static_cast<float>(ah)));
        const int gw = static_cast<int>(std::lround(g.x1 - g.x0)), gh = static_cast<int>(std::lround(g.y1 - g.y0));
        for (int j = 0; j < gh; ++j)
            for (int i = 0; i < gw; ++i) {
                const int ax = u0 + i, ay = v0 + j;
                if (ax < 0 || ay < 0 || ax >= aw || ay >= ah) continue;
                const float a = static_cast<float>(atlas->Pixels()[static_cast<std::size_t>(ay) * static_cast<std::size_t>(aw) + static_cast<std::size_t>(ax)]) / 255;
                // Atlas rows run upwards and canvas rows downwards, so j is subtracted from the
                // baseline.
                canvas.Blend(static_cast<int>(std::lround(x + g.x0)) + i, baseline - static_cast<int>(std::lround(g.y0)) - j, a, color);
            }
    }
}

// Darkens the parts of a tile that the HUD keeps (PlayFraming's areas), so that the sheet shows
// what a player sees of each level.
void ShadeHud(Canvas& canvas, int x0, int y0, int tileW, int tileH) {
    // The default areas, the same ones CheckFraming uses when MakeSheet calls it without a hud
    // argument. Passing other areas there would need the same change here, or the shading would no
    // longer match the verdicts.
    const HudAreas hud;
    // For a 270-pixel tile this is 0.25, which makes a 480-pixel tile 1920 canvas units high; the
    // top rows then end at 470 * 0.25 = 117.5, rounded to 118.
    const float toTile = static_cast<float>(tileW) / hud.canvasWidth;
    const float canvasH = static_cast<float>(tileH) / toTile;
    const std::uint8_t shade[3] = {20, 24, 32};
    const auto area = [&](float cx0, float cy0, float cx1, float cy1) {
        for (int y = static_cast<int>(std::lround(cy0 * toTile)); y < static_cast<int>(std::lround(cy1 * toTile)); ++y)
            for (int x = static_cast<int>(std::lround(cx0 * toTile)); x < static_cast<int>(std::lround(cx1 * toTile)); ++x)
                if (x >= 0 && y >= 0 && x < tileW && y < tileH) canvas.Blend(x0 + x, y0 + y, 0.4f, shade);
    };
    area(0, 0, hud.canvasWidth, hud.topRows);
    area(0, canvasH - hud.bottomRow, hud.canvasWidth, canvasH);
    area(hud.columnLeft, canvasH / 2 + hud.columnTop, hud.columnRight, canvasH / 2 + hud.columnBottom);
}

// A 2-pixel frame round a tile.
void Frame(Canvas& canvas, int x0, int y0, int w, int h, const std::uint8_t c[3]) {
    // All four bars lie inside the tile, so the gap and the label strip stay untouched.
    canvas.Fill(x0, y0, w, 2, c);
    canvas.Fill(x0, y0 + h - 2, w, 2, c);
    canvas.Fill(x0, y0, 2, h, c);
    canvas.Fill(x0 + w - 2, y0, 2, h, c);
}

// The loop ends only because DestroyImmediate takes the root out of Roots() at once; a deferred
// destroy would never let it finish.
void Clear(engine::Scene& scene) {
    while (!scene.Roots().empty()) scene.DestroyImmediate(scene.Roots().back().get());
}

}  // namespace

// Gives each level file a row and column: numbered levels first, one row per group, then challenge
// levels, then all other names, the last two packed five to a row. Directory order is not defined,
// so the maps and the sort are what keep the sheet's order stable. A folder that cannot be read
// yields an empty list.
std::vector<SheetSlot> LayOutLevels(const fs::path& levelDir) {
    std::map<std::pair<int, int>, std::string> normal;
    std::map<int, std::string> challenge;
    std::vector<std::string> others;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(levelDir, ec)) {
        const std::string file = e.path().filename().string();
        if (!e.is_regular_file() || !file.ends_with(".json") || file.ends_with(".solution.json")) continue;
        const std::string name = file.substr(0, file.size() - 5);
        if (name.starts_with("Level_")) {
            // For "Level_1_3" the search starts after the prefix and finds the underscore at 7,
            // giving group 1 and sub-level 3. A name that does not fit, such as "Level_2_6" with
            // its sixth column, drops through to others.
            const auto cut = name.find('_', 6);
            if (cut != std::string::npos) {
                auto big = Number(std::string_view(name).substr(6, cut - 6));
                auto sub = Number(std::string_view(name).substr(cut + 1));
                if (big && sub && *sub >= 1 && *sub <= kColumns) {
                    normal[{*big, *sub}] = name;
                    continue;
                }
            }
        } else if (name.starts_with("ChaLv_")) {
            if (auto n = Number(std::string_view(name).substr(6))) {
                challenge[*n] = name;
                continue;
            }
        }
        others.push_back(name);
    }
    std::sort(others.begin(), others.end());
    std::vector<SheetSlot> out;
    int row = -1, lastBig = 0;
    bool any = false;
    for (const auto& [key, name] : normal) {
        // The flag is needed for the first entry: lastBig starts at 0, so a group numbered 0 would
        // otherwise stay on row -1. Rows count the groups present, so a missing group leaves no
        // empty row.
        if (!any || key.first != lastBig) ++row;
        any = true;
        lastBig = key.first;
        // The column comes from the sub-level number, so a missing sub-level leaves a hole and the
        // others keep their places.
        out.push_back({name, row, key.second - 1});
    }
    int i = 0;
    ++row;
    for (const auto& [n, name] : challenge) out.push_back({name, row + i / kColumns, i % kColumns}), ++i;
    // Rounds up to whole rows: 7 challenge levels take (7 + 4) / 5 = 2 rows, and none take 0, so
    // the next block starts right here.
    row += (i + kColumns - 1) / kColumns;
    i = 0;
    for (const auto& name : others) out.push_back({name, row + i / kColumns, i % kColumns}), ++i;
    return out;
}

// Looks in the assets first, then at the system font, and fails with a message naming both. The
// error_code overload makes an unreadable path count as absent instead of throwing.
engine::Result<fs::path> FindLabelFont(const engine::Resources& resources, const fs::path& systemFont) {
    if (auto font = resources.Locate("Fonts/wqy-microhei", {".ttc", ".ttf"})) return *font;
    std::error_code ec;
    if (!systemFont.empty() && fs::is_regular_file(systemFont, ec)) return systemFont;
    return engine::Result<fs::path>::Fail(fmt::format(
        "no font: neither {} nor {} exists (install fonts-wqy-microhei, e.g. with scripts/install-deps.sh)",
        (resources.Root() / "Fonts/wqy-microhei.ttc").string(), systemFont.string()));
}

// Problems with the whole run go into error; a missing font goes into noNames and does not stop
// it; trouble with one level goes into failed or framing. An early return leaves no image written.
SheetOutcome MakeSheet(const SheetOptions& options) {
    SheetOutcome result;
    const int tileW = options.tileWidth, tileH = tileW * 16 / 9;
    // With an overlay, only the overlay's levels are listed, though the engine still gets both
    // folders to load from.
    const fs::path levelDir = (options.overlay.empty() ? options.assets : options.overlay) / "Prefabs" / "Level";
    std::error_code ec;
    if (!fs::is_directory(levelDir, ec)) {
        result.error = levelDir.string() + ": no level folder";
        return result;
    }
    const auto slots = LayOutLevels(levelDir);
    if (slots.empty()) {
        result.error = levelDir.string() + ": no levels";
        return result;
    }

    engine::EngineOptions eo;
    eo.assetRoot = options.assets;
    eo.assetOverlay = options.overlay;
    eo.headless = false;
    // Screen, window and tile share one size: the frame is copied without scaling, and
    // CheckFraming needs the camera's pixel size to match the size it is given.
    eo.screenWidth = tileW;
    eo.screenHeight = tileH;
    engine::Engine engine(eo);
    engine.GetLog().SetSink({});  // a level's own complaints are collected, not printed
    RegisterGameTypes(engine);
    engine::WindowOptions wo;
    wo.width = tileW;
    wo.height = tileH;
    wo.hidden = true;
    wo.vsync = false;
    wo.endWithProcess = true;
    const auto fontFile = FindLabelFont(engine.GetResources(), SLINGFALL_SYSTEM_FONT);
    if (fontFile) wo.fontFile = fontFile.Value();
    else result.noNames = fontFile.Error();
    auto app = engine::App::Create(engine, wo);
    if (!app) {
        result.noContext = true;
        result.error = "no GL context: " + app.Error();
        return result;
    }
    // The cast is unchecked, so it belongs after App::Create has succeeded.
    auto& renderer = static_cast<engine::GlRenderer&>(engine.GetRenderer());
    std::unique_ptr<engine::FontAtlas> font;
    if (!wo.fontFile.empty()) {
        if (auto f = engine::FontAtlas::Open(wo.fontFile)) font = std::move(f.Value());
        else result.noNames = f.Error();
    }

    int rows = 0;
    for (const auto& s : slots) rows = std::max(rows, s.row + 1);
    // With 270-pixel tiles a cell is 276 by 508, and five columns plus the closing gap make the
    // sheet 1386 wide.
    const int cellW = tileW + kGap, cellH = tileH + kLabel + kGap;
    Canvas canvas(kColumns * cellW + kGap, rows * cellH + kGap);
    const std::uint8_t background[3] = {34, 38, 46}, ink[3] = {235, 238, 242}, bad[3] = {150, 30, 36}, badInk[3] = {255, 210, 200};
    canvas.Fill(0, 0, canvas.width, canvas.height, background);
    for (const auto& s : slots) {
        const int x0 = kGap + s.column * cellW, y0 = kGap + s.row * cellH;
        Clear(engine.GetScene());
        // Marks where this level's log lines begin, so that an earlier level's error is not blamed
        // on it.
        const std::size_t linesBefore = engine.GetLog().Lines().size();
        engine::SceneObject* camera = engine.Instantiate("Prefabs/GameCamera");
        engine::SceneObject* level = engine.Instantiate("Prefabs/Level/" + s.name);
        bool ok = camera && level;
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        std::vector<FramingProblem> framing;
        if (ok) {
            engine.RunFrame(1.0 / 60);  // the start: everything awake, nothing moved yet
            // The play view, where the camera glides when play starts (the level at the origin).
            const auto* fight = camera->GetComponent<FightCamera>();
            // Set after RunFrame, so the frame's own updates cannot move the camera again before
            // it is rendered and checked. Without a FightCamera the level is drawn from where the
            // camera stands, and its framing is not checked.
            if (fight) camera->GetTransform().SetPosition(fight->NearPosition);
            renderer.RenderFrame(engine.GetScene());
            px = renderer.ReadPixels(w, h);
            if (const engine::Camera* view = fight ? fight->GetCamera() : nullptr)
                framing = CheckFraming(*view, *level, tileW, tileH);
        }
        // The row copies below index px by the tile's size, so any other frame size must go to the
        // failure branch.
        if (ok && w == tileW && h == tileH && px.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
            ++result.levels;
            for (int y = 0; y < tileH; ++y)
                std::copy_n(&px[static_cast<std::size_t>(y) * static_cast<std::size_t>(tileW) * 4], static_cast<std::size_t>(tileW) * 4,
                            &canvas.rgba[(static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(canvas.width) + static_cast<std::size_t>(x0)) * 4]);
            for (int y = 0; y < tileH; ++y)  // opaque, whatever the frame's alpha
                for (int x = 0; x < tileW; ++x)
                    canvas.rgba[(static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(canvas.width) + static_cast<std::size_t>(x0 + x)) * 4 + 3] = 255;
            ShadeHud(canvas, x0, y0, tileW, tileH);
            // A badly framed level still counts as drawn. Its message joins all problems, as in
            // "Level_1_3: Target_3 under the top rows, the ball start off the left side".
            if (!framing.empty()) {
                std::string what;
                for (const auto& f : framing) what += (what.empty() ? "" : ", ") + f.object + " " + f.where;
                result.framing.push_back(s.name + ": " + what);
                Frame(canvas, x0, y0, tileW, tileH, bad);
            }
            DrawText(canvas, font.get(), s.name, x0 + tileW / 2, y0 + tileH + kLabel - 6, 15, ink);
        } else {
            std::string why = "failed to load";
            const auto& lines = engine.GetLog().Lines();
            // Only the first error since linesBefore is quoted; the later ones are left out.
            for (std::size_t i = linesBefore; i < lines.size(); ++i)
                if (lines[i].level == engine::LogLevel::Error) {
                    why += ": " + lines[i].text;
                    break;
                }
            // Both prefabs were created here, so the trouble lay in the rendered frame and any
            // logged text is replaced.
            if (ok) why = "could not be drawn";
            result.failed.push_back(s.name + ": " + why);
            canvas.Fill(x0, y0, tileW, tileH, bad);
            DrawText(canvas, font.get(), "failed to load", x0 + tileW / 2, y0 + tileH / 2, 15, badInk);
            DrawText(canvas, font.get(), s.name, x0 + tileW / 2, y0 + tileH + kLabel - 6, 15, badInk);
        }
    }
    Clear(engine.GetScene());
    if (const auto w = tools::WriteIfChanged(options.out, tools::EncodePng(canvas.width, canvas.height, canvas.rgba)); !w)
        result.error = w.Error();
    return result;
}

}  // namespace sheet

// Returns 2 for bad arguments, 1 when the sheet could not be made or a level failed, and 0
// otherwise.
int RunSheet(const std::vector<std::string>& args) {
    sheet::SheetOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option given last without its value matches no branch and ends in the usage message.
        const bool hasValue = i + 1 < args.size();
        if (a == "--out" && hasValue) o.out = args[++i];
        else if (a == "--assets" && hasValue) o.assets = args[++i];
        else if (a == "--size" && hasValue) {
            auto v = sheet::Number(args[++i]);
            if (!v || *v < 45 || *v > 1080) {
                std::fprintf(stderr, "slingfall-levels sheet: --size: expected a tile width of 45..1080 pixels, got '%s'\n", args[i].c_str());
                return 2;
            }
            o.tileWidth = *v;
        } else {
            std::fprintf(stderr, "usage: slingfall-levels sheet [--out FILE] [--assets DIR] [--size W]\n");
            return 2;
        }
    }
    const sheet::SheetOutcome r = sheet::MakeSheet(o);
    for (const auto& f : r.failed) std::fprintf(stderr, "slingfall-levels sheet: %s\n", f.c_str());
    for (const auto& f : r.framing) std::fprintf(stderr, "slingfall-levels sheet: framing: %s\n", f.c_str());
    // Without a GL context nothing was drawn at all, so the remark about names would only distract
    // from the real error.
    if (!r.noNames.empty() && !r.noContext)
        std::fprintf(stderr, "slingfall-levels sheet: the level names are not drawn: %s\n", r.noNames.c_str());
    if (!r.error.empty()) {
        std::fprintf(stderr, "slingfall-levels sheet: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("sheet: %zu levels drawn%s, %zu failed, %zu not framed in full, into %s\n", r.levels,
                r.noNames.empty() ? "" : " without their names", r.failed.size(), r.framing.size(), o.out.string().c_str());
    // Framing problems are printed but do not change the exit code; a failed level does, even
    // though the image was written.
    return r.failed.empty() ? 0 : 1;
}
