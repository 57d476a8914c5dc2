#include "engine/scene/Scene.h"

#include "engine/Engine.h"
#include "engine/core/TypeName.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {
constexpr int kMaxCascadeRounds = 64;  // destroy/start passes that trigger more of the same
}

Scene::Scene(Engine& engine, ObjectTable& table) : _engine(engine), _table(table) {}

Scene::~Scene() {
    _tearingDown = true;
    // OnDestroy hooks may create objects; keep going until nothing is left.
    for (int round = 0; round < kMaxCascadeRounds && !_roots.empty(); ++round) {
        auto roots = std::move(_roots);
        _roots.clear();
        for (auto& r : roots) Teardown(*r);
        roots.clear();
    }
    _roots.clear();
}

// --- creation and lookup -------------------------------------------------------------------

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    ++_objectCount;
    Attach(std::move(object), parent, static_cast<std::size_t>(-1));
    return raw;
}

namespace {
SceneObject* FindDeep(const SceneObject& o, std::string_view name, bool inactive) {
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        SceneObject* c = o.Child(i);
        if (!inactive && !c->ActiveSelf()) continue;
        if (c->Name() == name) return c;
        if (SceneObject* d = FindDeep(*c, name, inactive)) return d;
    }
    return nullptr;
}
}  // namespace

SceneObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        SceneObject* found = FindIncludingInactive(nameOrPath);
        return found && found->ActiveInHierarchy() ? found : nullptr;
    }
    for (const auto& r : _roots) {
        if (!r->ActiveSelf()) continue;
        if (r->Name() == nameOrPath) return r.get();
        if (SceneObject* d = FindDeep(*r, nameOrPath, false)) return d;
    }
    return nullptr;
}

SceneObject* Scene::FindIncludingInactive(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    // "/Player": a path from the scene root; the first name must be a root object's.
    if (nameOrPath.front() == '/') {
        nameOrPath.remove_prefix(1);
        const auto next = nameOrPath.find('/');
        const std::string_view head = nameOrPath.substr(0, next);
        for (const auto& r : _roots)
            if (r->Name() == head) {
                if (next == std::string_view::npos) return r.get();
                if (SceneObject* found = r->Find(nameOrPath.substr(next + 1))) return found;
            }
        return nullptr;
    }
    const auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& r : _roots) {
            if (r->Name() == nameOrPath) return r.get();
            if (SceneObject* d = FindDeep(*r, nameOrPath, true)) return d;
        }
        return nullptr;
    }
    const std::string_view head = nameOrPath.substr(0, slash);
    for (const auto& r : _roots)
        if (r->Name() == head)
            if (SceneObject* found = r->Find(nameOrPath.substr(slash + 1))) return found;
    return nullptr;
}

// --- destruction ----------------------------------------------------------------------------

void Scene::Destroy(SceneObject* object, float delay) {
    if (!object || object->_destroyRequested) return;
    const double now = _engine.GetClock().TimePrecise();
    if (!(delay > 0)) object->_destroyRequested = true;
    _destroyQueue.push_back({object, nullptr, now + (delay > 0 ? delay : 0)});
}

void Scene::Destroy(Component* component, float delay) {
    if (!component || component->_destroyRequested) return;
    const double now = _engine.GetClock().TimePrecise();
    if (!(delay > 0)) component->_destroyRequested = true;
    _destroyQueue.push_back({nullptr, component, now + (delay > 0 ? delay : 0)});
}

void Scene::DestroyImmediate(SceneObject* object) {
    if (!object) return;
    Teardown(*object);
    ReleaseObject(object);
    CompactComponents();
}

void Scene::ProcessDestroyQueue(double now) {
    for (int round = 0; round < kMaxCascadeRounds; ++round) {
        std::vector<PendingDestroy> due;
        std::erase_if(_destroyQueue, [&](PendingDestroy& p) {
            if (p.due > now + 1e-9) return false;
            due.push_back(std::move(p));
            return true;
        });
        if (due.empty()) break;
        for (auto& p : due) {
            if (SceneObject* o = p.object.Get()) {
                Teardown(*o);
                ReleaseObject(o);
            } else if (Component* c = p.component.Get()) {
                TeardownComponent(*c);
                auto& list = c->GetObject()._components;
                std::erase_if(list, [c](const std::unique_ptr<Component>& u) { return u.get() == c; });
            }
        }
    }
    CompactComponents();
}

void Scene::Teardown(SceneObject& object) {
    object._destroyRequested = true;
    const bool active = object.ActiveInHierarchy();
    auto& comps = object._components;
    if (active)
        for (std::size_t i = 0; i < comps.size(); ++i) DisableComponent(*comps[i]);
    for (std::size_t i = 0; i < comps.size(); ++i) TeardownComponent(*comps[i]);
    for (std::size_t i = 0; i < object._children.size(); ++i) Teardown(*object._children[i]);
}

