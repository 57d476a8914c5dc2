#include "game/ui/GameUI.h"

#include "engine/Engine.h"
#include "game/ball/ControlPlayer.h"
#include "game/config/Localization.h"
#include "game/core/Const.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelManager.h"
#include "game/core/Scheduler.h"
#include "game/economy/LineStateManager.h"
#include "game/economy/GuideManager.h"
#include "game/economy/PlayerData.h"
#include "game/economy/ResetCountManager.h"
#include "game/economy/SkillManager.h"
#include "game/economy/SkinManager.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/IncentivizedReward.h"
#include "game/platform/InlandSdkTools.h"
#include "game/platform/SoundControl.h"
#include "game/platform/TraceFields.h"
#include "game/platform/VibratorTool.h"
#include "game/ui/GameUI_ProgressObj.h"
#include "game/ui/ShopUI.h"
#include "game/ui/UIManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <type_traits>

namespace {

// The per-engine value behind GameUI::BallCount.
struct GameUIShared {
    int BallCount = 5;
};

GameUIShared& Shared() { return engine::Engine::Current()->GetSingletons().Get<GameUIShared>(); }

// The shop screen the skin button opens.
constexpr std::string_view kShopUI = "ShopUI";
// The channel whose players get the game-collection button.
constexpr std::string_view kMoreGamesChannel = "oppo";
// Seconds the level progress fill takes to catch up with a hit.
constexpr float kProgressFillTime = 0.25f;

template <typename T>
void SetActive(const engine::ObjectRef<T>& ref, bool on) {
    if (T* c = ref.Get()) {
        if constexpr (std::is_same_v<T, engine::SceneObject>)
            c->SetActive(on);
        else
            c->GetObject().SetActive(on);
    }
}

template <typename T>
bool IsShown(const engine::ObjectRef<T>& ref) {
    const T* c = ref.Get();
    if (!c) return false;
    if constexpr (std::is_same_v<T, engine::SceneObject>)
        return c->ActiveInHierarchy();
    else
        return c->GetObject().ActiveInHierarchy();
}

bool AdsOffered() {
    GameADManager* ads = GameADManager::instance();
    return ads && ads->IncludeAD() && ads->IncentiveAd();
}

}  // namespace

int GameUI::BallCount() { return engine::Engine::Current() ? Shared().BallCount : 5; }
void GameUI::SetBallCount(int count) {
    if (engine::Engine::Current()) Shared().BallCount = count;
}

GameUI::~GameUI() {
    if (LevelManager* lm = _levelManager.Get()) {
        lm->OnLevelStateChange.Unsubscribe(_stateHandle);
        lm->OnNewBall.Unsubscribe(_newBallHandle);
        lm->OnLevelCompleted.Unsubscribe(_completedHandle);
        lm->OnTargetBeenHit.Unsubscribe(_hitHandle);
    }
    if (LineStateManager* line = _lineStateManager.Get()) line->OnAvailableChange.Unsubscribe(_lineHandle);
    UnsubscribeOpenHandlers();
}

// --- widgets ------------------------------------------------------------------------------

void GameUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Txt_CurLv", Txt_CurLv, "Text");
    b.Bind("Txt_NextLv", Txt_NextLv, "Text");
    b.Bind("Btn_Skip", Btn_Skip, "Button");
    b.Bind("Btn_Skin", Btn_Skin, "Button");
    b.Bind("Tog_Vibrate", Tog_Vibrate, "Toggle");
    b.Bind("Img_LvProgress", Img_LvProgress, "Image");
    b.Bind("Img_SkinNotice", Img_SkinNotice, "Image");
    b.BindObject("CompletedEff", CompletedEff);
    b.BindObject("CompletedEff_Left", CompletedEff_Left);
    b.BindObject("CompletedEff_Right", CompletedEff_Right);
    b.Bind("Btn_Reset", Btn_Reset, "Button");
    b.Bind("Txt_ResetCount", Txt_ResetCount, "Text");
    b.Bind("Btn_Skill", Btn_Skill, "Button");
    b.Bind("Img_SkillProgress", Img_SkillProgress, "Image");
    b.Bind("Img_SkillFull", Img_SkillFull, "Image");
    b.Bind("SkillBtnAnim", SkillBtnAnim, "Animator");
    b.BindObject("TipObj", TipObj);
    b.Bind("ProgressObj", ProgressObj, "GameUI_ProgressObj");
    b.Bind("Btn_Line", Btn_Line, "Button");
    b.Bind("Img_LineNewUse", Img_LineNewUse, "Image");
    b.Bind("Txt_LineTimer", Txt_LineTimer, "Text");
    b.Bind("Img_LineTimer", Img_LineTimer, "Image");
    b.BindObject("Gobj_Counting", Gobj_Counting);
    b.Bind("Txt_SkinCount", Txt_SkinCount, "Text");
    b.BindObject("Gobj_ProgressRoot", Gobj_ProgressRoot);
    b.Bind("Img_Complete", Img_Complete, "Image");
    b.Bind("Txt_Complete", Txt_Complete, "Text");
    b.Bind("Btn_More", Btn_More, "Button");
    for (const std::string& img : CompleteImg)
        if (img.empty()) b.Error("CompleteImg", "three rating pictures are needed (ordinary, good, best)");
}

// --- screen -------------------------------------------------------------------------------

void GameUI::Init() {
    if (engine::Button* b = Btn_Skip.Get()) b->onClick.Subscribe(this, &GameUI::BtnEvnt_Skip);
    if (engine::Button* b = Btn_Reset.Get()) b->onClick.Subscribe(this, &GameUI::BtnEvnt_Reset);
    if (engine::Button* b = Btn_More.Get()) b->onClick.Subscribe(this, &GameUI::BtnEvnt_More);
    if (engine::Button* b = Btn_Skill.Get()) b->onClick.Subscribe(this, &GameUI::BtnEvnt_Skill);
    if (engine::Button* b = Btn_Skin.Get()) b->onClick.Subscribe(this, &GameUI::BtnEvnt_Skin);
    if (engine::Toggle* t = Tog_Vibrate.Get()) t->onValueChanged.Subscribe(this, &GameUI::OnVibrateState);
    // The switch may change on another screen: this toggle follows it.
    if (VibratorTool* v = VibratorTool::Instance()) {
        engine::ObjectRef<GameUI> self(this);
        v->OnVibatorStateChange.Subscribe([self](bool on) {
            if (GameUI* ui = self.Get())
                if (engine::Toggle* t = ui->Tog_Vibrate.Get()) t->SetIsOnWithoutNotify(on);
        }, this);
    }
    _skillManager = SkillManager::Instance();
    _levelManager = LevelManager::Instance();
    if (LevelManager* lm = _levelManager.Get()) {
        _stateHandle = lm->OnLevelStateChange.Subscribe(this, &GameUI::OnLevelStateChange);
        _newBallHandle = lm->OnNewBall.Subscribe(this, &GameUI::OnNewBall);
        _completedHandle = lm->OnLevelCompleted.Subscribe(this, &GameUI::LevelCompleted);
        _hitHandle = lm->OnTargetBeenHit.Subscribe(this, &GameUI::OnTargetBeenHit);
    }
    if (engine::Button* b = Btn_Line.Get()) b->onClick.Subscribe(this, &GameUI::BtnEvnt_Line);
    _lineStateManager = LineStateManager::Instance();
    if (LineStateManager* line = _lineStateManager.Get()) {
        _lineHandle = line->OnAvailableChange.Subscribe(this, &GameUI::OnAvailableChange);
        SetActive(Img_LineNewUse, line->NewUse());
        line->SetTimerTxt(Txt_LineTimer.Get(), Img_LineTimer.Get());
    }
    RegisterTraceFields();
}

