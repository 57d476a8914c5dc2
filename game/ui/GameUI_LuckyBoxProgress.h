#pragma once
// GameUI_LuckyBoxProgress: the HUD's slider towards the next lucky box (ten wins fill it).
// While the lucky box has nothing to give, the slider hides itself.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Selectable.h"

class LuckyGiftManager;

class GameUI_LuckyBoxProgress : public engine::Component {
public:
    using engine::Component::Component;

    engine::ObjectRef<engine::Slider> slider;

    void OnEnable() override;
    void OnDisable() override;
    void SetProgress(int count);

private:
    LuckyGiftManager* _luckyGiftManager = nullptr;  // a plain singleton of the engine: outlives the HUD
    engine::EventHandle _progressHandle;
    bool _subscribed = false;
};
