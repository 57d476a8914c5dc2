#include "tools/levels/solver/AutoPlayer.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelDataMono.h"
#include "game/core/LevelManager.h"
#include "game/economy/GuideManager.h"
#include "game/platform/AdController.h"
#include "game/platform/GameADManager.h"
#include "game/platform/ScriptHooks.h"
#include "game/ui/BoxUI.h"
#include "game/ui/BoxUI_BoxItem.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/GetAwardUI.h"
#include "game/ui/RewardOfferUI.h"
#include "game/ui/SkinShopUI.h"
#include "game/ui/SkinShopUI_SkinItem.h"
#include "game/ui/GameWinUI.h"
#include "game/ui/UIManager.h"
#include "tools/levels/solver/Solution.h"

#include <cmath>
#include <filesystem>

namespace solver {

namespace {

constexpr engine::Vector2 kFieldTap{540, 900};
// Frames a screen is left open before its button is pressed (its buttons may wait a moment
// before they answer).
constexpr int kScreenWait = 60;
// Frames between two taps on the chest screen once it has stood for kScreenWait.
constexpr int kChestTapWait = 15;

}  // namespace

AutoPlayer::AutoPlayer(engine::Engine& game, SolverOptions options) : _game(game), _solver(std::move(options)) {}

AutoPlayer::~AutoPlayer() {
    if (LevelManager* lm = _watched.Get()) lm->OnLevelStateChange.Unsubscribe(_startHandle);
}

LevelStart AutoPlayer::CaptureNow() const {
    LevelStart start{_game.GetRandom(), _game.GetStore().Entries()};
    if (LevelManager::HasInstance())
        if (const engine::SceneObject* root = LevelManager::Instance()->LevelRoot())
            start.rootZ = root->GetTransform().Position().z;
    return start;
}

void AutoPlayer::WatchLevelStarts(LevelManager& lm) {
    if (_watched.Get() == &lm) return;
    _watched = &lm;
    _startHandle = lm.OnLevelStateChange.Subscribe([this, &lm](ELevelState state) {
        engine::SceneObject* root = lm.LevelRoot();
        if (state != ELevelState::Playing || !root || _startRoot.Get() == root) return;  // a revive goes on
        _startRoot = root;
        // A level made after this subscription places its content after this handler: its
        // state is the one of this moment. The first level's handler came before ours and has
        // drawn already: its state is that of the frame's start (nothing else draws before
        // play begins).
        const LevelDataMono* data = root->GetComponent<LevelDataMono>();
        if (data && !data->IsStarted())
            _levelStart = CaptureNow();
        else
            _levelStart = _frameStart;
    });
}

void AutoPlayer::Say(const std::string& line) { _game.GetLog().Info("autoplay: {}", line); }

void AutoPlayer::BeforeFrame() {
    engine::Input& input = _game.GetInput();
    if (LevelManager::HasInstance()) {
        LevelManager& lm = *LevelManager::Instance();
        WatchLevelStarts(lm);
        if (lm.LevelState() != ELevelState::Playing) _frameStart = CaptureNow();
    }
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
    if (ui && AnswerRewardScreens(*ui)) return;

    if (ui && ui->IsOpening(BoxUI::NAME)) {
        AnswerChestScreen(*ui);
        return;
    }
    _chestWait = 0;
    _chestVideoAsked = false;

    // The menu: the first tap on the field starts play.
    if (lm.LevelState() == ELevelState::None && lm.LevelRoot()) {
        _pending.push_back([] { return engine::PointerEvent{engine::PointerAction::Up, kFieldTap}; });
        input.QueuePointer(engine::PointerAction::Down, kFieldTap);
        return;
    }
    // A tutorial step: do what it asks, a press on the one thing it leaves uncovered (or on the
    // mask, for a step that waits for a tap anywhere).
    if (GuideManager::HasInstance() && GuideManager::Instance()->IsGuiding()) {
        if (++_guideWait < kScreenWait) return;
        _guideWait = 0;
        const GuideManager& guide = *GuideManager::Instance();
        const GuideStep* step = guide.CurGuide();
        if (step->ExitTrigger == EGuideTrigger::ClickMask)
            TapWidget(guide.Btn_Mask ? &guide.Btn_Mask->GetObject() : nullptr);
        else
            TapWidget(step->MaskPos.Get());
        return;
    }
    _guideWait = 0;
    if (!BallReady(_game)) return;

    if (_planRoot.Get() != lm.LevelRoot()) {
        const std::string path = lm.CurLvIDHandler ? lm.CurLvIDHandler->GetLvSourcePath() : std::string();
        _planRoot = lm.LevelRoot();
        // The first shot goes out now: the side engine takes it on the same frame of play (half
        // a frame early, so the sum of its own frame times lands on that frame for sure).
        if (_levelStart) {
            const double waited = _game.GetClock().TimePrecise() - lm.PlayBeganAt();
            _levelStart->firstShotAfter = (std::round(waited / kFrameSeconds) - 0.5) * kFrameSeconds;
        }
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

void AutoPlayer::AnswerChestScreen(UIManager& ui) {
    // A key video is playing: its card takes every press until it ends.
    if (AdController* ads = AdController::HasInstance() ? AdController::Instance() : nullptr; ads && ads->PendingPlacement())
        return;
    ++_chestWait;
    // An award popup over the chest screen (a skin won) is taken like the other screens.
    if (ui.IsOpening(GetAwardUI::NAME)) {
        if (_chestWait < kScreenWait) return;
        _chestWait = 0;
        if (auto* award = ui.Find<GetAwardUI>(GetAwardUI::NAME); award && award->Btn_Close) TapWidget(&award->Btn_Close->GetObject());
        return;
    }
    if (_chestWait < kScreenWait) return;
    auto* box = ui.Find<BoxUI>(BoxUI::NAME);
    if (!box) return;
    auto shown = [](const auto& ref) { return ref && ref->GetObject().ActiveInHierarchy(); };
    engine::SceneObject* tap = nullptr;
    bool opening = false;
    for (const auto& ref : box->BoxList) {
        const BoxUI_BoxItem* chest = ref.Get();
        if (!chest) continue;
        opening = opening || chest->IsOpening();
        if (!tap && box->KeyCount() > 0 && !chest->IsOpening() && !chest->IsOpened() && chest->Btn_Item)
            tap = &chest->Btn_Item->GetObject();
    }
    if (box->KeyCount() > 0) _chestVideoAsked = false;
    // A video that gave no keys (it failed or was closed) is not asked for again: the screen
    // is closed once it lets go.
    if (!tap && !_chestVideoAsked && shown(box->Btn_AdGetKey)) {
        tap = &box->Btn_AdGetKey->GetObject();
        _chestVideoAsked = true;
    }
    // Closed only once every opened chest has shown its award.
    if (!tap && !opening && shown(box->Btn_Close)) tap = &box->Btn_Close->GetObject();
    if (!tap) return;
    _chestWait = kScreenWait - kChestTapWait;
    TapWidget(tap);
}

void AutoPlayer::StartPlan(const std::string& levelName) {
    _next = 0;
    _plan.clear();
    auto ref = LevelRef::FromName(levelName);
    if (!ref) {
        _game.GetLog().Error("autoplay: {}", ref.Error());
        return;
    }
    const LevelStart* start = _levelStart && _startRoot.Get() == _planRoot.Get() ? &*_levelStart : nullptr;

    // Plans worth a try, each played first in a side engine from this level's start: the
    // stored solution (the overlay's file when it has one, else the asset root's), then what
    // was found here before.
    std::vector<std::pair<std::string, std::vector<Shot>>> known;
    std::vector<std::filesystem::path> places;
    if (!_solver.Options().assetOverlay.empty()) places.push_back(SolutionPath(_solver.Options().assetOverlay / "Prefabs/Level", levelName));
    places.push_back(SolutionPath(_solver.Options().assetRoot / "Prefabs/Level", levelName));
    for (const auto& p : places) {
        if (!std::filesystem::exists(p)) continue;
        auto stored = ReadSolution(p);
        if (stored && stored.Value().win && stored.Value().level == levelName)
            known.emplace_back("the stored solution", stored.Value().shots);
        else if (!stored)
            _game.GetLog().Error("autoplay: {}", stored.Error());
        break;
    }
    if (auto it = _known.find(levelName); it != _known.end()) known.emplace_back("the shots found before", it->second);

    for (const auto& [what, shots] : known) {
        auto played = _solver.Play(ref.Value(), shots, start);
        _game.MakeCurrent();
        if (played && played.Value().won) {
            _plan = shots;
            Say(levelName + ": " + what + " (" + std::to_string(_plan.size()) + " shots)");
            return;
        }
        Say(levelName + ": " + what + " does not win from this start");
    }
    auto solved = _solver.Solve(ref.Value(), start);
    _game.MakeCurrent();
    if (!solved) {
        _game.GetLog().Error("autoplay: {}: {}", levelName, solved.Error());
        return;
    }
    _plan = solved.Value().shots;
    Say(levelName + (solved.Value().best.won ? ": solved, " : ": no win found, best try of ") + std::to_string(_plan.size()) +
        " shots (" + std::to_string(solved.Value().candidates) + " candidates)");
    if (solved.Value().best.won) _known[levelName] = _plan;
}

bool AutoPlayer::AnswerRewardScreens(UIManager& ui) {
    static constexpr const char* kOffers[] = {"LuckyBoxUI", "SurpriseSkinUI", "LuckyChallengeUI", "SkinShopUI"};
    for (const char* name : kOffers)
        if (!ui.IsOpening(name)) _videosAsked.erase(name);
    const bool award = ui.IsOpening(GetAwardUI::NAME);
    const char* offer = nullptr;
    for (const char* name : kOffers)
        if (ui.IsOpening(name)) offer = name;
    if (!award && !offer) {
        _rewardWait = 0;
        return false;
    }
    // A video on the way is watched to its end.
    const GameADManager* ads = GameADManager::instance();
    const AdController* controller = AdController::Instance();
    if ((ads && ads->IsRewardVideoShowing()) || (controller && controller->PendingPlacement())) return true;
    if (++_rewardWait < kScreenWait) return true;
    _rewardWait = 0;
    if (award) {
        if (auto* popup = ui.Find<GetAwardUI>(GetAwardUI::NAME); popup && popup->Btn_Close) TapWidget(&popup->Btn_Close->GetObject());
        return true;
    }
    int& asked = _videosAsked[offer];
    engine::SceneObject* take = nullptr;
    engine::SceneObject* close = nullptr;
    if (auto* shop = ui.Find<SkinShopUI>(offer)) {
        for (const auto& ref : shop->SkinItem)
            if (SkinShopUI_SkinItem* item = ref.Get(); item && item->GetObject().ActiveInHierarchy() && !item->Taken() &&
                                                      item->ItemType == SkinShopUI_SkinItem::EItemType::AD && item->GetBtn)
                take = &item->GetBtn->GetObject();
        close = shop->Btn_Close ? &shop->Btn_Close->GetObject() : nullptr;
    } else if (auto* window = ui.Find<RewardOfferUI>(offer)) {
        take = window->Btn_ADGet ? &window->Btn_ADGet->GetObject() : nullptr;
        close = window->Btn_Close ? &window->Btn_Close->GetObject() : nullptr;
    }
    if (take && asked == 0) {
        ++asked;
        Say(std::string(offer) + ": taking the video");
        TapWidget(take);
    } else if (close && close->ActiveInHierarchy()) {
        Say(std::string(offer) + ": no thanks");
        TapWidget(close);
    }
    return true;
}

void AutoPlayer::TapWidget(engine::SceneObject* widget) {
    auto* rect = widget ? widget->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !rect->GetCanvas() || !widget->ActiveInHierarchy()) return;
    const engine::Vector2 centre = rect->ScreenRect().Center();
    _game.GetInput().QueuePointer(engine::PointerAction::Down, centre);
    _pending.push_back([centre] { return engine::PointerEvent{engine::PointerAction::Up, centre}; });
}

}  // namespace solver