void Scene::TeardownComponent(Component& c) {
    if (c._destroyed) return;
    c._destroyRequested = true;
    DisableComponent(c);
    c._destroyed = true;
    DropFromLive(c);
    if (c._awoken) Call(c, "OnDestroy", &Component::OnDestroy);
    _engine.OnComponentRemoved(c);
    // The component's own slot (kept by attach and compaction), not a search of the list: a
    // level's teardown removes thousands of components.
    if (c._sceneIndex < _components.size() && _components[c._sceneIndex] == &c) {
        _components[c._sceneIndex] = nullptr;
        ++_removedComponents;
    }
    // Type lists are in creation order too: a binary search finds it where it is listed.
    for (auto& [type, list] : _typeCache) {
        auto at = std::lower_bound(list.items.begin(), list.items.end(), c._sceneIndex,
                                   [](const auto& item, std::size_t index) { return item.first->_sceneIndex < index; });
        if (at != list.items.end() && at->first == &c) list.items.erase(at);
    }
    --_componentCount;
}

void Scene::ReleaseObject(SceneObject* object) {
    // Count the subtree, then let the unique_ptrs free it.
    std::size_t n = 0;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        ++n;
        for (auto& c : o->_children) stack.push_back(c.get());
    }
    auto owned = Detach(*object);
    owned.reset();
    _objectCount -= n;
}

void Scene::CompactComponents() {
    // Empty slots cost every scan a little; closing them moves every component after the first
    // one. So the list is closed up only once a good share of it is empty, and a component's
    // slot is written only when it moved (a process forked from this one then shares the pages
    // of every component it leaves alone).
    if (_removedComponents == 0 || _passDepth > 0) return;
    if (_removedComponents < kCompactAfter && _removedComponents * 4 < _components.size()) return;
    std::erase(_components, nullptr);
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (_components[i]->_sceneIndex != i) _components[i]->_sceneIndex = i;
    _removedComponents = 0;
}

std::unique_ptr<SceneObject> Scene::Detach(SceneObject& object) {
    auto& list = object._parent ? object._parent->_children : _roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &object) {
            auto owned = std::move(*it);
            list.erase(it);
            object._parent = nullptr;
            object.GetTransform().ParentChanged();
            return owned;
        }
    }
    return nullptr;
}

void Scene::Attach(std::unique_ptr<SceneObject> object, SceneObject* parent, std::size_t index) {
    object->_parent = parent;
    object->GetTransform().ParentChanged();
    object->RefreshActiveInHierarchy();
    auto& list = parent ? parent->_children : _roots;
    if (index >= list.size())
        list.push_back(std::move(object));
    else
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
}

// --- frame passes ---------------------------------------------------------------------------

void Scene::LogHookException(Component& c, const char* hook, const char* what) {
    _engine.GetLog().Error("Exception in {}.{} on '{}': {}", DemangledName(typeid(c)), hook, c.GetObject().Path(), what);
}

void Scene::RunStarts() {
    for (int round = 0; round < kMaxCascadeRounds && !_pendingStart.empty(); ++round) {
        auto pending = std::move(_pendingStart);
        _pendingStart.clear();
        for (auto& ref : pending) {
            Component* c = ref.Get();
            if (!c) continue;
            c->_startQueued = false;
            if (c->_started || !c->IsActiveAndEnabled()) continue;  // queued again when enabled
            c->_started = true;
            Call(*c, "Start", &Component::Start);
        }
    }
}

// A live list is sorted by creation slot.
std::vector<Component*>::iterator Scene::SlotOf(std::vector<Component*>& list, std::size_t sceneIndex) {
    return std::lower_bound(list.begin(), list.end(), sceneIndex,
                            [](const Component* a, std::size_t index) { return a->_sceneIndex < index; });
}

void Scene::ApplyLivenessChanges() {
    // A hook run from here could note more: the index loop takes those too.
    for (std::size_t k = 0; k < _livenessChanges.size(); ++k) {
        Component* c = _livenessChanges[k];
        c->_livenessNoted = false;
        const bool live = c->IsActiveAndEnabled();
        if (live == c->_inLiveList) continue;
        c->_inLiveList = live;
        for (int pass = 0; pass < kFramePasses; ++pass) {
            if (!(c->_frameHooks & (1 << pass))) continue;
            auto& list = _live[pass];
            auto at = SlotOf(list, c->_sceneIndex);
            if (live)
                list.insert(at, c);
            else if (at != list.end() && *at == c)
                list.erase(at);
        }
        ++_liveEdits;
    }
    _livenessChanges.clear();
}

