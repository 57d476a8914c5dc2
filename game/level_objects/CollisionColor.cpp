/*
 * Swaps the renderer's material on a ball contact and uses a tagged delayed call to swap it back.
 * Awake must have found a renderer, otherwise contacts are ignored.
 */
#include "game/level_objects/CollisionColor.h"

#include "engine/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Const.h"

namespace {
constexpr const char* kBackToNormal = "BackToNormal";
}

void CollisionColor::Awake() {
    _meshRenderer = GetObject().GetComponentInChildren<engine::MeshRenderer>(true);
    if (!_meshRenderer) {
        GetEngine().GetLog().Warning("CollisionColor {}: no MeshRenderer on the object or below it", GetObject().Path());
        return;
    }
    // Read once, before any flash, so a contact during a flash cannot store the Collision material
    // as Normal.
    Normal = _meshRenderer->material;
    if (!Collision)
        GetEngine().GetLog().Warning("CollisionColor {}: no Collision material; the piece will not flash",
                                     GetObject().Path());
}

void CollisionColor::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.object || !collision.object->CompareTag(Const::Tags::Player)) return;
    engine::MeshRenderer* renderer = _meshRenderer.Get();
    if (!renderer || !Collision) return;
    renderer->material = Collision;
    auto& tasks = GetEngine().GetTasks();
    // Dropping the pending restore makes the delay count from the latest contact: hits at 0 s and
    // 0.06 s restore at 0.16 s, not at 0.1 s.
    tasks.CancelInvoke(*this, kBackToNormal);
    tasks.Invoke(*this, FlashSeconds, [this] { BackToNormal(); }, kBackToNormal);
}

void CollisionColor::BackToNormal() {
    if (engine::MeshRenderer* renderer = _meshRenderer.Get()) renderer->material = Normal;
}
