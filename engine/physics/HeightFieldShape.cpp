#include "engine/physics/HeightFieldShape.h"

#include <cmath>

namespace engine {

bool HeightFieldShape::RaycastWithinCell(btTriangleCallback& callback, const btVector3& from,
                                         const btVector3& to) const {
    // The layout PhysicsStructure builds; any other is left to Bullet.
    if (m_upAxis != 1 || m_heightDataType != PHY_FLOAT || !m_flipQuadEdges || m_useDiamondSubdivision ||
        m_useZigzagSubdivision || m_flipTriangleWinding)
        return false;
    // Into cells, as Bullet's walk goes: scaled down, then moved by the grid's centre.
    btVector3 begin = from / m_localScaling;
    btVector3 end = to / m_localScaling;
    begin += m_localOrigin;
    end += m_localOrigin;
    const int x = static_cast<int>(std::floor(begin.getX()));
    const int z = static_cast<int>(std::floor(begin.getZ()));
    if (x != static_cast<int>(std::floor(end.getX())) || z != static_cast<int>(std::floor(end.getZ())))
        return false;
    if (x < 0 || z < 0 || x >= m_heightStickWidth - 1 || z >= m_heightStickLength - 1) return true;
    btVector3 triangle[3];
    triangle[0] = Vertex(x, z);
    triangle[1] = Vertex(x + 1, z);
    triangle[2] = Vertex(x + 1, z + 1);
    callback.processTriangle(triangle, x, z);
    triangle[0] = Vertex(x, z);
    triangle[1] = Vertex(x + 1, z + 1);
    triangle[2] = Vertex(x, z + 1);
    callback.processTriangle(triangle, x, z);
    return true;
}

}  // namespace engine
