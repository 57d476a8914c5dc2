#pragma once
// ResetCountManager: the HUD's reset button. It gives up the ball in play and has the level
// manager serve the next one (which costs one of the level's balls). There is no limit on
// resets: the count always reads 5 and its change event is never raised.
// Start-up calls Initialize() once, before the level manager is set up.

#include "engine/core/Event.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/Singleton.h"

class LevelManager;

class ResetCountManager : public Singleton<ResetCountManager> {
public:
    static constexpr int kResetCount = 5;

    engine::Event<> OnResetCountChange;

    int ResetCount() const { return kResetCount; }
    void SetResetCount(int /*count*/) {}

    void Initialize();
    // Serves the next ball while a level is in play; nothing otherwise. Answers whether it did.
    bool ResetBall();

private:
    engine::ObjectRef<LevelManager> _levelManager;
};
