/*
 * Binds prefab type names to the effect components and copies their fields in. Each reader runs on
 * a component that already has its defaults, and range checks follow the reads they depend on. Bad
 * values are reported through the field reader, failed registrations through the engine log.
 */
#include "game/effects/EffectTypes.h"

#include "engine/Engine.h"
#include "engine/render/RenderComponents.h"
#include "game/effects/FixedHighScreen.h"
#include "game/effects/FogCam.h"
#include "game/effects/SimpleShadowMap.h"

void RegisterEffectTypes(engine::Engine& engine) {
    auto& r = engine.GetRegistry();
    // A failed registration is only logged, so the types after it are still registered.
    auto check = [&](engine::Status s) {
        if (!s) engine.GetLog().Error("{}", s.Error());
    };
    check(r.Register<SimpleShadowMap>("SimpleShadowMap", [](SimpleShadowMap& c, engine::PrefabFields& f) {
        f.Read("shadowCasterMatPath", c.shadowCasterMatPath);
        f.Read("lightLocalPosition2Player", c.lightLocalPosition2Player);
        f.Read("lightLocalPosition2MainCamera", c.lightLocalPosition2MainCamera);
        f.ReadPositive("orthographicSize", c.orthographicSize);
        f.ReadPositive("nearClipPlane", c.nearClipPlane);
        f.ReadPositive("farClipPlane", c.farClipPlane);
        // Compared after both reads because it needs both final values; equal planes are refused
        // too, as they leave no depth range.
        if (c.farClipPlane <= c.nearClipPlane) f.Error("farClipPlane", "must be beyond nearClipPlane");
        f.Read("intensity", c.intensity);
        // Both ends are accepted: 0 and 1 pass, 1.2 is reported.
        if (c.intensity < 0 || c.intensity > 1) f.Error("intensity", "expected 0..1");
        f.ReadObject("playertrans", c.playertrans);
        f.ReadObject("baseParent", c.baseParent);
    }));
    check(r.Register<FogCam>("FogCam", [](FogCam& c, engine::PrefabFields& f) {
        // A copy of its own: the fog pass writes its colour and distance into it.
        if (std::shared_ptr<engine::Material> mat; engine::ReadMaterialField(f, "m", c.GetEngine(), mat))
            c.m = std::make_shared<engine::Material>(*mat);
        f.Read("newColor", c.newColor);
        f.ReadPositive("distance", c.distance);
    }));
    check(r.Register<FixedHighScreen>("FixedHighScreen"));
}
