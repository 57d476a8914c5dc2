#include "engine/render/ParticleSystem.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleSystem::ParticleSystem(SceneObject& owner) : RenderComponent(owner), _mesh(std::make_shared<Mesh>("Particles")) {
    material = std::make_shared<Material>(ShaderKind::Unlit);
    material->transparent = true;
    castShadows = false;
    receiveShadows = false;
}

void ParticleSystem::Start() {
    _rng.seed(seed == 0 ? 1 : seed);
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    _playing = true;
    _sinceBurst = 0;
    Emit(burstCount);
    if (!loop) _playing = false;  // a single burst: alive while its particles are
}

void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> u(0, 1);
    const Vector3 origin = GetTransform().Position();
    const Quaternion rot = GetTransform().Rotation();
    const float spread = std::clamp(spreadAngle, 0.0f, 180.0f) * math::kDeg2Rad;
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap of half-angle `spread` around +y.
        const float cosT = 1 - u(_rng) * (1 - std::cos(spread));
        const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        const float phi = u(_rng) * 2 * math::kPi;
        const Vector3 dir = rot * Vector3(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed * (0.6f + 0.4f * u(_rng));
        p.lifetime = std::max(0.01f, startLifetime * (0.7f + 0.3f * u(_rng)));
        p.size = startSize;
        p.color = startColor;
        _particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = GetEngine().GetClock().DeltaTime();
    const Vector3 g(0, -9.81f * gravityModifier, 0);
    for (auto& p : _particles) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (_playing && loop) {
        _sinceBurst += dt;
        if (duration > 0 && _sinceBurst >= duration) {
            _sinceBurst = 0;
            Emit(burstCount);
        }
    }
}

void ParticleSystem::CollectDraws(const RenderView& view, std::vector<DrawItem>& out) {
    _mesh->Clear();
    if (_particles.empty()) return;
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    std::vector<std::uint32_t> idx;
    const Vector3 right = glm::normalize(glm::cross(view.up, view.forward));
    const Vector3 up = view.up;
    for (const auto& p : _particles) {
        const float t = p.age / p.lifetime;
        const float s = p.size * (1 - t) * 0.5f;
        Color c = p.color;
        c.a *= 1 - t;
        const auto b = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {p.position - right * s - up * s, p.position + right * s - up * s, p.position + right * s + up * s,
                           p.position - right * s + up * s});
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
    DrawItem d = MakeItem(_mesh, Matrix4(1));
    d.doubleSided = true;
    out.push_back(std::move(d));
}

}  // namespace engine
