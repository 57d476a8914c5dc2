#pragma once
// UIManager: knows every screen by name and is the only way the game opens, closes or asks
// about one.
//
// Its screens come from `UIList` (screens placed in the scene) followed by the layouts named in
// `Layouts`, each loaded from "UI/<name>" into `Canvas` when the manager is set up. A layout
// that fails to load or bind is left out with an error naming the file and the place (and a
// headless run then ends after that frame with exit code 1). The
// registry is keyed by each screen's root object name; a second screen of a name already
// registered is a layout error that stops the registration there.

#include "engine/scene/ObjectRef.h"
#include "game/core/MonoSingleton.h"
#include "game/ui/UIBase.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class UIManager : public MonoSingleton<UIManager> {
public:
    using MonoSingleton<UIManager>::MonoSingleton;

    static constexpr std::string_view kNotFound = "Can't find ui with name:";

    std::vector<engine::ObjectRef<UIBase>> UIList;
    // Layout names under "UI/" to load into `Canvas` at set-up, in this order.
    std::vector<std::string> Layouts;
    engine::ObjectRef<engine::SceneObject> Canvas;

    // Loads the layouts, then builds the registry. Runs once, when the manager is set up.
    void Init() override;

    void Open(std::string_view uiname);
    // Opens a registered screen and answers true; a name not registered (its layout failed)
    // answers false after the same error line as Open.
    bool TryOpen(std::string_view uiname);
    void Close(std::string_view uiname);
    // The screen is registered and its own object is active (parents are not asked).
    bool IsOpening(std::string_view uiname) const;

    // The registered screen of that name, or null.
    UIBase* Find(std::string_view uiname) const;
    template <typename T> T* Find(std::string_view uiname) const { return dynamic_cast<T*>(Find(uiname)); }
    // Loads "UI/<name>" into the canvas, binds it and appends its screen to UIList; answers the
    // screen, or null after logging why.
    UIBase* LoadLayout(std::string_view name);
    std::size_t RegisteredCount() const { return _uis.size(); }
    bool HasRunInit(std::string_view uiname) const;

private:
    void RegisterScreens();

    std::map<std::string, engine::ObjectRef<UIBase>, std::less<>> _uis;
    std::vector<std::string> _openedList;
    bool _registered = false;
};
