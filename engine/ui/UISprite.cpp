/*
 * Turns a sprite's settings into polygons and resizes widgets to match their image's pixels.
 * Geometry() builds shapes in the unit square, then maps them onto localRect(), so pivot and
 * relative size are applied in one place. Atlas data is looked up by name on each call, so a
 * changed name takes effect at once. Only the sliced shape needs that data; simple and filled
 * shapes are produced even when the sprite is missing.
 */
#include "engine/ui/UISprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_COMPONENT(UISprite);
ENGINE_COMPONENT(UITexture);

// Shoelace formula: the index wraps to close the outline, and the absolute value makes winding
// irrelevant. An empty list gives 0.
float UIGeometry::Area(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

float UIGeometry::Area() const {
    float a = 0;
    for (auto& p : polygons) a += Area(p);
    return a;
}

const UIAtlasSprite* UISprite::sprite() const {
    const UIAtlas* a = UIAtlas::Find(atlas);
    return a ? a->GetSprite(spriteName) : nullptr;
}

Rect UISprite::outerRect() const {
    const UIAtlasSprite* s = sprite();
    return s ? s->outer : Rect();
}

Rect UISprite::innerRect() const {
    const UIAtlasSprite* s = sprite();
    return s ? s->inner() : Rect();
}

void UISprite::MakePixelPerfect() {
    const UIAtlasSprite* s = sprite();
    if (!s) {
        Log::Debug("UISprite {}: no sprite {} in atlas {}", name(), spriteName, atlas);
        return;
    }
    Vector3 scale = transform()->localScale();
    if (type == Type::Sliced) {
        float minX = s->border.x + s->border.z, minY = s->border.y + s->border.w;
        // Below the sum of both borders the corners would have to shrink: a width of 30.4 with
        // borders of 20 and 20 becomes 40.
        scale.x = std::max(std::round(scale.x), minX);
        scale.y = std::max(std::round(scale.y), minY);
    } else {
        scale.x = s->outer.width;
        scale.y = s->outer.height;
    }
    transform()->SetLocalScale(scale);
}

namespace {
// Where a ray from o at angle a (radians) leaves the unit square.
Vector2 Exit(Vector2 o, float a) {
    // The nearest edge crossed along the ray wins, so o must lie inside the square or on its edge.
    // Components near zero are skipped, since pi in floats leaves a tiny sine or cosine that would
    // otherwise pick a wrong edge. From (0.5, 0.5) at angle 0, t is 0.5 and the exit is (1, 0.5).
    Vector2 d(std::cos(a), std::sin(a));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - o.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -o.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - o.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -o.y / d.y);
    return {o.x + d.x * t, o.y + d.y * t};
}

// The part of the unit square swept from angle a0 by `sweep` radians around o (negative: clockwise).
std::vector<Vector2> Sector(Vector2 o, float a0, float sweep) {
    // The centre must stay the first point: past half a turn the outline is no longer convex, but
    // a fan from o still covers it correctly.
    std::vector<Vector2> poly{o, Exit(o, a0)};
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<std::pair<float, Vector2>> inside;
    float span = std::fabs(sweep);
    for (const Vector2& c : corners) {
        Vector2 d = c - o;
        // A corner lying on o has no direction, as with the bottom-left corner in Radial90.
        if (d.sqrMagnitude() < 1e-12f) continue;
        float a = std::atan2(d.y, d.x);
        // Angle travelled from a0 in the sweep's sense, in [0, 2pi).
        float rel = sweep >= 0 ? a - a0 : a0 - a;
        const float twoPi = 6.28318530718f;
        rel = std::fmod(rel, twoPi);
        if (rel < 0) rel += twoPi;
        // Corners level with the start or end ray are left out, because Exit already supplies
        // those points.
        if (rel > 1e-6f && rel < span - 1e-6f) inside.push_back({rel, c});
    }
    std::sort(inside.begin(), inside.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [rel, c] : inside) poly.push_back(c);
    poly.push_back(Exit(o, a0 + sweep));
    return poly;
}
}  // namespace

UIGeometry UISprite::Geometry() const {
    UIGeometry g;
    Rect r = localRect();
    auto toLocal = [&](std::vector<Vector2> unit) {
        for (Vector2& p : unit) p = {r.x + p.x * r.width, r.y + p.y * r.height};
        return unit;
    };
    auto quad = [&](float x0, float y0, float x1, float y1) {
        // Drops empty cells, such as the border strips of a sprite without borders.
        if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
        g.polygons.push_back(toLocal({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
    };
    if (type == Type::Simple) {
        quad(0, 0, 1, 1);
    } else if (type == Type::Sliced) {
        const UIAtlasSprite* s = sprite();
        Vector3 scale = transform()->localScale();
        Vector4 b = s ? s->border : Vector4(0, 0, 0, 0);
        // Borders keep their pixel size whatever the widget's size, up to half of it each.
        auto frac = [](float px, float size) { return size > 0 ? std::min(px / size, 0.5f) : 0.0f; };
        // With a width of 100 and side borders of 10 and 20, the cuts fall at 0, 0.1, 0.8 and 1.
        // At a width of 15 both borders are capped at half, and the middle column vanishes.
        float xs[4] = {0, frac(b.x, scale.x), 1 - frac(b.z, scale.x), 1};
        float ys[4] = {0, frac(b.y, scale.y), 1 - frac(b.w, scale.y), 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                quad(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            }
    } else {
        // fillAmount is a public field that can be set without SetFillAmount, so it is clamped
        // again here.
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return g;
        const float pi = 3.14159265359f;
        switch (fillDirection) {
            case FillDirection::Horizontal:
                invert ? quad(1 - f, 0, 1, 1) : quad(0, 0, f, 1);
                break;
            case FillDirection::Vertical:
                invert ? quad(0, 1 - f, 1, 1) : quad(0, 0, 1, f);
                break;
            case FillDirection::Radial90:
                // From the bottom-left corner, starting up and turning clockwise.
                g.polygons.push_back(
                    toLocal(f >= 1 ? std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}
                                   : Sector({0, 0}, invert ? 0 : pi / 2, (invert ? 1 : -1) * f * pi / 2)));
                break;
            case FillDirection::Radial180:
                g.polygons.push_back(
                    toLocal(f >= 1 ? std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}
                                   : Sector({0.5f, 0}, invert ? 0 : pi, (invert ? 1 : -1) * f * pi)));
                break;
            case FillDirection::Radial360:
                // Starts at the top. A quarter fill, not inverted, gives (0.5, 0.5), (0.5, 1), (1,
                // 1), (1, 0.5). A full fill uses the plain square, avoiding a seam where start and
                // end meet.
                g.polygons.push_back(
                    toLocal(f >= 1 ? std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}
                                   : Sector({0.5f, 0.5f}, pi / 2, (invert ? 1 : -1) * f * 2 * pi)));
                break;
        }
    }
    return g;
}

void UITexture::MakePixelPerfect() {
    // Leaves the scale alone until a texture size is known.
    if (textureSize.x <= 0 || textureSize.y <= 0) return;
    Vector3 s = transform()->localScale();
    // Only the visible part counts: a 256 pixel wide texture with a uvRect width of 0.5 becomes
    // 128 wide.
    s.x = textureSize.x * uvRect.width;
    s.y = textureSize.y * uvRect.height;
    transform()->SetLocalScale(s);
}

}  // namespace engine
