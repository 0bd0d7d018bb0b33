// Bullet's height field as we build it (float heights, y up, each cell split along its (x, z)-(x + 1,
// z + 1) diagonal), with a short way for the rays that stay within one cell: a ground ray straight down, a
// wheel's. Bullet's ray path reaches its walk through a type switch, an inverse pose, two callbacks and six
// virtual height reads for those two triangles.
#pragma once
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace engine {

class HeightFieldShape final : public btHeightfieldTerrainShape {
public:
    using btHeightfieldTerrainShape::btHeightfieldTerrainShape;

    // The triangles performRaycast would hand `callback` for the segment from -> to (the shape's frame),
    // the same vertices to the bit in the same order, when the segment stays within one cell's column:
    // none outside the grid, else the cell's two. False, with nothing handed over, when it spans more cells
    // or the shape is laid out otherwise: then performRaycast walks it.
    bool RaycastWithinCell(btTriangleCallback& callback, const btVector3& from, const btVector3& to) const;

    // Bullet's vertex (x, z) in the shape's frame, read without a virtual call.
    btVector3 Vertex(int x, int z) const {
        const btScalar height = m_heightfieldDataFloat[z * m_heightStickWidth + x];
        return btVector3((-m_width / btScalar(2.0)) + x, height - m_localOrigin.getY(),
                         (-m_length / btScalar(2.0)) + z) *
               m_localScaling;
    }
};

}  // namespace engine
