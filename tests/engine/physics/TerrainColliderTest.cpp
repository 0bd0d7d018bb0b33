// The terrain collider over a height grid: rays hit the surface the grid describes, wherever its node sits
// and whatever its height range, and bodies rest on it.
#include <functional>
#include <memory>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/math/RandomSource.h"
#include "engine/physics/Collision.h"
#include "engine/physics/TerrainCollider.h"

namespace physics_test {

namespace {

// 5 columns (10 m apart) by 4 rows (20 m apart): a slope of 5 m per column and 3 m per row from 100 m,
// with a 40 m spike at column 2, row 1. The heights never reach 0, so a field left centred on its own
// bounds (as Bullet builds it) would put every hit 100 m or more off.
std::shared_ptr<HeightField> Slope() {
    std::vector<float> h;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            h.push_back(100.0f + 5.0f * c + 3.0f * r + (c == 2 && r == 1 ? 40.0f : 0.0f));
    return std::make_shared<HeightField>(5, 4, 10.0f, 20.0f, std::move(h));
}

class TerrainTest : public PhysicsTest {
protected:
    TerrainCollider* Terrain(std::shared_ptr<const HeightField> field, const Vector3& pos,
                             const Vector3& scale = Vector3::one) {
        GameObject* go = world.Create("Terrain");
        go->SetActive(false);
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        auto* t = go->AddComponent<TerrainCollider>();
        t->heightField = std::move(field);
        go->SetActive(true);
        return t;
    }
    // World height where a ray straight down meets the ground, or NaN on a miss.
    static float Down(const Vector3& above, Collider** hitCollider = nullptr) {
        RaycastHit hit;
        if (!Physics::Raycast(above, Vector3::down, hit, 5000)) return std::nanf("");
        if (hitCollider) *hitCollider = hit.collider;
        return hit.point.y;
    }
};

TEST_F(TerrainTest, RaysHitTheGridsHeightsWithItsCentreAtTheNode) {
    const Vector3 node(1000, 50, -300);
    TerrainCollider* t = Terrain(Slope(), node);
    // The grid spans 40 m in x and 60 m in z around the node: column c at x = 10c - 20, row r at
    // z = 20r - 30.
    struct Case {
        const char* name;
        float x, z;    // from the node
        float height;  // above the node
    } cases[] = {
        {"first sample (a hair inside the edge)", -19.999f, -29.999f, 100},
        {"last sample (a hair inside the edge)", 19.999f, 29.999f, 129},
        {"the spike", 0, -10, 153},
        {"a cell centre lies on the (c, r)-(c+1, r+1) diagonal", -5, 0, (108.0f + 116.0f) / 2},
        {"halfway along a row edge", -15, -30, 102.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* hit = nullptr;
        EXPECT_NEAR(Down(node + Vector3(c.x, 2000, c.z), &hit), node.y + c.height, 2e-3f);
        EXPECT_EQ(hit, t);
    }
    EXPECT_TRUE(std::isnan(Down(node + Vector3(21, 2000, 0)))) << "beyond the grid's edge";
}

TEST_F(TerrainTest, RaysAgreeWithTheSampledSurfaceEverywhereAlsoWhenScaled) {
    struct Case {
        const char* name;
        Vector3 node, scale;
    } cases[] = {{"unscaled", Vector3(-200, -40, 75), Vector3::one},
                 {"stretched and flattened", Vector3(3000, 10, -900), Vector3(2, 0.5f, 3)}};
    RandomSource random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainCollider* t = Terrain(Slope(), c.node, c.scale);
        for (int i = 0; i < 200; ++i) {
            Vector3 p = c.node + Vector3(random.Range(-19.9f, 19.9f) * c.scale.x, 0,
                                         random.Range(-29.9f, 29.9f) * c.scale.z);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 3000, 0), Vector3::down, hit, 5000));
            ASSERT_EQ(hit.collider, t);
            ASSERT_NEAR(hit.point.y, t->SampleHeight(p), 2e-3f) << p.x << ", " << p.z;
        }
    }
}

TEST_F(TerrainTest, SlopedGroundGivesTheSlopesNormalAndHasOneSide) {
    const Vector3 node(0, 0, 0);
    Terrain(Slope(), node);
    RaycastHit hit;
    // In the cell of columns 3..4, rows 2..3 the ground rises 0.5 m per metre along x and 0.15 along z.
    ASSERT_TRUE(Physics::Raycast(Vector3(13, 500, 15), Vector3::down, hit, 1000));
    EXPECT_NEAR((hit.normal - Vector3(-0.5f, 1, -0.15f).normalized()).magnitude(), 0, 1e-4f);
    // Like a mesh, the ground has one side: a ray from below passes through it.
    EXPECT_FALSE(Physics::Raycast(Vector3(13, 0, 15), Vector3::up, hit, 1000));
}

struct Landing : Behaviour {
    int enters = 0;
    Vector3 normal;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        if (c.contactCount() > 0) normal = c.GetContact(0).normal;
    }
};
ENGINE_COMPONENT(Landing);

