#pragma once
// Layers: the 32 named layers of scene objects. The engine names the first few; the game
// names its own at start-up (before any prefab is loaded).

#include <array>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    Layers();
    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    // Bit mask of the named layers; unknown names add nothing.
    unsigned GetMask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, kCount> _names;
};

}  // namespace engine
