#include "game/economy/GuideManager.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/LevelManager.h"
#include "game/platform/TraceFields.h"
#include "game/ui/GameUI.h"

#include <algorithm>
#include <typeindex>

GuideManager::~GuideManager() {
    if (engine::Button* b = Btn_Mask.Get()) b->onClick.Unsubscribe(_maskHandle);
}

GuideManager* GuideManager::Instance() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    auto& store = e->GetSingletons();
    const std::type_index key(typeid(GuideManager));
    if (auto* c = store.GetInstance(key)) return static_cast<GuideManager*>(c);
    // The HUD's own, authored in its layout and asleep while the HUD is closed.
    if (GuideManager* found = e->GetScene().FindObjectOfType<GuideManager>(true)) {
        store.SetInstance(key, found);
        return found;
    }
    return MonoSingleton<GuideManager>::Instance();
}

// --- start-up -------------------------------------------------------------------------------

void GuideManager::Initialize() {
    if (_initialized) return;
    _initialized = true;
    engine::Engine& e = GetEngine();
    if (engine::Button* b = Btn_Mask.Get()) _maskHandle = b->onClick.Subscribe(this, &GuideManager::Evnt_Mask);
    _inPlay = CheckLayout();
    RegisterTraceField();
    if (!_inPlay) {
        // Out of this run: the stored counter is left as it is for a run with a sound layout.
        _curStep0 = ReadStoredStep();
        return;
    }
    HideMask();
    for (::GuideStep& s : GuideStep)
        if (engine::SceneObject* o = s.StepObj.Get()) o->SetActive(false);
    SetCurStep(ReadStoredStep());
    const LevelManager* lm = LevelManager::HasInstance() ? LevelManager::Instance() : nullptr;
    if (!GuideComplete() && lm && lm->IsInitialized() && lm->CurLevel().GetTotalCount() > kOldPlayerTotalCount) {
        SetCurStep(MaxStep);
        e.GetLog().Error("{}", kOldPlayerLine);
    }
}

// The stored counter, or its sound default (one warning) when it cannot be a step of ours.
int GuideManager::ReadStoredStep() const {
    engine::Engine& e = GetEngine();
    const engine::KeyValueStore& store = e.GetStore();
    const int first = GuideStep.empty() ? 0 : GuideStep.front().ID;
    const auto type = store.TypeOf(kStepKey);
    if (!type) return first;
    if (*type != engine::KeyValueStore::ValueType::Int) {
        e.GetLog().Warning("{}: holds a {}, not an int; the tutorial starts from step {}", kStepKey,
                           engine::KeyValueStore::TypeName(*type), first);
        return first;
    }
    const int stored = store.GetInt(kStepKey, first);
    if (stored < first) {
        e.GetLog().Warning("{}: {} is below the first step {}; read as {}", kStepKey, stored, first, first);
        return first;
    }
    if (stored > MaxStep) {
        e.GetLog().Warning("{}: {} is beyond the last step ({}); the tutorial counts as done", kStepKey, stored, MaxStep);
        return MaxStep;
    }
    return stored;
}

