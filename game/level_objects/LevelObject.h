#pragma once
// LevelObject: the base of targets, props, gates and pickups. It knows its mesh renderer (the
// one authored, else the first below it) and the material it started with.

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

#include <memory>

class LevelManager;

class LevelObject : public engine::Component {
public:
    using engine::Component::Component;

    static constexpr std::string_view NoRendererWarning = "LevelObject cant get MeshRenderer comp :";

    engine::ObjectRef<engine::MeshRenderer> Renderer;
    std::shared_ptr<engine::Material> InitColor;

    // Authoring default: the first mesh renderer among the object and its children.
    virtual void DefaultSetValue();
    // Creation-time set-up. Answers false when the object has no mesh renderer (warned).
    virtual bool SetUp();
    // The same without the warning, for objects whose looks are their template's business
    // (the pickups): a missing renderer is no fault there.
    void SetUpQuietly();

    void Awake() override { SetUp(); }

protected:
    engine::ObjectRef<LevelManager> mLevelManager;
};
