#pragma once
// Recording: a whole session as --record writes it and --replay plays it back, one JSON object
// per line. The first line is the start; every other line belongs to a game frame, in frame
// order:
//   {"recording": 1, "seed": 7, "screen": [540, 960], "scene": "Scenes/Game",
//    "store": [{"key": "Level_Mode3", "type": "int", "value": 4}, ...], "host": {...} or null,
//    "clock": "2027-01-02T23:59:50"}
//   {"frame": 12, "input": [["down", 270.0, 480.0], ["move", 271.5, 478.0, 3]]}
//   {"frame": 40, "back": true}
//   {"frame": 50, "host": "ADClose", "text": "", "to": "InlandSdk"}
//   {"frame": 55, "call": "showRewardVideoAD", "args": ["skip"]}
//   {"frame": 70, "screen": [1080, 1920]}
//   {"frame": 60, "check": {"level": "1-1", "state": "Playing", ...}}
//   {"frame": 600, "end": true}
// `store` is the key-value store as the game found it; `host` the desktop host's answers
// (the --host-config object, null for the defaults); `clock` the device's date and time the
// session started at (a recording without it replays on the device's clock). `input` lists the pointer events the game
// applied at the start of that frame, in engine pixels (origin bottom-left), with the finger's
// id as a fourth number (none: the mouse or a script). `host` and `call` lines are what a
// script sent the host; `screen` a new screen size; `back` the back key. A `check` holds the
// game's state after that frame (see Checkpoint), `end` the last frame of the session.

#include "engine/core/Result.h"
#include "engine/host/IHost.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/LocalDateTime.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

// What a replay compares after a frame: the level and its state, the ball, the balls left,
// the targets hit and left, the wallet and the random generator's next number.
nlohmann::ordered_json Checkpoint(engine::Engine& engine);

struct RecordedFrame {
    std::uint64_t frame = 1;
    std::size_t line = 0;  // in the file, from 1
    std::vector<engine::PointerEvent> input;
    std::vector<engine::Input::WheelTurn> wheel;
    bool back = false;
    std::vector<engine::HostMessage> messages;
    struct Call {
        std::string method;
        std::vector<engine::HostValue> args;
    };
    std::vector<Call> calls;
    std::optional<std::pair<int, int>> screen;
    std::optional<nlohmann::ordered_json> check;
};

class Recording {
public:
    static constexpr int kVersion = 1;
    static constexpr std::uint64_t kMaxFrame = 100'000'000;

    std::uint64_t seed = 1;
    int screenWidth = 1080, screenHeight = 1920;
    std::string scene = "Scenes/Game";
    std::vector<engine::KeyValueStore::Entry> store;
    nlohmann::json host;  // null: the desktop host's defaults
    std::optional<engine::LocalDateTime> clock;  // the wall clock's start; none: the device's clock
    std::vector<RecordedFrame> frames;  // only frames with something in them, in order
    std::optional<std::uint64_t> end;   // the session's last frame, when it ended cleanly

    // The whole file is checked: an error names the file, the line and the reason.
    static engine::Result<Recording> Parse(std::string_view text, std::string_view source);
    static engine::Result<Recording> Load(const std::string& path);
    // The last frame the recording knows of.
    std::uint64_t LastFrame() const;
};

// The start line of a recording.
nlohmann::ordered_json RecordingStart(const Recording& start);
// A frame's line (without its check), or null when the frame holds nothing.
nlohmann::ordered_json RecordingLine(const RecordedFrame& frame);
