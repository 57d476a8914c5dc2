/*
 * Holds the pieces of one building and releases them together. The list comes from the prefab or,
 * when that gives none, from the child objects in Awake, which also points each piece back at this
 * parent. A hit piece calls EnableAllRigid first and ToppleBy second, since ToppleBy skips bodies
 * that are still kinematic.
 */
#include "game/level_objects/LevelBuildingParent.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/PrefabFields.h"
#include "engine/tween/TweenAnimation.h"
#include "game/level_objects/LevelBuildingChild.h"

#include <algorithm>

void LevelBuildingParent::Awake() {
    hasEnableRigs = false;
    if (!Animation) Animation = GetComponent<engine::TweenAnimation>();
    if (Children.empty()) {
        SetChild();
        return;
    }
    for (auto& child : Children)
        if (LevelBuildingChild* c = child.Get()) c->buildingParent = this;
}

void LevelBuildingParent::SetChild() {
    Children.clear();
    for (LevelBuildingChild* c : GetObject().GetComponentsInChildren<LevelBuildingChild>(true)) {
        Children.emplace_back(c);
        c->buildingParent = this;
    }
}

void LevelBuildingParent::EnableAllRigid() {
    if (hasEnableRigs) return;
    // Stopped before the bodies are released, so the animation does not go on driving a building
    // that physics now moves.
    if (engine::TweenAnimation* tween = Animation.Get()) tween->Kill();
    hasEnableRigs = true;
    for (auto& child : Children)
        if (LevelBuildingChild* c = child.Get())
            if (engine::Rigidbody* body = c->Body()) body->SetIsKinematic(false);
}

// The push follows the blow's horizontal direction, but its size uses the full impact length and
// grows with height. With Topple 0.5 and impact (3, -4, 0), pieces at y 1, 3 and 5 have shares 0,
// 0.5 and 1 and gain 0, 1.25 and 2.5 along x, whatever their mass.
void LevelBuildingParent::ToppleBy(const engine::Vector3& impact) {
    engine::Vector3 across(impact.x, 0, impact.z);
    const float speed = glm::length(across);
    if (!(Topple > 0) || !(speed > 1e-4f)) return;
    across /= speed;
    float low = 0, high = 0;
    bool first = true;
    for (auto& child : Children)
        if (LevelBuildingChild* c = child.Get()) {
            const float y = c->GetTransform().Position().y;
            low = first ? y : std::min(low, y);
            high = first ? y : std::max(high, y);
            first = false;
        }
    if (!(high - low > 1e-3f)) return;  // one floor: nothing stands on anything
    for (auto& child : Children) {
        LevelBuildingChild* c = child.Get();
        engine::Rigidbody* body = c ? c->Body() : nullptr;
        if (!body || body->IsKinematic()) continue;
        const float share = (c->GetTransform().Position().y - low) / (high - low);
        body->AddForce(across * (Topple * glm::length(impact) * share), engine::ForceMode::VelocityChange);
    }
}

void ReadBuildingParentFields(LevelBuildingParent& c, engine::PrefabFields& f) {
    f.ReadComponent("Animation", c.Animation);
    f.Read("Topple", c.Topple);
    // Written as a negated comparison so that NaN is reported as well.
    if (!(c.Topple >= 0)) f.Error("Topple", "expected a share of the blow, 0 or more");
    const auto& raw = f.Raw("Children");
    // Without a list Children stays empty, which makes Awake collect the pieces itself.
    if (raw.is_null()) return;
    if (!raw.is_array()) return f.Error("Children", "expected a list of object paths");
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!raw[i].is_string()) return f.Error("Children/" + std::to_string(i), "expected an object path (string)");
    // Sized before the links run, so each one fills its own index and keeps the authored order. A
    // path that fails leaves a null entry, which the loops over Children skip.
    c.Children.assign(raw.size(), nullptr);
    engine::PrefabBuildContext* ctx = &f.Context();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string rel = raw[i].get<std::string>(), where = f.PathOf("Children/" + std::to_string(i));
        // The link runs after this function has returned, so it copies the strings and the index
        // but refers to the component and the context, which must both still exist then.
        ctx->links.push_back([ctx, rel, where, &c, i] {
            engine::SceneObject* o = ctx->Resolve(where, rel);
            if (!o) return;
            LevelBuildingChild* piece = o->GetComponent<LevelBuildingChild>();
            if (!piece) return ctx->Error(where, "object '" + rel + "' has no LevelBuildingChild");
            c.Children[i] = piece;
        });
    }
}
