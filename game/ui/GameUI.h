#pragma once
// GameUI: the HUD shown while levels are played ("GameUI"). It shows the current and next
// level number, the five-point strip of the big level, the level's progress fill, the lucky-box
// slider, and the completion banner with its rating picture; it carries the action buttons:
// skip (a rewarded video), reset ball, the channel's game-collection button, and the skill,
// aim-line, skin and vibration buttons.
//
// The game opens it at game start and after each revive; nothing closes it. Every opening
// refreshes every display, and the handlers that Open() adds are added once however often the
// screen is opened.
//
// Every button does what it says: the skin button opens the shop, on the tab its
// affordable-skin notice points at; the vibration switch shows and sets the stored state. The
// skill and aim-line buttons appear as the tutorial introduces them (CheckGuide).
//
// Sections: widgets · screen · buttons · level events · per frame · trace.

#include "engine/core/Event.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/ELevelState.h"
#include "game/core/LevelID.h"
#include "game/platform/ESkinType.h"
#include "game/ui/UIBase.h"

#include <array>
#include <optional>
#include <string>

class ControlPlayer;
class GameUI_ProgressObj;
class LevelManager;
class SkillManager;
class LineStateManager;

class GameUI : public UIBase {
public:
    using UIBase::UIBase;
    ~GameUI() override;

    static constexpr std::string_view NAME = "GameUI";
    // Balls left at which the skip button appears.
    static constexpr int kSkipShowLife = 3;
    // Seconds the completion banner stays.
    static constexpr float kCompletedShowTime = 4.0f;

    // The number of balls the current level started with (diamond levels leave it as it was).
    // Held per engine; the level manager sets it at every level start.
    static int BallCount();
    static void SetBallCount(int count);

    // --- widgets ---------------------------------------------------------------------------
    engine::ObjectRef<engine::Text> Txt_CurLv, Txt_NextLv;
    engine::ObjectRef<engine::Button> Btn_Skip, Btn_Skin, Btn_Reset, Btn_Skill, Btn_Line, Btn_More;
    engine::ObjectRef<engine::Toggle> Tog_Vibrate;
    engine::ObjectRef<engine::Image> Img_LvProgress, Img_SkinNotice, Img_SkillProgress, Img_SkillFull,
        Img_LineNewUse, Img_LineTimer, Img_Complete;
    engine::ObjectRef<engine::SceneObject> CompletedEff, CompletedEff_Left, CompletedEff_Right, TipObj,
        Gobj_Counting, Gobj_ProgressRoot;
    engine::ObjectRef<engine::Text> Txt_ResetCount, Txt_SkinCount, Txt_LineTimer, Txt_Complete;
    engine::ObjectRef<engine::Animator> SkillBtnAnim;
    engine::ObjectRef<GameUI_ProgressObj> ProgressObj;
    // Rating pictures: 0 ordinary, 1 good, 2 best (sprite names; the layout may name others).
    std::array<std::string, 3> CompleteImg = {"UI/Complete_Ordinary", "UI/Complete_Good", "UI/Complete_Best"};
    // The words on the banner for each rating.
    std::array<std::string, 3> CompleteTxt;

    // --- screen ----------------------------------------------------------------------------
    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;

    // --- buttons ---------------------------------------------------------------------------
    void BtnEvnt_Skip();
    void BtnEvnt_Reset();
    void BtnEvnt_More();
    // Both tell the tutorial first, then act: the skill arms a full bar, or asks a rewarded
    // video that fills an empty one; the aim line asks its allowance.
    void BtnEvnt_Skill();
    void BtnEvnt_Line();
    // Opens the shop on the page the notice chose and hides the notice.
    void BtnEvnt_Skin();
    void OnVibrateState(bool state);

    // --- tutorial --------------------------------------------------------------------------
    // A step begins: step 0 shows the skill button, step 2 the aim-line button.
    void ShowGuideBtn(int step);
    // The skill button from step 1 on, the aim-line button from step 3 on, and the one a
    // running step introduces.
    void CheckGuide();

    // --- level events ----------------------------------------------------------------------
    void OnLevelStateChange(ELevelState state);
    void OnNewBall();
    void BallAddForce();
    void DelayActiveResetBtn();
    void LevelCompleted(LevelID lv);
    void HideCompletedEff();
    void OnTargetBeenHit(int hitCount);
    void SetResetCountTxt();
    // The skill bar: its fill, the full mark and the button's shake.
    void OnSkillEnergyChange();
    // The skin notice: shown once the wallet holds the price of the shop's random ball skin (else
    // tail skin); the shop's start page follows. A shown notice stays until the skin button.
    void DiamondChange(int num);
    // The skin count: unlocked skins of both types over all of them.
    void SetSkinCount();
    // The shop page the notice chose (ball or tail); nothing until it was shown.
    std::optional<ESkinType> NoticeShopPage() const { return _noticePage; }
    // The line button's face: its icon, or the countdown while the long line is granted; the
    // not-yet-tried mark while the free use is left.
    void OnAvailableChange();
    void SetLineBtnState();

    void Update() override;

    // The rating picture of the last completion: 0 ordinary, 1 good, 2 best.
    int LastRating() const { return _lastRating; }

private:
    void ShowFeatureButtons();
    void UnsubscribeOpenHandlers();
    void RegisterTraceFields();
    bool SkipStillWanted(LevelID requested) const;

    engine::ObjectRef<LevelManager> _levelManager;
    engine::ObjectRef<ControlPlayer> _player;
    engine::EventHandle _stateHandle, _newBallHandle, _completedHandle, _hitHandle;
    engine::ObjectRef<LineStateManager> _lineStateManager;
    engine::EventHandle _lineHandle;
    // Added by Open(), removed by Close().
    engine::EventHandle _addForceHandle, _diamondHandle, _resetCountHandle;
    engine::EventHandle _skillEnergyHandle, _unlockHandle;
    std::optional<ESkinType> _noticePage;
    engine::ObjectRef<SkillManager> _skillManager;
    bool _openHandlers = false;
    int _lastRating = -1;
    engine::TweenHandle _progressTween;
};
