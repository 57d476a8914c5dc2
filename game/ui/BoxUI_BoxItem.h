#pragma once
// BoxUI_BoxItem: one chest of the chest screen. A tap spends a key of the screen and opens it:
// the lid animation ("open") runs while the award waits inside, and kRevealSeconds later the
// closed picture gives way to the award, which the screen then grants. Each chest opens once
// per visit: its button is let go at the first tap, so a second tap (or one while the lid is
// still opening) does nothing.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "game/economy/BoxAwardData.h"

#include <string_view>

class BoxUI;
class BoxUI_AwardItem;

class BoxUI_BoxItem : public engine::Component {
public:
    using engine::Component::Component;
    static constexpr std::string_view kCloseState = "close";
    static constexpr std::string_view kOpenState = "open";
    // From the tap to the award shown and granted, seconds of game time.
    static constexpr float kRevealSeconds = 0.75f;
    // The award's pop-in when it shows: from kPopFrom of its size to full over kPopSeconds.
    static constexpr float kPopFrom = 0.4f;
    static constexpr float kPopSeconds = 0.3f;

    engine::ObjectRef<engine::Animator> animator;
    engine::ObjectRef<engine::Button> Btn_Item;
    engine::ObjectRef<BoxUI_AwardItem> AwardItem;
    engine::ObjectRef<engine::SceneObject> BaoxiangObj;

    // A closed chest of `ui`'s visit: award hidden, closed picture shown, "close" played, the
    // button bound to ClickItem (once).
    void ShowBox(BoxUI& ui);
    void SetAward(const BoxAwardData& award);
    void ClickItem();
    // The end of the lid's opening: shows the award and has the screen grant it. Runs once per
    // opened chest, from its timer or earlier when the screen closes (nothing is lost).
    void ShowAward();

    void OnDestroy() override;

    bool IsOpening() const { return _opening; }
    bool IsOpened() const { return _opened; }
    // The award this chest took and its slot in the visit's awards (-1 while closed).
    const BoxAwardData& Data() const { return _data; }
    int Slot() const { return _slot; }

private:
    void Unbind();

    BoxAwardData _data;
    engine::ObjectRef<BoxUI> _ui;
    engine::EventHandle _click;
    engine::TweenHandle _pop;
    int _slot = -1;
    bool _opening = false;  // tapped, award taken, not shown yet
    bool _opened = false;   // award shown and granted
};
