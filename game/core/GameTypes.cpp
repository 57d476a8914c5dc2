#include "game/core/GameTypes.h"

#include "engine/Engine.h"
#include "game/core/Const.h"
#include "game/core/FirstSetup.h"
#include "game/core/Game.h"
#include "game/core/LevelPreLoadHandler.h"
#include "game/core/LvRandomHandler.h"
#include "game/effects/EffectTypes.h"
#include "game/platform/InlandSdkTools.h"
#include "game/ui/UITypes.h"

void RegisterGameTypes(engine::Engine& engine) {
    for (const auto& layer : Const::LayerName::All) engine.GetLayers().SetName(layer.layer, std::string(layer.name));
    // The collision matrix, in this one place. Every layer pair collides except: while a skill
    // volley runs the player ball hangs on "InSkill" at the launch point and the clone balls
    // (on "Player") must leave through it.
    {
        const auto& layers = engine.GetLayers();
        engine.GetPhysics().IgnoreLayerCollision(layers.NameToLayer(Const::LayerName::InSkill),
                                                 layers.NameToLayer(Const::LayerName::Player));
    }

    auto& r = engine.GetRegistry();
    auto check = [&](engine::Status s) {
        if (!s) engine.GetLog().Error("{}", s.Error());
    };
    check(r.Register<FirstSetup>("FirstSetup"));
    check(r.Register<Game>("Game"));
    check(r.Register<LevelPreLoadHandler>("LevelPreLoadHandler"));
    check(r.Register<LvRandomHandler>("LvRandomHandler", [](LvRandomHandler& c, engine::PrefabFields& f) {
        f.Read("NoRandom", c.NoRandom);
        f.Read("AddLvForNoRandom", c.AddLvForNoRandom);
    }));
    check(r.Register<InlandSdkTools>("InlandSdkTools"));
    RegisterUITypes(engine);
    RegisterEffectTypes(engine);
}
