// The world container's space and what it answers: conversions, water heights, the safe height over the
// peaks and the closest airport.
#include "tests/world/WorldFixture.h"

#include "foundation/PhysSystem.h"

namespace worldtest {
namespace {

using Lake = WorldContainer::Lake;

// The container's position is the floating origin: container space is world space minus that
// position, and converting back adds it. The ground point here becomes (2234.5, 117, -6821) in the
// container. These values are exact in float, so whole vectors can be compared without a
// tolerance.
TEST_F(WorldTest, ConversionsAreInversesAcrossAShift) {
    Begin();
    const Vector3 ground(1234.5f, 87, -4321);
    container->transform()->SetPosition(Vector3(-1000, -30, 2500));
    Vector3 cont = container->ConvertToWorldCont(ground);
    EXPECT_EQ(cont, ground - Vector3(-1000, -30, 2500));
    EXPECT_EQ(container->ConvertToWorldSpace(cont), ground);
    // After another shift the same container point is the same place on the ground, moved with it.
    container->transform()->SetPosition(Vector3(-1000, -30, 2500) - Vector3(800, 0, -600));
    // The origin is now (-1800, -30, 3100), so x comes back as 2234.5 - 1800 = 434.5, which is
    // 1234.5 - 800.
    EXPECT_EQ(container->ConvertToWorldSpace(cont), ground - Vector3(800, 0, -600));
    EXPECT_EQ(container->ConvertToWorldCont(container->ConvertToWorldSpace(cont)), cont);
    EXPECT_EQ(container->Origin4(), Vector4(-1800, -30, 3100, 0));
}

TEST_F(WorldTest, WaterIsTheFirstLakeHoldingThePointElseTheSea) {
    // Lake A: two sub-areas with a gap between them, given by centre and size; lake B overlaps A.
    Lake a;
    // Water levels count from the container's origin, not from world zero: with the origin at y
    // -50, this lake's surface is at world y 150.
    a.WaterLevel = 200;
    a.SubAreas = {RectSrl(100, 0, 100, 100), RectSrl(300, 0, 100, 100)};  // x 50..150 and 250..350
    Lake b;
    b.WaterLevel = 400;
    b.SubAreas = {RectSrl(140, 0, 40, 40)};  // x 120..160, z -20..20
    // Lakes are set before Begin(), because the full areas checked below are worked out while the
    // container starts up.
    container->Lakes = {a, b};
    container->transform()->SetPosition(Vector3(0, -50, 0));
    Begin();
    // The full area runs from x 50 to 350, so its width is 300. It also covers the gap at x 150 to
    // 250, which is why a point inside it must still be tested against the sub-areas.
    EXPECT_EQ(container->Lakes[0].FullArea.X, 50);
    EXPECT_EQ(container->Lakes[0].FullArea.W, 300) << "grown over both sub-areas";
    struct Case {
        const char* name;
        Vector3 contPoint;
        float waterAboveOrigin;
    } cases[] = {
        {"inside the first sub-area", {100, 500, 10}, 200},
        {"in the gap between sub-areas: sea", {200, 500, 0}, 0},
        {"inside the second sub-area", {300, 0, -49}, 200},
        {"on a minimum edge: inside", {50, 0, -50}, 200},
        {"on a maximum edge: outside", {100, 0, 50}, 0},
        {"where both lakes overlap the earlier wins", {130, 0, 0}, 200},
        {"in the later lake only", {155, 0, 0}, 400},
        {"far out: sea", {5000, 0, 5000}, 0},
    };
    // The same container points after a floating-origin shift.
    for (Vector3 origin : {Vector3(0, -50, 0), Vector3(-3000, -80, 1000)}) {
        container->transform()->SetPosition(origin);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The point's own height plays no part. For the second origin, lake A gives -80 + 200
            // = 120 and the sea gives -80.
            EXPECT_FLOAT_EQ(container->GetWaterY(container->ConvertToWorldSpace(c.contPoint)),
                            origin.y + c.waterAboveOrigin);
        }
    }
}

TEST_F(WorldTest, TheSafePeakHeightFollowsTheOrigin) {
    container->HighestPeak = 1500;
    Begin();
    float before = container->SafePeakY();
    // The safe height keeps 30 above the highest peak: 1500 + 30 with the origin at height 0.
    EXPECT_FLOAT_EQ(before, 1530);
    container->transform()->SetPosition(container->Origin() + Vector3(0, -1000, 0));
    EXPECT_FLOAT_EQ(container->SafePeakY(), before - 1000);
}

// A body that only reports where it is and how fast it goes.
struct Coaster : PhysSystem {
    Vector3 velocity;
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Aircraft; }
    Vector3 Dimensions() const override { return Vector3::one; }
    Vector3 Velocity() const override { return velocity; }
    // Nothing is simulated; the body only marks itself as initialized.
    void ExplicitInit() override { initialized = true; }
};
ENGINE_COMPONENT(Coaster);

TEST_F(WorldTest, TheClosestAirportHonoursItsFiltersAndTakesTheFirstOfEquals) {
    Begin();
    Airport* west = MakeAirport("West", Vector3(-1000, 500, 0));
    Airport* east = MakeAirport("East", Vector3(1000, -200, 0));
    Airport* far = MakeAirport("Far", Vector3(0, 0, 9000));
    // The flags are bits: west has bit 1, east bit 2 and far both. A query matches an airport that
    // shares at least one bit with it, and 0 switches the filter off.
    west->FlagTrafficRoutes = 1;
    east->FlagTrafficRoutes = 2;
    far->FlagTrafficRoutes = 3;
    world.Frame(0.02);
    struct Case {
        const char* name;
        Vector3 pos;
        int flag;
        Airport* expected;
    } cases[] = {
        {"equally near: the earlier", {0, 3000, 0}, 0, west},
        {"height does not count", {10, -5000, 0}, 0, east},
        {"longer routes only", {-900, 0, 0}, 2, east},
        {"local routes only", {900, 0, 0}, 1, west},
        {"any of several bits", {900, 0, 0}, 3, east},
        {"a flag no airport has", {0, 0, 0}, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Distance is measured on the ground plane. With flag 2 at x -900, west is only 100 away
        // but lacks the bit; east at 1900 beats far at about 9000.
        EXPECT_EQ(container->GetClosestAirport(c.pos, true, c.flag), c.expected);
    }
    auto* body = world.Create("Body")->AddComponent<Coaster>();
    body->transform()->SetPosition(Vector3(-100, 300, 0));
    body->velocity = Vector3(0, 0, 250);
    EXPECT_EQ(container->GetClosestAirport(*body, 0, false), west);
    // The second argument is a look-ahead in seconds: 30 s at 250 m/s moves the query point to z
    // 7500, about 1500 from far and over 7500 from west. With 0 seconds the body's present place
    // counts, where west is 900 away and east 1100.
    EXPECT_EQ(container->GetClosestAirport(*body, 30, false), far) << "7.5 km ahead";
    container->Airports.clear();
    EXPECT_EQ(container->GetClosestAirport(Vector3::zero, false, 0), nullptr);
}

}  // namespace
}  // namespace worldtest
