/*
 * Maps layer numbers 0 to 31 to names and back, and builds bit masks from names.
 */
#include "engine/scene/Layers.h"

namespace engine {

Layers::Layers() {
    _names[0] = "Default";
    _names[1] = "TransparentFX";
    _names[2] = "Ignore Raycast";
    _names[4] = "Water";
    _names[5] = "UI";
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (_names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    static const std::string kNone;
    return layer >= 0 && layer < kCount ? _names[static_cast<std::size_t>(layer)] : kNone;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) _names[static_cast<std::size_t>(layer)] = std::move(name);
}

unsigned Layers::GetMask(std::initializer_list<std::string_view> names) const {
    unsigned mask = 0;
    // "Water" (4) and "UI" (5) give 16 | 32 = 48.
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace engine