void GameUI::Open() {
    DiamondChange(0);
    ShowFeatureButtons();
    // The skill and aim-line buttons come as the tutorial introduces them.
    CheckGuide();
    if (GuideManager::HasInstance()) {
        engine::ObjectRef<GameUI> self(this);
        GuideManager::Instance()->OnStepChange = [self] {
            if (GameUI* ui = self.Get()) ui->CheckGuide();
        };
    }
    // Once however often the screen opens (each revive opens it again).
    UnsubscribeOpenHandlers();
    _player = ControlPlayer::Instance();
    if (ControlPlayer* player = _player.Get())
        _addForceHandle = player->OnAddForceEvnt.Subscribe(this, &GameUI::BallAddForce);
    _resetCountHandle = ResetCountManager::Instance().OnResetCountChange.Subscribe(this, &GameUI::SetResetCountTxt);
    _diamondHandle = PlayerData::Instance().OnDiamondChange.Subscribe(this, &GameUI::DiamondChange);
    _unlockHandle = SkinManager::Instance().UnlockCallback.Subscribe(this, &GameUI::SetSkinCount);
    if (SkillManager* skill = _skillManager.Get())
        _skillEnergyHandle = skill->OnEnergyChange.Subscribe(this, &GameUI::OnSkillEnergyChange);
    _openHandlers = true;
    SetSkinCount();
    OnSkillEnergyChange();
    SetResetCountTxt();
    if (GameUI_ProgressObj* p = ProgressObj.Get()) p->RefreshProgress();
    SetLineBtnState();
    InlandSdkTools* sdk = InlandSdkTools::instance();
    SetActive(Btn_More, sdk && sdk->GetChannelName() == kMoreGamesChannel);
}

void GameUI::Close() { UnsubscribeOpenHandlers(); }

void GameUI::UnsubscribeOpenHandlers() {
    if (!_openHandlers || !engine::Engine::Current()) return;
    _openHandlers = false;
    if (ControlPlayer* player = _player.Get()) player->OnAddForceEvnt.Unsubscribe(_addForceHandle);
    ResetCountManager::Instance().OnResetCountChange.Unsubscribe(_resetCountHandle);
    PlayerData::Instance().OnDiamondChange.Unsubscribe(_diamondHandle);
    SkinManager::Instance().UnlockCallback.Unsubscribe(_unlockHandle);
    if (SkillManager* skill = _skillManager.Get()) skill->OnEnergyChange.Unsubscribe(_skillEnergyHandle);
}

// The vibration switch shows the stored state. (The skill and aim-line buttons follow the
// tutorial, see CheckGuide.)
void GameUI::ShowFeatureButtons() {
    SetActive(Btn_Skin, true);
    if (engine::Toggle* t = Tog_Vibrate.Get())
        if (VibratorTool* v = VibratorTool::Instance()) t->SetIsOnWithoutNotify(v->GetVibatorState());
}

void GameUI::OnVibrateState(bool state) {
    if (VibratorTool* v = VibratorTool::Instance()) v->SetVibatorState(state);
}

// --- buttons ------------------------------------------------------------------------------

void GameUI::BtnEvnt_Skip() {
    GameAnalyticMgr::AwardVideo(AwardAdType::skip, EAdAnaState::clickbtn);
    LevelManager* lm = _levelManager.Get();
    const LevelID requested = lm ? lm->CurLevel() : LevelID{};
    engine::ObjectRef<GameUI> self(this);
    IncentivizedReward::Request(
        AwardAdType::skip, true,
        [self] {
            if (GameUI* ui = self.Get())
                if (LevelManager* m = ui->_levelManager.Get()) m->SkipLevel();
        },
        [self, requested] { return self && self->SkipStillWanted(requested); });
}

// A skip granted after its level was already won, lost or left would skip the next one.
bool GameUI::SkipStillWanted(LevelID requested) const {
    const LevelManager* lm = _levelManager.Get();
    return lm && lm->LevelState() == ELevelState::Playing && lm->CurLevel() == requested;
}

void GameUI::BtnEvnt_Reset() { ResetCountManager::Instance().ResetBall(); }

void GameUI::BtnEvnt_Skill() {
    if (GuideManager::HasInstance()) GuideManager::Instance()->StepTrigger(EGuideTrigger::ClickSkill);
    SkillManager* skill = _skillManager.Get();
    if (!skill) return;
    if (skill->IsEnergyFull()) {
        GameAnalyticMgr::Func_Skill_ClickBtn();
        skill->ActiveSkill();
        return;
    }
    GameAnalyticMgr::AwardVideo(AwardAdType::skill, EAdAnaState::clickbtn);
    // The video only fills the bar; the player presses again to arm it.
    engine::ObjectRef<SkillManager> target(skill);
    IncentivizedReward::Request(AwardAdType::skill, true, [target] {
        if (SkillManager* s = target.Get()) s->GiveFullEnergy();
    });
}

