#pragma once
// EventSystem: pointer input for the widget trees. Run by the engine each frame right after
// input and host messages, before the fixed steps, so IsPointerOverUI() is right in every
// FixedUpdate and Update of that frame (it hit-tests the frame's pointer position once, at
// the frame's first question: a frame nobody asks costs no hit test).
//
// - Hit test: the topmost graphic that takes hits under the pointer. Canvases with a higher
//   SortOrder are on top; within a canvas later siblings and children are drawn over earlier
//   ones. Inactive objects and disabled graphics are neither drawn nor hit, and a RectMask
//   cuts off what lies outside it.
// - On press: the pointer-down handler, the click handler and the drag handler are looked up
//   from the hit object upwards. A click is delivered on release over the same click handler,
//   unless a drag began (moving kDragThreshold pixels with a drag handler under the press).
// - A mouse wheel turn goes to the scroll handler found from the graphic under the wheel's
//   position upwards.

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandlers.h"

#include <vector>

namespace engine {

class Scene;
class Input;
class Component;
class Graphic;
class SceneObject;

class EventSystem {
public:
    static constexpr float kDragThreshold = 10;  // pixels

    EventSystem(Scene& scene, Input& input);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // One frame of pointer handling (called by the engine's frame loop).
    void Tick();

    // The pointer, where this frame's Tick found it, is over a graphic that takes hits.
    bool IsPointerOverUI() const;
    // The same asked now for any pixel.
    bool IsPointerOverUI(Vector2 pixel) const { return Raycast(pixel) != nullptr; }
    // The topmost graphic taking hits at `pixel` (bottom-left origin), or null.
    Graphic* Raycast(Vector2 pixel) const;
    // Every graphic taking hits at `pixel`, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 pixel) const;

    // The object whose handler took the current press (null when none).
    SceneObject* PressedObject() const;
    bool Dragging() const { return _dragging; }

    // Runs what a tap on the widget would, without the hit test: the click handler found from
    // `widget` upwards, when the widget is active. Answers whether a handler ran.
    bool Click(SceneObject& widget);

    // Root canvases of the scene, bottom first (the order they are drawn in).
    std::vector<Canvas*> SortedCanvases() const;

private:
    template <typename H> static Component* FindHandler(SceneObject* from);
    void Press(Vector2 pos);
    void Release(Vector2 pos);
    void Move(Vector2 pos);
    void Scroll(Vector2 pos, Vector2 wheel);

    Scene& _scene;
    Input& _input;
    Vector2 _tickPointer{0, 0};
    mutable bool _pointerOverUI = false;
    mutable bool _pointerOverUIKnown = false;
    bool _pressing = false;
    bool _dragging = false;
    Vector2 _pressPos{0, 0};
    Vector2 _lastPos{0, 0};
    ObjectRef<Component> _clickTarget;
    ObjectRef<Component> _dragTarget;
    template <typename F> void ForEachHit(Vector2 pixel, F&& hit) const;
    mutable std::vector<UIDrawItem> _scratch;
};

}  // namespace engine
