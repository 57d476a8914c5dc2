#pragma once
// FirstSetup: boots the game in its fixed order when the scene starts, ticks the shared
// scheduler once per frame, and handles the back key and application quit.

#include "engine/scene/Component.h"

class FirstSetup : public engine::Component {
public:
    using engine::Component::Component;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    void RunStartupSequence();
};