void GameUI::BtnEvnt_Line() {
    if (GuideManager::HasInstance()) GuideManager::Instance()->StepTrigger(EGuideTrigger::ClickLine);
    if (LineStateManager* line = _lineStateManager.Get()) line->ClickSeeAD();
    SetActive(Img_LineNewUse, false);
}

void GameUI::BtnEvnt_Skin() {
    if (UIManager* ui = UIManager::Instance()) ui->Open(kShopUI);
    SetActive(Img_SkinNotice, false);
}

void GameUI::BtnEvnt_More() {
    if (InlandSdkTools* sdk = InlandSdkTools::instance()) sdk->LeisureGameSubject();
}

// --- tutorial -----------------------------------------------------------------------------

void GameUI::ShowGuideBtn(int step) {
    if (step == 0) SetActive(Btn_Skill, true);
    if (step == 2) SetActive(Btn_Line, true);
}

void GameUI::CheckGuide() {
    // Without a tutorial in the scene both buttons are simply there.
    const GuideManager* g = GuideManager::HasInstance() ? GuideManager::Instance() : nullptr;
    const bool guiding = g && g->InPlay() && g->IsGuiding();
    const int step = g ? g->CurStep() : 0;
    // A step that introduces a button keeps it shown however the HUD is refreshed meanwhile:
    // a hidden target under the mask would leave the player stuck.
    SetActive(Btn_Skill, !g || g->ShowSkillBtn() || (guiding && step == 0));
    SetActive(Btn_Line, !g || g->ShowLineBtn() || (guiding && step == 2));
}

// --- level events -------------------------------------------------------------------------

void GameUI::OnLevelStateChange(ELevelState state) {
    if (state != ELevelState::Playing) return;
    LevelManager* lm = _levelManager.Get();
    if (!lm) return;
    _progressTween.Kill();
    if (engine::Image* fill = Img_LvProgress.Get()) fill->SetFillAmount(0);
    const LevelID lv = lm->CurLevel();
    if (engine::Text* t = Txt_CurLv.Get()) t->SetText(std::to_string(lv.FirID + 1));
    if (engine::Text* t = Txt_NextLv.Get()) t->SetText(std::to_string(lv.FirID + 2));
    SetActive(TipObj, true);
    if (GameUI_ProgressObj* p = ProgressObj.Get()) p->RefreshProgress();
    SetLineBtnState();
    SetActive(Gobj_ProgressRoot, lm->LevelMode == ELevelMode::Normal);
}

void GameUI::OnNewBall() {
    Scheduler& s = Scheduler::Instance();
    s.RemoveTimer(OnScheduler::Bind(this, &GameUI::DelayActiveResetBtn));
    if (engine::Button* b = Btn_Reset.Get()) b->SetInteractable(false);
    // Without ads the skip button keeps whatever the layout gave it.
    if (!AdsOffered()) return;
    const LevelManager* lm = _levelManager.Get();
    const ControlPlayer* player = ControlPlayer::Instance();
    const bool show = lm && player && player->Life() <= kSkipShowLife && lm->CurLvIDHandler &&
                      !lm->CurLvIDHandler->IsDiamondLevel() && lm->LevelMode == ELevelMode::Normal;
    SetActive(Btn_Skip, show);
    if (show) GameAnalyticMgr::AwardVideo(AwardAdType::skip, EAdAnaState::showbtn);
}

void GameUI::BallAddForce() {
    Scheduler::Instance().AddTimer(Const::ResetBtnDelay, false, OnScheduler::Bind(this, &GameUI::DelayActiveResetBtn));
}

void GameUI::DelayActiveResetBtn() {
    if (engine::Button* b = Btn_Reset.Get()) b->SetInteractable(true);
}

