#pragma once
// Ogg Vorbis in memory: encoding a clip (libvorbisenc) and decoding a file's bytes back
// (libvorbisfile). The encoder is deterministic: the same clip, quality and serial number give the
// same bytes, so generated files only change when their sound does.

#include "engine/core/Result.h"
#include "tools/assets/sound/Clip.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sound {

// `quality` is Vorbis VBR quality (-0.1 smallest .. 1 best); `serial` names the Ogg stream;
// `title` goes into the TITLE comment.
engine::Result<std::string> EncodeVorbis(const Clip& clip, float quality, std::uint32_t serial, std::string_view title);

// The decoded samples of an Ogg Vorbis file; `what` names the input in errors ("file: reason").
engine::Result<Clip> DecodeVorbis(std::string_view bytes, std::string_view what);

}  // namespace sound
