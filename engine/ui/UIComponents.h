#pragma once
// Registers the widget component types so layouts can name them: "Canvas", "RectTransform",
// "Image", "RawImage", "Text", "Button", "Toggle", "ToggleGroup", "Slider", "ScrollRect",
// "RectMask", "Animator", "UIDynamic", "UIDynamicItem", "UIDynamicAnim". Called by the Engine constructor.

namespace engine {
class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);
}  // namespace engine
