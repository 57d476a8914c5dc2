#pragma once
// slingfall-assets ui [OUT_ASSETS_DIR] [--sheet FILE]: paints the screens' sprites into
// OUT_ASSETS_DIR/UI/<Name>.png (default assets/) and, with --sheet, a picture of them all on a
// mid-grey background. A file is rewritten only when its bytes change.

#include <filesystem>
#include <string>
#include <vector>

namespace ui_sprites {

struct WriteCounts {
    int written = 0, unchanged = 0;
};

// Writes every sprite under `assetsDir`/UI and, unless `sheet` is empty, the sheet there; an
// error names the file that could not be written and why.
bool WriteUiSprites(const std::filesystem::path& assetsDir, const std::filesystem::path& sheet, WriteCounts& counts,
                    std::string& error);

// 0 done, 1 a file could not be written (named on stderr), 2 bad arguments (usage on stderr).
int RunUiCommand(const std::vector<std::string>& args);

}  // namespace ui_sprites
