#pragma once
// AgeTip: the age-tip button's behaviour (on the button itself, in the menu): a press opens the
// age-tip screen "AgeTipUI".

#include "engine/scene/Component.h"

class AgeTip : public engine::Component {
public:
    using engine::Component::Component;

    void Awake() override;
    void OnClick_AgeTip();
};
