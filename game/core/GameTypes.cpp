#include "game/core/GameTypes.h"

#include "engine/Engine.h"
#include "engine/render/RenderComponents.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/ControllBall.h"
#include "game/ball/DrawDownPos.h"
#include "game/ball/DrawForce.h"
#include "game/ball/DrawForceCircle.h"
#include "game/ball/DrawLineMgr.h"
#include "game/ball/FightCamera.h"
#include "game/ball/RollTheBall.h"
#include "game/ball/SpeedCont.h"
#include "game/core/Const.h"
#include "game/core/FirstSetup.h"
#include "game/core/Game.h"
#include "game/core/LevelDataMono.h"
#include "game/core/LevelManager.h"
#include "game/core/LevelPreLoadHandler.h"
#include "game/core/LvRandomHandler.h"
#include "game/effects/EffectTypes.h"
#include "game/level_objects/LevelTarget.h"
#include "game/platform/InlandSdkTools.h"
#include "game/ui/UITypes.h"

namespace {

// A level id written as [FirID, SecID].
void ReadLevelID(engine::PrefabFields& f, std::string_view name, LevelID& out) {
    if (!f.Has(name)) return;
    std::vector<int> v;
    f.Read(name, v);
    if (v.size() != 2) return f.Error(name, "expected [big level, sub level]");
    out = LevelID{v[0], v[1]};
}

}  // namespace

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
    check(r.Register<LevelManager>("LevelManager", [](LevelManager& c, engine::PrefabFields& f) {
        f.Read("UseThisLvID", c.UseThisLvID);
        ReadLevelID(f, "ForceLevelID", c.ForceLevelID);
    }));
    check(r.Register<LevelDataMono>("LevelDataMono", [](LevelDataMono& c, engine::PrefabFields& f) {
        ReadLevelID(f, "ID", c.data.ID);
        f.ReadObjects("DiamondPath", c.data.DiamondPath);
        f.Read("DiamondCount", c.data.DiamondCount);
        f.ReadObject("KeyPos", c.data.KeyPos);
        f.Read("BgColor", c.data.BgColor);
        int difficulty = static_cast<int>(c.levelDifficulty);
        f.Read("levelDifficulty", difficulty);
        if (difficulty < 0 || difficulty > 4) return f.Error("levelDifficulty", "expected 0 (bonus) to 4");
        c.levelDifficulty = static_cast<ELevelDifficulty>(difficulty);
    }));
    check(r.Register<LevelTarget>("LevelTarget", [](LevelTarget& c, engine::PrefabFields& f) {
        f.Read("IsMovable", c.IsMovable);
        f.Read("DieDisappear", c.DieDisappear);
        f.Read("DeathColor", c.DeathColor);
        f.ReadComponent("Renderer", c.Renderer);
    }));
    check(r.Register<ControlPlayer>("ControlPlayer", [](ControlPlayer& c, engine::PrefabFields& f) {
        f.ReadPositive("MaxSpeed", c.MaxSpeed);
        f.ReadObject("Gobj_SkillTailParent", c.Gobj_SkillTailParent);
        f.ReadObject("Gobj_NormalTailParent", c.Gobj_NormalTailParent);
    }));
    check(r.Register<ControllBall>("ControllBall", [](ControllBall& c, engine::PrefabFields& f) {
        f.ReadPositive("DragFactor", c.DragFactor);
        f.ReadPositive("force", c.force);
        f.ReadPositive("radius", c.radius);
        engine::ReadMaterialField(f, "forceMaterial", c.GetEngine(), c.forceMaterial);
        engine::ReadMaterialField(f, "lineMaterial", c.GetEngine(), c.lineMaterial);
        const auto& colours = f.Raw("lineColor");
        if (colours.is_null()) return;
        if (!colours.is_array()) return f.Error("lineColor", "expected a list of {\"maxDis\": strength, \"color\": [r, g, b, a]}");
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const auto& entry = colours[i];
            const std::string where = "lineColor/" + std::to_string(i);
            if (!entry.is_object() || !entry.contains("maxDis") || !entry.contains("color") || !entry["maxDis"].is_number() ||
                !entry["color"].is_array() || entry["color"].size() != 4)
                return f.Error(where, "expected {\"maxDis\": strength, \"color\": [r, g, b, a]}");
            LineColor lc;
            lc.maxDis = entry["maxDis"].get<float>();
            float rgba[4];
            for (std::size_t k = 0; k < 4; ++k) {
                if (!entry["color"][k].is_number()) return f.Error(where + "/color", "expected four numbers");
                rgba[k] = entry["color"][k].get<float>();
            }
            lc.color = engine::Color{rgba[0], rgba[1], rgba[2], rgba[3]};
            c.lineColor.push_back(lc);
        }
    }));
    check(r.Register<FightCamera>("FightCamera", [](FightCamera& c, engine::PrefabFields& f) {
        f.Read("FarPosition", c.FarPosition);
        f.Read("NearPosition", c.NearPosition);
        f.Read("moveDuration", c.moveDuration);
        if (c.moveDuration < 0) f.Error("moveDuration", "expected seconds, 0 or more");
    }));
    check(r.Register<RollTheBall>("RollTheBall", [](RollTheBall& c, engine::PrefabFields& f) {
        f.Read("AutoRotate", c.AutoRotate);
    }));
    check(r.Register<SpeedCont>("SpeedCont", [](SpeedCont& c, engine::PrefabFields& f) {
        f.Read("Timer", c.Timer);
        if (c.Timer < 0) f.Error("Timer", "expected seconds, 0 or more");
        f.Read("OriDrag", c.OriDrag);
        if (c.OriDrag < 0) f.Error("OriDrag", "expected a drag of 0 or more");
        f.Read("Drag", c.Drag);
        if (c.Drag < 0) f.Error("Drag", "expected a drag of 0 or more");
    }));
    // The aiming visuals are made by code (ControllBall); a prefab may still name them.
    check(r.Register<DrawLineMgr>("DrawLineMgr", [](DrawLineMgr& c, engine::PrefabFields& f) {
        f.ReadPositive("lineLength", c.lineLength);
        f.Read("reflectCount", c.reflectCount);
        if (c.reflectCount < 0) f.Error("reflectCount", "expected a bounce count, 0 or more");
        f.ReadPositive("width", c.width);
    }));
    check(r.Register<DrawForce>("DrawForce", [](DrawForce& c, engine::PrefabFields& f) {
        f.ReadPositive("pointSpace", c.pointSpace);
    }));
    check(r.Register<DrawDownPos>("DrawDownPos"));
    check(r.Register<DrawForceCircle>("DrawForceCircle"));
    RegisterUITypes(engine);
    RegisterEffectTypes(engine);
}
