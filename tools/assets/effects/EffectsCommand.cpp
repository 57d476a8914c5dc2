/*
 * Paints the effect sprites in memory, encodes each as PNG and writes it under the assets folder,
 * counting written and unchanged files. RunEffects checks the arguments, calls the writer and
 * turns its result into an exit code.
 */
#include "tools/assets/effects/EffectsCommand.h"

#include "tools/assets/effects/EffectSprites.h"
#include "tools/common/WriteIfChanged.h"

#include <cstdio>

namespace effects {

bool WriteEffectSprites(const std::filesystem::path& assetsDir, WriteCounts& counts, std::string& error) {
    for (const Sprite& s : MakeEffectSprites()) {
        // The first failure ends the run; sprites handled before it stay on disk and stay counted.
        const auto r = tools::WriteIfChanged(assetsDir / s.path, EncodePng(s.picture));
        if (!r) {
            error = r.Error();
            return false;
        }
        (r.Value() == tools::WriteOutcome::Written ? counts.written : counts.unchanged) += 1;
    }
    return true;
}

}  // namespace effects

int RunEffects(const std::vector<std::string>& args) {
    // Refusing a leading dash keeps a mistyped option from being used as the output directory.
    if (args.size() > 1 || (!args.empty() && args[0].starts_with("-"))) {
        std::fprintf(stderr, "usage: slingfall-assets effects [OUT_ASSETS_DIR]\n");
        return 2;
    }
    const std::filesystem::path out = args.empty() ? std::filesystem::path("assets") : std::filesystem::path(args[0]);
    effects::WriteCounts counts;
    std::string error;
    if (!effects::WriteEffectSprites(out, counts, error)) {
        std::fprintf(stderr, "slingfall-assets effects: %s\n", error.c_str());
        return 1;
    }
    std::printf("effects: %d sprites written, %d unchanged in %s\n", counts.written, counts.unchanged, out.string().c_str());
    return 0;
}
