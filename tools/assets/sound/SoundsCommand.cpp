/*
 * Turns sound definitions into Vorbis files and runs the command that writes them. RunSounds reads
 * the arguments, picks the sounds and prepares the output folder before any synthesis starts. Each
 * chosen sound then goes through MakeSoundFile, which synthesises, encodes and decodes it until
 * the decoded peak fits the limit, and the bytes go to WriteIfChanged. Bad arguments end the run
 * with 2, while a folder, synthesis or write failure gives 1.
 */
#include "tools/assets/sound/SoundsCommand.h"
#include "tools/common/WriteIfChanged.h"

#include "tools/assets/sound/Synth.h"
#include "tools/assets/sound/VorbisCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

namespace sound {

engine::Result<SoundFile> MakeSoundFile(const SoundDef& def) {
    Clip clip = def.make();
    // Lossy coding can overshoot the synthesised peak (by 2 dB on the bomb's clipped rumble): the
    // file is decoded again and, while its peak is over the limit, the clip is turned down and
    // encoded anew.
    const double limit = std::pow(10.0, kFilePeakDb / 20.0);
    // At most five encodes with four gain steps between them. The steps compound, because each one
    // scales the clip already turned down.
    for (int attempt = 0;; ++attempt) {
        auto bytes = EncodeVorbis(clip, def.quality, HashName(def.name), def.name);
        if (!bytes) return engine::Result<SoundFile>::Fail(bytes.Error());
        auto decoded = DecodeVorbis(bytes.Value(), def.name);
        if (!decoded) return engine::Result<SoundFile>::Fail(decoded.Error());
        float peak = 0.0f;
        for (float v : decoded->samples) peak = std::max(peak, std::fabs(v));
        // The clip handed back carries the gain steps, so it matches the encoded bytes and not the
        // raw synthesis. A silent clip has peak 0 and passes here, so the division below never
        // sees zero.
        if (peak <= limit) return SoundFile{std::move(clip), std::move(bytes.Value())};
        if (attempt == 4)
            return engine::Result<SoundFile>::Fail(fmt::format("{}: the encoded peak stays at {:.2f} dBFS", def.name, 20.0 * std::log10(peak)));
        // Aims 3% under the limit, since the next encode may overshoot differently. With the limit
        // at about 0.871, a decoded peak of 0.95 gives a gain of about 0.889.
        const auto gain = static_cast<float>(0.97 * limit / peak);
        for (float& v : clip.samples) v *= gain;
    }
}


}  // namespace sound

int RunSounds(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    constexpr const char* kUsage = "usage: slingfall-assets sounds [--only NAME]... [OUT_ASSETS_DIR]\n";
    std::vector<const sound::SoundDef*> chosen;
    std::optional<fs::path> outDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--only") {
            if (i + 1 == args.size()) {
                fmt::print(stderr, "sounds: --only needs a sound name\n{}", kUsage);
                return 2;
            }
            // The increment consumes the name, so the loop doesn't take it for the output folder.
            // A name repeated on the command line is made twice.
            const sound::SoundDef* def = sound::FindSound(args[++i]);
            if (!def) {
                fmt::print(stderr, "sounds: no sound named '{}'; the sounds are:", args[i]);
                for (const sound::SoundDef& d : sound::AllSounds()) fmt::print(stderr, " {}", d.name);
                fmt::print(stderr, "\n");
                return 2;
            }
            chosen.push_back(def);
        } else if (!args[i].empty() && args[i][0] == '-') {
            fmt::print(stderr, "sounds: unknown option '{}'\n{}", args[i], kUsage);
            return 2;
        } else if (outDir) {
            fmt::print(stderr, "sounds: one output folder only ('{}' and '{}')\n{}", outDir->string(), args[i], kUsage);
            return 2;
        } else {
            outDir = fs::path(args[i]);
        }
    }
    if (chosen.empty())
        for (const sound::SoundDef& d : sound::AllSounds()) chosen.push_back(&d);
    // Without a folder argument the files land in assets/Sound under the working directory.
    const fs::path soundDir = outDir.value_or(fs::path("assets")) / "Sound";
    std::error_code ec;
    fs::create_directories(soundDir, ec);
    if (ec || !fs::is_directory(soundDir)) {
        fmt::print(stderr, "{}: cannot be created: {}\n", soundDir.string(), ec ? ec.message() : "not a folder");
        return 1;
    }
    int failures = 0;
    // A failed sound is counted and skipped, so the others are still written.
    for (const sound::SoundDef* def : chosen) {
        const fs::path file = soundDir / (std::string(def->name) + ".ogg");
        auto made = sound::MakeSoundFile(*def);
        if (!made) {
            fmt::print(stderr, "{}\n", made.Error());
            ++failures;
            continue;
        }
        auto written = tools::WriteIfChanged(file, made->bytes);
        if (!written) {
            fmt::print(stderr, "{}\n", written.Error());
            ++failures;
            continue;
        }
        fmt::print("{} {} ({} bytes)\n", written.Value() == tools::WriteOutcome::Written ? "wrote" : "unchanged", file.string(),
                   made->bytes.size());
    }
    return failures == 0 ? 0 : 1;
}