// Everything a step needs must be there before any step may darken the screen: a mask that
// cannot be pressed, or a target that is not there, would leave the player stuck.
bool GuideManager::CheckLayout() {
    engine::Engine& e = GetEngine();
    std::vector<std::string> problems = _layoutErrors;
    const std::string where = GetObject().Path();
    if (GuideStep.empty() && problems.empty() && !Img_Mask && !Btn_Mask) {
        e.GetLog().Warning("GuideManager on {}: no tutorial steps are authored; the tutorial is off", where);
        return false;
    }
    if (GuideStep.empty()) problems.push_back(where + ": GuideStep: no steps");
    if (MaxStep < 1) problems.push_back(where + ": MaxStep: " + std::to_string(MaxStep) + " leaves no step to run");
    if (!Img_Mask) problems.push_back(where + ": Img_Mask: the mask image is missing");
    if (!Btn_Mask) problems.push_back(where + ": Btn_Mask: the mask button is missing");
    if (!gameUI) problems.push_back(where + ": gameUI: the HUD screen is missing (it shows each step's button)");
    const engine::SceneObject* mask = Img_Mask ? &Img_Mask->GetObject() : nullptr;
    for (std::size_t i = 0; i < GuideStep.size(); ++i) {
        const ::GuideStep& s = GuideStep[i];
        const std::string step = where + ": guide step " + std::to_string(i) + ": ";
        // A guiding step holds the aim back, so no level can start until it is left.
        if (s.ExitTrigger == EGuideTrigger::LevelStart)
            problems.push_back(step + "ExitTrigger: LevelStart never comes while the step holds the aim back");
        const engine::SceneObject* target = s.MaskPos.Get();
        if (target && !target->GetComponent<engine::RectTransform>())
            problems.push_back(step + "MaskPos: '" + target->Name() + "' is not a UI element");
        else if (target && !target->Parent())
            problems.push_back(step + "MaskPos: '" + target->Name() + "' has no parent to put the mask in");
        else if (target && mask && (target == mask || target->IsChildOf(*mask)))
            problems.push_back(step + "MaskPos: '" + target->Name() + "' lies inside the mask");
    }
    if (problems.empty()) return true;
    for (const std::string& p : problems) e.GetLog().Error("{}", p);
    e.GetLog().Error("the tutorial's layout has {} problem(s); the tutorial is skipped in this run", problems.size());
    return false;
}

// --- triggers -------------------------------------------------------------------------------

void GuideManager::StepTrigger(EGuideTrigger trigger) {
    if (!_inPlay || GuideComplete()) return;
    if (IsGuiding() && GuideStep[static_cast<std::size_t>(_curGuide)].JudgeExit(trigger)) {
        GuideStep[static_cast<std::size_t>(_curGuide)].Exit();
        SetCurStep(_curStep0 + 1);
    }
    if (GuideComplete()) return;
    // Every step from the counter's index on that this trigger starts (not only the first).
    for (std::size_t i = static_cast<std::size_t>(std::max(0, _curStep0)); i < GuideStep.size(); ++i) {
        if (!GuideStep[i].JudgeEnter(trigger, _curStep0)) continue;
        if (IsGuiding() && static_cast<std::size_t>(_curGuide) != i) GuideStep[static_cast<std::size_t>(_curGuide)].Exit();
        _curGuide = static_cast<int>(i);
        if (GameUI* ui = gameUI.Get()) ui->ShowGuideBtn(_curStep0);
        GuideStep[i].Enter();
    }
}

// --- mask -----------------------------------------------------------------------------------

void GuideManager::ShowMask(engine::SceneObject* maskPos) {
    engine::SceneObject* mask = Img_Mask ? &Img_Mask->GetObject() : nullptr;
    if (!mask) return;
    mask->SetActive(true);
    if (!maskPos || !maskPos->Parent() || maskPos == mask) return;
    engine::SceneObject* parent = maskPos->Parent();
    if (mask->Parent() == parent) {
        const std::size_t m = mask->SiblingIndex();
        const std::size_t t = maskPos->SiblingIndex();
        if (m + 1 < t)
            mask->SetSiblingIndex(t - 1);  // further up: just before it
        else if (m > t)
            mask->SetSiblingIndex(t);  // after it: into its place, which moves it one on
    } else {
        mask->SetParent(parent, false);
        mask->SetSiblingIndex(maskPos->SiblingIndex());
    }
    CoverScreen();
    LiftScreen(*mask);
}

void GuideManager::HideMask() {
    if (engine::Image* img = Img_Mask.Get()) img->GetObject().SetActive(false);
    LowerScreen();
}

