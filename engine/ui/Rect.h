#pragma once
// Rect: an axis-aligned rectangle, origin at its bottom-left corner, y up (canvas units or
// screen pixels, whichever the caller says).

#include "engine/math/Math.h"

#include <algorithm>

namespace engine {

struct Rect {
    float x = 0, y = 0;           // bottom-left corner
    float width = 0, height = 0;  // never negative once Normalized()

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    // Edges included, so a press on a shared border hits the topmost widget of the two.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool Overlaps(const Rect& o) const {
        return x <= o.x + o.width && o.x <= x + width && y <= o.y + o.height && o.y <= y + height;
    }
    // The common part of two rects (zero-sized when they do not meet).
    Rect Intersect(const Rect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    // A rect with a negative size (a widget scaled by -1) turned into the same area.
    Rect Normalized() const {
        Rect r = *this;
        if (r.width < 0) { r.x += r.width; r.width = -r.width; }
        if (r.height < 0) { r.y += r.height; r.height = -r.height; }
        return r;
    }
    static Rect FromMinMax(Vector2 min, Vector2 max) { return Rect{min.x, min.y, max.x - min.x, max.y - min.y}.Normalized(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
