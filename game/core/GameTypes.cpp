/*
 * Sets up what the engine must know before it can build the game's scenes: it names the physics
 * layers, switches off one collision pair, then binds component type names to C++ classes. Many
 * bindings carry a reader, a small function that moves a prefab's fields into a component and
 * reports values it can't accept against the field's name. The layer names must be set before the
 * collision pair, which is looked up by name. Screens, effects and platform types are added at the
 * end through their own registration functions, on the same engine.
 */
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
#include "game/economy/BoxDiamondConfig.h"
#include "game/economy/ClonePlayer.h"
#include "game/economy/SkillManager.h"
#include "game/economy/SkinViewManager.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/Gradient.h"
#include "game/effects/GradientByMat.h"
#include "game/effects/GradientObj.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/GameObjPoolCleaner.h"
#include "game/level_objects/PooledEffect.h"
#include "game/level_objects/LevelBox.h"
#include "game/level_objects/LevelDiamond.h"
#include "game/level_objects/LevelKey.h"
#include "game/level_objects/HumanoidObjPart.h"
#include "game/level_objects/LevelBuildingChild.h"
#include "game/level_objects/LevelBuildingParent.h"
#include "game/level_objects/LevelTarget.h"
#include "game/level_objects/LevelTargetMan.h"
#include "game/level_objects/Accelerator.h"
#include "game/level_objects/Bomb.h"
#include "game/level_objects/BounceWall.h"
#include "game/level_objects/CollisionColor.h"
#include "game/level_objects/CollisionKillTween.h"
#include "game/level_objects/CutIntoPieces.h"
#include "game/level_objects/DominoTorque.h"
#include "game/level_objects/LevelGate.h"
#include "game/level_objects/NormalWall.h"
#include "game/level_objects/TransGate.h"
#include "game/level_objects/Whirlpool.h"
#include "game/platform/AdController.h"
#include "game/platform/GameADManager.h"
#include "game/platform/InlandSdkTools.h"
#include "game/platform/PlatformTypes.h"
#include "game/ui/UITypes.h"

namespace {

// A level id written as [FirID, SecID].
void ReadLevelID(engine::PrefabFields& f, std::string_view name, LevelID& out) {
    // An absent field is not an error: the id keeps whatever the component already holds.
    if (!f.Has(name)) return;
    std::vector<int> v;
    f.Read(name, v);
    // The id is assigned only after the count fits, so [0, 3] gives LevelID{0, 3}, while [3] or
    // [0, 3, 1] reports an error and leaves the old id whole. Whether such a level exists is not
    // checked here.
    if (v.size() != 2) return f.Error(name, "expected [big level, sub level]");
    out = LevelID{v[0], v[1]};
}

}  // namespace

