#include "game/ui/UITypes.h"

#include "engine/Engine.h"
#include "game/ui/DiamondUI.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameUI_CompleteTxtAnim.h"
#include "game/ui/GameUI_LuckyBoxProgress.h"
#include "game/ui/GameUI_ProgressObj.h"
#include "game/ui/GameWinUI.h"
#include "game/ui/HintUI.h"
#include "game/ui/KeyBagUI.h"
#include "game/ui/MenuUI.h"
#include "game/ui/RewardBtnColor.h"
#include "game/ui/SkipUI.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <string>
#include <vector>

void RegisterUITypes(engine::Engine& engine) {
    auto& r = engine.GetRegistry();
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
            if (!list[i].is_string()) {
                f.Error("UIList/" + std::to_string(i), "expected an object path (string)");
                continue;
            }
            engine::PrefabBuildContext* ctx = &f.Context();
            const std::string rel = list[i].get<std::string>();
            const std::string where = f.PathOf("UIList/" + std::to_string(i));
            UIManager* manager = &c;
            ctx->links.push_back([ctx, rel, where, manager] {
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
    check(r.Register<GameOverUI>("GameOverUI"));
    check(r.Register<GameWinUI>("GameWinUI"));
    check(r.Register<SkipUI>("SkipUI"));
    check(r.Register<GameUI>("GameUI", [](GameUI& c, engine::PrefabFields& f) {
        for (const char* name : {"CompleteImg", "CompleteTxt"}) {
            if (!f.Has(name)) continue;
            std::vector<std::string> v;
            f.Read(name, v);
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
}
