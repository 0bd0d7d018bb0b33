#include "engine/physics/HeightFieldShape.h"

#include <cmath>

namespace engine {

namespace {
// static_cast<int>(std::floor(v)), without the library's rounding sequence where the cast is exact.
int Floor(float v) {
    if (!(std::fabs(v) < 1e9f)) return static_cast<int>(std::floor(v));
    const int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}
}  // namespace

bool HeightFieldShape::RaycastWithinCell(btTriangleCallback& callback, const btVector3& from,
                                         const btVector3& to) const {
    // The layout PhysicsStructure builds; any other is left to Bullet.
    if (m_upAxis != 1 || m_heightDataType != PHY_FLOAT || !m_flipQuadEdges || m_useDiamondSubdivision ||
        m_useZigzagSubdivision || m_flipTriangleWinding)
        return false;
    // Into cells, as Bullet's walk goes: scaled down, then moved by the grid's centre (its height unused).
    const int x = Floor(from.getX() / m_localScaling.getX() + m_localOrigin.getX());
    const int z = Floor(from.getZ() / m_localScaling.getZ() + m_localOrigin.getZ());
    if (x != Floor(to.getX() / m_localScaling.getX() + m_localOrigin.getX()) ||
        z != Floor(to.getZ() / m_localScaling.getZ() + m_localOrigin.getZ()))
        return false;
    if (x < 0 || z < 0 || x >= m_heightStickWidth - 1 || z >= m_heightStickLength - 1) return true;
    const btVector3 corner00 = Vertex(x, z), corner11 = Vertex(x + 1, z + 1);
    btVector3 triangle[3] = {corner00, Vertex(x + 1, z), corner11};
    callback.processTriangle(triangle, x, z);
    triangle[0] = corner00;
    triangle[1] = corner11;
    triangle[2] = Vertex(x, z + 1);
    callback.processTriangle(triangle, x, z);
    return true;
}

}  // namespace engine
