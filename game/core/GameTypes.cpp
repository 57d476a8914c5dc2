#include "game/core/GameTypes.h"

#include "engine/Engine.h"
#include "game/core/Const.h"
#include "game/core/FirstSetup.h"
#include "game/core/Game.h"

void RegisterGameTypes(engine::Engine& engine) {
    for (const auto& layer : Const::LayerName::All) engine.GetLayers().SetName(layer.layer, std::string(layer.name));

    auto& r = engine.GetRegistry();
    auto check = [&](engine::Status s) {
        if (!s) engine.GetLog().Error("{}", s.Error());
    };
    check(r.Register<FirstSetup>("FirstSetup"));
    check(r.Register<Game>("Game"));
}
