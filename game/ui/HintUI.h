#pragma once
// HintUI (screen "HintUI"): the transient hint line. Every new hint shows at once, replacing the
// one on display, and stays 1.0 s from its own arrival; earlier hints are not queued behind it.

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBase.h"

#include <string>
#include <string_view>
#include <vector>

// The hint line's component; its text is what HintUI writes.
class HintUI_Item : public engine::Component {
public:
    using engine::Component::Component;
    engine::ObjectRef<engine::Text> Txt_Content;
};

class HintUI : public UIBase {
public:
    using UIBase::UIBase;
    static constexpr std::string_view NAME = "HintUI";
    static constexpr float kShowSeconds = 1.0f;

    engine::ObjectRef<engine::SceneObject> HintItemObj;
    engine::ObjectRef<engine::Text> Content;
    bool isShowing = false;
    std::vector<std::string> hintList;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;

    void AddHint(const std::string& str);
    void ShowHint();
    void ShowFinish();
};
