/*
 * Ties component type names used in prefabs and layouts to C++ component types, and supplies
 * readers that copy JSON fields into those components. Registration is a single pass over the
 * registry, where a refused type is logged and the pass goes on. A reader runs while the tree is
 * still being built, so plain values are stored at once, while hand-written object references are
 * queued on the build context's links and resolved later. Most readers report bad data through the
 * field reader; the tutorial's reader collects its problems in the component instead.
 */
#include "game/ui/UITypes.h"

#include "engine/Engine.h"
#include "game/ui/BoxUI.h"
#include "game/ui/BoxUI_AwardItem.h"
#include "game/ui/BoxUI_BoxItem.h"
#include "game/ui/DiamondUI.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/GetAwardUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameUI_CompleteTxtAnim.h"
#include "game/ui/GameUI_LuckyBoxProgress.h"
#include "game/ui/GameUI_ProgressObj.h"
#include "game/ui/GameWinUI.h"
#include "game/ui/HintUI.h"
#include "game/ui/KeyBagUI.h"
#include "game/ui/MenuUI.h"
#include "game/ui/AgeTip.h"
#include "game/ui/AgeTipUI.h"
#include "game/ui/RateManager.h"
#include "game/ui/RateUI.h"
#include "game/ui/SettingUI.h"
#include "game/ui/RewardBtnColor.h"
#include "game/ui/ShopUI.h"
#include "game/ui/ShopUI_BallItem.h"
#include "game/ui/ShopUI_BallPage.h"
#include "game/ui/ShopUI_BoxPage.h"
#include "game/ui/ShopUI_BoxPage_Item.h"
#include "game/ui/SkipUI.h"
#include "game/ui/LuckyBoxUI.h"
#include "game/ui/LuckyChallengeUI.h"
#include "game/ui/SkinShopUI.h"
#include "game/ui/SkinShopUI_SkinItem.h"
#include "game/ui/SurpriseSkinUI.h"
#include "game/ui/UIManager.h"
#include "game/economy/GuideManager.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The tutorial's data is read leniently: whatever is wrong with it is kept by the tutorial
// (file, place, reason), which then stays out of the run, so a slip in its steps never costs
// the player the whole HUD.
void ReadGuideManagerFields(GuideManager& c, engine::PrefabFields& f) {
    // The queued links run after this function has returned, so they capture these raw pointers by
    // value instead of the references c and f. The context and the component must therefore still
    // exist when the links run.
    engine::PrefabBuildContext* ctx = &f.Context();
    GuideManager* guide = &c;
    // Copied into a string of its own because problem is itself copied into the queued links and
    // may be called from there long after f is gone.
    const std::string source = f.Source();
    auto problem = [guide, source](const std::string& where, const std::string& reason) {
        guide->AddLayoutError(source + ": " + where + ": " + reason);
    };
    // A path from the layout root, resolved once the tree is built; `bind` takes the object.
    auto link = [&](const nlohmann::json& field, const std::string& where,
                    std::function<bool(engine::SceneObject&)> bind, const char* needs) {
        // A null field is skipped without a report. For a step this differs from a missing key:
        // "MaskPos": null passes the contains test further down and ends here silently, while
        // leaving MaskPos out is reported.
        if (field.is_null()) return;
        if (!field.is_string()) return problem(where, "expected an object path (string)");
        // The path, the location text, bind and problem are copied into the link, so nothing in it
        // refers to the JSON. The exception is needs, which is kept as a bare pointer and so has
        // to be a string literal or something equally long-lived.
        ctx->links.push_back([ctx, rel = field.get<std::string>(), where, bind, needs, problem] {
            // An empty path means the layout root itself. Without a root the result is null, which
            // is reported below in the same way as a path that matches nothing.
            engine::SceneObject* o = !ctx->root ? nullptr : rel.empty() ? ctx->root : ctx->root->Find(rel);
            if (!o) return problem(where, "no object '" + rel + "' below the layout root");
            // bind both stores the reference and answers whether the object had what was needed.
            // When it answers false, the component fields below have already been assigned their
            // empty result.
            if (!bind(*o)) problem(where, "'" + rel + "' has no " + needs);
        });
    };
    // An absent number is fine and leaves out at the default it came with. The type test is
    // strict: 2 is accepted, but 2.0 is parsed as a floating-point number and reported.
    auto readInt = [&](const nlohmann::json& obj, const char* name, int& out, const std::string& where) {
        if (!obj.contains(name)) return;
        const auto& v = obj[name];
        if (!v.is_number_integer()) return problem(where + "/" + name, "expected a whole number");
        out = v.get<int>();
    };
    // Unlike readInt, this treats a missing key as a problem, since a step has to say what starts
    // and ends it. On a failure out keeps its previous value.
    auto readTrigger = [&](const nlohmann::json& obj, const char* name, EGuideTrigger& out, const std::string& where) {
        if (!obj.contains(name)) return problem(where + "/" + name, "missing (LevelStart, ClickMask, ClickSkill or ClickLine)");
        const auto& v = obj[name];
        // A value that is not a string becomes nullopt here, so it shares the error path of an
        // unknown name and get<std::string>() is not called on the wrong type, which would throw.
        const auto t = v.is_string() ? GuideTriggerFromName(v.get<std::string>()) : std::nullopt;
        if (!t) return problem(where + "/" + name, "expected LevelStart, ClickMask, ClickSkill or ClickLine");
        out = *t;
    };

    // A null MaxStep keeps the component's default; a value of the wrong type is reported and
    // keeps it too.
    if (const auto& maxStep = f.Raw("MaxStep"); !maxStep.is_null()) {
        if (maxStep.is_number_integer())
            c.MaxStep = maxStep.get<int>();
        else
            problem(f.PathOf("MaxStep"), "expected a whole number");
    }
    link(f.Raw("gameUI"), f.PathOf("gameUI"), [guide](engine::SceneObject& o) {
        guide->gameUI = o.GetComponent<GameUI>();
        return guide->gameUI.Get() != nullptr;
    }, "GameUI screen");
    link(f.Raw("Img_Mask"), f.PathOf("Img_Mask"), [guide](engine::SceneObject& o) {
        guide->Img_Mask = o.GetComponent<engine::Image>();
        return guide->Img_Mask.Get() != nullptr;
    }, "Image");
    link(f.Raw("Btn_Mask"), f.PathOf("Btn_Mask"), [guide](engine::SceneObject& o) {
        guide->Btn_Mask = o.GetComponent<engine::Button>();
        return guide->Btn_Mask.Get() != nullptr;
    }, "Button");

    const auto& steps = f.Raw("GuideStep");
    if (steps.is_null()) return;
    if (!steps.is_array()) return problem(f.PathOf("GuideStep"), "expected a list of steps");
    // Sized once, before the loop, so that positions match the JSON even when an entry is bad.
    // With three entries of which the second is a number, the list still has three steps:
    // GuideStep[1] stays at its defaults and the problem is filed under GuideStep/1.
    c.GuideStep.resize(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string where = f.PathOf("GuideStep/" + std::to_string(i));
        const auto& s = steps[i];
        if (!s.is_object()) {
            problem(where, "expected a step object");
            continue;
        }
        ::GuideStep& step = c.GuideStep[i];
        readInt(s, "ID", step.ID, where);
        readTrigger(s, "EnterTrigger", step.EnterTrigger, where);
        readInt(s, "TriggerLevelCount", step.TriggerLevelCount, where);
        readTrigger(s, "ExitTrigger", step.ExitTrigger, where);
        // Both the condition and the StepID inside it are optional. A condition that is not an
        // object is reported, and the step keeps its default condition.
        if (s.contains("Condition")) {
            if (s["Condition"].is_object())
                readInt(s["Condition"], "StepID", step.Condition.StepID, where + "/Condition");
            else
                problem(where + "/Condition", "expected {\"StepID\": n}");
        }
        for (const char* name : {"MaskPos", "StepObj"}) {
            if (!s.contains(name)) {
                problem(where + "/" + name, "missing");
                continue;
            }
            // Going through string_view compares the characters; comparing two const char* with ==
            // would compare addresses.
            const bool isMask = std::string_view(name) == "MaskPos";
            // The link holds the step's index, not a reference to the step, because a reference
            // would dangle if GuideStep were reallocated before the links run.
            link(s[name], where + "/" + name, [guide, i, isMask](engine::SceneObject& o) {
                // The list is checked again at link time because its size may have changed since
                // the link was queued. A false answer here is turned into a problem by link.
                if (i >= guide->GuideStep.size()) return false;
                (isMask ? guide->GuideStep[i].MaskPos : guide->GuideStep[i].StepObj) = &o;
                return true;
            }, "object");
        }
    }
}

