/*
 * Emits, moves and draws one effect's particles. `Play`, `Emit` and the rates in `Update` all
 * create particles through `EmitOne`, which stops at `maxParticles`. `Update` first steps and
 * removes the living particles, then emits this frame's new ones, so a newborn isn't stepped
 * twice. The rates interpolate from the last position and rotation, and carry fractions of a
 * particle from frame to frame. `CollectDraws` turns the living particles into one world-space
 * mesh, rebuilt for each view, and hands it over with the material from `DrawMaterial`.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

// The quad picture every particle system of an engine shares when it has none of its own.
struct ParticleDefaults {
    std::shared_ptr<Texture> dot = MakeDot();

    static std::shared_ptr<Texture> MakeDot() {
        constexpr int kSize = 64;
        // Every channel starts at 255 and only alpha is written below, so the dot is pure white
        // and takes on the particle's colour unchanged.
        std::vector<std::uint8_t> px(kSize * kSize * 4, 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
                // Without the cap the corners would light up again: there the sum is about 1.94,
                // and (1 - 1.94) squared is about 0.88.
                const float r2 = std::min(1.0f, dx * dx + dy * dy);
                const float a = (1 - r2) * (1 - r2);  // bright middle, no hard rim
                px[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(a * 255));
            }
        auto t = std::make_shared<Texture>("ParticleDot", kSize, kSize, std::move(px));
        t->wrap = TextureWrap::Clamp;
        return t;
    }
};

// A factor around 1: j = 0.25 gives 0.75 to 1.25. Capping j at 1 keeps the factor from going
// negative. With no jitter nothing is drawn from the generator, so turning a jitter on changes the
// random values that follow.
float Jitter(std::minstd_rand& rng, float j) {
    if (!(j > 0)) return 1;
    std::uniform_real_distribution<float> u(-1, 1);
    return 1 + std::clamp(j, 0.0f, 1.0f) * u(rng);
}

}  // namespace

ParticleSystem::ParticleSystem(SceneObject& owner) : RenderComponent(owner), _mesh(std::make_shared<Mesh>("Particles")) {
    material = std::make_shared<Material>(ShaderKind::Unlit);
    material->transparent = true;
    castShadows = false;
    receiveShadows = false;
}

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

// Runs before the first random draw. Later changes to `seed` have no effect, and a replay
// continues the sequence instead of repeating it.
void ParticleSystem::SeedOnce() {
    if (_seeded) return;
    _seeded = true;
    // Mixed first: the generator's sequences for nearby small seeds are multiples of each other.
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    // Maps the hash to 1..2147483646, exactly the states this generator can have; 0 is not one of
    // them.
    _rng.seed(h % 2147483646u + 1);
}

// Restarts the timers and the path but keeps particles still alive from an earlier run. The first
// burst comes out here, without waiting for an update.
void ParticleSystem::Play() {
    _playing = true;
    _sinceBurst = 0;
    _playTime = 0;
    _timeDebt = 0;
    _distanceDebt = 0;
    _lastPosition = GetTransform().Position();
    _lastRotation = GetTransform().Rotation();
    Emit(burstCount);
    // A single burst is alive while its particles are; rates keep emitting for `duration`.
    if (!loop && !(rateOverTime > 0) && !(rateOverDistance > 0)) _playing = false;
}

// Leaves `_playing` and the burst timer alone, so a playing system goes on emitting afterwards.
void ParticleSystem::Clear() {
    _particles.clear();
    _distanceDebt = 0;
    // The owner is usually about to be put somewhere else (a reset, a teleport): the path
    // starts again where the next update finds it, so the jump itself emits nothing.
    _reanchor = true;
}

// Works whether or not the system is playing. A count of zero or less emits nothing, and whatever
// exceeds `maxParticles` is dropped.
void ParticleSystem::Emit(int count) {
    const Vector3 origin = GetTransform().Position();
    const Quaternion rot = GetTransform().Rotation();
    for (int i = 0; i < count; ++i) EmitOne(origin, rot, 0);
}

void ParticleSystem::EmitOne(const Vector3& origin, const Quaternion& rot, float age) {
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    SeedOnce();
    std::uniform_real_distribution<float> u(0, 1);
    Vector3 dir(0, 1, 0), offset(0);
    auto coneDir = [&] {
        // Uniform over the spherical cap of half-angle `spreadAngle` around +y.
        const float spread = std::clamp(spreadAngle, 0.0f, 180.0f) * math::kDeg2Rad;
        // Equal steps in height cover equal areas of a sphere, so the cosine is drawn evenly, not
        // the angle, which would crowd the axis. At 60 degrees it runs from 1 down to 0.5, at 180
        // down to -1.
        const float cosT = 1 - u(_rng) * (1 - std::cos(spread));
        const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        const float phi = u(_rng) * 2 * math::kPi;
        return Vector3(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
    };
    const float radius = std::max(0.0f, shapeRadius);
    switch (shape) {
        case ParticleShape::Cone: {
            dir = coneDir();
            if (radius > 0) {
                // The square root keeps the disc evenly filled: a quarter of the points belong
                // within half the radius, and a draw of 0.25 gives just that half.
                const float r = radius * std::sqrt(u(_rng)), a = u(_rng) * 2 * math::kPi;
                offset = Vector3(r * std::cos(a), 0, r * std::sin(a));
            }
            break;
        }
        case ParticleShape::Sphere: {
            const float z = u(_rng) * 2 - 1, a = u(_rng) * 2 * math::kPi;
            const float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = Vector3(s * std::cos(a), z, s * std::sin(a));
            // A ball's volume grows with the cube of its radius, hence the cube root: a draw of
            // 0.125 gives half the radius.
            if (radius > 0) offset = dir * (radius * std::cbrt(u(_rng)));
            break;
        }
        case ParticleShape::Box: {
            dir = coneDir();
            if (radius > 0) offset = Vector3(u(_rng) * 2 - 1, u(_rng) * 2 - 1, u(_rng) * 2 - 1) * radius;
            break;
        }
    }
    Particle p;
    // Local particles are stored untransformed; `CollectDraws` applies the object's matrix. World
    // particles take the emitter's position and rotation once, here.
    if (simulationSpace == ParticleSimulationSpace::Local) {
        p.position = offset;
        p.velocity = dir * startSpeed * Jitter(_rng, speedJitter);
    } else {
        p.position = origin + rot * offset;
        p.velocity = rot * dir * startSpeed * Jitter(_rng, speedJitter);
    }
    // The floor keeps age / lifetime finite in `ColorOf` and `SizeOf`.
    p.lifetime = std::max(0.01f, startLifetime * Jitter(_rng, lifetimeJitter));
    p.size = std::max(0.0f, startSize * Jitter(_rng, sizeJitter));
    p.color = startColor;
    if (startRotation != 0) p.rotation = (u(_rng) * 2 - 1) * startRotation * math::kDeg2Rad;
    if (rotationSpeed != 0) p.spin = (u(_rng) < 0.5f ? -1.0f : 1.0f) * rotationSpeed * math::kDeg2Rad;
    // Catches up on the part of the frame since birth. The damping is worked out for this age,
    // since the frame's own factor covers the whole dt.
    if (age > 0) Simulate(p, age, Gravity(), drag > 0 ? std::exp(-drag * age) : 1.0f);
    if (p.age < p.lifetime) _particles.push_back(p);
}

// In Local space world-down is turned into the object's axes, so particles of a tilted emitter
// still fall straight down.
Vector3 ParticleSystem::Gravity() const {
    const Vector3 g(0, -9.81f * gravityModifier, 0);
    if (simulationSpace == ParticleSimulationSpace::Local) return GetTransform().InverseTransformDirection(g);
    return g;
}

// Velocity changes before position, so the new speed already counts in this step: from rest, dt =
// 0.1 gives -0.981 and a drop of 0.0981. Expired particles are left for the caller to remove.
void ParticleSystem::Simulate(Particle& p, float dt, const Vector3& gravity, float damping) const {
    p.age += dt;
    p.velocity += gravity * dt;
    if (drag > 0) p.velocity *= damping;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
}

void ParticleSystem::Update() {
    if (!GetEngine().Options().effects) return;
    const float dt = GetEngine().GetClock().DeltaTime();
    const Vector3 g = Gravity();
    // The drag's factor for this frame, the same for every particle: worked out once.
    const float damping = drag > 0 ? std::exp(-drag * dt) : 1.0f;
    for (auto& p : _particles) Simulate(p, dt, g, damping);
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // After a stop the living particles still age and die above; only emission ends.
    if (!_playing) return;
    const Vector3 pos = GetTransform().Position();
    const Quaternion rot = GetTransform().Rotation();
    if (_reanchor) {
        _reanchor = false;
        _lastPosition = pos;
        _lastRotation = rot;
    }
    _playTime += dt;
    if (loop) {
        _sinceBurst += dt;
        // At most one burst per frame, and a duration of 0 never repeats it.
        if (duration > 0 && _sinceBurst >= duration) {
            _sinceBurst = 0;
            Emit(burstCount);
        }
    }
    if (rateOverTime > 0 && dt > 0) {
        const float before = _timeDebt;
        const float added = rateOverTime * dt;
        _timeDebt += added;
        const int n = static_cast<int>(std::floor(_timeDebt));
        _timeDebt -= static_cast<float>(n);
        for (int k = 1; k <= n; ++k) {
            // With 0.3 owed and 2.5 added, two particles are due, at 0.28 and 0.68 of the frame,
            // and 0.8 stays owed. Each is placed on the path at that moment and aged by the rest
            // of the frame.
            const float f = std::clamp((static_cast<float>(k) - before) / added, 0.0f, 1.0f);  // when in the frame
            EmitOne(glm::mix(_lastPosition, pos, f), glm::slerp(_lastRotation, rot, f), dt * (1 - f));
        }
    }
    if (rateOverDistance > 0) {
        const float moved = glm::length(pos - _lastPosition);
        // Standing still would divide by zero below, and a non-finite distance can't be converted
        // to a count.
        if (moved > 0 && std::isfinite(moved)) {
            const float before = _distanceDebt;
            const float added = rateOverDistance * moved;
            _distanceDebt += added;
            // More than the whole budget in one frame is a jump, not a path: emit what fits.
            const int n = static_cast<int>(std::min<float>(std::floor(_distanceDebt), static_cast<float>(maxParticles)));
            // Takes off all whole particles, including those over the budget, so a jump leaves no
            // backlog for later frames.
            _distanceDebt -= std::floor(_distanceDebt);
            for (int k = 1; k <= n; ++k) {
                const float f = std::clamp((static_cast<float>(k) - before) / added, 0.0f, 1.0f);  // where on the path
                EmitOne(glm::mix(_lastPosition, pos, f), glm::slerp(_lastRotation, rot, f), dt * (1 - f));
            }
        }
    }
    // Only after both rates, which interpolate from the old values.
    _lastPosition = pos;
    _lastRotation = rot;
    if (!loop && (rateOverTime > 0 || rateOverDistance > 0) && _playTime >= duration) _playing = false;
}

// Starts from the colour stored at birth, so changing `startColor` spares living particles, while
// `endColor` is read afresh and affects them at once.
Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const Color end = endColor ? *endColor : Color{p.color.r, p.color.g, p.color.b, 0};
    return Color::Lerp(p.color, end, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * (1 + (endSize - 1) * t);
}

// Works on a private copy, so a material shared with other objects is never altered. The same copy
// is refilled on each call, so pointers returned earlier see the new values.
std::shared_ptr<Material> ParticleSystem::DrawMaterial() {
    if (!material) {
        material = std::make_shared<Material>(ShaderKind::Unlit);
        material->transparent = true;
    }
    // The authored material may change under us (a fade): follow it, with our picture and blend.
    if (!_drawMaterial) _drawMaterial = std::make_shared<Material>(*material);
    else *_drawMaterial = *material;
    // The component's own texture wins, then the material's, then the shared dot.
    if (texture) _drawMaterial->texture = texture;
    else if (!material->texture) _drawMaterial->texture = GetEngine().GetSingletons().Get<ParticleDefaults>().dot;
    _drawMaterial->additive = material->additive || additive;
    return _drawMaterial;
}

void ParticleSystem::CollectDraws(const RenderView& view, std::vector<DrawItem>& out) {
    _mesh->Clear();
    if (_particles.empty()) return;
    const bool local = simulationSpace == ParticleSimulationSpace::Local;
    const Matrix4 toWorld = local ? GetTransform().LocalToWorldMatrix() : Matrix4(1);
    const std::size_t count = _particles.size();
    std::vector<Vector3> world(count);
    for (std::size_t i = 0; i < count; ++i)
        world[i] = local ? Vector3(toWorld * Vector4(_particles[i].position, 1)) : _particles[i].position;
    // Blended quads far to near; added light does not care about order.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    const bool add = additive || (material && material->additive);
    if (!add)
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            // Depth along the view direction, not distance to the camera. The stable sort keeps
            // particles of equal depth in emission order, so they don't swap from frame to frame.
            return glm::dot(world[a] - view.position, view.forward) > glm::dot(world[b] - view.position, view.forward);
        });

    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    std::vector<std::uint32_t> idx;
    v.reserve(count * 4);
    n.reserve(count * 4);
    uv.reserve(count * 4);
    col.reserve(count * 4);
    idx.reserve(count * 6);
    const Vector3 right = glm::normalize(glm::cross(view.up, view.forward));
    const Vector3 up = view.up;
    // A perspective projection has 0 in this corner, an orthographic one 1; without perspective,
    // moving a quad nearer would not change its size on screen.
    const bool perspective = view.projection[3][3] == 0;
    for (std::size_t i : order) {
        const Particle& p = _particles[i];
        float s = SizeOf(p) * 0.5f;
        const Color c = ColorOf(p);
        Vector3 q = world[i];
        float shrink = 1;
        if (perspective) {
            // Pulled towards the camera by half its size and shrunk to match: the same on screen,
            // but a big flash near the floor is no longer cut in two by it.
            const float dist = glm::length(view.position - q);
            if (dist > 1e-4f) {
                // Half size 1 at distance 4 gives k = 0.25: distance 3, half size 0.75, the same
                // ratio. The cap stops a quad close to the camera from moving more than halfway to
                // it.
                const float k = std::min(s / dist, 0.5f);
                q += (view.position - q) * k;
                shrink = 1 - k;
                s *= shrink;
            }
        }
        Vector3 r = right * s, u = up * s;
        Vector3 onScreen(0);  // the velocity in the quads' plane
        if (velocityStretch > 0) {
            // A w of 0 leaves the object's translation out of the velocity.
            const Vector3 velocity = local ? Vector3(toWorld * Vector4(p.velocity, 0)) : p.velocity;
            onScreen = velocity - view.forward * glm::dot(velocity, view.forward);
        }
        const float speed = glm::length(onScreen);
        if (speed > 1e-4f) {
            // Along the motion, as long as it moves in velocityStretch seconds on top of its size
            // (shrunk with the size when pulled nearer), as wide as its size.
            const Vector3 along = onScreen / speed;
            // Half size 0.1, speed 10 and a stretch of 0.05 give a half length of 0.35: 0.7 long,
            // 0.2 wide.
            r = along * (s + 0.5f * speed * velocityStretch * shrink);
            u = glm::normalize(glm::cross(view.forward, along)) * s;
        } else if (p.rotation != 0) {
            const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
            r = (right * cs + up * sn) * s;
            u = (up * cs - right * sn) * s;
        }
        // Taken before the corners are added: the second quad starts at 4 and uses 4, 5, 6 and 4,
        // 6, 7.
        const auto b = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {q - r - u, q + r - u, q + r + u, q - r + u});
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        for (int k = 0; k < 4; ++k) {
            n.push_back(-view.forward);
            col.push_back(c);
        }
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    _mesh->SetVertices(std::move(v));
    _mesh->SetNormals(std::move(n));
    _mesh->SetUVs(std::move(uv));
    _mesh->SetColors(std::move(col));
    _mesh->SetTriangles(std::move(idx));
    // The vertices are already in world space, Local particles included, so the object's transform
    // must not be applied again.
    DrawItem d = MakeItem(_mesh, Matrix4(1));
    d.material = DrawMaterial();
    d.doubleSided = true;
    out.push_back(std::move(d));
}

}  // namespace engine
