#pragma once
// TraceWriter: the per-frame trace of --trace, one JSON object per line:
//   {"frame": 12, "time": 0.2, "screens": ["MenuUI", ...], "diamond": 0,
//    "pointer": {"x": 540, "y": 960, "held": false, "pressed": null},
//    "host_ad": {"kind": "reward", "placement": "skip", "remaining": 2.5}, "banner": true, ...}
// `pointer` is in top-left screen pixels like the script's; `pressed` is the path of the object
// whose handler took the current press. `host_ad` is the desktop host's full-screen ad card at
// the end of the frame ("reward" or "interstitial", its placement or type, the seconds left on
// its countdown) or null, `banner` whether its banner is open; both only when the trace knows the
// desktop host. Every other field comes from the providers that game systems register with
// TraceFields; a field without a provider is absent.

#include "app/JsonLinesFile.h"
#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

class DesktopHost;

class TraceWriter {
public:
    // The error names the file when it cannot be opened for writing.
    engine::Status Open(const std::string& path);
    bool IsOpen() const { return _out.IsOpen(); }
    // The first line that could not be written (the file and the reason); ok while none.
    const engine::Status& Failure() const { return _out.Failure(); }
    engine::Status Close() { return _out.Close(); }

    // The host whose ads the trace shows (null: none; it must outlive the writer's use).
    void SetHost(const DesktopHost* host) { _host = host; }

    // The line for the frame just run.
    static nlohmann::ordered_json Line(engine::Engine& engine, std::uint64_t frame, const DesktopHost* host = nullptr);
    void Write(engine::Engine& engine, std::uint64_t frame);

private:
    JsonLinesFile _out{"the trace"};
    const DesktopHost* _host = nullptr;
};
