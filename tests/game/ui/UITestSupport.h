#pragma once
// Screen-manager test helpers: a host with configurable answers, a component ticking the
// shared scheduler, and a fixture with Main, a canvas and a UIManager loading layouts from a
// temporary asset folder.

#include "engine/Engine.h"
#include "engine/host/IHost.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameTypes.h"
#include "game/core/Scheduler.h"
#include "game/ui/UIManager.h"
#include "tests/support/EngineFixture.h"

#include <fstream>
#include <map>
#include <string>

namespace ui_test {

class FakeHost : public engine::IHost {
public:
    std::map<std::string, int, std::less<>> configInt;
    std::map<std::string, bool, std::less<>> configBool;
    bool videoReady = false;
    engine::HostValue Call(std::string_view method, const std::vector<engine::HostValue>& args) override {
        const std::string key = args.empty() ? "" : engine::HostText(args[0]);
        if (method == "GetConfigInt") {
            auto it = configInt.find(key);
            return it == configInt.end() ? engine::HostValue{0} : engine::HostValue{it->second};
        }
        if (method == "GetConfigBoolean") {
            auto it = configBool.find(key);
            return it == configBool.end() ? engine::HostValue{false} : engine::HostValue{it->second};
        }
        if (method == "isReadyRewardVideo") return videoReady;
        return {};
    }
};

// Ticks the shared scheduler each frame, as the start-up component does in the game.
class SchedulerTicker : public engine::Component {
public:
    using Component::Component;
    void Update() override { Scheduler::Instance().Update(); }
};

class UITest : public testing_support::EngineTest {
protected:
    UITest() {
        RegisterGameTypes(*engine);
        auto host = std::make_unique<FakeHost>();
        hostPtr = host.get();
        engine->SetHost(std::move(host));
        engine->GetResources().SetRoot(assets.Path());
        main = Scene().CreateObject("Main");
        main->AddComponent<SchedulerTicker>();
        canvas = Scene().CreateObject("Canvas", main);
        canvas->AddComponent<engine::Canvas>();
    }
    // Writes assets/UI/<name>.json.
    void WriteLayout(const std::string& name, const std::string& json) {
        std::filesystem::create_directories(assets.Path() / "UI");
        std::ofstream(assets.Path() / "UI" / (name + ".json")) << json;
        engine->GetResources().ClearCache();
    }
    // A UIManager set up with these layouts (its Init runs when it wakes).
    UIManager* MakeManager(std::vector<std::string> layouts) {
        engine::SceneObject* o = Scene().CreateObject("UIManager", main);
        o->SetActive(false);
        UIManager* m = o->AddComponent<UIManager>();
        m->Canvas = canvas;
        m->Layouts = std::move(layouts);
        o->SetActive(true);
        return m;
    }

    testing_support::TempDir assets;
    FakeHost* hostPtr = nullptr;
    engine::SceneObject* main = nullptr;
    engine::SceneObject* canvas = nullptr;
};

// A screen root with a UIBase-derived component `type` and extra children JSON.
inline std::string ScreenJson(const std::string& name, const std::string& type, const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "active": false, "components": [{"type": "RectTransform", "Anchor": "Stretch", "SizeDelta": [0, 0]}, {"type": ")" +
           type + R"("}], "children": [)" + children + "]}";
}

}  // namespace ui_test
