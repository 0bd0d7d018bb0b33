// A polyline drawn as a ribbon that turns to face the camera: ropes, cables and paths. Its points are
// in world space, or in its object's space when useWorldSpace is off.
#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

struct DynamicVertex;

class LineRenderer final : public Renderer {
public:
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;  // metres
    Color startColor = Color::white, endColor = Color::white;

    template <class V>
    void Fields(V& v) {
        Renderer::Fields(v);
        v("positions", positions_), v("useWorldSpace", useWorldSpace), v("loop", loop),
            v("startWidth", startWidth), v("endWidth", endWidth), v("startColor", startColor),
            v("endColor", endColor);
    }

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int n) { positions_.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    Vector3 GetPosition(int i) const;
    void SetPosition(int i, const Vector3& p);
    void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    // The points in world space.
    std::vector<Vector3> WorldPositions() const;

    Bounds bounds() const override;
    bool IsLine() const override { return true; }
    // Two triangles per segment, facing a camera at `eye`, appended to `out`.
    void AppendRibbon(const Vector3& eye, std::vector<DynamicVertex>& out) const;

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
