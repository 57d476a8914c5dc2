/*
 * Loads the screen layouts, registers each screen under its root object's name, and opens and
 * closes screens by that name. Init runs LoadLayout for each layout, which appends to UIList, and
 * RegisterScreens then turns that list into `_uis`, where Find looks names up. Open and Close
 * switch the root object and then call the screen's own method, while `_openedList` records which
 * screens have had their Init.
 */
#include "game/ui/UIManager.h"

#include "engine/Engine.h"
#include "game/config/Localization.h"

#include <algorithm>

void UIManager::Init() {
    engine::Engine& e = GetEngine();
    for (const std::string& name : Layouts) {
        // In a normal run a failed layout is simply left out, LoadLayout having logged the reason.
        if (LoadLayout(name) || !e.Options().headless) continue;
        // A headless run (a test, a bot, a screenshot) without one of its screens would play on
        // stuck and end as if all were well.
        e.GetLog().Error("UI/{}: the screen is missing; the headless run ends with exit code 1", name);
        // The loop goes on after asking to quit, so every missing screen is logged in one run.
        e.RequestQuit(1);
    }
    RegisterScreens();
}

UIBase* UIManager::LoadLayout(std::string_view name) {
    engine::Engine& e = GetEngine();
    const std::string path = "UI/" + std::string(name);
    engine::SceneObject* canvas = Canvas.Get();
    if (!canvas) {
        e.GetLog().Error("{}: not loaded: UIManager on {} has no Canvas to load it into", path, GetObject().Path());
        return nullptr;
    }
    auto prefab = e.GetResources().LoadPrefab(path);
    if (!prefab) {
        e.GetLog().Error("{}: the layout could not be loaded", path);
        return nullptr;
    }
    auto built = prefab->Instantiate(e.GetScene(), canvas);
    if (!built) {
        e.GetLog().Error("{}", built.Error());
        return nullptr;
    }
    engine::SceneObject* root = built.Value();
    UIBase* ui = root->GetComponent<UIBase>();
    if (!ui) {
        e.GetLog().Error("{}: /components: the root object '{}' has no screen component (UIBase or a screen class)",
                         prefab->Source(), root->Name());
        // A rejected layout is destroyed at once and never reaches UIList, so no half-built screen
        // stays under the canvas.
        e.GetScene().DestroyImmediate(root);
        return nullptr;
    }
    engine::WidgetBinder binder(*root, prefab->Source(), root->Name());
    e.GetScene().Call(*ui, "BindWidgets", [&](engine::Component&) { ui->BindWidgets(binder); });
    if (!binder.Ok()) {
        for (const auto& err : binder.Errors()) e.GetLog().Error("{}", err);
        e.GetScene().DestroyImmediate(root);
        return nullptr;
    }
    // A layout loaded after start-up comes in the player's language.
    Localization::Instance().ApplyTo(*root);
    // Only the list grows here; the screen can be found by name once RegisterScreens has put it in
    // `_uis`.
    UIList.emplace_back(ui);
    return ui;
}

void UIManager::RegisterScreens() {
    if (_registered) return;
    _registered = true;
    for (const auto& ref : UIList) {
        UIBase* ui = ref.Get();
        if (!ui) continue;
        const std::string& name = ui->GetObject().Name();
        // List order decides a clash: the earlier screen keeps the name, and the later one and all
        // that follow it stay unregistered.
        if (_uis.contains(name)) {
            GetEngine().GetLog().Error("UIManager: a second screen is named \"{}\" ({}); registration stopped here", name,
                                       ui->GetObject().Path());
            return;
        }
        _uis.emplace(name, ui);
    }
}

UIBase* UIManager::Find(std::string_view uiname) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    // A registered screen whose object has since been destroyed gives null, just like an unknown
    // name.
    auto it = _uis.find(uiname);
    return it == _uis.end() ? nullptr : it->second.Get();
}

bool UIManager::HasRunInit(std::string_view uiname) const {
    return std::find(_openedList.begin(), _openedList.end(), uiname) != _openedList.end();
}

void UIManager::Open(std::string_view uiname) {
    UIBase* ui = Find(uiname);
    if (!ui) {
        GetEngine().GetLog().Error("{}{}", kNotFound, uiname);
        return;
    }
    // Activating the object or running Init may execute code that destroys the screen, so the
    // reference is asked again before each call.
    engine::ObjectRef<UIBase> ref(ui);
    ui->GetObject().SetActive(true);
    engine::Scene& scene = GetEngine().GetScene();
    if (!HasRunInit(uiname)) {
        // Recorded before Init runs, so an Init that opens its own screen again does not start a
        // second Init.
        _openedList.emplace_back(uiname);
        if (UIBase* u = ref.Get()) scene.Call(*u, "Init", [](engine::Component& c) { static_cast<UIBase&>(c).Init(); });
    }
    // Runs on each call, even when the screen was already open.
    if (UIBase* u = ref.Get()) scene.Call(*u, "Open", [](engine::Component& c) { static_cast<UIBase&>(c).Open(); });
}

bool UIManager::TryOpen(std::string_view uiname) {
    if (!Find(uiname)) {
        GetEngine().GetLog().Error("{}{}", kNotFound, uiname);
        return false;
    }
    Open(uiname);
    return true;
}

void UIManager::Close(std::string_view uiname) {
    UIBase* ui = Find(uiname);
    if (!ui) {
        GetEngine().GetLog().Error("{}{}", kNotFound, uiname);
        return;
    }
    engine::ObjectRef<UIBase> ref(ui);
    // Closing a screen that is already hidden still calls its Close(), so that method must cope
    // with being run again.
    ui->GetObject().SetActive(false);
    if (UIBase* u = ref.Get())
        GetEngine().GetScene().Call(*u, "Close", [](engine::Component& c) { static_cast<UIBase&>(c).Close(); });
}

bool UIManager::IsOpening(std::string_view uiname) const {
    const UIBase* ui = Find(uiname);
    return ui && ui->GetObject().ActiveSelf();
}
