#include "game/effects/EffectTypes.h"

#include "engine/Engine.h"
#include "game/effects/FixedHighScreen.h"
#include "game/effects/FogCam.h"
#include "game/effects/SimpleShadowMap.h"

void RegisterEffectTypes(engine::Engine& engine) {
    auto& r = engine.GetRegistry();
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
        if (c.farClipPlane <= c.nearClipPlane) f.Error("farClipPlane", "must be beyond nearClipPlane");
        f.Read("intensity", c.intensity);
        if (c.intensity < 0 || c.intensity > 1) f.Error("intensity", "expected 0..1");
        f.ReadObject("playertrans", c.playertrans);
        f.ReadObject("baseParent", c.baseParent);
    }));
    check(r.Register<FogCam>("FogCam", [](FogCam& c, engine::PrefabFields& f) {
        if (f.Has("m")) {
            std::string path;
            f.Read("m", path);
            if (auto why = engine::Resources::CheckPath(path); !why.empty()) f.Error("m", why);
            else if (auto mat = engine::Material::Load(c.GetEngine().GetResources(), c.GetEngine().GetLog(), path))
                c.m = std::make_shared<engine::Material>(*mat);
            else f.Error("m", "fog material '" + path + "' could not be loaded");
        }
        f.Read("newColor", c.newColor);
        f.ReadPositive("distance", c.distance);
    }));
    check(r.Register<FixedHighScreen>("FixedHighScreen"));
}
