#pragma once
// SkinsGenerator: every file of the ball and tail skins, made from the catalog: skin prefabs
// (Prefabs/Skin/*), tail previews and the chest (Prefabs/Show/*), their materials
// (Materials/Skin/*), textures and particle pictures (Image/Skin/*), and the icons
// (Image/Icon/*). A pure function: the same bytes on every run.

#include "tools/assets/skins/Painter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace skins {

struct GeneratedFile {
    std::string path;  // relative to the assets folder ("Prefabs/Skin/ball_01.json")
    std::vector<std::uint8_t> bytes;
};

std::vector<GeneratedFile> GenerateSkinAssets();
// The diamond ("Image/Icon/icon_zuan" at 256 pixels), `size` pixels square: the one picture of
// the currency wherever it is drawn.
Canvas DiamondIcon(int size);
// A picture of all the icons on a grid (for the docs), as PNG bytes.
std::vector<std::uint8_t> IconSheet(const std::vector<GeneratedFile>& files);

// Writes `files` under `outDir` (only those whose bytes differ) and, unless `sheet` is empty,
// the icon sheet there. 0 done, 1 a file could not be written (named on stderr).
int WriteSkinAssets(const std::vector<GeneratedFile>& files, const std::filesystem::path& outDir, const std::string& sheet);

// `slingfall-assets skins [OUT_ASSETS_DIR] [--icon-sheet FILE]`: writes the files that changed.
// 0 done, 1 a file could not be written (named on stderr), 2 bad arguments.
int RunSkinsCommand(const std::vector<std::string>& args);

}  // namespace skins
