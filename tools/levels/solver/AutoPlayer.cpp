#include "tools/levels/solver/AutoPlayer.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelManager.h"
#include "game/platform/ScriptHooks.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/GameWinUI.h"
#include "game/ui/UIManager.h"
#include "tools/levels/solver/Solution.h"

#include <filesystem>

namespace solver {

namespace {

constexpr engine::Vector2 kFieldTap{540, 900};
// Frames a screen is left open before its button is pressed (its buttons may wait a moment
// before they answer).
constexpr int kScreenWait = 60;

}  // namespace

AutoPlayer::AutoPlayer(engine::Engine& game, SolverOptions options) : _game(game), _solver(std::move(options)) {}

void AutoPlayer::Say(const std::string& line) { _game.GetLog().Info("autoplay: {}", line); }

void AutoPlayer::BeforeFrame() {
    engine::Input& input = _game.GetInput();
    if (!_pending.empty()) {
        const engine::PointerEvent p = _pending.front()();
        _pending.pop_front();
        input.QueuePointer(p.action, p.position);
        return;
    }
    if (!LevelManager::HasInstance()) return;
    LevelManager& lm = *LevelManager::Instance();
    if (!lm.IsInitialized()) return;
    UIManager* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;

    // Screens that wait for the player: the win screen of a diamond level, the game-over screen.
    if (ui && (ui->IsOpening("GameWinUI") || ui->IsOpening("GameOverUI"))) {
        if (++_waitFrames < kScreenWait) return;
        _waitFrames = 0;
        if (ui->IsOpening("GameWinUI")) {
            if (auto* win = ui->Find<GameWinUI>("GameWinUI"); win && win->Btn_Continue)
                TapWidget(&win->Btn_Continue->GetObject());
        } else if (auto* over = ui->Find<GameOverUI>("GameOverUI"); over && over->Btn_Continue) {
            TapWidget(&over->Btn_Continue->GetObject());
        }
        return;
    }
    _waitFrames = 0;

    // The menu: the first tap on the field starts play.
    if (lm.LevelState() == ELevelState::None && lm.LevelRoot()) {
        _pending.push_back([] { return engine::PointerEvent{engine::PointerAction::Up, kFieldTap}; });
        input.QueuePointer(engine::PointerAction::Down, kFieldTap);
        return;
    }
    if (!BallReady(_game)) return;

    if (_planRoot.Get() != lm.LevelRoot()) {
        const std::string path = lm.CurLvIDHandler ? lm.CurLvIDHandler->GetLvSourcePath() : std::string();
        _planRoot = lm.LevelRoot();
        StartPlan(std::filesystem::path(path).filename().string());
    }
    // Past the plan (a play that went differently), the plan's last shot again.
    Shot shot{90, 3};
    if (_next < _plan.size())
        shot = _plan[_next];
    else if (!_plan.empty())
        shot = _plan.back();
    ++_next;
    auto drag = ScriptHooks::Instance().Shoot(shot.angle, shot.strength);
    if (!drag) {
        Say("the shot could not be made: " + drag.Error());
        return;
    }
    ++_shots;
    for (const auto& make : drag.Value()) _pending.push_back(make);
    BeforeFrame();  // the press goes out this frame
}

void AutoPlayer::StartPlan(const std::string& levelName) {
    _next = 0;
    if (auto known = _known.find(levelName); known != _known.end()) {
        _plan = known->second;
        return;
    }
    _plan.clear();
    std::vector<std::filesystem::path> places;
    if (!_solver.Options().assetOverlay.empty()) places.push_back(SolutionPath(_solver.Options().assetOverlay / "Prefabs/Level", levelName));
    places.push_back(SolutionPath(_solver.Options().assetRoot / "Prefabs/Level", levelName));
    // The overlay's file when it has one, else the asset root's.
    for (const auto& p : places) {
        if (!std::filesystem::exists(p)) continue;
        auto stored = ReadSolution(p);
        if (stored && stored.Value().win && stored.Value().level == levelName) {
            _plan = stored.Value().shots;
            Say(levelName + ": the stored solution (" + std::to_string(_plan.size()) + " shots)");
        } else if (!stored) {
            _game.GetLog().Error("autoplay: {}", stored.Error());
        }
        break;
    }
    if (_plan.empty()) {
        auto ref = LevelRef::FromName(levelName);
        if (ref) {
            auto solved = _solver.Solve(ref.Value());
            _game.MakeCurrent();
            if (solved) {
                _plan = solved.Value().shots;
                Say(levelName + (solved.Value().best.won ? ": solved, " : ": no win found, best try of ") +
                    std::to_string(_plan.size()) + " shots (" + std::to_string(solved.Value().candidates) + " candidates)");
            } else {
                _game.GetLog().Error("autoplay: {}: {}", levelName, solved.Error());
            }
        } else {
            _game.GetLog().Error("autoplay: {}", ref.Error());
        }
    }
    _known[levelName] = _plan;
}

void AutoPlayer::TapWidget(engine::SceneObject* widget) {
    auto* rect = widget ? widget->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !rect->GetCanvas() || !widget->ActiveInHierarchy()) return;
    const engine::Vector2 centre = rect->ScreenRect().Center();
    _game.GetInput().QueuePointer(engine::PointerAction::Down, centre);
    _pending.push_back([centre] { return engine::PointerEvent{engine::PointerAction::Up, centre}; });
}

}  // namespace solver
