/*
 * Builds one JSON object from the engine's state after a frame and writes it to the trace. Line
 * only gathers the values and needs no open file; Write adds the file and the host set earlier.
 * Fields that game systems provide are filled in last, after the fixed ones.
 */
#include "app/TraceWriter.h"

#include "app/DesktopHost.h"
#include "engine/Engine.h"
#include "game/economy/PlayerData.h"
#include "game/platform/TraceFields.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace {

// Names of the open screens, in the manager's order: the screens placed in the scene, then the
// loaded layouts.
nlohmann::json OpenScreens() {
    nlohmann::json names = nlohmann::json::array();
    // Without a manager the list is empty; asking HasInstance first keeps the trace from relying
    // on one.
    if (!UIManager::HasInstance()) return names;
    UIManager* ui = UIManager::Instance();
    auto add = [&](const std::string& name) {
        // A screen found both in the scene and among the layouts is listed once, at its first
        // place.
        if (ui->IsOpening(name) && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    // References that no longer lead to a screen are skipped.
    for (const auto& ref : ui->UIList)
        if (UIBase* screen = ref.Get()) add(screen->GetObject().Name());
    for (const auto& name : ui->Layouts) add(name);
    return names;
}

}  // namespace

engine::Status TraceWriter::Open(const std::string& path) {
    return _out.Open(path);
}

nlohmann::ordered_json TraceWriter::Line(engine::Engine& engine, std::uint64_t frame, const DesktopHost* host) {
    nlohmann::ordered_json line;
    line["frame"] = frame;
    line["time"] = engine.GetClock().TimePrecise();
    line["screens"] = nlohmann::ordered_json(OpenScreens());
    // The wallet as it stands; not created for the trace's sake.
    const PlayerData* wallet = engine.GetSingletons().Find<PlayerData>();
    // A game without a wallet yet shows 0, the same as an empty one.
    line["diamond"] = wallet ? wallet->Diamond() : 0;
    const engine::Input& input = engine.GetInput();
    const engine::Vector2 p = input.MousePosition();
    const engine::SceneObject* pressed = engine.GetEventSystem().PressedObject();
    // The mouse position counts y from the bottom, the trace from the top: on a screen 960 high,
    // 200 becomes 760.
    line["pointer"] = {{"x", p.x},
                       {"y", static_cast<float>(input.ScreenHeight()) - p.y},
                       {"held", input.GetMouseButton()},
                       {"pressed", pressed ? nlohmann::ordered_json(pressed->Path()) : nlohmann::ordered_json(nullptr)}};
    // Without a host both keys are absent; with a host but no card, host_ad is there as null.
    if (host) {
        const HostAdPlayer& ads = host->Ads();
        if (const auto& card = ads.Card())
            line["host_ad"] = {{"kind", HostAdKindName(card->kind)},
                               {"placement", card->placement},
                               {"remaining", ads.Remaining(engine.GetClock().TimePrecise())}};
        else
            line["host_ad"] = nullptr;
        line["banner"] = ads.BannerOpen();
    }
    TraceFields::Instance().Fill(line);
    return line;
}

void TraceWriter::Write(engine::Engine& engine, std::uint64_t frame) {
    // Returns before the line is built, so calling this every frame costs next to nothing when no
    // trace is open.
    if (!_out.IsOpen()) return;
    _out.Write(Line(engine, frame, _host));
}
