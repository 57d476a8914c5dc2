#pragma once
// ParticleSystem: CPU particles (the hit sparks, the bomb's fireball, a tail behind the ball),
// drawn as camera-facing quads.
//
// Emission. `Play()` emits `burstCount` at once; with `loop`, one more burst every `duration`
// seconds while playing. Besides the bursts, `rateOverTime` particles a second and
// `rateOverDistance` particles for each unit the object moves are emitted while playing; a
// system with a rate plays for `duration` seconds, or until `Stop()` with `loop`. Particles
// emitted inside a frame are spread over it (birth time, and the path the object took), so a
// tail is even at any frame rate.
//
// Shape. Cone: directions in a cone of `spreadAngle` degrees around the object's up axis (180
// is every direction), start points on a disc of `shapeRadius` across it. Sphere: every
// direction, start points inside a ball of `shapeRadius`, moving outwards. Box: start points
// in a box of half size `shapeRadius`, directions as the cone.
//
// Life. Each particle starts with `startSpeed`, `startSize` and `startLifetime`, each times a
// uniform factor in [1 - jitter, 1 + jitter], falls with `gravityModifier` times 9.81, slows
// by `drag` per second, and goes linearly from `startColor` to `endColor` (by default the start
// colour fully faded) and from its start size to `endSize` times it. Quads turn by a start
// angle in [-startRotation, startRotation] and spin at `rotationSpeed` degrees a second, each
// particle's way chosen at random.
//
// Space. World: particles stay where they were born when the object moves. Local: they move
// with the object.
//
// Drawing. `texture` on each quad (none: a soft round dot), tinted by the particle colour;
// `additive` adds the light instead of blending (glows, sparks). Seen through a perspective
// camera each quad is drawn nearer to it by half its size, and smaller to match: the same on
// screen, but not cut in two by the floor it hovers over.

#include "engine/render/RenderComponent.h"

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace engine {

enum class ParticleSimulationSpace { World, Local };
enum class ParticleShape { Cone, Sphere, Box };

class ParticleSystem : public RenderComponent {
public:
    explicit ParticleSystem(SceneObject& owner);

    void Start() override;
    void Update() override;
    void CollectDraws(const RenderView& view, std::vector<DrawItem>& out) override;

    void Play();
    void Stop() { _playing = false; }
    // Forgets the particles and the distance moved so far; the path restarts where the next
    // update finds the object, so one put somewhere else leaves no line of particles behind it.
    void Clear();
    void Emit(int count);
    bool IsPlaying() const { return _playing; }
    // Playing or still has live particles.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    std::size_t ParticleCount() const { return _particles.size(); }

    float startLifetime = 0.8f;  // seconds
    float startSpeed = 4;        // units per second
    float startSize = 0.2f;      // world units
    Color startColor = Color::White();
    std::optional<Color> endColor;  // none: startColor with alpha 0
    float endSize = 0;              // factor of the start size at the end of life
    float gravityModifier = 1;
    float spreadAngle = 60;  // degrees around the object's up axis
    float duration = 1;      // seconds between bursts when looping; of rate emission otherwise
    int burstCount = 20;
    int maxParticles = 1000;
    bool loop = false;
    bool playOnAwake = true;
    // Its own generator, so effects never disturb the game's random; taken at the first
    // particle, so a system played before its first frame (a pooled effect) has its own too.
    std::uint32_t seed = 1;
    float rateOverTime = 0;      // particles per second while playing
    float rateOverDistance = 0;  // particles per unit moved while playing
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    float sizeJitter = 0, speedJitter = 0, lifetimeJitter = 0;  // 0..1
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0;
    std::shared_ptr<Texture> texture;  // none: the soft round dot
    bool additive = false;
    float startRotation = 0;  // degrees
    float rotationSpeed = 0;  // degrees per second
    float drag = 0;           // velocity damping per second
    // Seconds of motion a quad is drawn along: above 0 each quad lies along its particle's
    // velocity on screen, that much longer than wide (sparks, streaks); 0: square and turned by
    // its rotation.
    float velocityStretch = 0;

    // Position and velocity are in world space, or in the object's space when Local.
    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1, size = 0.2f;
        float rotation = 0, spin = 0;  // radians, radians per second
        Color color;
    };
    const std::vector<Particle>& Particles() const { return _particles; }
    // A particle's colour and size at its current age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // The material the quads are drawn with (the texture and blending applied).
    std::shared_ptr<Material> DrawMaterial();

private:
    // One particle from an emitter at `origin` turned by `rot` (world space), born `age`
    // seconds ago.
    void EmitOne(const Vector3& origin, const Quaternion& rot, float age);
    // One particle over dt; `damping` is the drag's factor over dt, exp(-drag * dt).
    void Simulate(Particle& p, float dt, const Vector3& gravity, float damping) const;
    Vector3 Gravity() const;
    void SeedOnce();

    std::vector<Particle> _particles;
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _drawMaterial;
    std::minstd_rand _rng{1};
    bool _playing = false, _seeded = false;
    float _sinceBurst = 0;
    float _playTime = 0;
    float _timeDebt = 0, _distanceDebt = 0;  // fractions of a particle owed by the rates
    Vector3 _lastPosition{0, 0, 0};
    Quaternion _lastRotation{1, 0, 0, 0};
    bool _reanchor = false;  // Clear() was called: the next update restarts the path
};

}  // namespace engine
