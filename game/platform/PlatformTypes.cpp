/*
 * Registers the sound and vibration components with the engine's registry under the names that
 * prefabs use for them.
 */
#include "game/platform/PlatformTypes.h"

#include "engine/Engine.h"
#include "game/platform/AndroidSoundTool.h"
#include "game/platform/SoundControl.h"
#include "game/platform/SoundManager.h"
#include "game/platform/VibratorTool.h"

void RegisterPlatformTypes(engine::Engine& engine) {
    auto& r = engine.GetRegistry();
    // A failed registration is logged and the remaining ones still go ahead.
    auto check = [&](engine::Status s) {
        if (!s) engine.GetLog().Error("{}", s.Error());
    };
    check(r.Register<SoundManager>("SoundManager"));
    check(r.Register<AndroidSoundTool>("AndroidSoundTool"));
    check(r.Register<VibratorTool>("VibratorTool"));
    // Unlike the types above, this one brings a reader that fills its clip fields from the prefab;
    // each quoted key must match the prefab's field name.
    check(r.Register<SoundControl>("SoundControl", [](SoundControl& c, engine::PrefabFields& f) {
        f.Read("targetClips", c.targetClips);
        f.Read("normalWallClip", c.normalWallClip);
        f.Read("bounceWallClip", c.bounceWallClip);
        f.Read("bombClip", c.bombClip);
        f.Read("bgmClips", c.bgmClips);
        f.Read("lvCompleteSound", c.lvCompleteSound);
        f.Read("diamondClip", c.diamondClip);
        f.Read("boxClip", c.boxClip);
        f.Read("keyClip", c.keyClip);
    }));
}
