#pragma once
// The prefab names of the platform components (sound, vibration, rating).

namespace engine {
class Engine;
}

void RegisterPlatformTypes(engine::Engine& engine);
