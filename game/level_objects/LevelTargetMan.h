#pragma once
// LevelTargetMan: a humanoid figure. Its body parts are rigid bodies joined into a ragdoll; until
// it is hit the figure is kinematic and animated (an Animator on the root), then every body goes
// limp. The ball knocks it back along its own travel, so the figure folds and falls over where it
// stood; a touch by a foreign target that was hit chains to it. The figure has no displacement or
// rest test: it dies 2 s after its death fade.
//
// (It used to be thrown straight up with a velocity change of |impact speed| / 40 * 100 on the
// main body: a full-strength ball, 24 units a second, sent the pelvis up at 60 and the whole
// ragdoll 7 to 14 units into the sky, off the top of the screen.)
//
// Prefab form, on the figure's root:
//   {"type": "LevelTargetMan", "MainRig": "Pelvis", "animator": "", "DeathColor": [...]}
// MainRig: path of the main body (the pelvis); left out, the child named "Pelvis", else the first
// rigid body of the figure. animator: path of the Animator; left out, the root's (or the first
// below it). The whole figure fades: every part's mesh renderer steps to DeathColor.
//
// A figure is authored once as its own node (tests/fixtures/levels/Figure.json) whose references
// (joints' ConnectedBody, MainRig...) are relative to the figure itself; PlaceFigure rewrites them
// for the figure's place in a level, since prefab references are relative to the level root.

#include "engine/core/Result.h"
#include "engine/scene/ObjectRef.h"
#include "game/level_objects/LevelTarget.h"

#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

namespace engine {
class Animator;
class Rigidbody;
}

class LevelTargetMan : public LevelTarget {
public:
    using LevelTarget::LevelTarget;

    // The knock of the ball on the main body, as a velocity change per unit of impact speed:
    // along the ball's travel across the floor, and a little upward so the feet leave the floor.
    static constexpr float KnockBack = 0.2f;
    static constexpr float KnockLift = 0.05f;

    engine::ObjectRef<engine::Animator> animator;
    engine::ObjectRef<engine::Rigidbody> MainRig;

    bool SetUp() override;
    void WakeUp() override;
    void BeenHitByPlayer() override;
    void Update() override;
    void Die() override;
    // Every body of the figure goes dynamic.
    void EnableRig();
    void CollisionEnterEvent(engine::Rigidbody& part, const engine::Collision& collision);
    // The velocity change the ball's strike at `impact` (the ball's velocity relative to the
    // figure) gives the main body.
    static engine::Vector3 Knock(const engine::Vector3& impact);

    const std::vector<engine::ObjectRef<engine::Rigidbody>>& BodyObjs() const { return bodyObjs; }
    bool Hit() const { return hit; }
    bool OwnsBody(const engine::Rigidbody* body) const;

    // The figure node `figure` named `name` at `position`, under the level object at `parentPath`
    // ("" for the level root), its object references rewritten to be relative to the level root.
    static engine::Result<nlohmann::json> PlaceFigure(const nlohmann::json& figure, std::string_view parentPath,
                                                      std::string_view name, const engine::Vector3& position);

private:
    std::vector<engine::ObjectRef<engine::Rigidbody>> bodyObjs;
    bool hit = false;
};

// Prefab fields: those of every target, "MainRig" and "animator" (object paths).
void ReadTargetManFields(LevelTargetMan& figure, engine::PrefabFields& fields);
