#pragma once
// GuideManager: the tutorial. A short, linear run of steps over the first levels that
// introduces the HUD's skill button and aim-line button. Each step darkens the screen with a
// mask that leaves one HUD element uncovered (the only thing the player can press then) and
// shows its own hint; steps are entered and left by triggers (a level starts, the mask or a
// button is pressed). The step counter is stored under "keyGuideStep" at every change, so the
// tutorial runs once per installation.
//
// Where it lives: on an object of the HUD layout (UI/GameUI), with its steps, mask and hints
// authored there. The HUD is closed at start-up, so Instance() also takes the component from
// that inactive layout (else the usual search, else a bare one under "Main").
//
// Sound behaviour chosen where the rules leave a hole:
// - The layout is checked when the tutorial starts up; a step that names a missing element
//   (or a mask without its image or button) is an error line with the file, the step and the
//   field, and the tutorial stays out of this run: no step starts, the stored counter is
//   kept as it was, and the HUD shows both buttons so nothing is out of reach.
// - A stored counter below the first step or beyond MaxStep (or not an int) reads as the first
//   step or as MaxStep (the tutorial is done) with one warning line.
// - A step entered while another is still guiding ends the other one's hint first.
// - While the mask shows, the HUD is drawn over the always-open screens (key bag, diamonds,
//   settings), which would otherwise stay bright and pressable above the mask.
//
// Sections: authored data · start-up · triggers · mask · state.

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/core/MonoSingleton.h"
#include "game/economy/EGuideTrigger.h"
#include "game/economy/GuideStep.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GameUI;

class GuideManager : public MonoSingleton<GuideManager> {
public:
    using MonoSingleton<GuideManager>::MonoSingleton;
    ~GuideManager() override;

    static constexpr std::string_view kStepKey = "keyGuideStep";
    static constexpr std::string_view kOldPlayerLine = "老玩家直接完成引导";
    // Players resuming beyond this running level number skip the tutorial (at start-up the
    // current level is always a sub level 1, so this means big level 2 on).
    static constexpr int kOldPlayerTotalCount = 6;
    // The screen of transient hint lines, which stays over the tutorial's mask.
    static constexpr std::string_view kHintScreen = "HintUI";

    // --- authored data (the HUD layout) ------------------------------------------------------
    // Number of steps: the tutorial is complete when the counter reaches it.
    int MaxStep = 3;
    engine::ObjectRef<GameUI> gameUI;
    engine::ObjectRef<engine::Image> Img_Mask;   // full-screen darkening
    engine::ObjectRef<engine::Button> Btn_Mask;  // over the mask: a press is ClickMask
    std::vector<::GuideStep> GuideStep;          // in order
    // Called after every change of the counter (one subscriber: the HUD's CheckGuide).
    std::function<void()> OnStepChange;

    // Problems the layout reader found in the fields above (file, place, reason); the tutorial
    // reports them at start-up and stays out of the run.
    void AddLayoutError(std::string line) { _layoutErrors.push_back(std::move(line)); }
    const std::vector<std::string>& LayoutErrors() const { return _layoutErrors; }

    static GuideManager* Instance();

    // --- start-up ----------------------------------------------------------------------------
    // After the first level is loaded: checks the layout, binds the mask button, reads the
    // counter, and lets old players skip the tutorial.
    void Initialize();

    // --- triggers ----------------------------------------------------------------------------
    void StepTrigger(EGuideTrigger trigger);
    void Evnt_Mask() { StepTrigger(EGuideTrigger::ClickMask); }

    // --- mask --------------------------------------------------------------------------------
    // Shows the mask directly beneath `maskPos` in drawing order, covering the whole screen.
    void ShowMask(engine::SceneObject* maskPos);
    void HideMask();

    // --- state -------------------------------------------------------------------------------
    int CurStep() const { return _curStep0; }
    bool GuideComplete() const { return _curStep0 >= MaxStep; }
    bool IsGuiding() const;
    // The step entered last, or null.
    const ::GuideStep* CurGuide() const;
    // The tutorial takes part in this run (initialised, with a sound layout).
    bool InPlay() const { return _inPlay; }
    bool ShowSkillBtn() const { return !_inPlay || _curStep0 > 0; }
    bool ShowLineBtn() const { return !_inPlay || _curStep0 > 2; }
    // Ends the tutorial for good (the counter to MaxStep), ending a running step first. Used for
    // old players, and by engines that replay a level without its teaching (the solver).
    void CompleteGuide();

    void LateUpdate() override;

private:
    void SetCurStep(int value);
    int ReadStoredStep() const;
    bool CheckLayout();
    void CoverScreen();
    void LiftScreen(engine::SceneObject& mask);
    void LowerScreen();
    void RegisterTraceField();

    int _curStep0 = 0;
    int _curGuide = -1;  // index into GuideStep
    bool _initialized = false;
    bool _inPlay = false;
    std::vector<std::string> _layoutErrors;
    engine::EventHandle _maskHandle{};
    // The screen lifted over the others while the mask shows, and where it stood before.
    engine::ObjectRef<engine::SceneObject> _liftedScreen;
    std::size_t _liftedFrom = 0;
};
