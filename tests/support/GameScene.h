#pragma once
// The real game scene in a headless engine: the shipped assets (optionally with an overlay
// folder that replaces single files), a fresh store, the game's types, and start-up run by the
// first frame (the tutorial then counts as done unless `playTutorial` is set). Helpers play it
// the way a player would: taps and scripted shots.

#include "engine/Engine.h"
#include "game/ball/ControlPlayer.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelManager.h"
#include "game/economy/GuideManager.h"
#include "game/platform/ScriptHooks.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIManager.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace testing_support {

class GameSceneTest : public ::testing::Test {
protected:
    // Builds the engine and loads the scene; the first frame (start-up) is left to the test
    // unless `boot` is true.
    void Boot(bool runFirstFrame = true) {
        engine::EngineOptions o;
        o.assetRoot = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets";
        if (!std::filesystem::is_empty(overlay.Path())) o.assetOverlay = overlay.Path();
        engine = std::make_unique<engine::Engine>(o);
        engine->GetLog().SetSink({});
        if (pendingHost) engine->SetHost(std::move(pendingHost));
        for (const auto& [key, value] : storedInts) engine->GetStore().SetInt(key, value);
        RegisterGameTypes(*engine);
        ASSERT_TRUE(engine->LoadScene("Scenes/Game")) << LastLine();
        if (runFirstFrame) RunFrames(1);
        // The tutorial would hold aiming back at the start of the second level; scenes about
        // something else start with it done.
        if (runFirstFrame && !playTutorial && GuideManager::HasInstance()) GuideManager::Instance()->CompleteGuide();
    }

    // Writes a file into the overlay (before Boot).
    void Overlay(const std::string& relPath, const std::string& text) {
        const auto file = overlay.Path() / relPath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void RunSeconds(double s) { RunFrames(static_cast<int>(std::lround(s / kFrame))); }
    // Runs frames until `done` holds (checked after each frame); false after `maxSeconds`.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        const int frames = static_cast<int>(std::lround(maxSeconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }

    // A tap (down this frame, up the next) at a screen pixel, origin bottom-left.
    void Tap(engine::Vector2 at) {
        engine->GetInput().QueuePointer(engine::PointerAction::Down, at);
        Frame();
        engine->GetInput().QueuePointer(engine::PointerAction::Up, at);
        Frame();
    }
    // A tap on the middle of the play field (no UI there).
    void TapField() { Tap({540, 900}); }

    // A tap on the centre of a screen's widget ("Btn_Continue", or a path below the screen's
    // root), through the event system like a finger; false when it is missing or hidden.
    bool Click(const std::string& screen, const std::string& widget) {
        UIManager* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
        UIBase* s = ui ? ui->Find(screen) : nullptr;
        engine::SceneObject* w = s ? s->GetObject().Find(widget) : nullptr;
        if (w == nullptr && s != nullptr) w = FindNamed(s->GetObject(), widget);
        auto* rect = w ? w->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect || !w->ActiveInHierarchy() || !rect->GetCanvas()) return false;
        Tap(rect->ScreenRect().Center());
        return true;
    }
    static engine::SceneObject* FindNamed(engine::SceneObject& root, const std::string& name) {
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            engine::SceneObject* c = root.Child(i);
            if (c->Name() == name) return c;
            if (engine::SceneObject* found = FindNamed(*c, name)) return found;
        }
        return nullptr;
    }

    // The drag the script's `shoot` performs, one event per frame; false when the ball cannot
    // shoot now.
    bool Shoot(float angleDegrees, float strength) {
        auto drag = ScriptHooks::Instance().Shoot(angleDegrees, strength);
        if (!drag) {
            shootError = drag.Error();
            return false;
        }
        for (const auto& make : drag.Value()) {
            const engine::PointerEvent p = make();
            engine->GetInput().QueuePointer(p.action, p.position);
            Frame();
        }
        return true;
    }

    engine::Scene& Scene() { return engine->GetScene(); }
    LevelManager& Levels() { return *LevelManager::Instance(); }
    ControlPlayer& Ball() { return *ControlPlayer::Instance(); }
    std::string LastLine() const {
        return engine && !engine->GetLog().Lines().empty() ? engine->GetLog().Lines().back().text : "";
    }
    // Every line at `level` or above, one per line (for failure messages).
    std::string Lines(engine::LogLevel level = engine::LogLevel::Warning) const {
        std::string all;
        for (const auto& l : engine->GetLog().Lines())
            if (l.level >= level) all += l.text + "\n";
        return all;
    }

    TempDir overlay;
    // Set before Boot to play the tutorial as a fresh player meets it.
    bool playTutorial = false;
    // Written into the store by Boot, before the scene is loaded (what an earlier run left).
    std::vector<std::pair<std::string, int>> storedInts;
    // Installed as the engine's host by Boot, before the scene is loaded.
    std::unique_ptr<engine::IHost> pendingHost;
    std::unique_ptr<engine::Engine> engine;
    std::string shootError;

private:
    void Frame() { engine->RunFrame(kFrame); }
};

}  // namespace testing_support
