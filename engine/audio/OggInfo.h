#pragma once
// Length of a sound file read from its own header, without decoding it and without an audio
// device: the music chain needs a track's length headless as well as in a window, and both
// must agree (a recorded session replays the same chain).
//
// Ogg Vorbis: the sample rate from the identification header, the sample count from the
// granule position of the last page. RIFF WAVE: the "data" chunk's size over the block rate.

#include <cstddef>
#include <optional>
#include <span>

namespace engine {

// Seconds of sound in the file's bytes; nothing when they are neither a readable Ogg Vorbis
// stream nor a PCM WAVE file.
std::optional<double> SoundFileSeconds(std::span<const std::byte> bytes);

}  // namespace engine
