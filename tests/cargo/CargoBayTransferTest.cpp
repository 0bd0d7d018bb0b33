// Bay-to-bay transfers: an item's straight move between bays, and whether two bays meet end to end.
#include <gtest/gtest.h>

#include "cargo/CargoBay.h"
#include "cargo/CargoItem.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The target is 5 m away (a 3-4-5 triangle), so steps of 2 m need three calls: 2 m, 4 m, then the
// last metre. UpdateTransfer returns true only on the call that arrives.
TEST(CargoBayTransferTest, AnItemMovesInAStraightLineAtMostItsStepAndTurnsOnArrival) {
    World world;
    world.MakeCurrent();
    auto* item = world.Create("Box")->AddComponent<CargoItem>();
    item->transform()->SetPosition({0, 0, 0});
    item->StartTransfer({3, 0, 4}, Vector3::right);
    EXPECT_TRUE(item->InTransfer());
    EXPECT_FALSE(item->UpdateTransfer(2));
    // One step of 2 m is 2/5 of the way: 3 * 0.4 = 1.2 and 4 * 0.4 = 1.6.
    EXPECT_NEAR((item->transform()->position() - Vector3(1.2f, 0, 1.6f)).magnitude(), 0, 1e-5f);
    EXPECT_EQ(item->transform()->forward(), Vector3::forward) << "turned only on arrival";
    EXPECT_FALSE(item->UpdateTransfer(2));
    EXPECT_TRUE(item->UpdateTransfer(2)) << "five metres in steps of two";
    // Compared exactly: the last step is cut to the metre that is left and must land on the
    // target, neither past it nor a rounding error short.
    EXPECT_EQ(item->transform()->position(), Vector3(3, 0, 4));
    EXPECT_NEAR(Vector3::Dot(item->transform()->forward(), Vector3::right), 1, 1e-5f);
    EXPECT_FALSE(item->InTransfer());
}

TEST(CargoBayTransferTest, BaysMeetEndToEndFacingEachOtherWithinTheLimits) {
    World world;
    world.MakeCurrent();
    // The aircraft's hold faces +Z, its back 6 m behind its pivot and a 4 m ramp beyond; the truck's
    // back is 3 m behind its pivot.
    auto* plane = world.Create("Plane")->AddComponent<CargoBay>();
    // With the plane at the origin, the end of its ramp lies at z = -(6 + 4) = -10. A truck turned
    // by 180 degrees has its back 3 m towards +Z from its pivot, so a pivot at z = -13 puts the
    // two ends together.
    plane->DistBack = 6;
    plane->HasRamp = true;
    plane->LengthRamp = 4;
    auto* truck = world.Create("Truck")->AddComponent<CargoBay>();
    truck->DistBack = 3;
    struct Case {
        const char* name;
        Vector3 at;
        float yaw;
        bool aligned;
    };
    // The cases bracket the limits passed below: a gap of up to 1 m is accepted and an overlap of
    // up to 0.2 m. The sideways cases lie on either side of 1 m as well.
    const Case cases[] = {
        {"at the ramp's end", {0, 0, -13}, 180, true},
        {"0.9 m short", {0, 0, -13.9f}, 180, true},
        {"1.5 m short", {0, 0, -14.5f}, 180, false},
        {"0.1 m into the ramp", {0, 0, -12.9f}, 180, true},
        {"0.5 m into the ramp", {0, 0, -12.5f}, 180, false},
        {"0.8 m aside", {0.8f, 0, -13}, 180, true},
        {"1.2 m aside", {1.2f, 0, -13}, 180, false},
        {"turned 30 degrees", {0, 0, -13}, 150, false},
        {"facing the same way", {0, 0, -13}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        truck->transform()->SetPositionAndRotation(c.at, Quaternion::Euler(0, c.yaw, 0));
        EXPECT_EQ(truck->CheckAlignedWith(*plane, 1, 0.2f), c.aligned);
        // Swapping the roles moves the ramp from the argument's side to the caller's, and the
        // verdict must stay the same.
        EXPECT_EQ(plane->CheckAlignedWith(*truck, 1, 0.2f), c.aligned) << "either way round";
    }
}

TEST(CargoBayTransferTest, TheTransferOrderIsReadOnceAndItemsLeaveTheBay) {
    World world;
    world.MakeCurrent();
    auto* bay = world.Create("Bay")->AddComponent<CargoBay>();
    auto* a = world.Create("A")->AddComponent<CargoItem>();
    auto* b = world.Create("B")->AddComponent<CargoItem>();
    bay->AddCargoItem(a, 0, 0, -1);
    bay->AddCargoItem(b, 1, 0, -1);
    bay->RemoveCargoItem(a);
    // Removal takes the whole entry out, so b moves up to index 0 and no empty slot is left
    // behind.
    ASSERT_EQ(bay->Items.size(), 1u);
    EXPECT_EQ(bay->Items[0].Item.get(), b);
    EXPECT_FALSE(bay->IsTransferOrdered());
    bay->OrderTransfer();
    EXPECT_TRUE(bay->IsTransferOrdered());
    // Reading the order clears it, so a caller has to act on the first true; a second query finds
    // nothing.
    EXPECT_FALSE(bay->IsTransferOrdered());
    b->transform()->SetRotation(Quaternion::Euler(0, 170, 0));
    // At a yaw of 170 degrees the item's forward has a z of about -0.98, so the bay's backward is
    // the closer of its two directions.
    EXPECT_EQ(bay->GetInsideBayDirection(*b), -bay->transform()->forward()) << "nearer the bay's backward";
}

}  // namespace