// A component on its way out leaves the lists at once: its memory goes before the next pass.
void Scene::DropFromLive(Component& c) {
    if (c._livenessNoted) {
        std::erase(_livenessChanges, &c);
        c._livenessNoted = false;
    }
    if (!c._inLiveList) return;
    for (int pass = 0; pass < kFramePasses; ++pass) {
        if (!(c._frameHooks & (1 << pass))) continue;
        auto& list = _live[pass];
        auto at = SlotOf(list, c._sceneIndex);
        if (at != list.end() && *at == &c) list.erase(at);
    }
    c._inLiveList = false;
    ++_liveEdits;
}

void Scene::RunPass(int pass, const char* hook, void (Component::*fn)()) {
    ApplyLivenessChanges();
    // Slots stay where they are while the pass runs (a hook may destroy objects at once): the
    // list is compacted after it.
    ++_passDepth;
    // Most of a scene is idle (pooled effects, closed screens) or has no hook to run here: the
    // pass visits only its live list. A hook that changes what is live edits the list; the pass
    // then goes on after the creation slot it reached, as a scan of every component would.
    const auto& list = _live[pass];
    for (std::size_t k = 0; k < list.size();) {
        Component* c = list[k];
        const std::size_t index = c->_sceneIndex;
        const std::uint64_t edits = _liveEdits;
        if (c->_started) Call(*c, hook, fn);
        ApplyLivenessChanges();
        if (_liveEdits == edits) {
            ++k;
            continue;
        }
        k = static_cast<std::size_t>(
            std::upper_bound(list.begin(), list.end(), index,
                             [](std::size_t i, const Component* a) { return i < a->_sceneIndex; }) -
            list.begin());
    }
    --_passDepth;
    CompactComponents();
}

void Scene::RunFixedUpdate() { RunPass(0, "FixedUpdate", &Component::FixedUpdate); }
void Scene::RunUpdate() { RunPass(1, "Update", &Component::Update); }
void Scene::RunLateUpdate() { RunPass(2, "LateUpdate", &Component::LateUpdate); }

void Scene::NotifyApplicationQuit() {
    const std::size_t n = _components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (c && c->IsActiveAndEnabled()) Call(*c, "OnApplicationQuit", &Component::OnApplicationQuit);
    }
}

// --- activation -----------------------------------------------------------------------------

void Scene::OnComponentAttached(Component& c) {
    c._sceneIndex = _components.size();
    _components.push_back(&c);
    // The newest component is last in creation order, so it goes at the end of its type lists.
    for (auto& [type, list] : _typeCache)
        if (void* t = list.cast(&c)) list.items.emplace_back(&c, t);
    ++_componentCount;
    if (_activationSuspended > 0 || !c.GetObject().ActiveInHierarchy()) return;
    c._awoken = true;
    NoteLiveness(c);
    Call(c, "Awake", &Component::Awake);
    if (c._enabled && !c._destroyed && c.GetObject().ActiveInHierarchy()) EnableComponent(c);
}

void Scene::ActivateTree(SceneObject& root) {
    if (_activationSuspended > 0 || root._destroyRequested || !root.ActiveInHierarchy()) return;
    // Index loops: hooks may add components or children while we walk.
    for (std::size_t i = 0; i < root._components.size(); ++i) {
        Component& c = *root._components[i];
        if (c._destroyed) continue;
        if (!c._awoken) {
            c._awoken = true;
            NoteLiveness(c);
            Call(c, "Awake", &Component::Awake);
        }
        if (c._enabled && !c._enabledCalled && !c._destroyed && root.ActiveInHierarchy()) EnableComponent(c);
    }
    for (std::size_t i = 0; i < root._children.size(); ++i) {
        SceneObject& child = *root._children[i];
        if (child.ActiveSelf()) ActivateTree(child);
    }
}

void Scene::OnActiveChanged(SceneObject& root, bool wasActive) {
    const bool now = root.ActiveInHierarchy();
    if (now == wasActive) return;
    if (now)
        ActivateTree(root);
    else
        Deactivate(root);
}

void Scene::Deactivate(SceneObject& object) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        DisableComponent(c);
        _engine.OnObjectDeactivated(c);
    }
    for (std::size_t i = 0; i < object._children.size(); ++i) {
        SceneObject& child = *object._children[i];
        if (child.ActiveSelf()) Deactivate(child);
    }
}

void Scene::EnableComponent(Component& c) {
    if (c._enabledCalled || c._destroyed) return;
    c._enabledCalled = true;
    Call(c, "OnEnable", &Component::OnEnable);
    if (!c._started && !c._startQueued) {
        c._startQueued = true;
        _pendingStart.push_back(&c);
    }
}

void Scene::DisableComponent(Component& c) {
    if (!c._enabledCalled) return;
    c._enabledCalled = false;
    Call(c, "OnDisable", &Component::OnDisable);
}

}  // namespace engine
