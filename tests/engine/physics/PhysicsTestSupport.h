/*
 * Lets a test place colliders in a scene, advance the engine by a known number of physics steps
 * and then read back which callbacks arrived. Steps drives whole engine frames and watches the
 * world's step counter. The spy is a component: put on an object, it funnels its callbacks through
 * Add into one list in arrival order, stamping each with that same counter, so entries can be
 * matched to steps.
 */
#pragma once
// Shared pieces of the physics tests: a fixture that steps the world exactly, body builders and
// a spy that records every contact and trigger callback.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <string_view>
#include <vector>

namespace physics_test {

using engine::Vector3;

class ContactSpy : public engine::Component {
public:
    using Component::Component;
    struct Entry {
        std::string what;   // "CollisionEnter", "TriggerStay", ...
        std::string other;  // the other collider's object
        engine::Collision collision;
        std::uint64_t step = 0;
    };
    std::vector<Entry> entries;

    int Count(std::string_view what) const {
        int n = 0;
        for (const auto& e : entries) n += e.what == what;
        return n;
    }
    // Returns the earliest match, or null when there is none. The pointer goes into entries, so a
    // later callback that grows the vector can leave it dangling: read it before stepping again.
    const Entry* First(std::string_view what) const {
        for (const auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }

    void OnCollisionEnter(const engine::Collision& c) override { Add("CollisionEnter", c.object->Name(), c); }
    void OnCollisionExit(const engine::Collision& c) override { Add("CollisionExit", c.object->Name(), c); }
    // Trigger callbacks carry no contact data, so the entry gets a default Collision and only
    // what, other and step mean anything.
    void OnTriggerEnter(engine::Collider& c) override { Add("TriggerEnter", c.GetObject().Name(), {}); }
    void OnTriggerStay(engine::Collider& c) override { Add("TriggerStay", c.GetObject().Name(), {}); }
    void OnTriggerExit(engine::Collider& c) override { Add("TriggerExit", c.GetObject().Name(), {}); }

private:
    void Add(const char* what, std::string other, engine::Collision c) {
        entries.push_back({what, std::move(other), std::move(c), GetEngine().GetPhysics().StepCount()});
    }
};

class PhysicsTest : public testing_support::EngineTest {
protected:
    engine::PhysicsWorld& Physics() { return engine->GetPhysics(); }

    // Runs frames of one fixed step each until `n` physics steps have run.
    void Steps(int n) {
        // The loop waits on the counter rather than counting frames, so a frame that runs no step
        // only costs one more pass.
        const std::uint64_t target = Physics().StepCount() + static_cast<std::uint64_t>(n);
        while (Physics().StepCount() < target) engine->RunFrame(engine::Clock::kFixedDeltaTime);
    }

    engine::SceneObject* Ball(const std::string& name, const Vector3& at, float radius = 0.5f, bool dynamic = true) {
        auto* o = Scene().CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        if (dynamic) o->AddComponent<engine::Rigidbody>();
        return o;
    }
    engine::SceneObject* Box(const std::string& name, const Vector3& at, const Vector3& size, bool dynamic = false) {
        auto* o = Scene().CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        if (dynamic) o->AddComponent<engine::Rigidbody>();
        return o;
    }
    // A box 1 high centred at y = -0.5 puts the walking surface at y = 0, so resting heights can
    // be read directly.
    engine::SceneObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    static engine::Rigidbody* Body(engine::SceneObject* o) { return o->GetComponent<engine::Rigidbody>(); }
};

}  // namespace physics_test
