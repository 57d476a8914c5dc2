#pragma once
// WidgetBinder: binds a screen's widget fields to the objects of its loaded layout by name
// ("Btn_Close"). The first object of that name below the layout root (inactive ones included,
// depth first in sibling order) is taken. A missing object or a missing component is an error
// naming the layout file, the screen and the field; the screen's loader decides what to do
// with a layout that has errors.

#include "engine/scene/ObjectRef.h"
#include "engine/scene/SceneObject.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class WidgetBinder {
public:
    WidgetBinder(SceneObject& root, std::string source, std::string screen)
        : _root(root), _source(std::move(source)), _screen(std::move(screen)) {}

    SceneObject& Root() const { return _root; }
    // The object named `name` below the root (the root itself when it bears the name).
    SceneObject* FindObject(std::string_view name) const;

    void BindObject(std::string_view name, ObjectRef<SceneObject>& out);
    template <typename T> void Bind(std::string_view name, ObjectRef<T>& out, std::string_view kind);
    // The T of every direct child of `name`, in sibling order; at least one is needed.
    template <typename T> void BindChildren(std::string_view name, std::vector<ObjectRef<T>>& out, std::string_view kind);

    void Error(std::string_view field, std::string_view reason);
    bool Ok() const { return _errors.empty(); }
    const std::vector<std::string>& Errors() const { return _errors; }

private:
    SceneObject& _root;
    std::string _source;
    std::string _screen;
    std::vector<std::string> _errors;
};

template <typename T>
void WidgetBinder::Bind(std::string_view name, ObjectRef<T>& out, std::string_view kind) {
    SceneObject* o = FindObject(name);
    if (!o) return Error(name, "no object of that name in the layout");
    T* c = o->GetComponent<T>();
    if (!c) return Error(name, "the object has no " + std::string(kind));
    out = c;
}

template <typename T>
void WidgetBinder::BindChildren(std::string_view name, std::vector<ObjectRef<T>>& out, std::string_view kind) {
    SceneObject* o = FindObject(name);
    if (!o) return Error(name, "no object of that name in the layout");
    std::vector<ObjectRef<T>> found;
    for (std::size_t i = 0; i < o->ChildCount(); ++i)
        if (T* c = o->Child(i)->GetComponent<T>()) found.emplace_back(c);
    if (found.empty()) return Error(name, "no child with a " + std::string(kind));
    out = std::move(found);
}

}  // namespace engine
