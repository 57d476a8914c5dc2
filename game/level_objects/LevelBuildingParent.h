#pragma once
// LevelBuildingParent: the root of a building made of LevelBuildingChild pieces. The pieces stay
// frozen (kinematic) until one of them is hit; then EnableAllRigid frees every piece at once and
// stops the building's authored motion (a TweenAnimation on the root), once only.
//
// Prefab form, on the building's root:
//   {"type": "LevelBuildingParent", "Children": ["Floor1", "Floor2/Roof"]}
// "Children" lists paths below the root; when it is left out (or empty) SetChild collects every
// LevelBuildingChild below the root when the building is created. The pieces of a building
// that moves are authored "IsMovable": true, or its motion alone would count as a hit.
//
// "Topple" (0 or more, default 0): how the ball's blow brings the freed building down. The ball
// knocks out a piece at the base, but loose blocks stacked square on each other would stand on as
// separate columns and only the one struck would fall. With Topple, the ball that frees the
// building also gives each piece above the ground floor a velocity change along the ball's travel
// across the floor of Topple * impact speed * its height share (0 for the ground floor, 1 for the
// top), so the upper floors slide off what holds them and come down in a heap behind the base.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

#include <vector>

namespace engine {
class PrefabFields;
class TweenAnimation;
}
class LevelBuildingChild;

class LevelBuildingParent : public engine::Component {
public:
    using engine::Component::Component;

    // The tween that moves the building (authored; else the one on this object, if any).
    engine::ObjectRef<engine::TweenAnimation> Animation;
    std::vector<engine::ObjectRef<LevelBuildingChild>> Children;
    float Topple = 0;

    // Frees every piece (non-kinematic) and stops the building's tween. Once only.
    void EnableAllRigid();
    // The ball's blow on the freed building (`impact`: the ball's velocity relative to the piece
    // it struck): the upper floors get their share of it, see "Topple".
    void ToppleBy(const engine::Vector3& impact);
    // Authoring: collects every LevelBuildingChild below this object (active or not) into
    // Children and points each at this parent.
    void SetChild();
    bool HasEnableRigs() const { return hasEnableRigs; }

    void Awake() override;

private:
    bool hasEnableRigs = false;
};

// Prefab fields: "Animation" (path of the TweenAnimation), "Children" (paths of the pieces) and
// "Topple".
void ReadBuildingParentFields(LevelBuildingParent& parent, engine::PrefabFields& fields);
