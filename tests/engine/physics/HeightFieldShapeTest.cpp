// The height field's short ray walk hands over exactly what Bullet's own walk does, triangle for triangle
// and bit for bit, so a ray's hit is the same whichever of the two found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/math/RandomSource.h"
#include "engine/physics/HeightFieldShape.h"

namespace {

using engine::HeightFieldShape;
using engine::RandomSource;

// Every triangle a walk hands over: its vertices' bits and its cell.
struct Recorder : btTriangleCallback {
    struct Triangle {
        btVector3 v[3];
        int part, index;
    };
    std::vector<Triangle> seen;
    void processTriangle(btVector3* t, int part, int index) override {
        seen.push_back({{t[0], t[1], t[2]}, part, index});
    }
};

bool SameBits(const Recorder& a, const Recorder& b) {
    if (a.seen.size() != b.seen.size()) return false;
    for (size_t i = 0; i < a.seen.size(); ++i) {
        const auto &p = a.seen[i], &q = b.seen[i];
        if (p.part != q.part || p.index != q.index) return false;
        for (int k = 0; k < 3; ++k)
            if (std::memcmp(p.v[k].m_floats, q.v[k].m_floats, 3 * sizeof(btScalar)) != 0) return false;
    }
    return true;
}

struct Grid {
    int columns, rows;
    std::vector<float> heights;
    float low, high;
};

// Rough hills over a range that does not start at zero, so the shape's centring shows in every vertex.
Grid Hills(int columns, int rows, RandomSource& random) {
    Grid g{columns, rows, {}, 0, 0};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            g.heights.push_back(130.0f + 40.0f * std::sin(c * 0.7f) * std::cos(r * 0.4f) +
                                random.Range(-3.0f, 3.0f));
    g.low = *std::min_element(g.heights.begin(), g.heights.end());
    g.high = *std::max_element(g.heights.begin(), g.heights.end());
    return g;
}

TEST(HeightFieldShapeTest, ItsVerticesAreBulletsToTheBit) {
    RandomSource random(3);
    Grid g = Hills(7, 5, random);
    HeightFieldShape shape(g.columns, g.rows, g.heights.data(), g.low, g.high, 1, true);
    shape.setLocalScaling(btVector3(20.0f, 1.5f, 35.5f));
    for (int z = 0; z < g.rows; ++z)
        for (int x = 0; x < g.columns; ++x) {
            btVector3 bullet;
            shape.getVertex(x, z, bullet);
            const btVector3 ours = shape.Vertex(x, z);
            ASSERT_EQ(std::memcmp(ours.m_floats, bullet.m_floats, 3 * sizeof(btScalar)), 0) << x << ", " << z;
        }
}

TEST(HeightFieldShapeTest, ARayWithinACellMeetsWhatBulletsWalkMeets) {
    struct Case {
        const char* name;
        btVector3 scale;  // cell size in x and z, height scale in y
        float reach;      // how far a ray may lean from straight down, per metre of its length (m)
        float length;     // of the ray (m)
        bool onLines;     // starts on a cell's edge or corner
        // Too few of its rays stay within a cell to count on one in a few thousand.
        bool seldomWithin;
    } cases[] = {
        {"straight down from high above", btVector3(20, 1, 20), 0, 2000, false, false},
        {"straight down on the cell lines", btVector3(20, 1, 20), 0, 800, true, false},
        {"short wheel rays, leaning", btVector3(20, 1, 20), 0.3f, 1.5f, false, false},
        {"wheel rays on the cell lines", btVector3(10, 1, 10), 0.2f, 1.0f, true, false},
        {"stretched cells, flattened heights", btVector3(80, 0.5f, 35), 0.05f, 300, false, false},
        {"rays up from below", btVector3(20, 1, 20), 0.1f, -600, false, false},
        {"leaning long rays (mostly across cells)", btVector3(20, 1, 20), 0.5f, 900, false, true},
    };
    RandomSource random(11);
    Grid g = Hills(9, 12, random);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeightFieldShape shape(g.columns, g.rows, g.heights.data(), g.low, g.high, 1, true);
        shape.setLocalScaling(c.scale);
        const float halfX = 0.5f * (g.columns - 1) * c.scale.x(), halfZ = 0.5f * (g.rows - 1) * c.scale.z();
        int within = 0;
        for (int i = 0; i < 3000; ++i) {
            // Some rays start beyond the grid, where neither walk meets anything.
            // One draw to a statement: the order a call's arguments are worked out in differs by compiler.
            const float fromX = random.Range(-1.1f * halfX, 1.1f * halfX);
            const float fromZ = random.Range(-1.1f * halfZ, 1.1f * halfZ);
            btVector3 from(fromX, 0, fromZ);
            if (c.onLines) {
                const int column = random.Range(0, g.columns);
                const int row = random.Range(0, g.rows);
                from.setX(column * c.scale.x() - halfX);
                if (i % 2) from.setZ(row * c.scale.z() - halfZ);
            }
            from.setY(c.length > 0 ? 200.0f : -100.0f);
            const float leanX = random.Range(-c.reach, c.reach);
            const float leanZ = random.Range(-c.reach, c.reach);
            const btVector3 lean(leanX, 0, leanZ);
            const btVector3 to = from + (btVector3(0, -1, 0) + lean) * c.length;
            Recorder bullet, ours;
            shape.performRaycast(&bullet, from, to);
            if (!shape.RaycastWithinCell(ours, from, to)) continue;  // across cells: Bullet walks it
            ++within;
            ASSERT_TRUE(SameBits(ours, bullet))
                << "ray " << i << " from " << from.x() << ", " << from.z() << ": " << ours.seen.size()
                << " vs " << bullet.seen.size() << " triangles";
        }
        if (!c.seldomWithin) {
            EXPECT_GT(within, 0) << "no ray stayed within a cell";
        }
    }
}

}  // namespace
