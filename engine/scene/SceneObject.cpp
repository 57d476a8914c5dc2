/*
 * Keeps the scene tree consistent while nodes are switched on or off, moved and looked up. A node
 * is owned by a unique_ptr in its parent's _children or, for a root, in the scene's _roots, so
 * moving it means moving that pointer. The cached _activeInHierarchy flag is refreshed down the
 * subtree, and the scene is told afterwards with the earlier state.
 */
#include "engine/scene/SceneObject.h"

#include "engine/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : Object(scene.Table()), _scene(scene), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::GetEngine() const { return _scene.GetEngine(); }

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        GetEngine().GetLog().Error("Layer {} of '{}' is outside 0..31; kept {}", layer, Path(), _layer);
        return;
    }
    _layer = layer;
}

// A parent stores its flag before its children read it. A child with _activeSelf false under a
// reactivated parent stays false, so the walk stops there.
void SceneObject::RefreshActiveInHierarchy() {
    const bool active = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    if (active == _activeInHierarchy) return;  // the subtree follows from this one
    _activeInHierarchy = active;
    _scene.NoteLiveness(*this);
    for (auto& child : _children) child->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Must be read before the refresh overwrites the cached flag.
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    _scene.OnActiveChanged(*this, was);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == _parent) {
        SetAsLastSibling();
        return;
    }
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        GetEngine().GetLog().Error("Can't parent '{}' under its own descendant '{}'", Path(), parent->Path());
        return;
    }
    // World values come through the parent chain, so they are taken before the old parent is left.
    const Vector3 pos = _transform.Position();
    const Quaternion rot = _transform.Rotation();
    const Vector3 scale = _transform.LossyScale();
    const bool was = ActiveInHierarchy();
    auto self = _scene.Detach(*this);
    _scene.Attach(std::move(self), parent, static_cast<std::size_t>(-1));
    if (worldPositionStays) {
        _transform.SetPosition(pos);
        _transform.SetRotation(rot);
        // World scale is a product per axis, so dividing undoes the parent: 6 under a parent of 2
        // gives 3. An axis where the parent is 0 takes the world value undivided.
        const Vector3 ps = parent ? parent->GetTransform().LossyScale() : Vector3(1);
        _transform.SetLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                  ps.z != 0 ? scale.z / ps.z : scale.z});
    }
    _scene.OnActiveChanged(*this, was);
}

std::size_t SceneObject::SiblingIndex() const {
    const auto& list = _parent ? _parent->_children : _scene._roots;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index) {
    auto& list = _parent ? _parent->_children : _scene._roots;
    const std::size_t from = SiblingIndex();
    // SetAsLastSibling passes the largest size_t, which ends up here as the last slot.
    if (index >= list.size()) index = list.size() - 1;
    if (from == index) return;
    auto self = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    // The index counts after the removal: moving A to 2 in A,B,C,D gives B,C,A,D.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

// Takes the first child matching each name and never backtracks: "a/b" fails if only a second "a"
// holds "b". An empty path gives null.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (const auto& c : cur->_children)
            if (c->_name == head) { next = c.get(); break; }
        cur = next;
    }
    return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

// An object is not its own child, hence SetParent's separate test for itself.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = _parent; o; o = o->_parent)
        if (o == &ancestor) return true;
    return false;
}

std::string SceneObject::Path() const {
    return _parent ? _parent->Path() + "/" + _name : _name;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    // Taken before the move empties the unique_ptr.
    Component* c = component.get();
    _components.push_back(std::move(component));
    _scene.OnComponentAttached(*c);
    return c;
}

}  // namespace engine
