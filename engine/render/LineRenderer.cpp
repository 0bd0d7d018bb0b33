/*
 * Turns a list of points into a camera-facing ribbon of triangles, with width and colour running
 * from start to end. Bounds and ribbon both start from WorldPositions, so they see the same
 * transformed and closed line.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_COMPONENT(LineRenderer);

Vector3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions_[static_cast<size_t>(i)] : Vector3::zero;
}

void LineRenderer::SetPosition(int i, const Vector3& p) {
    if (i >= 0 && i < positionCount()) positions_[static_cast<size_t>(i)] = p;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    std::vector<Vector3> out = positions_;
    if (!useWorldSpace) {
        const Matrix4x4& m = transform()->localToWorldMatrix();
        for (Vector3& p : out) p = m.MultiplyPoint3x4(p);
    }
    // Repeating the first point draws the closing segment; two points would only retrace their
    // single segment.
    if (loop && out.size() > 2) out.push_back(out.front());
    return out;
}

Bounds LineRenderer::bounds() const {
    std::vector<Vector3> points = WorldPositions();
    if (points.empty()) return Renderer::bounds();
    Bounds b(points[0], Vector3::zero);
    for (const Vector3& p : points) b.Encapsulate(p);
    // The ribbon reaches sideways beyond its points, so the box grows by the larger width.
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

void LineRenderer::AppendRibbon(const Vector3& eye, std::vector<DynamicVertex>& out) const {
    std::vector<Vector3> p = WorldPositions();
    const size_t n = p.size();
    if (n < 2) return;
    // Each point gets a sideways offset across both the line and the view.
    std::vector<Vector3> side(n);
    for (size_t i = 0; i < n; ++i) {
        // Inner points use the direction between both neighbours, so adjoining segments share one
        // edge at the bend; end points use their only segment.
        Vector3 along = (p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0]).normalized();
        Vector3 s = Vector3::Cross(along, (eye - p[i]).normalized()).normalized();
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // Half the width goes to each side. Progress counts points, not distance: widths 1 to 3
        // over three points give the middle one an offset of 1.
        side[i] = s * (0.5f * (startWidth + (endWidth - startWidth) * t));
    }
    auto vertex = [&](size_t i, float across) {
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        Color c = Color::Lerp(startColor, endColor, t);
        return DynamicVertex{p[i] + side[i] * across, Vector2(t, across > 0 ? 1.0f : 0.0f), Color32(c)};
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        DynamicVertex a = vertex(i, -1), b = vertex(i, 1), c = vertex(i + 1, 1), d = vertex(i + 1, -1);
        // Two triangles per segment share the diagonal a-c, so n points append 6 * (n - 1)
        // vertices after what out already holds.
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

}  // namespace engine
