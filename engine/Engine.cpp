/*
 * Builds an engine's services, drives them one frame at a time and shuts them down. A frame takes
 * in host messages and pointer input, runs as many fixed steps as the clock grants, then updates,
 * tasks, tweens and late updates, and destroys queued objects last. Loading goes from the
 * resources through prefabs into the scene. A per-thread list of living engines backs
 * Engine::Current(). Shutdown() must be called by the owner, since the destructor does not call
 * it.
 */
#include "engine/Engine.h"

#include "engine/audio/SilentAudio.h"
#include "engine/render/RenderComponents.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/UIComponents.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// The engine that singletons resolve through. Set by construction and MakeCurrent; when the
// current engine goes away, the newest one still alive takes its place. Neither owns anything.
thread_local Engine* t_current = nullptr;
thread_local std::vector<Engine*> t_alive;  // in construction order
}  // namespace

// Runs before the engine's other members are built, because _current is declared first, so their
// constructors can already use Engine::Current(). Only the pointer is stored here; the engine
// behind it is still unfinished.
Engine::CurrentGuard::CurrentGuard(Engine* e) : _self(e) {
    t_alive.push_back(e);
    t_current = e;
}

Engine::CurrentGuard::~CurrentGuard() {
    // Removed by value, not popped, as engines may end in any order. With A and B alive and A made
    // current, ending B leaves A current, while ending A hands over to B.
    t_alive.erase(std::remove(t_alive.begin(), t_alive.end(), _self), t_alive.end());
    if (t_current == _self) t_current = t_alive.empty() ? nullptr : t_alive.back();
}

Engine::Engine(const EngineOptions& options)
    : _current(this),
      _options(options),
      _random(options.seed),
      _store(_log),
      _resources(_log),
      _tasks(_clock, _log),
      _tweens(_clock, _log),
      _physics(_log),
      _host(std::make_unique<OfflineHost>()),
      _audio(std::make_unique<SilentAudio>(_log)),
      _renderer(std::make_unique<NullRenderer>()),
      _scene(*this, _objects),
      _eventSystem(_scene, _input) {
    // The engine's own component types, so prefabs can name them.
    RegisterPhysicsComponents(_registry);
    RegisterRenderComponents(_registry);
    RegisterUIComponents(_registry);
    RegisterTweenComponents(_registry);
    _input.SetScreenSize(options.screenWidth, options.screenHeight);
    _renderer->SetOutputSize(options.screenWidth, options.screenHeight);
    _resources.SetRoot(options.assetRoot);
    _resources.SetOverlay(options.assetOverlay);
    _resources.SetSharedCache(options.prefabCache);
    _audio->Attach(_resources, _clock);
    // A store that cannot be had as a file says so itself, in one line with the file and the
    // reason, and plays on in memory.
    if (options.dataDir.empty())
        _store.OpenInMemory();
    else
        (void)_store.Open(options.dataDir / "prefs.sqlite3");
}

Engine::~Engine() = default;

Engine* Engine::Current() { return t_current; }
void Engine::MakeCurrent() { t_current = this; }

void Engine::RunFrame(double deltaTime) {
    _clock.BeginFrame(deltaTime);
    _input.BeginFrame();
    _host->OnFrameBegin(_clock.FrameCount(), _clock.TimePrecise());
    for (const HostMessage& m : _host->TakeMessages()) {
        const bool delivered = SendMessage(m.to, m.method, m.text);
        if (!delivered) _log.Warning("Host message {} for '{}' dropped: no such active object", m.method, m.to);
        _host->OnDelivered(m, delivered);
    }
    // Before the fixed steps, so IsPointerOverUI() is right in FixedUpdate and Update.
    _eventSystem.Tick();
    // Components that arrived with the messages or pointer events above get their start before the
    // first fixed step.
    _scene.RunStarts();
    // May be 0, and then the frame runs no FixedUpdate, physics or contacts.
    const int steps = _clock.TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        _clock.BeginFixedStep();
        _scene.RunFixedUpdate();
        // The physics step and its contact callbacks.
        _physics.Step(_clock.FixedDeltaTime());
        _physics.DispatchContacts(_scene);
        _clock.EndFixedStep();
    }
    // Again, for components created during the fixed steps or contact callbacks, so they are
    // started before Update.
    _scene.RunStarts();
    _scene.RunUpdate();
    // Tasks and tweens go before LateUpdate, which therefore sees the positions they set this
    // frame.
    _tasks.Tick();
    _tweens.Tick();
    _scene.RunLateUpdate();
    _scene.ProcessDestroyQueue(_clock.TimePrecise());
}

