#pragma once
// UIBase: the base of every screen, a component on the screen's root object. UIManager opens
// and closes screens by the root object's name and calls the three operations:
//   Init()   once, the first time the screen is opened (before its first Open)
//   Open()   every time it is opened, after it became visible
//   Close()  every time it is closed, after it became hidden
// BindWidgets() runs once when the screen's layout has been loaded, before anything else: a
// screen binds its widget fields by name there, and a missing widget keeps the screen out of
// the registry (with an error naming the layout file, the screen and the field).
//
// A layout whose screen has no behaviour of its own yet uses UIBase itself.

#include "engine/scene/Component.h"
#include "engine/ui/WidgetBinder.h"

#include <string_view>

class UIBase : public engine::Component {
public:
    using engine::Component::Component;

    virtual void Init() {}
    virtual void Open() {}
    virtual void Close() {}
    virtual void BindWidgets(engine::WidgetBinder& /*binder*/) {}
};
