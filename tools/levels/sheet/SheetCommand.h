#pragma once
// slingfall-levels sheet [--out FILE] [--assets DIR] [--size W]: a contact sheet (FILE, default
// level-sheet.png) of every level in DIR/Prefabs/Level (default assets/), each drawn offscreen
// from the game camera's play view, W pixels wide (default 180) in the game's 9:16, with the
// screen areas the HUD keeps shaded and its name under it. A level that the play view does not
// show in full below the HUD (PlayFraming) is framed red and named on stderr. Normal levels
// stand in rows of five (one row per big level, sub level 1..5 left to right), then the
// challenge levels in rows of five. Exit 0 done; 1 no GL context, or a level that failed to
// load (its tile says so and stderr names it; the sheet is still written); 2 bad command line.
// Without a font the sheet is drawn without names and stderr says why.

#include "engine/core/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace sheet {

// A level's place on the sheet: `row` and `column` of its tile.
struct SheetSlot {
    std::string name;  // "Level_3_2", "ChaLv_7"
    int row = 0, column = 0;
};

// The levels found in `levelDir` (prefab files, not solutions), placed: normal levels by big
// level (row) and sub level (column), then challenges by number five to a row, then any other
// level names in name order five to a row.
std::vector<SheetSlot> LayOutLevels(const std::filesystem::path& levelDir);

struct SheetOptions {
    std::filesystem::path out = "level-sheet.png";
    std::filesystem::path assets = "assets";
    std::filesystem::path overlay;  // optional: files here replace the assets' (its levels are the ones drawn)
    int tileWidth = 180;
};

struct SheetOutcome {
    bool noContext = false;    // no GL context could be made (`error` says why)
    std::string noNames;       // set when the level names could not be drawn: why (no font)
    std::string error;         // set when no sheet was written
    std::size_t levels = 0;    // tiles drawn
    std::vector<std::string> failed;  // levels that did not load, with the reason
    std::vector<std::string> framing;  // levels the play view does not show in full (PlayFraming), with what
};

// The font of the level names: "Fonts/wqy-microhei" of the asset overlay or root (copied there
// when CMake runs, so missing from a tree it never ran on), else `systemFont` (the file it is
// copied from); the reason when there is neither.
engine::Result<std::filesystem::path> FindLabelFont(const engine::Resources& resources,
                                                    const std::filesystem::path& systemFont);

// Draws and writes the sheet.
SheetOutcome MakeSheet(const SheetOptions& options);

}  // namespace sheet

int RunSheet(const std::vector<std::string>& args);
