// The least mesh the simulation needs: vertices and triangles. Stands in until the render module has
// its own mesh type, which can then hand its arrays over.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class PhysicsMesh {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle

    // Call after editing the arrays: colliders using the mesh rebuild their shape.
    void MarkChanged() { version_ = ++counter_; }
    uint64_t version() const { return version_; }

private:
    static inline uint64_t counter_ = 0;
    uint64_t version_ = 0;
};

}  // namespace engine
