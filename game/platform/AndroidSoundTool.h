#pragma once
// AndroidSoundTool: short effects through the maker's low-latency sound plugin
// ("com.plugins.plexa.vibrator.AudioCenter", reached through the host). Every effect is loaded
// once ("loadSound" with "name.type") and then played by the plugin's id ("playSound" with the
// id, volume 1 and a priority). The desktop host plays the plugin on the engine's audio; the
// Android port maps the calls onto the plugin itself.
//
// An effect the plugin did not load (the host answered no id, or id 0) plays nothing.

#include "game/core/MonoSingleton.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class AndroidSoundTool : public MonoSingleton<AndroidSoundTool> {
public:
    using MonoSingleton<AndroidSoundTool>::MonoSingleton;

    static constexpr std::string_view kPluginClass = "com.plugins.plexa.vibrator.AudioCenter";
    // Sound streams the plugin mixes at once.
    static constexpr int kStreams = 10;

    // Makes the plugin object with the stream count and the current activity (once).
    void Initialize();
    void LoadSound(const std::vector<std::string>& names, std::string_view typeStr);
    // The effect's plugin id, loading it the first time.
    int LoadSound(std::string_view soundName, std::string_view typeStr);
    // When the effects switch is on: the loaded effect at volume 1 with `priority`.
    void PlaySound(std::string_view soundName, int priority);

    bool IsLoaded(std::string_view soundName) const;

private:
    bool _initialized = false;
    std::map<std::string, int, std::less<>> _soundMap;
};
