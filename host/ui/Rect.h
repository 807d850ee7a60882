/*
 * A small value type for layout, hit testing and clipping, which stores a corner and a size and
 * computes the other edges on demand.
 */
#pragma once
// An axis-aligned rectangle: position of its lower-left corner and its size.
#include <algorithm>

#include "host/math/Vector2.h"

namespace host {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    // Edges given in the wrong order produce a negative size, which empty() reports as empty.
    static Rect MinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // All four edges count as inside, so a point on the border shared by two rectangles is in
    // both.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        // Without overlap the size is held at 0 instead of going negative: spans 0 to 10 and 20 to
        // 30 give x 20, width 0.
        return MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

}  // namespace host