SceneObject* Engine::Instantiate(std::string_view prefabPath, SceneObject* parent) {
    auto prefab = _resources.LoadPrefab(prefabPath);
    if (!prefab) return nullptr;
    auto result = prefab->Instantiate(_scene, parent);
    if (!result) {
        _log.Error("{}", result.Error());
        return nullptr;
    }
    return result.Value();
}

bool Engine::LoadScene(std::string_view path) {
    auto json = _resources.LoadJson(path);
    if (!json) return false;  // the resources have said why
    // Anything without a "scene" key is taken as a single prefab, and the same path is loaded
    // again as one.
    if (!json->is_object() || !json->contains("scene")) return Instantiate(path) != nullptr;
    const auto& list = (*json)["scene"];
    // A second key beside "scene" is refused as well. An empty list passes and builds nothing.
    if (!list.is_array() || json->size() != 1) {
        _log.Error("{}.json: a scene file is {{\"scene\": [prefab paths]}} and nothing else", path);
        return false;
    }
    std::vector<SceneObject*> built;
    for (std::size_t i = 0; i < list.size(); ++i) {
        SceneObject* root = nullptr;
        if (!list[i].is_string())
            _log.Error("{}.json: /scene/{}: expected a prefab path (string)", path, i);
        else if (auto why = Resources::CheckPath(list[i].get<std::string>()); !why.empty())
            _log.Error("{}.json: /scene/{}: {}", path, i, why);
        else
            root = Instantiate(list[i].get<std::string>());
        if (!root) {
            // All or nothing: if the third prefab fails, the two roots already built are destroyed
            // at once, not queued for the frame's end.
            for (SceneObject* b : built) _scene.DestroyImmediate(b);
            return false;
        }
        built.push_back(root);
    }
    return true;
}

void Engine::SetRenderer(std::unique_ptr<Renderer> renderer) {
    if (!renderer) renderer = std::make_unique<NullRenderer>();
    // Globals and output size are read from the old renderer, so this must come before the move
    // that destroys it.
    renderer->Globals() = _renderer->Globals();
    renderer->SetOutputSize(_renderer->OutputWidth(), _renderer->OutputHeight());
    _renderer = std::move(renderer);
}

void Engine::SetHost(std::unique_ptr<IHost> host) {
    // Null is ignored and the present host stays, so GetHost() has one to return.
    if (host) _host = std::move(host);
}

void Engine::SetAudio(std::unique_ptr<Audio> audio) {
    if (!audio) audio = std::make_unique<SilentAudio>(_log);
    audio->Attach(_resources, _clock);
    _audio = std::move(audio);
}

bool Engine::SendMessage(std::string_view to, std::string_view method, std::string_view text) {
    SceneObject* target = _scene.Find(to);
    if (!target) return false;
    // Copy the list: a handler may add components.
    std::vector<ObjectRef<Component>> targets;
    // Handles, not raw pointers: a component that an earlier handler removed or disabled is
    // skipped below, and one added meanwhile misses this message.
    for (const auto& c : target->Components()) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled())
            _scene.Call(*c, "OnMessage", [&](Component& comp) { comp.OnMessage(method, text); });
    return true;
}

void Engine::Shutdown() {
    if (_shutDown) return;
    // Set before the hooks run, so a hook that calls Shutdown() returns at once. Saving comes
    // after them to include what they wrote.
    _shutDown = true;
    _scene.NotifyApplicationQuit();
    _store.Save();
}

void Engine::OnObjectDeactivated(const Component& c) { _tasks.OnOwnerDeactivated(c); }

// Also works while the scene is torn down, as _tasks is declared before _scene and outlives it.
void Engine::OnComponentRemoved(const Component& c) { _tasks.OnOwnerRemoved(c); }

}  // namespace engine
