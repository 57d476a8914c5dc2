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

    // Frees every piece (non-kinematic) and stops the building's tween. Once only.
    void EnableAllRigid();
    // Authoring: collects every LevelBuildingChild below this object (active or not) into
    // Children and points each at this parent.
    void SetChild();
    bool HasEnableRigs() const { return hasEnableRigs; }

    void Awake() override;

private:
    bool hasEnableRigs = false;
};

// Prefab fields: "Animation" (path of the TweenAnimation) and "Children" (paths of the pieces).
void ReadBuildingParentFields(LevelBuildingParent& parent, engine::PrefabFields& fields);
