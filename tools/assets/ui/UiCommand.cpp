/*
 * Reads the ui command's arguments, paints the sprites and writes them as PNG files, then the
 * sheet if one was asked for. The first failed write stops the run, and its message travels up
 * through `error` to be printed.
 */
#include "tools/assets/ui/UiCommand.h"

#include "tools/assets/ui/UiSprites.h"
#include "tools/common/WriteIfChanged.h"

#include <cstdio>

namespace ui_sprites {

namespace {

constexpr const char* kUsage = "usage: slingfall-assets ui [OUT_ASSETS_DIR] [--sheet FILE]\n";

// Returns the exit code, so a caller can report and leave in one statement.
int BadArguments(const std::string& why) {
    std::fprintf(stderr, "slingfall-assets ui: %s\n%s", why.c_str(), kUsage);
    return 2;
}

}  // namespace

// Adds to `counts` without resetting it, and leaves the sheet out. After a failure, the files
// already written stay.
bool WriteUiSprites(const std::filesystem::path& assetsDir, const std::filesystem::path& sheet, WriteCounts& counts,
                    std::string& error) {
    const std::vector<UiSprite> sprites = MakeUiSprites();
    for (const UiSprite& s : sprites) {
        const auto r = tools::WriteIfChanged(assetsDir / "UI" / (s.name + ".png"), SpritePng(s));
        if (!r) {
            error = r.Error();
            return false;
        }
        (r.Value() == tools::WriteOutcome::Written ? counts.written : counts.unchanged) += 1;
    }
    if (!sheet.empty()) {
        const auto r = tools::WriteIfChanged(sheet, SpriteSheet(sprites));
        if (!r) {
            error = "the sheet " + sheet.string() + ": " + r.Error();
            return false;
        }
    }
    return true;
}

int RunUiCommand(const std::vector<std::string>& args) {
    std::filesystem::path out, sheet;
    bool haveOut = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--sheet") {
            // A following option is refused, so a forgotten file name does not swallow it. A
            // second --sheet replaces the first.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("-")) return BadArguments("--sheet needs a file");
            sheet = args[++i];
        } else if (a.starts_with("-")) {
            return BadArguments("unknown option '" + a + "'");
        } else if (haveOut || a.empty()) {
            // Covers two mistakes, and the empty argument is tested first to pick the message.
            return BadArguments(a.empty() ? "an empty output folder" : "more than one output folder ('" + out.string() + "', '" + a + "')");
        } else {
            out = a;
            haveOut = true;
        }
    }
    if (!haveOut) out = "assets";
    WriteCounts counts;
    std::string error;
    if (!WriteUiSprites(out, sheet, counts, error)) {
        std::fprintf(stderr, "slingfall-assets ui: %s\n", error.c_str());
        return 1;
    }
    std::printf("ui: %d sprites written, %d unchanged in %s\n", counts.written, counts.unchanged, (out / "UI").string().c_str());
    if (!sheet.empty()) std::printf("ui: sheet %s\n", sheet.string().c_str());
    return 0;
}

}  // namespace ui_sprites
