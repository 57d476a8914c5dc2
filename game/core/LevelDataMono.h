#pragma once
// LevelDataMono: the content component on every level root. It describes the level (its id,
// type, targets, diamond paths and key place) and, when its level actually starts playing,
// wakes the targets and places the pickups. When the level object is removed it hands the
// pickups back to their pools.
//
// A level object reacts to the first Playing that matches it only: the previous sub level,
// still in view while the camera glides on, ignores the start of the next one.
//
// A level stands still until it is played: from its creation its loose pieces sleep, its
// triggers (bombs, gates, whirlpools, pads) are out of the world, and its movers
// (TweenAnimation) and animated pieces (Animator: figures, pads) wait; all of them start with
// its play (a piece resting against a bomb sets it off as play begins, not while the level
// waits). So a level starts the same however long it waited (on the menu, behind the
// glide to the next sub level, not at all after a restart), and shots planned from its start
// elsewhere (a stored solution, autoplay's side engine) play the same here.
//
// The pickups come from the effect pools and live at the scene root, not under the level; a
// level whose content cannot be placed (a diamond path without markers, no pools) says so in
// the log and is played without it.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/ELevelState.h"
#include "game/core/LevelData.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class TweenAnimation;
}  // namespace engine

class Bomb;
class LevelBox;
class LevelDiamond;
class LevelKey;
class LevelManager;
class LevelTarget;

class LevelDataMono : public engine::Component {
public:
    using engine::Component::Component;

    // Seconds a placed diamond takes to grow from nothing to full size.
    static constexpr float DiamondGrowSeconds = 0.5f;

    LevelData data;
    ELevelDifficulty levelDifficulty = ELevelDifficulty::Dif_1;
    // The look of the world around the level while it is played (its theme): the sky behind
    // the field, the colour the distance fades to, the sunlight. A level without them leaves
    // the world as the level before it had it.
    std::optional<engine::Color> SkyColor, FogColor, LightColor;
    std::vector<engine::ObjectRef<LevelTarget>> LevelTargets;
    std::vector<engine::ObjectRef<Bomb>> LevelBombs;
    // The diamonds placed for this level; none until they are placed, and again once returned.
    std::optional<std::vector<engine::ObjectRef<LevelDiamond>>> SmallLevelDiamonds;
    ELevelType LevelType = ELevelType::Normal;

    void OnLevelStateChange(ELevelState state);
    // Returns the level's diamonds, key and level box to their pools (each at most once).
    void RecycleDiamonds();
    void RecycleKey();
    void RecycleBox();

    // Authoring: fill `data` from the object's name ("Level_3_2", "ChaLv_7") and children.
    // Answers false (and changes nothing) when the name does not have that shape.
    bool DefaultSetValue();
    bool DefaultSetValueChallenge();

    // Whether this object is the level now being played (the check of the first Playing).
    bool IsCurrentLevel() const;
    bool IsStarted() const { return _started; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The key or level box placed for this level (none when none was placed or it is back).
    LevelKey* CurLevelKey() const;
    LevelBox* CurLevelBox() const;

private:
    void HoldStill();
    void Release();
    void CollectDiamondPaths();
    void PlaceDiamonds();
    void PlaceKeyOrBox();

    engine::ObjectRef<LevelManager> _levelManager;
    engine::EventHandle _stateHandle;
    engine::ObjectRef<LevelKey> _curLevelKey;
    engine::ObjectRef<LevelBox> _curLevelBox;
    bool _started = false;
    // What waits for the level's play (see the class comment).
    std::vector<engine::ObjectRef<engine::Collider>> _heldTriggers;
    std::vector<engine::ObjectRef<engine::Rigidbody>> _heldBodies;
    std::vector<engine::ObjectRef<engine::TweenAnimation>> _heldTweens;
    struct HeldAnimator {
        engine::ObjectRef<engine::Animator> animator;
        std::string state;  // its default state, played when the level starts
    };
    std::vector<HeldAnimator> _heldAnimators;
};