// The widgets of a shop cell, paths below the cell's root.
void ReadShopCellFields(ShopUI_BallItemBase& c, engine::PrefabFields& f) {
    f.ReadComponent("Icon", c.Icon);
    f.ReadComponent("Selected", c.Selected);
    f.ReadComponent("Equip", c.Equip);
    f.ReadComponent("BtnIcon", c.BtnIcon);
    f.ReadComponent("Name", c.Name);
}

}  // namespace

void RegisterUITypes(engine::Engine& engine) {
    auto& r = engine.GetRegistry();
    // A failed registration is logged and the following ones still run, so one refused name does
    // not take the remaining screens with it.
    auto check = [&](engine::Status s) {
        if (!s) engine.GetLog().Error("{}", s.Error());
    };
    check(r.Register<UIBase>("UIBase"));
    check(r.Register<UIManager>("UIManager", [](UIManager& c, engine::PrefabFields& f) {
        f.Read("Layouts", c.Layouts);
        f.ReadObject("Canvas", c.Canvas);
        // "UIList": paths of screens placed in the prefab itself.
        const auto& list = f.Raw("UIList");
        if (list.is_null()) return;
        if (!list.is_array()) return f.Error("UIList", "expected an array of object paths");
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A bad entry is reported under its own index and skipped, while the entries after it
            // are still queued. With ["A", 5, "B"], the report names UIList/1 and both A and B get
            // a link.
            if (!list[i].is_string()) {
                f.Error("UIList/" + std::to_string(i), "expected an object path (string)");
                continue;
            }
            // As in the tutorial's reader, what the link needs is copied out first: pointers for
            // the context and the manager, strings for the path and its location. The lambda must
            // not capture c, f or list by reference.
            engine::PrefabBuildContext* ctx = &f.Context();
            const std::string rel = list[i].get<std::string>();
            const std::string where = f.PathOf("UIList/" + std::to_string(i));
            UIManager* manager = &c;
            ctx->links.push_back([ctx, rel, where, manager] {
                // Screens join UIList only in this deferred step, so the list gains nothing from
                // these paths while the fields are being read. An unresolved object adds no entry,
                // which keeps null screens out of the list.
                engine::SceneObject* o = ctx->Resolve(where, rel);
                if (!o) return;
                UIBase* ui = o->GetComponent<UIBase>();
                if (!ui) return ctx->Error(where, "object '" + rel + "' has no screen component");
                manager->UIList.emplace_back(ui);
            });
        }
    }));
    check(r.Register<HintUI>("HintUI"));
    check(r.Register<HintUI_Item>("HintUI_Item", [](HintUI_Item& c, engine::PrefabFields& f) {
        f.ReadComponent("Txt_Content", c.Txt_Content);
    }));
    check(r.Register<DiamondUI>("DiamondUI"));
    check(r.Register<KeyBagUI>("KeyBagUI"));
    check(r.Register<MenuUI>("MenuUI"));
    check(r.Register<SettingUI>("SettingUI"));
    check(r.Register<RateManager>("RateManager"));
    check(r.Register<RateUI>("RateUI"));
    check(r.Register<AgeTip>("AgeTip"));
    check(r.Register<AgeTipUI>("AgeTipUI"));
    check(r.Register<GameOverUI>("GameOverUI"));
    check(r.Register<GetAwardUI>("GetAwardUI"));
    check(r.Register<GameWinUI>("GameWinUI"));
    check(r.Register<BoxUI>("BoxUI"));
    check(r.Register<BoxUI_BoxItem>("BoxUI_BoxItem", [](BoxUI_BoxItem& c, engine::PrefabFields& f) {
        f.ReadComponent("animator", c.animator);
        f.ReadComponent("Btn_Item", c.Btn_Item);
        f.ReadComponent("AwardItem", c.AwardItem);
        f.ReadObject("BaoxiangObj", c.BaoxiangObj);
    }));
    check(r.Register<BoxUI_AwardItem>("BoxUI_AwardItem", [](BoxUI_AwardItem& c, engine::PrefabFields& f) {
        f.ReadComponent("Img_Icon", c.Img_Icon);
        f.ReadComponent("Txt_Num", c.Txt_Num);
        f.Read("DiamondSize", c.DiamondSize);
        f.Read("SkinSize", c.SkinSize);
    }));
    check(r.Register<SkipUI>("SkipUI"));
    check(r.Register<LuckyBoxUI>("LuckyBoxUI", [](LuckyBoxUI& c, engine::PrefabFields& f) {
        f.Read("SkinRatio", c.SkinRatio);
        // The condition is written as a negated range so that NaN, which fails both comparisons,
        // is reported as well. Both ends are allowed: 0 and 1 pass. The value is checked even when
        // the field is absent, so the default has to lie in the range too.
        if (!(c.SkinRatio >= 0 && c.SkinRatio <= 1)) f.Error("SkinRatio", "expected a chance in 0..1");
        f.Read("DiamondList", c.DiamondList);
        if (c.DiamondList.empty()) f.Error("DiamondList", "expected at least one diamond amount");
        // The error is raised per entry, so {5, 0, -1} gives two reports. The list itself is left
        // as read.
        for (int n : c.DiamondList)
            if (n <= 0) f.Error("DiamondList", "expected amounts above 0");
    }));
    check(r.Register<LuckyChallengeUI>("LuckyChallengeUI"));
    check(r.Register<SurpriseSkinUI>("SurpriseSkinUI"));
    check(r.Register<SkinShopUI>("SkinShopUI"));
    check(r.Register<SkinShopUI_SkinItem>("SkinShopUI_SkinItem", [](SkinShopUI_SkinItem& c, engine::PrefabFields& f) {
        using Item = SkinShopUI_SkinItem;
        // The two enum fields share one loop, paired with the words quoted in the error. The word
        // has to belong to its own field: "Model" under ItemType matches neither branch and gives
        // "expected Diamond|AD". An absent field keeps the component's default.
        for (const auto& [field, name] : {std::pair{"ItemType", "Diamond|AD"}, std::pair{"IconType", "Model|Image"}}) {
            if (!f.Has(field)) continue;
            std::string v;
            f.Read(field, v);
            if (std::string_view(field) == "ItemType" && (v == "Diamond" || v == "AD"))
                c.ItemType = v == "AD" ? Item::EItemType::AD : Item::EItemType::Diamond;
            else if (std::string_view(field) == "IconType" && (v == "Model" || v == "Image"))
                c.IconType = v == "Model" ? Item::EIconType::Model : Item::EIconType::Image;
            else
                f.Error(field, std::string("expected ") + name);
        }
        f.ReadComponent("Icon", c.Icon);
        f.ReadComponent("RIcon", c.RIcon);
        f.ReadComponent("GetBtn", c.GetBtn);
        f.ReadComponent("DiamondTxt", c.DiamondTxt);
        f.ReadComponent("Name", c.Name);
    }));
    check(r.Register<ShopUI>("ShopUI"));
    check(r.Register<ShopUI_BallPage>("ShopUI_BallPage", [](ShopUI_BallPage& c, engine::PrefabFields& f) {
        f.ReadComponent("UIDynamic_Content", c.UIDynamic_Content);
    }));
    // Both cell types take the same reader, which works because it accepts their common base by
    // reference. A field added for just one of them needs a reader of its own.
    check(r.Register<ShopUI_BallItem>("ShopUI_BallItem", ReadShopCellFields));
    check(r.Register<ShopUI_BoxPage_Item>("ShopUI_BoxPage_Item", ReadShopCellFields));
    check(r.Register<ShopUI_BoxPage>("ShopUI_BoxPage", [](ShopUI_BoxPage& c, engine::PrefabFields& f) {
        f.ReadComponent("BallRoot", c.BallRoot);
        f.ReadComponent("TailRoot", c.TailRoot);
        f.ReadComponent("Content", c.Content);
        f.Read("SourceBallItem", c.SourceBallItemPath);
        // The prefab is loaded while the fields are being read, not in a link, so the component
        // must already be able to reach its engine. An empty path skips the load and leaves
        // SourceBallItem as it was.
        if (!c.SourceBallItemPath.empty()) c.SourceBallItem = c.GetEngine().GetResources().LoadPrefab(c.SourceBallItemPath);
        f.Read("perLine", c.perLine);
        if (c.perLine < 1) {
            f.Error("perLine", "expected at least 1 cell per line");
            // Besides the report, the count is raised to 1, so the component leaves this reader
            // with at least one cell per line whatever the layout said.
            c.perLine = 1;
        }
        f.Read("cellPitch", c.cellPitch);
        // Both axes must be above zero, and the negated form also catches NaN. Unlike perLine, a
        // bad pitch is reported but not replaced.
        if (!(c.cellPitch.x > 0) || !(c.cellPitch.y > 0)) f.Error("cellPitch", "expected [x, y] above 0");
        f.Read("headerHeight", c.headerHeight);
        f.Read("groupSpace", c.groupSpace);
    }));
    check(r.Register<GameUI>("GameUI", [](GameUI& c, engine::PrefabFields& f) {
        for (const char* name : {"CompleteImg", "CompleteTxt"}) {
            if (!f.Has(name)) continue;
            std::vector<std::string> v;
            f.Read(name, v);
            // The size has to be checked before the copy, because std::copy writes as many entries
            // as v holds and does not look at the room in out. A wrong count ends the reader, so a
            // bad CompleteImg also leaves CompleteTxt unread.
            if (v.size() != 3) return f.Error(name, "expected three entries: ordinary, good, best");
            auto& out = std::string_view(name) == "CompleteImg" ? c.CompleteImg : c.CompleteTxt;
            std::copy(v.begin(), v.end(), out.begin());
        }
    }));
    check(r.Register<GameUI_ProgressObj>("GameUI_ProgressObj", [](GameUI_ProgressObj& c, engine::PrefabFields& f) {
        f.Read("PassedPoint", c.PassedPoint);
        f.Read("NotPassedPoint", c.NotPassedPoint);
        f.Read("PixelPoint", c.PixelPoint);
        f.Read("DiamondPoint", c.DiamondPoint);
    }));
    check(r.Register<GameUI_LuckyBoxProgress>("GameUI_LuckyBoxProgress",
                                              [](GameUI_LuckyBoxProgress& c, engine::PrefabFields& f) {
                                                  f.ReadComponent("slider", c.slider);
                                              }));
    check(r.Register<GameUI_CompleteTxtAnim>("GameUI_CompleteTxtAnim",
                                             [](GameUI_CompleteTxtAnim& c, engine::PrefabFields& f) {
                                                 f.ReadObject("graphic", c.graphic);
                                             }));
    check(r.Register<RewardBtnColor>("RewardBtnColor"));
    check(r.Register<GuideManager>("GuideManager", ReadGuideManagerFields));
}
