/*
 * Loads short effects through the host's sound plugin and keeps each returned id by effect name,
 * so PlaySound only looks an id up and never loads.
 */
#include "game/platform/AndroidSoundTool.h"

#include "game/platform/SoundManager.h"

#include <fmt/format.h>

void AndroidSoundTool::Initialize() {
    if (_initialized) return;
    _initialized = true;
    GetEngine().GetHost().CallPlugin(kPluginClass, "<init>", {kStreams, engine::PluginActivity{}});
}

void AndroidSoundTool::LoadSound(const std::vector<std::string>& names, std::string_view typeStr) {
    for (const std::string& name : names) LoadSound(name, typeStr);
}

int AndroidSoundTool::LoadSound(std::string_view soundName, std::string_view typeStr) {
    // The name alone is the key: asking again with another type returns the first id.
    if (auto it = _soundMap.find(soundName); it != _soundMap.end()) return it->second;
    const engine::HostValue id =
        GetEngine().GetHost().CallPlugin(kPluginClass, "loadSound", {fmt::format("{}.{}", soundName, typeStr)});
    const int value = engine::HostInt(id, 0);
    // A failed load is stored as 0 too, so it is not tried again; IsLoaded and PlaySound treat
    // that 0 as not loaded.
    _soundMap.emplace(std::string(soundName), value);
    return value;
}

bool AndroidSoundTool::IsLoaded(std::string_view soundName) const {
    auto it = _soundMap.find(soundName);
    return it != _soundMap.end() && it->second != 0;
}

void AndroidSoundTool::PlaySound(std::string_view soundName, int priority) {
    const SoundManager* sound = SoundManager::Instance();
    if (!sound || !sound->SoundOn) return;
    auto it = _soundMap.find(soundName);
    if (it == _soundMap.end() || it->second == 0) return;
    GetEngine().GetHost().CallPlugin(kPluginClass, "playSound", {it->second, 1.0f, priority});
}
