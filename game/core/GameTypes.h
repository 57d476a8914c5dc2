#pragma once
// Registers what the game adds to an engine before any prefab is loaded: its layer names and
// every component type that prefabs may name.

namespace engine {
class Engine;
}

void RegisterGameTypes(engine::Engine& engine);