// The screens that stay open all the time (key bag, diamonds, settings) are drawn over the HUD;
// while the mask shows, the HUD goes over them (under the hint line only), so the step's
// element really is the one thing left uncovered and pressable. It goes back when the mask
// hides.
void GuideManager::LiftScreen(engine::SceneObject& mask) {
    engine::SceneObject* screen = &mask;
    while (screen->Parent() && !screen->Parent()->GetComponent<engine::Canvas>()) screen = screen->Parent();
    engine::SceneObject* canvas = screen->Parent();
    if (!canvas) return;
    if (_liftedScreen.Get() != screen) {
        LowerScreen();
        _liftedScreen = screen;
        _liftedFrom = screen->SiblingIndex();
    }
    screen->SetAsLastSibling();
    if (const engine::SceneObject* hint = canvas->Find(kHintScreen); hint && hint != screen)
        screen->SetSiblingIndex(hint->SiblingIndex());
}

void GuideManager::LowerScreen() {
    engine::SceneObject* screen = _liftedScreen.Get();
    _liftedScreen = nullptr;
    if (screen) screen->SetSiblingIndex(_liftedFrom);
}

// The mask keeps covering the whole screen wherever it was put (inside a small button too),
// laid out in its parent's coordinates.
void GuideManager::CoverScreen() {
    engine::Image* img = Img_Mask.Get();
    if (!img) return;
    auto* rt = img->GetObject().GetComponent<engine::RectTransform>();
    const engine::RectTransform* parent = rt ? rt->ParentRect() : nullptr;
    const engine::Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    if (!parent || !canvas) return;
    engine::Rect parentRect;
    engine::UIFrame frame;
    parent->Resolve(parentRect, frame);
    if (frame.scale.x == 0 || frame.scale.y == 0) return;
    const engine::Vector2 size = canvas->Size();
    const engine::Vector2 min = (engine::Vector2{0, 0} - frame.offset) / frame.scale;
    const engine::Vector2 max = (size - frame.offset) / frame.scale;
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(min - parentRect.Min());
    rt->SetSizeDelta(max - min);
    img->GetObject().GetTransform().SetLocalScale(engine::Vector3{1});
    img->GetObject().GetTransform().SetLocalPosition(engine::Vector3{0});
}

void GuideManager::LateUpdate() {
    if (Img_Mask && Img_Mask->GetObject().ActiveSelf()) CoverScreen();
}

// --- state ----------------------------------------------------------------------------------

bool GuideManager::IsGuiding() const {
    const ::GuideStep* s = CurGuide();
    return s && s->Guiding;
}

const ::GuideStep* GuideManager::CurGuide() const {
    if (_curGuide < 0 || static_cast<std::size_t>(_curGuide) >= GuideStep.size()) return nullptr;
    return &GuideStep[static_cast<std::size_t>(_curGuide)];
}

void GuideManager::SetCurStep(int value) {
    _curStep0 = value;
    GetEngine().GetStore().SetInt(kStepKey, value);
    if (OnStepChange) {
        const auto notify = OnStepChange;
        notify();
    }
}

void GuideManager::CompleteGuide() {
    if (IsGuiding()) GuideStep[static_cast<std::size_t>(_curGuide)].Exit();
    if (_curStep0 != MaxStep) SetCurStep(MaxStep);
}

void GuideManager::RegisterTraceField() {
    engine::ObjectRef<GuideManager> self(this);
    TraceFields::Instance().Register("guide", [self]() -> nlohmann::json {
        const GuideManager* g = self.Get();
        if (!g) return nullptr;
        const ::GuideStep* s = g->IsGuiding() ? g->CurGuide() : nullptr;
        const engine::SceneObject* target = s ? s->MaskPos.Get() : nullptr;
        return {{"step", g->_curStep0},
                {"complete", g->GuideComplete()},
                {"inPlay", g->_inPlay},
                {"guiding", s ? nlohmann::json(s->ID) : nlohmann::json()},
                {"mask", target && g->Img_Mask && g->Img_Mask->GetObject().ActiveSelf() ? nlohmann::json(target->Name())
                                                                                           : nlohmann::json()}};
    });
}
