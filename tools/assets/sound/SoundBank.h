#pragma once
// The game's sounds: every effect and music track by its resource name ("Sound/<name>"), and how
// each is made. Synthesis is a pure function of the name: the same clip on every run.

#include "tools/assets/sound/Clip.h"

#include <string_view>
#include <vector>

namespace sound {

enum class ESoundKind { Effect, Music };

struct SoundDef {
    std::string_view name;     // file stem and resource name under Sound/
    ESoundKind kind;
    Clip (*make)();            // the synthesis
    float quality;             // Vorbis VBR quality (-0.1 .. 1)
};

// In the order they are written: target_1..4, the walls, bomb, level_complete, diamond, box,
// key, then the music bgm_1..3.
const std::vector<SoundDef>& AllSounds();
// The named sound, or null.
const SoundDef* FindSound(std::string_view name);

// Loudest sample the synthesis leaves, in dBFS: headroom for the codec's overshoot so the
// decoded files stay under -1 dBFS.
constexpr double kEffectPeakDb = -2.0;
constexpr double kMusicPeakDb = -3.0;
// The bound on every decoded file's peak, in dBFS.
constexpr double kFilePeakDb = -1.2;

}  // namespace sound
