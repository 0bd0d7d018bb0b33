// The free flight's route as the map edits it: waypoints put into the chain at an index, removed from it,
// the settled ones dropped, and a landing zone laid on a runway at the end.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointFree.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "tests/support/UsefulSettingsGuard.h"
#include "world/Runway.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"

using namespace engine;
using Kind = Checkpoint::CheckType;

namespace {

// Edits a free-flight mission's checkpoint chain through the mission's own calls and reads back
// what is left: the ids in order, the back links and the stored count. The fixture wires a
// missions manager, checkpoint templates and one mission by hand, with the manager published in
// Useful before the mission's one-time set-up. New ids come from the highest one present, so an
// expected list such as {3, 1, 2} shows both where a waypoint went and when it was added. Runways
// are built from two one-point paths, which is enough to place a landing zone.
bool HasDescendant(const Transform* t, std::string_view name) {
    for (int i = 0; i < t->childCount(); ++i) {
        const Transform* c = t->GetChild(i);
        if (c->gameObject()->name() == name || HasDescendant(c, name)) return true;
    }
    return false;
}

class FreeFlightRoute : public ::testing::Test {
protected:
    void SetUp() override {
        // The object goes inactive before the manager is added, and the mission is created beneath
        // it, so both sit in an inactive part of the hierarchy and are prepared by the explicit
        // assignments and OneTimeInit below.
        GameObject* mmObj = world.Create("Missions");
        mmObj->SetActive(false);
        mm = mmObj->AddComponent<MissionsManager>();
        Useful::UseMissionsMng = mm;
        mm->PrefabCheckpointFree = Template("Templates/Checkpoints/CpFree");
        mm->PrefabCheckpointLanding = Template("Templates/Checkpoints/CpLanding");
        slowMarker = world.CreateAsset("Slow");
        // A named child inside the marker lets the landing test find a copy of it anywhere beneath
        // the zone, whatever the copy's root is called.
        world.CreateAsset("SlowSign", slowMarker->transform());
        mm->PrefabRouteFinishLandingSlow = slowMarker;
        mission = world.Create("FREE-FLIGHT", mmObj->transform())->AddComponent<Mission>();
        mission->TypeOfMission = Mission::TypeGameplay::FreeFlight;
        mission->OneTimeInit(mm, nullptr);
    }
    static GameObject* Template(const char* path) {
        // Load hands back a const template while the manager's fields take mutable pointers, hence
        // the cast.
        return const_cast<GameObject*>(Resources::Load<GameObject>(path));
    }
    // A runway whose main direction starts at `from` and runs along +Z.
    Runway* MakeRunway(const Vector3& from, float length) {
        auto* runway = world.Create("Runway")->AddComponent<Runway>();
        runway->Length = length;
        auto dir = [&](const Vector3& start, const Vector3& to) {
            auto* path = world.Create("Dir", runway->transform())->AddComponent<Path>();
            GameObject* p = world.Create("Start", path->transform());
            // The start point looks at the other end, so a path needs no second point to give its
            // direction: for MakeRunway({100, 2, 0}, 2000) the main one starts at z 0 facing +Z,
            // the back one at z 2000 facing -Z.
            p->transform()->SetPositionAndRotation(start, Quaternion::LookRotation(to - start));
            path->FirstPoint = p->AddComponent<PathPoint>();
            return path;
        };
        const Vector3 to = from + Vector3(0, 0, length);
        runway->MainDir = dir(from, to);
        runway->BackDir = dir(to, from);
        return runway;
    }
    Checkpoint* At(int i) const { return mission->AllCheckpoints()[i].get(); }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int i = 0; i < mission->AllCheckpoints().Count(); ++i) ids.push_back(At(i)->Id);
        return ids;
    }
    // Each checkpoint names the one before it in the list.
    void ExpectLinked() const {
        for (int i = 0; i < mission->AllCheckpoints().Count(); ++i)
            EXPECT_EQ(At(i)->Previous.get(), i > 0 ? At(i - 1) : nullptr) << "checkpoint " << i;
    }

    // Declared before the world, so destroyed after it: settings the world's closing changes are
    // still put back.
    testsupport::UsefulSettingsGuard guard;
    World world;
    MissionsManager* mm = nullptr;
    GameObject* slowMarker = nullptr;
    Mission* mission = nullptr;
};

TEST_F(FreeFlightRoute, AWaypointInsertedAtTheHeadBecomesThePreviousOfTheFormerHead) {
    mission->AddCheckpointInFreeFlightMission(0, {0, 500, 1000});
    mission->AddCheckpointInFreeFlightMission(1, {0, 500, 2000});
    ASSERT_EQ(Ids(), (std::vector<int>{1, 2}));
    // Kept by pointer, because after the next insertion At(0) is a different checkpoint.
    Checkpoint* formerHead = At(0);

    mission->AddCheckpointInFreeFlightMission(0, {0, 500, 0});
    EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 2})) << "a new id is the highest + 1";
    EXPECT_EQ(At(0)->Previous.get(), nullptr);
    EXPECT_EQ(formerHead->Previous.get(), At(0));
    ExpectLinked();
    EXPECT_EQ(mission->NumCheckpoints, 3);
    EXPECT_EQ(At(0)->TypeCheckpoint, Kind::Free);
    EXPECT_EQ(At(0)->name(), "CpFree03");
    EXPECT_FLOAT_EQ(At(0)->Scale(), 16);

    // Index 2 counts in the chain as it stands, {3, 1, 2}: the newcomer goes between 1 and 2, and
    // as 3 is the highest id it becomes 4.
    mission->AddCheckpointInFreeFlightMission(2, {0, 500, 500});
    EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 4, 2}));
    ExpectLinked();
}

