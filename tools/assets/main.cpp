// slingfall-assets COMMAND ...: the asset generators. Each command lives in its own library; this
// file only dispatches. Exit codes: 0 done, 1 a generator failed (named on stderr), 2 bad command
// line.

#include "tools/assets/effects/EffectsCommand.h"
#include "tools/assets/skins/SkinsGenerator.h"
#include "tools/assets/sound/SoundsCommand.h"
#include "tools/assets/ui/UiCommand.h"
#include "tools/common/CommandTable.h"

namespace {

// The commands, in the order the usage lists them.
const std::vector<tools::Command> kCommands = {
    {"sounds", "sounds [--only NAME]... [OUT_ASSETS_DIR]   synthesise the sound effects and music into OUT_ASSETS_DIR/Sound (assets)", RunSounds},
    {"skins", "skins [OUT_ASSETS_DIR] [--icon-sheet FILE]   ball and tail skins, previews, the chest and the icons (assets)", skins::RunSkinsCommand},
    {"effects", "effects [OUT_ASSETS_DIR]   the particle sprites (Image/Effect) and the touch-down marker (Image/startPoint)", RunEffects},
    {"ui", "ui [OUT_ASSETS_DIR] [--sheet FILE]   the screens' icons and pictures (UI/*.png) (assets)", ui_sprites::RunUiCommand},
};

}  // namespace

int main(int argc, char** argv) { return tools::RunCommandTable("slingfall-assets", kCommands, argc, argv); }
