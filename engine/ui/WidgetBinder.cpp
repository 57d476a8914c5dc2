/*
 * Searches a layout tree for named objects and collects a message per failure, so one pass can
 * report several. A failed bind leaves the caller's reference as it was.
 */
#include "engine/ui/WidgetBinder.h"

namespace engine {

namespace {
SceneObject* FindBelow(SceneObject& o, std::string_view name) {
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        SceneObject* c = o.Child(i);
        // Skips the whole subtree too, so a live object of the same name further on is still
        // found.
        if (c->IsDestroyRequested()) continue;
        if (c->Name() == name) return c;
        if (SceneObject* found = FindBelow(*c, name)) return found;
    }
    return nullptr;
}
}  // namespace

SceneObject* WidgetBinder::FindObject(std::string_view name) const {
    if (_root.Name() == name) return &_root;
    return FindBelow(_root, name);
}

void WidgetBinder::BindObject(std::string_view name, ObjectRef<SceneObject>& out) {
    SceneObject* o = FindObject(name);
    if (!o) return Error(name, "no object of that name in the layout");
    out = o;
}

void WidgetBinder::Error(std::string_view field, std::string_view reason) {
    _errors.push_back(_source + ": screen " + _screen + ": field " + std::string(field) + ": " + std::string(reason));
}

}  // namespace engine
