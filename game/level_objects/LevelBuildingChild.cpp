/*
 * Keeps a building piece kinematic until a hit, then frees the whole building through its parent.
 * A ball contact and BeenHitByPlayer both set hasHit and call FreeBuilding, so whichever comes
 * first does the freeing for this piece. Only the ball contact topples the floors and restores the
 * ball's speed.
 */
#include "game/level_objects/LevelBuildingChild.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/PrefabFields.h"
#include "game/core/Const.h"
#include "game/level_objects/LevelBuildingParent.h"

bool LevelBuildingChild::SetUp() {
    const bool ok = LevelTarget::SetUp();
    if (engine::Rigidbody* body = Body()) body->SetIsKinematic(true);
    hasHit = false;
    return ok;
}

// A piece whose building is missing frees just itself.
void LevelBuildingChild::FreeBuilding() {
    if (LevelBuildingParent* parent = buildingParent.Get()) {
        parent->EnableAllRigid();
        return;
    }
    if (engine::Rigidbody* body = Body()) body->SetIsKinematic(false);
}

void LevelBuildingChild::BeenHitByPlayer() {
    if (!hasHit) {
        hasHit = true;
        FreeBuilding();
    }
    LevelTarget::BeenHitByPlayer();
}

void LevelBuildingChild::OnCollisionEnter(const engine::Collision& collision) {
    // After this piece has been hit, further contacts end here and do not reach LevelTarget's
    // handler either.
    if (!IsWakeUp() || hasHit || !collision.object) return;
    if (collision.object->CompareTag(Const::Tags::Player)) {
        hasHit = true;
        LevelBuildingParent* parent = buildingParent.Get();
        // Asked before FreeBuilding, which sets the parent's flag; asked afterwards it would be
        // false every time and nothing would topple.
        const bool freesIt = parent && !parent->HasEnableRigs();
        FreeBuilding();
        // The blow that frees the building brings its upper floors down.
        if (freesIt) parent->ToppleBy(collision.relativeVelocity);
        // The ball keeps the speed it hit the frozen piece with.
        if (collision.rigidbody) collision.rigidbody->SetVelocity(collision.relativeVelocity);
    }
    LevelTarget::OnCollisionEnter(collision);
}

void ReadBuildingChildFields(LevelBuildingChild& c, engine::PrefabFields& f) {
    ReadTargetFields(c, f);
    f.ReadComponent("buildingParent", c.buildingParent);
}
