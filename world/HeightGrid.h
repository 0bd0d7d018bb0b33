// The ground probe of projected shadows: one per scene. It finds the ground under a point and builds a
// quad lying on it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "foundation/ArrayR.h"

class HeightGrid : public engine::Behaviour {
public:
    // Authored: the ground layers to probe.
    engine::LayerMask Layers;

    template <class V>
    void Fields(V& v) {
        v("Layers", Layers.value);
    }

    int LayersMask() const { return layersMask; }

    // A ray from pos - dir * 0.5 along dir for dist metres. On a hit, a quad of half-size `radius` on
    // the ground (raised by yOffset along the normal, never below yMin; a wall or overhang counts as
    // level ground) fills the arrays: four corners, two triangles. Without a hit: false, arrays kept.
    bool GetTriangles(const engine::Vector3& pos, const engine::Vector3& dir, float dist, float radius,
                      float yOffset, float yMin, ArrayR<engine::Vector3>& vertices,
                      ArrayR<int>& indices) const;

    void Awake() override;
    void OnDestroy() override;

private:
    int layersMask = 0;
};
