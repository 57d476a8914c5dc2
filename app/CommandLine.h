#pragma once
// The command line of `slingfall` (docs/command-line.md has every option).

#include "engine/core/Result.h"
#include "engine/time/LocalDateTime.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct PrefsAssignment {
    enum class Type { Int, Float, String };
    std::string key;
    Type type = Type::Int;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct AppOptions {
    bool headless = false;
    std::int64_t frames = -1;  // -1: not given
    std::optional<std::uint64_t> seed;
    int width = 0, height = 0;  // 0: the mode's default
    std::filesystem::path dataDir;
    std::filesystem::path assets;
    std::filesystem::path assetsOverlay;
    std::vector<PrefsAssignment> prefsSet;
    bool prefsDump = false;
    std::filesystem::path screenshot;  // empty: none
    std::int64_t atFrame = -1;         // frame of the screenshot; -1: not given (frame 1)
    bool gles = false;                 // a GL ES 3.0 context instead of GL 3.3 core
    std::string lang;                  // "zh" or "en"; empty: the stored choice, else the locale
    std::string scene = "Scenes/Game";  // the scene the run starts with (a prefab or a scene file)
    std::string hostConfig;    // --host-config: the desktop host's answers (JSON); empty: defaults
    std::string hostLog;       // --host-log: every host call and message (JSON Lines)
    std::string analyticsLog;  // --analytics-log: the analytics events (JSON Lines)
    std::string script;        // --script: scripted input (JSON Lines)
    std::string trace;         // --trace: one JSON object per frame
    bool autoplay = false;     // --autoplay: the solver plays the game
    std::string record;        // --record: the session, to replay exactly (JSON Lines)
    std::string replay;        // --replay: a recorded session to play again and check
    // --now: the device's date and time the run starts at (then it runs with game time); none:
    // the host configuration's "now", else the device's clock.
    std::optional<engine::LocalDateTime> now;
    double displayRate = 0;    // --display-rate: a window's presents a second taken as given (0: real time)
};

// "KEY=int:5", "KEY=float:0.5", "KEY=string:text".
engine::Result<PrefsAssignment> ParsePrefsAssignment(const std::string& text);

// The most frames --frames and --at-frame take (as many as a script's frame): 100 million,
// nineteen days at 60 frames a second.
inline constexpr std::uint64_t kMaxFrames = 100'000'000;

// A whole number written in decimal digits only (no sign, no spaces, no exponent) from `min` to
// `max`; the error says what was expected and quotes `text`.
engine::Result<std::uint64_t> ParseWholeNumber(const std::string& text, std::uint64_t min, std::uint64_t max);

// Parses argv. Answers the exit code to stop with (0 after --help, 2 for a bad command line,
// with the message written), or nothing to go on and run.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out);
