#pragma once
// Registers the visual effect components for prefabs: "SimpleShadowMap", "FogCam",
// "FixedHighScreen".

namespace engine {
class Engine;
}

void RegisterEffectTypes(engine::Engine& engine);