// Works in three steps that share the one engine: layers, collision pair, types. The string given
// to each Register call is the name a type is bound under, so renaming a C++ class does not
// require touching prefabs as long as its string stays the same.
void RegisterGameTypes(engine::Engine& engine) {
    // Numbers and names come from the one table in Const, 8 for "Player" up to 15 for "SkinView".
    // This loop must stay ahead of the NameToLayer calls below, which look these names up.
    for (const auto& layer : Const::LayerName::All) engine.GetLayers().SetName(layer.layer, std::string(layer.name));
    // The collision matrix, in this one place. Every layer pair collides except: while a skill
    // volley runs the player ball hangs on "InSkill" at the launch point and the clone balls
    // (on "Player") must leave through it.
    {
        const auto& layers = engine.GetLayers();
        // With the table as it stands this is the pair 12 and 8. Going through the names keeps it
        // right if the table is renumbered.
        engine.GetPhysics().IgnoreLayerCollision(layers.NameToLayer(Const::LayerName::InSkill),
                                                 layers.NameToLayer(Const::LayerName::Player));
    }

    auto& r = engine.GetRegistry();
    // A failed registration is logged and the sequence carries on, so one bad entry doesn't keep
    // the later types from being registered, and a single run shows every failure.
    auto check = [&](engine::Status s) {
        if (!s) engine.GetLog().Error("{}", s.Error());
    };
    // A type registered with a name alone has no reader here, so this function takes no prefab
    // fields for it.
    check(r.Register<FirstSetup>("FirstSetup"));
    check(r.Register<Game>("Game"));
    check(r.Register<LevelPreLoadHandler>("LevelPreLoadHandler"));
    // The usual shape of a reader: it receives the component and the prefab's fields, and each
    // Read names the field and the member it fills. The string is the prefab's side of the
    // contract and need not match the member.
    check(r.Register<LvRandomHandler>("LvRandomHandler", [](LvRandomHandler& c, engine::PrefabFields& f) {
        f.Read("NoRandom", c.NoRandom);
        f.Read("AddLvForNoRandom", c.AddLvForNoRandom);
    }));
    check(r.Register<InlandSdkTools>("InlandSdkTools"));
    check(r.Register<GameADManager>("GameADManager"));
    check(r.Register<AdController>("AdController"));
    check(r.Register<LevelManager>("LevelManager", [](LevelManager& c, engine::PrefabFields& f) {
        f.Read("UseThisLvID", c.UseThisLvID);
        ReadLevelID(f, "ForceLevelID", c.ForceLevelID);
    }));
    check(r.Register<LevelDataMono>("LevelDataMono", [](LevelDataMono& c, engine::PrefabFields& f) {
        // The id, diamonds, key position and background colour go into the nested data; the three
        // scene colours and the difficulty sit on the component itself.
        ReadLevelID(f, "ID", c.data.ID);
        f.ReadObjects("DiamondPath", c.data.DiamondPath);
        f.Read("DiamondCount", c.data.DiamondCount);
        f.ReadObject("KeyPos", c.data.KeyPos);
        f.Read("BgColor", c.data.BgColor);
        // Each colour is assigned only when the prefab names it, so a level that leaves one out
        // keeps the component's initial value for it and doesn't receive a default-made colour.
        for (const auto& [name, field] : {std::pair{"SkyColor", &c.SkyColor}, std::pair{"FogColor", &c.FogColor},
                                          std::pair{"LightColor", &c.LightColor}})
            if (f.Has(name)) {
                engine::Color color;
                f.Read(name, color);
                *field = color;
            }
        // The enum is read through an int that starts at the current difficulty, so nothing
        // changes if no value is stored into it.
        int difficulty = static_cast<int>(c.levelDifficulty);
        f.Read("levelDifficulty", difficulty);
        // Tested before the cast, so a number outside the enum never reaches the component: 5
        // reports an error and the earlier difficulty stays. The return skips only the assignment,
        // as this is the reader's last field.
        if (difficulty < 0 || difficulty > 4) return f.Error("levelDifficulty", "expected 0 (bonus) to 4");
        c.levelDifficulty = static_cast<ELevelDifficulty>(difficulty);
    }));
    // Pickups (pool templates): their renderer is optional and found below them when not named.
    check(r.Register<LevelDiamond>("LevelDiamond", [](LevelDiamond& c, engine::PrefabFields& f) {
        f.ReadComponent("Renderer", c.Renderer);
    }));
    check(r.Register<LevelKey>("LevelKey", [](LevelKey& c, engine::PrefabFields& f) { f.ReadComponent("Renderer", c.Renderer); }));
    check(r.Register<LevelBox>("LevelBox", [](LevelBox& c, engine::PrefabFields& f) { f.ReadComponent("Renderer", c.Renderer); }));
    // This reader and the next three are named functions declared with their own types; a change
    // to those prefab fields belongs there.
    check(r.Register<LevelTarget>("LevelTarget", ReadTargetFields));
    check(r.Register<LevelBuildingChild>("LevelBuildingChild", ReadBuildingChildFields));
    check(r.Register<LevelBuildingParent>("LevelBuildingParent", ReadBuildingParentFields));
    check(r.Register<LevelTargetMan>("LevelTargetMan", ReadTargetManFields));
    check(r.Register<HumanoidObjPart>("HumanoidObjPart"));
    check(r.Register<ControlPlayer>("ControlPlayer", [](ControlPlayer& c, engine::PrefabFields& f) {
        f.ReadPositive("MaxSpeed", c.MaxSpeed);
        f.ReadObject("Gobj_SkillTailParent", c.Gobj_SkillTailParent);
        f.ReadObject("Gobj_NormalTailParent", c.Gobj_NormalTailParent);
    }));
    check(r.Register<ControllBall>("ControllBall", [](ControllBall& c, engine::PrefabFields& f) {
        f.ReadPositive("DragFactor", c.DragFactor);
        f.ReadPositive("force", c.force);
        f.ReadPositive("radius", c.radius);
        // Material fields need the engine as well as the prefab fields, hence the component's own
        // engine is handed over.
        engine::ReadMaterialField(f, "forceMaterial", c.GetEngine(), c.forceMaterial);
        engine::ReadMaterialField(f, "lineMaterial", c.GetEngine(), c.lineMaterial);
        // A list of objects is taken from the raw value and checked by hand. Null means no list
        // was given and leaves lineColor as it is; keep this block last, because its returns end
        // the whole reader.
        const auto& colours = f.Raw("lineColor");
        if (colours.is_null()) return;
        if (!colours.is_array()) return f.Error("lineColor", "expected a list of {\"maxDis\": strength, \"color\": [r, g, b, a]}");
        // Entries are appended in the order written, with no sorting here. The first bad entry
        // ends the loop, but those before it stay: if the third of four is wrong, the error names
        // "lineColor/2" and the list has gained two.
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const auto& entry = colours[i];
            const std::string where = "lineColor/" + std::to_string(i);
            // The order of these tests matters: they run left to right and stop at the first
            // failure, so a key is looked up only after contains has found it, and size is asked
            // only of an array.
            if (!entry.is_object() || !entry.contains("maxDis") || !entry.contains("color") || !entry["maxDis"].is_number() ||
                !entry["color"].is_array() || entry["color"].size() != 4)
                return f.Error(where, "expected {\"maxDis\": strength, \"color\": [r, g, b, a]}");
            LineColor lc;
            lc.maxDis = entry["maxDis"].get<float>();
            float rgba[4];
            for (std::size_t k = 0; k < 4; ++k) {
                // A wrong channel returns before push_back, so a half-filled colour never enters
                // the list.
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
        // Zero is allowed; only a negative duration is reported.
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
        // Zero is valid and stands for a line without bounces.
        if (c.reflectCount < 0) f.Error("reflectCount", "expected a bounce count, 0 or more");
        f.ReadPositive("width", c.width);
    }));
    check(r.Register<DrawForce>("DrawForce", [](DrawForce& c, engine::PrefabFields& f) {
        f.ReadPositive("pointSpace", c.pointSpace);
    }));
    // Pools and colour fades: template fields are prefab paths; OriginMat a material path.
    check(r.Register<EffectPoolManager>("EffectPoolManager", [](EffectPoolManager& c, engine::PrefabFields& f) {
        // Pairs each prefab field with the address of the string it fills, so one loop reads them
        // all. A new template needs its member and one more pair here.
        const std::pair<const char*, std::string*> fields[] = {
            {"TargetEffect", &c.TargetEffect}, {"BombEffect", &c.BombEffect}, {"HitWallEffect", &c.HitWallEffect},
            {"DiamondEffect", &c.DiamondEffect}, {"DiamondObj", &c.DiamondObj}, {"KeyObj", &c.KeyObj},
            {"KeyEff", &c.KeyEff}, {"LvBoxObj", &c.LvBoxObj}};
        for (const auto& [name, field] : fields) f.Read(name, *field);
    }));
    check(r.Register<GameObjPoolCleaner>("GameObjPoolCleaner"));
    // The skill: its clone template is a prefab path; a clone's SkinRoot a child below it.
    check(r.Register<SkillManager>("SkillManager", [](SkillManager& c, engine::PrefabFields& f) {
        f.Read("ClonePlayerObj", c.ClonePlayerObj);
    }));
    check(r.Register<SkinViewManager>("SkinViewManager", [](SkinViewManager& c, engine::PrefabFields& f) {
        f.ReadObject("SkinTailParent", c.SkinTailParent);
        f.ReadObject("SkinBallParent", c.SkinBallParent);
        f.ReadObject("BoxParent", c.BoxParent);
        f.ReadComponent("rtCam", c.rtCam);
    }));
    check(r.Register<BoxDiamondConfig>("BoxDiamondConfig", [](BoxDiamondConfig& c, engine::PrefabFields& f) {
        f.Read("LV1_DiamondCount", c.LV1_DiamondCount);
        f.Read("LV2_DiamondCount", c.LV2_DiamondCount);
        f.Read("LV3_DiamondCount", c.LV3_DiamondCount);
        f.Read("LV2_Ratio1", c.LV2_Ratio1);
        f.Read("LV2_Ratio2", c.LV2_Ratio2);
        f.Read("LV2_Ratio3", c.LV2_Ratio3);
        // Runs after all six values are read, since the check looks at the component as a whole.
        // It can report several problems, each against its own field.
        for (const auto& p : c.Check()) f.Error(p.field, p.reason);
    }));
    check(r.Register<ClonePlayer>("ClonePlayer", [](ClonePlayer& c, engine::PrefabFields& f) {
        f.ReadObject("SkinRoot", c.SkinRoot);
    }));
    check(r.Register<PooledEffect>("PooledEffect", [](PooledEffect& c, engine::PrefabFields& f) {
        f.Read("GrowFrom", c.GrowFrom);
        f.Read("GrowTo", c.GrowTo);
        f.Read("GrowTime", c.GrowTime);
        // Written as a negation so that a NaN is refused too; GrowTime < 0 would be false for it
        // and let it through.
        if (!(c.GrowTime >= 0)) f.Error("GrowTime", "expected seconds, 0 or more");
        f.Read("FadeOut", c.FadeOut);
    }));
    check(r.Register<GradientByMat>("GradientByMat", [](GradientByMat& c, engine::PrefabFields& f) {
        engine::ReadMaterialField(f, "OriginMat", c.GetEngine(), c.OriginMat);
        f.Read("FramePerSecond", c.FramePerSecond);
        if (c.FramePerSecond < 1) f.Error("FramePerSecond", "expected 1 or more steps per second");
    }));
    check(r.Register<GradientObj>("GradientObj"));
    // The vertical gradient of a UI element (layouts): colours [r, g, b, a], each 0..1.
    check(r.Register<Gradient>("Gradient", [](Gradient& c, engine::PrefabFields& f) {
        // Both colours go through the same steps by way of a pointer to the member. The working
        // copy starts from the present colour, and the member is written only at the end.
        for (auto [name, out] : {std::pair{"topColor", &c.topColor}, std::pair{"bottomColor", &c.bottomColor}}) {
            engine::Color v = *out;
            f.Read(name, v);
            for (float ch : {v.r, v.g, v.b, v.a})
                if (!(ch >= 0 && ch <= 1)) {
                    f.Error(name, "expected [r, g, b] or [r, g, b, a] with each channel 0..1");
                    // One bad channel discards the whole colour: with topColor [1, 0.5, 2] the
                    // third channel fails and topColor keeps its earlier value. The break leaves
                    // only the channel loop, so bottomColor is still read.
                    v = *out;
                    break;
                }
            *out = v;
        }
    }));
    check(r.Register<DrawDownPos>("DrawDownPos"));
    check(r.Register<DrawForceCircle>("DrawForceCircle"));
    // Props, movers and gates.
    check(r.Register<Accelerator>("Accelerator", [](Accelerator& c, engine::PrefabFields& f) {
        f.Read("Force", c.Force);
        f.ReadComponent("Renderer", c.Renderer);
    }));
    check(r.Register<Bomb>("Bomb", [](Bomb& c, engine::PrefabFields& f) {
        f.Read("Radius", c.Radius);  // 0 or less is warned about at creation
        f.Read("Power", c.Power);
        f.Read("HPower", c.HPower);
        f.ReadComponent("Renderer", c.Renderer);
    }));
    check(r.Register<BounceWall>("BounceWall", [](BounceWall& c, engine::PrefabFields& f) {
        f.ReadPositive("MaxSpeed", c.MaxSpeed);
        f.Read("Bounce", c.Bounce);
        // Zero is accepted as a factor; negative values and NaN are reported.
        if (!(c.Bounce >= 0)) f.Error("Bounce", "expected a factor of 0 or more");
        f.Read("BounceTime", c.BounceTime);
        if (c.BounceTime < 0) f.Error("BounceTime", "expected a contact count, 0 or more");
        f.ReadComponent("Renderer", c.Renderer);
    }));
    check(r.Register<NormalWall>("NormalWall", [](NormalWall& c, engine::PrefabFields& f) {
        f.Read("Bounce", c.Bounce);
        if (!(c.Bounce >= 0)) f.Error("Bounce", "expected a factor of 0 or more");
        f.ReadComponent("Renderer", c.Renderer);
    }));
    check(r.Register<DominoTorque>("DominoTorque"));
    check(r.Register<CollisionColor>("CollisionColor", [](CollisionColor& c, engine::PrefabFields& f) {
        engine::ReadMaterialField(f, "Collision", c.GetEngine(), c.Collision);
    }));
    check(r.Register<CollisionKillTween>("CollisionKillTween", [](CollisionKillTween& c, engine::PrefabFields& f) {
        f.ReadObjects("NeedToKillTweenObjs", c.NeedToKillTweenObjs);
    }));
    // The word class makes the name refer to the type even where a function or variable called
    // CutIntoPieces is visible, so it should stay in both places.
    check(r.Register<class CutIntoPieces>("CutIntoPieces", [](class CutIntoPieces& c, engine::PrefabFields& f) {
        f.Read("PieceCount", c.PieceCount);
        // The counts are stored as floating-point values, so wholeness is tested by comparing with
        // the rounded-down value: [2, 1, 2.5] fails on the third, as 2.5 is not 2. The return also
        // skips HasCut, which then keeps its initial value.
        for (int i = 0; i < 3; ++i)
            if (!(c.PieceCount[i] >= 1) || c.PieceCount[i] != std::floor(c.PieceCount[i]))
                return f.Error("PieceCount", "expected three whole numbers of at least 1");
        f.Read("HasCut", c.HasCut);
    }));
    check(r.Register<TransGate>("TransGate", [](TransGate& c, engine::PrefabFields& f) {
        f.ReadComponent("RelativeGate", c.RelativeGate);
        f.Read("Direction", c.Direction);
        // Only the length is tested, with a small margin in place of an exact zero. [0, 0, 5]
        // passes and is stored with length 5; nothing here scales it to 1.
        if (!(glm::length(c.Direction) > 1e-6f)) f.Error("Direction", "expected a direction that is not zero");
        f.ReadComponent("Renderer", c.Renderer);
    }));
    check(r.Register<Whirlpool>("Whirlpool"));
    check(r.Register<LevelGate>("LevelGate", [](LevelGate& c, engine::PrefabFields& f) {
        f.ReadComponent("Renderer", c.Renderer);
    }));
    // These three add their types to the same engine, so the names they use must not clash with
    // those registered above.
    RegisterUITypes(engine);
    RegisterEffectTypes(engine);
    RegisterPlatformTypes(engine);
}
