#pragma once
// ParticleSystem: CPU particle bursts (the hit sparks, the diamond pop). Particles start at
// the object's position with a random direction in a cone around the object's up axis
// (`spreadAngle` degrees; 180 is a sphere), `startSpeed` units per second, fall with
// `gravityModifier` times 9.81, shrink and fade over `startLifetime` seconds, and are drawn as
// camera-facing quads. `Play()` emits `burstCount` at once; with `loop`, one burst every
// `duration` seconds while playing.

#include "engine/render/RenderComponent.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

class ParticleSystem : public RenderComponent {
public:
    explicit ParticleSystem(SceneObject& owner);

    void Start() override;
    void Update() override;
    void CollectDraws(const RenderView& view, std::vector<DrawItem>& out) override;

    void Play();
    void Stop() { _playing = false; }
    void Clear() { _particles.clear(); }
    void Emit(int count);
    bool IsPlaying() const { return _playing; }
    // Playing or still has live particles.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    std::size_t ParticleCount() const { return _particles.size(); }

    float startLifetime = 0.8f;  // seconds
    float startSpeed = 4;        // units per second
    float startSize = 0.2f;      // world units
    Color startColor = Color::White();
    float gravityModifier = 1;
    float spreadAngle = 60;  // degrees around the object's up axis
    float duration = 1;      // seconds between bursts when looping
    int burstCount = 20;
    int maxParticles = 1000;
    bool loop = false;
    bool playOnAwake = true;
    std::uint32_t seed = 1;  // its own generator: effects never disturb the game's random

    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1, size = 0.2f;
        Color color;
    };
    const std::vector<Particle>& Particles() const { return _particles; }

private:
    std::vector<Particle> _particles;
    std::shared_ptr<Mesh> _mesh;
    std::minstd_rand _rng{1};
    bool _playing = false;
    float _sinceBurst = 0;
};

}  // namespace engine