void GameUI::LevelCompleted(LevelID /*lv*/) {
    // The level is done: its progress shows full whatever the hit count said.
    _progressTween.Kill();
    if (engine::Image* fill = Img_LvProgress.Get()) fill->SetFillAmount(1);
    SetActive(CompletedEff, true);
    const ControlPlayer* player = ControlPlayer::Instance();
    const int life = player ? player->Life() : 0;
    const int balls = BallCount();
    _lastRating = life == balls - 1 ? 2 : life == balls - 2 ? 1 : 0;
    if (engine::Image* img = Img_Complete.Get()) img->SetSprite(CompleteImg[_lastRating]);
    if (engine::Text* t = Txt_Complete.Get(); t && !CompleteTxt[_lastRating].empty())
        t->SetText(Localization::Instance().Tr(CompleteTxt[_lastRating]));
    const LevelManager* lm = _levelManager.Get();
    const bool special = lm && ((lm->CurLvIDHandler && lm->CurLvIDHandler->IsDiamondLevel()) ||
                                lm->LevelMode == ELevelMode::Challenge);
    const bool sides = life >= balls - 2 || special;
    SetActive(CompletedEff_Left, sides);
    SetActive(CompletedEff_Right, sides);
    if (sides)
        if (SoundControl* sound = SoundControl::Instance()) sound->PlayCompleteSound();
    Scheduler::Instance().AddTimer(kCompletedShowTime, false, OnScheduler::Bind(this, &GameUI::HideCompletedEff));
}

void GameUI::HideCompletedEff() { SetActive(CompletedEff, false); }

// The fill follows the share of the level's targets knocked down.
void GameUI::OnTargetBeenHit(int hitCount) {
    const LevelManager* lm = _levelManager.Get();
    engine::Image* fill = Img_LvProgress.Get();
    if (!lm || !fill || lm->CurTargetCount() <= 0) return;
    const float to = std::min(1.0f, static_cast<float>(hitCount) / static_cast<float>(lm->CurTargetCount()));
    _progressTween.Kill();
    engine::ObjectRef<engine::Image> ref(fill);
    _progressTween = GetEngine()
                         .GetTweens()
                         .Float(fill->FillAmount(), to, kProgressFillTime,
                                [ref](float v) {
                                    if (engine::Image* f = ref.Get()) f->SetFillAmount(v);
                                })
                         .SetTarget(fill->GetObject());
}

void GameUI::OnSkillEnergyChange() {
    const SkillManager* skill = _skillManager.Get();
    if (!skill) return;
    const int max = skill->MaxEnergy();
    if (engine::Image* fill = Img_SkillProgress.Get())
        fill->SetFillAmount(max > 0 ? static_cast<float>(skill->CurEnergy()) / static_cast<float>(max) : 1.0f);
    const bool full = skill->CurEnergy() >= max;
    if (engine::Animator* anim = SkillBtnAnim.Get()) anim->Play(full ? "shake" : "idle");
    SetActive(Img_SkillFull, full);
}

void GameUI::SetResetCountTxt() {
    if (engine::Text* t = Txt_ResetCount.Get()) t->SetText("");
}

void GameUI::DiamondChange(int /*num*/) {
    // The shop itself shows what can be bought.
    if (UIManager* ui = UIManager::Instance(); ui && ui->IsOpening(kShopUI)) return;
    const int d = PlayerData::Instance().Diamond();
    const SkinManager& skins = SkinManager::Instance();
    for (ESkinType type : {ESkinType::Ball, ESkinType::Tail}) {
        const int price = skins.GetRandomPrice(type);
        if (price > 0 && d >= price) {
            _noticePage = type;
            ShopUI::SetUIType(type == ESkinType::Tail ? EShopUIType::Tail : EShopUIType::Ball);
            SetActive(Img_SkinNotice, true);
            return;
        }
    }
}

void GameUI::SetSkinCount() {
    if (engine::Text* t = Txt_SkinCount.Get()) t->SetText(SkinManager::Instance().GetAllUnlockNumString());
}

void GameUI::OnAvailableChange() { SetLineBtnState(); }

// While counting, the icon gives way to the countdown; the button keeps its face and takes the
// press (which the line manager ignores while the line is granted).
void GameUI::SetLineBtnState() {
    const LineStateManager* line = _lineStateManager.Get();
    if (!line) return;
    const bool counting = line->IsAvailable();
    if (engine::Button* b = Btn_Line.Get())
        if (engine::SceneObject* icon = b->GetObject().Find("Img_LineIcon")) icon->SetActive(!counting);
    SetActive(Gobj_Counting, counting);
    SetActive(Img_LineNewUse, line->NewUse());
}

