/*
 * Holds a flat rectangle used for areas on either the XY or the XZ plane, with its far edges and
 * centre derived from corner and size.
 */
#pragma once
#include <algorithm>

#include "engine/math/Math.h"

// A world area: the minimum corner and the size. Contains counts the minimum edges in, the maximum out.
struct RectSrl {
    float X = 0, Y = 0, W = 0, H = 0;

    RectSrl() = default;
    RectSrl(float x, float y, float w, float h) : X(x), Y(y), W(w), H(h) {}
    // Expects ordered corners; swapped ones give a negative size, and Contains then rejects every
    // point.
    static RectSrl FromMinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    template <class V>
    void Fields(V& v) {
        v("X", X);
        v("Y", Y);
        v("W", W);
        v("H", H);
    }

    float XMin() const { return X; }
    float YMin() const { return Y; }
    float XMax() const { return X + W; }
    float YMax() const { return Y + H; }
    float XCenter() const { return X + W / 2; }
    float YCenter() const { return Y + H / 2; }
    // Moves the rectangle and keeps its size.
    void SetXCenter(float value) { X = value - W / 2; }
    void SetYCenter(float value) { Y = value - H / 2; }

    // Grows to cover both: (0, 0, 2, 2) with (5, 1, 1, 4) becomes (0, 0, 6, 5). An empty rectangle
    // still counts as a point at its corner.
    void Inflate(const RectSrl& rc) {
        float x0 = std::min(XMin(), rc.XMin()), y0 = std::min(YMin(), rc.YMin());
        float x1 = std::max(XMax(), rc.XMax()), y1 = std::max(YMax(), rc.YMax());
        *this = FromMinMax(x0, y0, x1, y1);
    }
    bool Contains(const engine::Vector2& p) const {
        return X <= p.x && p.x < X + W && Y <= p.y && p.y < Y + H;
    }
    bool Contains(const engine::Vector3& p) const { return Contains(engine::Vector2(p.x, p.y)); }
    // Here Y and H measure the world's z axis.
    bool ContainsForXZ(const engine::Vector3& p) const { return Contains(engine::Vector2(p.x, p.z)); }
};