TEST_F(FreeFlightRoute, AnIndexOutsideTheChainIsClampedOnInsertionAndIgnoredOnRemoval) {
    mission->AddCheckpointInFreeFlightMission(0, {0, 500, 1000});
    mission->AddCheckpointInFreeFlightMission(9, {0, 500, 2000});
    mission->AddCheckpointInFreeFlightMission(-4, {0, 500, 0});
    EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 2})) << "past the end: last; below 0: first";
    ExpectLinked();

    // 3 is the count, so the first index past the end. -1 has a meaning of its own for a final
    // landing zone, but the last entry here is a waypoint, so it too changes nothing.
    for (int idx : {3, 7, -1, -5}) {
        mission->RemoveCheckpointInFreeFlightMission(idx);
        EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 2})) << "index " << idx;
        EXPECT_EQ(mission->NumCheckpoints, 3) << "index " << idx;
    }

    // Taken before the removal, since a Ref reads null once its object is destroyed, where a raw
    // pointer would dangle.
    Ref<Checkpoint> middle = At(1);
    mission->RemoveCheckpointInFreeFlightMission(1);
    EXPECT_EQ(Ids(), (std::vector<int>{3, 2}));
    ExpectLinked();
    EXPECT_EQ(mission->NumCheckpoints, 2);
    EXPECT_EQ(middle.get(), nullptr) << "destroyed at once";
}

TEST_F(FreeFlightRoute, TheLandingZoneSpansTheRunwayFrom310MetresPastTheThresholdToTheFarEnd) {
    mission->AddCheckpointInFreeFlightMission(0, {0, 500, -3000});
    Runway* runway = MakeRunway({100, 2, 0}, 2000);
    mission->SetLandingInFreeFlightMission(runway, true);
    ASSERT_EQ(mission->AllCheckpoints().Count(), 2);
    auto* zone = dynamic_cast<CheckpointLanding*>(At(1));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->Id, 2);
    EXPECT_EQ(zone->Previous.get(), At(0));
    EXPECT_EQ(mission->NumCheckpoints, 2);
    // The zone runs from z 310 to 2000, so it is 1690 long and its centre is (310 + 2000) / 2 =
    // 1155.
    const Vector3 c = zone->transform()->position();
    EXPECT_NEAR(c.x, 100, 1e-3f);
    EXPECT_NEAR(c.z, 1155, 1e-2f);
    EXPECT_NEAR(c.z - zone->GetLength() / 2, 310, 1e-2f);
    EXPECT_NEAR(c.z + zone->GetLength() / 2, 2000, 1e-2f);
    EXPECT_FLOAT_EQ(zone->GetWidth(), 36);
    EXPECT_FALSE(zone->Visible);
    EXPECT_FLOAT_EQ(zone->MaxSpeedToCollect, 25);
    EXPECT_TRUE(HasDescendant(zone->transform(), "SlowSign")) << "the slow-landing marker";
    EXPECT_NEAR(Vector3::Dot(zone->transform()->forward(), Vector3::forward), 1, 1e-4f);

    // The other direction replaces it and runs back from the far end.
    mission->SetLandingInFreeFlightMission(runway, false);
    ASSERT_EQ(mission->AllCheckpoints().Count(), 2);
    EXPECT_EQ(mission->NumCheckpoints, 2);
    // Backwards the threshold is at z 2000, the zone covers 1690 down to 0, and its centre is 845.
    EXPECT_NEAR(At(1)->transform()->position().z, 2000 - 1155, 1e-2f);
    EXPECT_EQ(At(1)->Id, 2) << "the highest id is the waypoint's again";

    for (int idx : {-2, 2}) {
        mission->RemoveCheckpointInFreeFlightMission(idx);
        EXPECT_EQ(Ids(), (std::vector<int>{1, 2})) << "index " << idx << " is outside the chain";
    }
    mission->RemoveCheckpointInFreeFlightMission(-1);
    EXPECT_EQ(Ids(), (std::vector<int>{1})) << "-1 removes a final landing zone";
    EXPECT_EQ(mission->NumCheckpoints, 1);
    mission->RemoveCheckpointInFreeFlightMission(-1);
    EXPECT_EQ(Ids(), (std::vector<int>{1})) << "but never a waypoint";

    mission->SetLandingInFreeFlightMission(nullptr, true);
    EXPECT_EQ(Ids(), (std::vector<int>{1})) << "no runway: nothing";
}

TEST_F(FreeFlightRoute, RemovingTheSettledOnesAnswersWhetherAnyWent) {
    for (int i = 0; i < 4; ++i) mission->AddCheckpointInFreeFlightMission(i, {0, 500, 1000.0f * i});
    EXPECT_FALSE(mission->RemoveAllCollectedCheckpointInFreeFlightMission()) << "none settled yet";
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));

    // Ids 1 and 3 are settled with opposite outcomes and both go; 4 must then link back to 2
    // across the gap, which ExpectLinked checks.
    At(0)->SetIsCollected(Checkpoint::Collected::Yes);
    At(2)->SetIsCollected(Checkpoint::Collected::No);  // missed settles it too
    EXPECT_TRUE(mission->RemoveAllCollectedCheckpointInFreeFlightMission());
    EXPECT_EQ(Ids(), (std::vector<int>{2, 4}));
    ExpectLinked();
    EXPECT_EQ(mission->NumCheckpoints, 2);
    EXPECT_FALSE(mission->RemoveAllCollectedCheckpointInFreeFlightMission());
}

}  // namespace
