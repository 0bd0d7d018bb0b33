/*
 * Stores a 2D rectangle as one corner plus a size and derives the far edges and centre on demand.
 * Sizes are kept as given, negative ones included: a negative width puts xMax() below xMin(), and
 * Contains then rejects every point. The edge setters resize the rectangle, while setPosition and
 * setCenter move it at its current size.
 */
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Axis-aligned 2D rectangle from (x, y) with width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;
    // Corners (1, 2) and (4, 6) give width 3 and height 4; swapped corners give a negative size.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // The min setters keep the max edge where it is, and the other way round.
    void setXMin(float v) { width += x - v, x = v; }
    // The height is adjusted first because it needs the old y: with y 2 and height 4, setYMin(3)
    // leaves height 3 and yMax() still 6.
    void setYMin(float v) { height += y - v, y = v; }
    void setXMax(float v) { width = v - x; }
    void setYMax(float v) { height = v - y; }
    void setPosition(const Vector2& p) { x = p.x, y = p.y; }
    void setSize(const Vector2& s) { width = s.x, height = s.y; }
    // Uses the current size, so when both change, set the size first.
    void setCenter(const Vector2& c) { x = c.x - width * 0.5f, y = c.y - height * 0.5f; }
    void Set(float x_, float y_, float w, float h) { x = x_, y = y_, width = w, height = h; }

    // Min edges inside, max edges outside.
    constexpr bool Contains(const Vector2& p) const {
        // Half-open, so a point on the edge shared by two adjoining rectangles belongs to just one
        // of them.
        return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax();
    }
    constexpr bool Contains(const Vector3& p) const { return Contains(Vector2(p.x, p.y)); }
    // Touching edges do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        // A zero-sized rectangle strictly inside another still overlaps it, though it contains no
        // point itself.
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    constexpr bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

inline constexpr Rect Rect::zero{0, 0, 0, 0};

}  // namespace engine