TEST_F(TerrainTest, ABodyDroppedOnTheGroundComesToRestOnItsSurface) {
    // Level at 120 m but for one high corner, so the field's range does not start at 0.
    std::vector<float> h(9 * 9, 120.0f);
    h.back() = 180.0f;
    const Vector3 node(500, -20, 500);
    Terrain(std::make_shared<HeightField>(9, 9, 5.0f, 5.0f, std::move(h)), node);
    RaycastHit swept;
    ASSERT_TRUE(Physics::SphereCast(node + Vector3(3, 200, 3), 2.0f, Vector3::down, swept, 500));
    EXPECT_NEAR(swept.distance, 200 - 120 - 2, 0.05f) << "a sweep stops its sphere on the ground";
    GameObject* ball = Sphere(node + Vector3(0, 126, 0), 0.5f, true);
    auto* landing = ball->AddComponent<Landing>();
    Steps(150);
    EXPECT_EQ(landing->enters, 1);
    EXPECT_GT(landing->normal.y, 0.99f) << "pushed up by the ground";
    EXPECT_NEAR(ball->transform()->position().y, node.y + 120.5f, 0.05f);
    EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
}

TEST_F(TerrainTest, BodiesMeetTheSameDiagonalAsRays) {
    // One cell with a valley along the (0, 0)-(1, 1) diagonal and a crest along the other: split the
    // other way, its centre would stand 10 m high.
    const Vector3 node(0, 0, 0);
    Terrain(std::make_shared<HeightField>(2, 2, 10.0f, 10.0f, std::vector<float>{0, 10, 10, 0}), node);
    EXPECT_NEAR(Down(Vector3(0, 50, 0)), 0, 1e-3f);
    GameObject* ball = Sphere(Vector3(0, 3, 0), 0.1f, true);
    Steps(100);
    EXPECT_LT(ball->transform()->position().y, 1.0f) << "it rolled into the valley";
}

TEST_F(TerrainTest, ChangingTheGridRebuildsTheShapeAndAnInvalidGridIsNoGround) {
    TerrainCollider* t = Terrain(Slope(), Vector3::zero);
    EXPECT_NEAR(Down(Vector3(-20, 500, -30)), 100, 1e-3f);
    std::vector<float> flat(4, 7.0f);
    t->heightField = std::make_shared<HeightField>(2, 2, 10.0f, 10.0f, flat);
    Steps(1);  // shapes follow their fields at the next step, like a box's size
    EXPECT_NEAR(Down(Vector3(0, 500, 0)), 7, 1e-3f);
    t->heightField = std::make_shared<HeightField>(2, 2, 10.0f, 10.0f, std::vector<float>(3, 1.0f));
    EXPECT_FALSE(t->heightField->Valid()) << "three heights for four samples";
    Steps(1);
    EXPECT_TRUE(std::isnan(Down(Vector3(0, 500, 0))));
}

// Each change of what the collider's grid is, in turn, followed by one step: the ground then is the grid in
// use, or none. The asset's grid is the same object throughout, so only a look at which grid is in use, not
// at the grid's contents, can tell most of these apart.
TEST_F(TerrainTest, TheShapeFollowsWhichGridIsInUse) {
    auto asset = std::make_unique<TerrainData>(
        "Ground", std::make_shared<HeightField>(2, 2, 10.0f, 10.0f, std::vector<float>(4, 30.0f)));
    TerrainCollider* t = Terrain(nullptr, Vector3::zero);
    const auto grid = [](float height) {
        return std::make_shared<HeightField>(2, 2, 10.0f, 10.0f, std::vector<float>(4, height));
    };
    const float none = std::nanf("");
    struct Change {
        const char* what;
        std::function<void()> apply;
        float ground;
    };
    const Change changes[] = {
        {"no grid", [] {}, none},
        {"the asset's grid", [&] { t->terrainData = asset.get(); }, 30},
        {"a run-time grid wins over the asset's", [&] { t->heightField = grid(7); }, 7},
        {"another run-time grid", [&] { t->heightField = grid(12); }, 12},
        {"the run-time grid cleared: the asset's again", [&] { t->heightField.reset(); }, 30},
        {"an invalid run-time grid",
         [&] {
             t->heightField = std::make_shared<HeightField>(2, 2, 10.0f, 10.0f, std::vector<float>(3, 1.0f));
         },
         none},
        {"a valid one again", [&] { t->heightField = grid(5); }, 5},
        {"cleared, then the asset destroyed",
         [&] {
             t->heightField.reset();
             asset.reset();
         },
         none},
    };
    for (const Change& c : changes) {
        c.apply();
        Steps(1);
        const float ground = Down(Vector3(0, 500, 0));
        if (std::isnan(c.ground))
            EXPECT_TRUE(std::isnan(ground)) << c.what << ": ground at " << ground;
        else
            EXPECT_NEAR(ground, c.ground, 1e-3f) << c.what;
    }
}

}  // namespace
}  // namespace physics_test
