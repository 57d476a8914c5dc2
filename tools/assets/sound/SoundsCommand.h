#pragma once
// slingfall-assets sounds [--only NAME]... [OUT_ASSETS_DIR]: synthesises every sound effect and
// music track into OUT_ASSETS_DIR/Sound/<name>.ogg (default assets/). A file is rewritten only when
// its bytes change.

#include "engine/core/Result.h"
#include "tools/assets/sound/SoundBank.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sound {

struct SoundFile {
    Clip clip;          // exactly what was encoded: the synthesis, turned down if the codec overshot
    std::string bytes;  // the Ogg Vorbis file
};
// The Ogg Vorbis file of a sound: its synthesis, encoded with a stream serial number taken from
// its name, its decoded peak kept under kFilePeakDb.
engine::Result<SoundFile> MakeSoundFile(const SoundDef& def);

}  // namespace sound

int RunSounds(const std::vector<std::string>& args);
