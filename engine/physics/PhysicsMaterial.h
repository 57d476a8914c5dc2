#pragma once
// Surface properties of a collider. Bullet combines the two sides of a contact by product:
// friction = a.friction * b.friction, bounciness = a.bounciness * b.bounciness.

namespace engine {

struct PhysicsMaterial {
    float friction = 0.6f;    // Coulomb coefficient, >= 0
    float bounciness = 0.0f;  // restitution 0 (no bounce) .. 1 (elastic)
    friend bool operator==(const PhysicsMaterial&, const PhysicsMaterial&) = default;
};

}  // namespace engine