// --- per frame ----------------------------------------------------------------------------

void GameUI::Update() {
    // The tip goes as soon as a finger is on the screen.
    if (GetEngine().GetInput().GetMouseButton(0)) SetActive(TipObj, false);
}

// --- trace --------------------------------------------------------------------------------

void GameUI::RegisterTraceFields() {
    engine::ObjectRef<GameUI> self(this);
    TraceFields::Instance().Register("hud", [self]() -> nlohmann::json {
        const GameUI* ui = self.Get();
        if (!ui) return nullptr;
        nlohmann::json j;
        j["open"] = ui->GetObject().ActiveSelf();
        j["curLv"] = ui->Txt_CurLv ? ui->Txt_CurLv->GetText() : "";
        j["nextLv"] = ui->Txt_NextLv ? ui->Txt_NextLv->GetText() : "";
        j["strip"] = IsShown(ui->Gobj_ProgressRoot);
        nlohmann::json points = nlohmann::json::array();
        if (const GameUI_ProgressObj* p = ui->ProgressObj.Get())
            for (int i = 0; i < GameUI_ProgressObj::kPointCount; ++i) points.push_back(p->PointState(i));
        j["points"] = points;
        j["progress"] = ui->Img_LvProgress ? ui->Img_LvProgress->FillAmount() : 0.0f;
        // The lucky-box slider's value, or null while it is hidden.
        const engine::SceneObject* lucky = ui->GetObject().Find("LuckyBoxProgress");
        const engine::Slider* slider = lucky ? lucky->GetComponent<engine::Slider>() : nullptr;
        j["lucky"] = slider && lucky->ActiveInHierarchy() ? nlohmann::json(slider->Value()) : nlohmann::json();
        j["tip"] = IsShown(ui->TipObj);
        j["completed"] = IsShown(ui->CompletedEff)
                             ? nlohmann::json{{"rating", ui->_lastRating}, {"sides", IsShown(ui->CompletedEff_Left)}}
                             : nlohmann::json();
        j["ballCount"] = GameUI::BallCount();
        nlohmann::json buttons = nlohmann::json::array();
        auto add = [&](const char* name, const auto& ref) {
            if (IsShown(ref)) buttons.push_back(name);
        };
        add("Btn_Skip", ui->Btn_Skip);
        add("Btn_Reset", ui->Btn_Reset);
        add("Btn_More", ui->Btn_More);
        add("Btn_Skill", ui->Btn_Skill);
        add("Btn_Line", ui->Btn_Line);
        add("Btn_Skin", ui->Btn_Skin);
        add("Tog_Vibrate", ui->Tog_Vibrate);
        j["buttons"] = buttons;
        j["resetReady"] = ui->Btn_Reset && ui->Btn_Reset->Interactable();
        // The skill bar as drawn: its fill, the full mark, the button's animation state.
        j["skillBar"] = {{"fill", ui->Img_SkillProgress ? ui->Img_SkillProgress->FillAmount() : 0.0f},
                         {"full", IsShown(ui->Img_SkillFull)},
                         {"anim", ui->SkillBtnAnim ? ui->SkillBtnAnim->CurrentState() : std::string()}};
        // The line button's countdown as shown, or null while it is not.
        j["lineTimer"] = IsShown(ui->Gobj_Counting) && ui->Txt_LineTimer ? nlohmann::json(ui->Txt_LineTimer->GetText())
                                                                         : nlohmann::json();
        j["lineNew"] = IsShown(ui->Img_LineNewUse);
        // The skin button's count and notice as set (the button itself may be hidden).
        j["skinCount"] = ui->Txt_SkinCount ? ui->Txt_SkinCount->GetText() : "";
        j["skinNotice"] = ui->Img_SkinNotice && ui->Img_SkinNotice->GetObject().ActiveSelf()
                              ? nlohmann::json(ui->_noticePage == ESkinType::Tail ? "tail" : "ball")
                              : nlohmann::json();
        return j;
    });
}
