#pragma once
// Engine: one run's context. It owns every service of the engine layer; there is no other
// mutable global state. `main` (or a test) owns the Engine.
//
// The game's singletons resolve through the current engine (`Engine::Current()`): the most
// recently constructed engine still alive on this thread, or the one made current explicitly.

#include "engine/audio/Audio.h"
#include "engine/core/SingletonStore.h"
#include "engine/host/IHost.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/PrefabCache.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tasks/Tasks.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct EngineOptions {
    std::uint64_t seed = 1;
    std::filesystem::path assetRoot;     // empty: no assets
    std::filesystem::path assetOverlay;  // empty: none
    // Prefabs parsed once for several engines of a process (the solver's boots); null: none.
    std::shared_ptr<PrefabCache> prefabCache;
    std::filesystem::path dataDir;       // where "prefs.sqlite3" lives; empty: in memory
    bool headless = true;
    // Particles and trails move and emit. They are looks only (their own random numbers, nothing
    // of play reads them), so a tool that only plays levels switches them off.
    bool effects = true;
    int screenWidth = 1080;
    int screenHeight = 1920;
    // The system's locale ("en_US.UTF-8", "zh_CN.UTF-8"); empty: none said.
    std::string systemLocale;
};

class Engine {
public:
    explicit Engine(const EngineOptions& options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    void MakeCurrent();

    const EngineOptions& Options() const { return _options; }
    engine::Log& GetLog() { return _log; }
    engine::Clock& GetClock() { return _clock; }
    engine::Input& GetInput() { return _input; }
    engine::Random& GetRandom() { return _random; }
    KeyValueStore& GetStore() { return _store; }
    engine::Resources& GetResources() { return _resources; }
    ComponentRegistry& GetRegistry() { return _registry; }
    engine::Layers& GetLayers() { return _layers; }
    ObjectTable& GetObjects() { return _objects; }
    SingletonStore& GetSingletons() { return _singletons; }
    engine::Tasks& GetTasks() { return _tasks; }
    engine::Tweens& GetTweens() { return _tweens; }
    engine::PhysicsWorld& GetPhysics() { return _physics; }
    engine::Scene& GetScene() { return _scene; }
    // Pointer handling of the widget trees; run each frame right after input and host messages.
    engine::EventSystem& GetEventSystem() { return _eventSystem; }
    // The renderer: a NullRenderer until the app installs the GL one (never when headless).
    engine::Renderer& GetRenderer() { return *_renderer; }
    // Replaces the renderer (null: back to a NullRenderer). The shader globals carry over.
    void SetRenderer(std::unique_ptr<engine::Renderer> renderer);
    // The platform host. An OfflineHost until the app installs another.
    IHost& GetHost() { return *_host; }
    void SetHost(std::unique_ptr<IHost> host);
    // The sound service: a SilentAudio until a device is opened (engine/audio/AudioDevice.h).
    engine::Audio& GetAudio() { return *_audio; }
    // Replaces it (null: back to a SilentAudio).
    void SetAudio(std::unique_ptr<engine::Audio> audio);

    // Sends a message to every active component of the active object named `to`; answers
    // whether such an object was found.
    bool SendMessage(std::string_view to, std::string_view method, std::string_view text);

    // One frame of `deltaTime` seconds, in the fixed order:
    //  1 input and host messages  2 fixed steps (FixedUpdate, physics, contacts)  3 Update  4 routines and
    //  delayed calls, then tweens  5 LateUpdate  6 deferred destruction (then rendering,
    //  which the app does).
    void RunFrame(double deltaTime);

    // Loads "path" from the resources and instantiates it; errors are logged with their place.
    SceneObject* Instantiate(std::string_view prefabPath, SceneObject* parent = nullptr);
    // Loads a scene: either one prefab (its root becomes the scene's root), or a scene file
    //   {"scene": ["Prefabs/Main", "Prefabs/GameCamera", "Prefabs/Player"]}
    // whose prefabs become scene roots in that order (all of them or, on an error, none).
    // Answers false after logging the file, the place and the reason.
    bool LoadScene(std::string_view path);

    // Asks the app to stop after this frame with `exitCode` (the process's exit status; 1 when
    // a required input is missing or invalid). OnApplicationQuit runs once, from Shutdown().
    void RequestQuit(int exitCode = 0) {
        _quitRequested = true;
        if (exitCode != 0) _exitCode = exitCode;
    }
    bool QuitRequested() const { return _quitRequested; }
    int ExitCode() const { return _exitCode; }
    // Runs the quit hooks (once) and saves the store. The app calls it before the engine goes.
    void Shutdown();

    // Called by the scene when a component's object is deactivated / when a component goes.
    void OnObjectDeactivated(const Component& c);
    void OnComponentRemoved(const Component& c);

private:
    // Makes the engine current for its whole life, the teardown of its scene included. When it
    // goes, the newest engine still alive becomes current (engines may end in any order).
    class CurrentGuard {
    public:
        explicit CurrentGuard(Engine* e);
        ~CurrentGuard();
        CurrentGuard(const CurrentGuard&) = delete;
        CurrentGuard& operator=(const CurrentGuard&) = delete;

    private:
        Engine* _self;
    };

    // Declaration order is teardown order reversed: the scene goes first (its OnDestroy hooks
    // may still use every service and Engine::Current()), the log and the object table last.
    CurrentGuard _current;
    EngineOptions _options;
    engine::Log _log;
    ObjectTable _objects;
    engine::Clock _clock;
    engine::Input _input;
    engine::Random _random;
    KeyValueStore _store;
    engine::Resources _resources;
    ComponentRegistry _registry;
    engine::Layers _layers;
    engine::Tasks _tasks;
    engine::Tweens _tweens;
    engine::PhysicsWorld _physics;  // outlives the scene: its teardown still takes bodies out
    std::unique_ptr<IHost> _host;
    std::unique_ptr<engine::Audio> _audio;  // outlives the scene: its OnDestroy hooks may stop sounds
    std::unique_ptr<engine::Renderer> _renderer;  // outlives the scene: render components may reach it
    SingletonStore _singletons;
    engine::Scene _scene;
    engine::EventSystem _eventSystem;  // holds only handles into the scene
    bool _quitRequested = false;
    int _exitCode = 0;
    bool _shutDown = false;
};

}  // namespace engine
