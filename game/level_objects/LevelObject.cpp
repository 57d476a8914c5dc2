/*
 * Gives derived classes their renderer, its starting material and the level manager. Without a
 * renderer SetUp returns before storing the other two, while SetUpQuietly still stores the
 * manager.
 */
#include "game/level_objects/LevelObject.h"

#include "engine/Engine.h"
#include "game/core/LevelManager.h"

void LevelObject::DefaultSetValue() { Renderer = GetObject().GetComponentInChildren<engine::MeshRenderer>(true); }

bool LevelObject::SetUp() {
    if (!Renderer) DefaultSetValue();
    if (!Renderer) {
        GetEngine().GetLog().Warning("{}{}", NoRendererWarning, GetObject().Name());
        return false;
    }
    mLevelManager = LevelManager::Instance();
    InitColor = Renderer->material;
    return true;
}

void LevelObject::SetUpQuietly() {
    if (!Renderer) DefaultSetValue();
    if (Renderer) InitColor = Renderer->material;
    mLevelManager = LevelManager::Instance();
}
