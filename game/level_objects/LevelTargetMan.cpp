/*
 * Turns an animated figure into a ragdoll when it is struck, and prepares authored figures for
 * placing in a level. SetUp finds the main body, the animator and the renderers; WakeUp freezes
 * each body and gives it a HumanoidObjPart that relays its collisions to CollisionEnterEvent. A
 * qualifying contact there calls BeenHitByPlayer, which frees the bodies and hands over to the
 * base class for the fade and the report. PlaceFigure is separate, working on JSON alone.
 */
#include "game/level_objects/LevelTargetMan.h"

#include "engine/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/PrefabFields.h"
#include "engine/ui/Animator.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/HumanoidObjPart.h"
#include "game/platform/SoundControl.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

bool LevelTargetMan::SetUp() {
    const bool ok = LevelTarget::SetUp();
    engine::SceneObject& self = GetObject();
    // An authored MainRig wins; the lookups run only when it is unset.
    if (!MainRig) {
        engine::SceneObject* pelvis = self.Find("Pelvis");
        MainRig = pelvis ? pelvis->GetComponent<engine::Rigidbody>() : nullptr;
        if (!MainRig) MainRig = self.GetComponentInChildren<engine::Rigidbody>(true);
    }
    if (!animator) {
        animator = GetComponent<engine::Animator>();
        if (!animator) animator = self.GetComponentInChildren<engine::Animator>(true);
    }
    // Every part fades, each from its own colour.
    _fadeParts.clear();
    // Replaces the single entry the base class made. Renderers without a material are left out, as
    // they have no colour to start from.
    for (engine::MeshRenderer* r : self.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->material) _fadeParts.push_back({r, r->material->color});
    return ok;
}

bool LevelTargetMan::OwnsBody(const engine::Rigidbody* body) const {
    return body && std::any_of(bodyObjs.begin(), bodyObjs.end(), [body](const auto& b) { return b.Get() == body; });
}

void LevelTargetMan::WakeUp() {
    LevelTarget::WakeUp();
    // Body() now answers with the main body, not with whatever body sits on the root.
    _rigidbody = MainRig;
    bodyObjs.clear();
    std::vector<engine::Rigidbody*> bodies = GetObject().GetComponentsInChildren<engine::Rigidbody>(true);
    // The root's own body is put first and may then be in the list twice; the OwnsBody test in the
    // loop skips the second.
    if (engine::Rigidbody* own = GetComponent<engine::Rigidbody>()) bodies.insert(bodies.begin(), own);
    for (engine::Rigidbody* body : bodies) {
        if (OwnsBody(body)) continue;
        body->SetIsKinematic(true);
        bodyObjs.emplace_back(body);
        auto* part = body->GetComponent<HumanoidObjPart>();
        // An existing HumanoidObjPart is reused, so a body doesn't get a second relay.
        if (!part) part = body->GetObject().AddComponent<HumanoidObjPart>();
        part->bodyRigid = body;
        part->CollisionEnterEvent = [this](engine::Rigidbody& rig, const engine::Collision& c) {
            CollisionEnterEvent(rig, c);
        };
    }
}

void LevelTargetMan::EnableRig() {
    for (auto& body : bodyObjs)
        if (engine::Rigidbody* b = body.Get()) b->SetIsKinematic(false);
}

void LevelTargetMan::BeenHitByPlayer() {
    // The animator stops before the bodies are freed, so that it no longer poses limbs the physics
    // is about to move.
    if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
    EnableRig();
    LevelTarget::BeenHitByPlayer();
}

// Replaces the base update, so neither displacement nor coming to rest matters here. Death follows
// from time alone: 0.4 s of fade plus 2 s.
void LevelTargetMan::Update() {
    if (!_isWakeUp || !dieAnimCompleted || _isDie) return;
    _checkDieTimer += GetEngine().GetClock().DeltaTime();
    if (_checkDieTimer > DieAfterFade) Die();
}

void LevelTargetMan::Die() {
    const engine::Rigidbody* main = MainRig.Get();
    // The burst is placed at the main body because the ragdoll can end up away from the root,
    // whose transform is only the fallback.
    const engine::Vector3 at = main ? main->Position() : GetObject().GetTransform().Position();
    if (EffectPoolManager* effects = EffectPoolManager::Instance()) effects->GetTargetEffectInstance(at);
    _isDie = true;
    GetObject().SetActive(false);
    if (LevelManager* lm = mLevelManager.Get()) lm->UnregisterTarget(this);
}

// The direction comes from the ground-plane part, but the strength from the full speed, vertical
// part included. An impact of (6, -8, 0) has speed 10 and direction (1, 0, 0), which gives (2,
// 0.5, 0). A straight drop at 10 gives only the lift, (0, 0.5, 0).
engine::Vector3 LevelTargetMan::Knock(const engine::Vector3& impact) {
    const float speed = glm::length(impact);
    engine::Vector3 across(impact.x, 0, impact.z);
    const float acrossLength = glm::length(across);
    // A ball dropping straight onto the figure pushes it nowhere across the floor.
    across = acrossLength > 1e-4f ? across / acrossLength : engine::Vector3(0);
    return (across * KnockBack + engine::Vector3(0, 1, 0) * KnockLift) * speed;
}

