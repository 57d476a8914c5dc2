#pragma once
// slingfall-assets effects [OUT_ASSETS_DIR]: paints the particle sprites into
// OUT_ASSETS_DIR/Image/Effect and the touch-down marker into OUT_ASSETS_DIR/Image/startPoint.png
// (default assets/). A file is rewritten only when its bytes change.

#include <filesystem>
#include <string>
#include <vector>

namespace effects {

struct WriteCounts {
    int written = 0, unchanged = 0;
};

// Writes every sprite under `assetsDir`; an error names the file that could not be written.
bool WriteEffectSprites(const std::filesystem::path& assetsDir, WriteCounts& counts, std::string& error);

}  // namespace effects

int RunEffects(const std::vector<std::string>& args);