void LevelTargetMan::CollisionEnterEvent(engine::Rigidbody& /*part*/, const engine::Collision& collision) {
    if (hit || !collision.object) return;
    engine::SceneObject& other = *collision.object;
    if (other.CompareTag(Const::Tags::Player)) {
        if (SoundControl* sound = SoundControl::Instance()) sound->PlayTargetSound();
        hit = true;
        engine::Rigidbody* main = MainRig.Get();
        if (!main) return;
        // Must precede AddForce: the bodies are kinematic until this call, and a kinematic body
        // doesn't respond to forces.
        BeenHitByPlayer();
        main->AddForce(Knock(collision.relativeVelocity), engine::ForceMode::VelocityChange);
        // Overwrites the velocity the contact left on the striking body, so it carries on with its
        // impact velocity.
        if (collision.rigidbody) collision.rigidbody->SetVelocity(collision.relativeVelocity);
        return;
    }
    // Limbs of one ragdoll knock against each other, so contacts with the figure's own bodies are
    // ignored.
    if (!other.CompareTag(Const::Tags::LevelTarget) || OwnsBody(collision.rigidbody)) return;
    if (SoundControl* sound = SoundControl::Instance()) sound->PlayTargetSound();
    hit = true;
    // A plain target carries its component on the object touched, while a figure's limb has it
    // further up, hence the two lookups.
    const LevelTarget* target = other.GetComponent<LevelTarget>();
    const LevelTargetMan* figure = other.GetComponentInParent<LevelTargetMan>();
    if ((target && target->HitReasonIsPlayer) || (figure && figure->HitReasonIsPlayer)) BeenHitByPlayer();
}

void ReadTargetManFields(LevelTargetMan& c, engine::PrefabFields& f) {
    ReadTargetFields(c, f);
    f.ReadComponent("MainRig", c.MainRig);
    f.ReadComponent("animator", c.animator);
}

// --- authoring -------------------------------------------------------------------------------

namespace {

// The component fields treated as object paths. Only string values are rewritten; an absent field
// stays absent, so its default lookup still applies.
constexpr std::array<std::string_view, 6> kReferenceFields = {"ConnectedBody", "MainRig", "animator",
                                                              "Renderer",      "buildingParent", "Animation"};

// An empty path means the figure itself. With prefix "Tower/Man", "" becomes "Tower/Man" and
// "Pelvis" becomes "Tower/Man/Pelvis".
std::string Rebased(const std::string& prefix, const std::string& rel) { return rel.empty() ? prefix : prefix + "/" + rel; }

// Descends with the same prefix at every depth, because references are relative to the figure's
// root and not to the node holding them. `where` grows along the way, so an error names its spot,
// such as "figure/children/0/components/1". Nodes without "components" or "children" are accepted.
engine::Status RebaseNode(nlohmann::json& node, const std::string& prefix, const std::string& where) {
    if (!node.is_object()) return engine::Status::Fail(where + ": expected an object node");
    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) return engine::Status::Fail(where + "/components: expected a list");
        for (std::size_t i = 0; i < comps->size(); ++i) {
            nlohmann::json& c = (*comps)[i];
            if (!c.is_object())
                return engine::Status::Fail(where + "/components/" + std::to_string(i) + ": expected an object");
            for (std::string_view field : kReferenceFields)
                if (auto f = c.find(field); f != c.end() && f->is_string()) *f = Rebased(prefix, f->get<std::string>());
        }
    }
    if (auto kids = node.find("children"); kids != node.end()) {
        if (!kids->is_array()) return engine::Status::Fail(where + "/children: expected a list");
        for (std::size_t i = 0; i < kids->size(); ++i)
            if (auto s = RebaseNode((*kids)[i], prefix, where + "/children/" + std::to_string(i)); !s) return s;
    }
    return {};
}

}  // namespace

engine::Result<nlohmann::json> LevelTargetMan::PlaceFigure(const nlohmann::json& figure, std::string_view parentPath,
                                                          std::string_view name, const engine::Vector3& position) {
    // A slash separates the steps of an object path, so a name containing one would make the
    // rebased references point elsewhere.
    if (name.empty() || name.find('/') != std::string_view::npos)
        return engine::Result<nlohmann::json>::Fail("figure name '" + std::string(name) + "': expected a name without '/'");
    // Works on a copy, so one authored figure can be placed many times and a failure leaves it
    // unchanged.
    nlohmann::json node = figure;
    const std::string prefix = parentPath.empty() ? std::string(name) : std::string(parentPath) + "/" + std::string(name);
    if (auto s = RebaseNode(node, prefix, "figure"); !s) return engine::Result<nlohmann::json>::Fail(s.Error());
    node["name"] = std::string(name);
    node["position"] = {position.x, position.y, position.z};
    return node;
}
