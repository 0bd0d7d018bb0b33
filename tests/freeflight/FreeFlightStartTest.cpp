// A free flight composed through the set-up steps and started through the staged start: every object
// stands where its record puts it, and waypoints set during the flight join the chain once the game panel
// shows again, without counting or announcing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Paths.h"
#include "engine/data/Resources.h"
#include "freeflight/ControllableItem.h"
#include "gameui/PanelGame.h"
#include "ground/Interior.h"
#include "tests/missions/MissionsFixture.h"

using namespace engine;
using namespace missionstest;
using FT = FFParamType;
using PrefabType = MissionsManager::PrefabType;
using Type = Mission::TypeGameplay;

// The two tests build a scene with a menu mission and a free-flight mission, add objects to the
// flight through its numbered steps, start it through the UI manager and then read the result from
// the mission. FreeFlightScene holds the shared set-up: its constructor fills the manager's prefab
// and preparation tables, Compose adds the records, and Start runs frames until the fade-in.
// Compose must come before Start, and objects are looked up by record id only after Start.
// FreeSeat is the component by which the tests recognise the start aircraft's seat.
class FreeSeat : public testsupport::PlayerSeat {};
ENGINE_COMPONENT(FreeSeat);

namespace {

// The values are positions in the Prefabs list that the scene's constructor fills, so both must
// keep the same order: Truck is 2 because the "UTV-3" entry comes third.
enum Tpl { Flyer = 0, Parked = 1, Truck = 2, Platform = 3 };

// The content root at this folder's fixtures until the scene goes.
class FreeFlightContent {
public:
    // Only remembers the current root. The switch waits for Use, so the scene can still load from
    // the earlier root first.
    FreeFlightContent() : old_(Paths::ContentRoot()) {}
    // The root is static state shared by the tests of the process. The destructor also runs when
    // an ASSERT leaves a test early, so the next test finds the root unchanged.
    ~FreeFlightContent() { Paths::SetContentRoot(old_); }
    void Use() {
        Paths::SetContentRoot((std::filesystem::path(__FILE__).parent_path() / "fixtures").string());
    }

private:
    std::string old_;
};

class FreeFlightScene : public MissionsScene {
public:
    FreeFlightScene() : MissionsScene({{"MENU", Type::Menu}, {"FREE-FLIGHT", Type::FreeFlight}}) {
        // The waypoint template comes from the game's content, the bodies from the fixtures.
        manager->PrefabCheckpointFree =
            const_cast<GameObject*>(Resources::Load<GameObject>("Templates/Checkpoints/CpFree"));
        // This must follow the checkpoint load above, which needs the earlier root. As a member of
        // the derived class, content is destroyed before the base scene, so the root is back
        // before the base is torn down.
        content.Use();
        // Compose refers to these entries by their first field. For the truck that is "UTV-3",
        // which differs from its template's name.
        manager->Prefabs = {{"Flyer", "Templates/Flyer", PrefabType::Aircraft, 0},
                            {"Parked", "Templates/Parked", PrefabType::Aircraft, 0},
                            {"UTV-3", "Templates/Truck", PrefabType::Vehicle, 0},
                            {"Platform", "Templates/Platform", PrefabType::Misc, 0}};
        // The record is tied to the parked aircraft by its template path. Its two numbers reappear
        // in the first test: 1.8 is added to the height, and 2 is the index of the second door
        // expected open.
        MissionsManager::VehiclePrepPrms parked;
        parked.NamePrefabData = "Templates/Parked";
        parked.PivotAboveGnd = 1.8f;
        parked.OtherDoorOpenInitially = 2;
        manager->VehiclesPrep = {parked};
        flight = Find("FREE-FLIGHT");
        // This record is there before composing. The first test counts 4 objects afterwards, not
        // 5, so it must not remain as an extra beside the start aircraft.
        Mission::MsObj start(0, "Flyer");
        start.PrefabIdx = Flyer;
        start.Params = {{Mission::MsTypeParam::UserControlled, "0"}};
        flight->MissionObjects.Add(start);
        FramesUntilFadeIn();  // the menu mission is up
    }

    // The configurator's order: presets, traffic, the records, the start aircraft, the others.
    void Compose() {
        // The same two variables pass through steps 3 to 5. The first test looks up ids 0, 2, 3
        // and 4, which belong to this order of calls.
        int nextId = 0, nextUser = 0;
        flight->Step1FreeFlightSetupPreset(0, 0, 0.2f, 0.1f, 45, 0);
        flight->Step2aFreeFlightSetupTraffic(0, 0, false, false);
        flight->Step3FreeFlightSetupArray(nextId, nextUser);
        const ControllableItem start("Flyer", "", {FFParam(FT::LocationInFlight, "MAIN-ISLAND 90", "180")});
        flight->Step4FreeFlightSetupAircraft(nextId, nextUser, start, StartAt, {0, 90, 0}, true);
        const ControllableItem parked("Parked", "",
                                      {FFParam(FT::LocationParked, "AIRPORT 7-2", "500 2500 1000 - D")});
        flight->Step4FreeFlightSetupAircraft(nextId, nextUser, parked, ParkedAt, {0, 180, 0}, false);
        // One item yields two records: the vehicle, found as id 3, and the trailer named by its
        // second parameter, found as id 4. That is why three items make four objects.
        const ControllableItem truck(
            "UTV-3", "",
            {FFParam(FT::LocationParked, "AIRPORT"), FFParam(FT::ItemPlatformTrailer, "Platform")});
        flight->Step5FreeFlightSetupGroundVehicles(nextId, nextUser, truck, TruckAt, {0, 90, 0});
    }
    void Start() {
        Frames(60);
        ui->ExecuteStartMission("FREE-FLIGHT", true);
        FramesUntilFadeIn();
    }
    GameObject* Obj(int id) { return flight->GetMissionGameObject(id); }

    // The expected places are worked out from these. The parked aircraft ends at height 4 + 1.8 =
    // 5.8, while the truck has no preparation record and keeps its height of 4.
    static constexpr Vector3 StartAt{-1500, 600, 800};
    static constexpr Vector3 ParkedAt{300, 4, -200};
    static constexpr Vector3 TruckAt{100, 4, 50};

    FreeFlightContent content;
    Mission* flight = nullptr;
};

// The ASSERT leaves only this helper, not the calling test, so callers that go on to use the
// object check the pointer themselves. Headings are compared without wrapping: 359.995 would fail
// against 0, so expected headings should stay away from the wrap.
void ExpectAt(const GameObject* go, const Vector3& expected, float headingDeg, const char* what) {
    ASSERT_NE(go, nullptr) << what;
    const Vector3 p = go->transform()->position();
    EXPECT_NEAR(p.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(p.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(p.z, expected.z, 0.01f) << what;
    EXPECT_NEAR(go->transform()->eulerAngles().y, headingDeg, 0.01f) << what;
}

TEST(FreeFlightStart, EveryComposedObjectStandsWhereItsRecordPutsIt) {
    FreeFlightScene s;
    s.Compose();
    ASSERT_EQ(s.flight->MissionObjects.Count(), 4) << "two aircraft, the vehicle and its trailer";
    s.Start();
    for (int id : {0, 2, 3, 4}) ASSERT_NE(s.Obj(id), nullptr) << "record " << id;

    ExpectAt(s.Obj(0), FreeFlightScene::StartAt, 90, "start aircraft");
    EXPECT_EQ(s.flight->CrtControllable(), s.Obj(0)->GetComponent<FreeSeat>()) << "the player starts in it";

    GameObject* parked = s.Obj(2);
    ExpectAt(parked, FreeFlightScene::ParkedAt + Vector3(0, 1.8f, 0), 180, "parked aircraft, on its pivot");
    auto* doors = parked->GetComponent<Interior>();
    ASSERT_NE(doors, nullptr);
    // Door 0 is the main one and door 2 comes from OtherDoorOpenInitially. Door 1 staying shut
    // shows that only the chosen doors open.
    EXPECT_TRUE(doors->DoorsOperations[0].IsOpenOrOpening());
    EXPECT_FALSE(doors->DoorsOperations[1].IsOpenOrOpening());
    EXPECT_TRUE(doors->DoorsOperations[2].IsOpenOrOpening()) << "the further door opens with the main one";

    ExpectAt(s.Obj(3), FreeFlightScene::TruckAt, 90, "vehicle");
    GameObject* trailer = s.Obj(4);
    // At heading 90 the truck points along +X, so 20 m behind it is x = 100 - 20 = 80, with height
    // and z unchanged.
    ExpectAt(trailer, FreeFlightScene::TruckAt - Vector3(20, 0, 0), 90, "trailer, 20 m behind");
    EXPECT_EQ(trailer->transform()->parent(), nullptr) << "not under the mission's container";

    // Four objects but three controllables, with the start aircraft first in the list.
    ASSERT_EQ(s.flight->Controllables().Count(), 3);
    EXPECT_EQ(s.flight->Controllables()[0].get(), s.Obj(0)->GetComponent<FreeSeat>());
}

TEST(FreeFlightStart, WaypointsSetDuringTheFlightJoinTheChainOnceTheGamePanelShows) {
    FreeFlightScene s;
    s.Compose();
    s.Start();
    ASSERT_TRUE(s.panel->gameObject()->activeInHierarchy());
    // The first argument is the position in the chain, not an id. Ids follow the order of adding,
    // so these two become 1 and 2.
    s.flight->AddCheckpointInFreeFlightMission(0, {0, 600, 1000});
    s.flight->AddCheckpointInFreeFlightMission(1, {0, 600, 2000});
    s.Frames(2);
    ASSERT_EQ(s.flight->CrtCheckpoints().Count(), 1);
    EXPECT_EQ(s.flight->CrtCheckpoints()[0]->Id, 1);

    // The first is reached; the map opens over the game and a waypoint is put after it.
    s.flight->AllCheckpoints()[0]->SetIsCollected(Checkpoint::Collected::Yes);
    // Taken after the waypoint is marked as reached, so the comparison at the end covers only the
    // insertion and the rebuild.
    const int reached = s.manager->NumCheckpointsReached, missed = s.manager->NumCheckpointsMissed;
    s.panel->gameObject()->SetActive(false);
    // Position 1 puts the new waypoint, id 3, between the other two. The chain then runs 1, 3, 2,
    // and with 1 reached the next active one is 3.
    s.flight->AddCheckpointInFreeFlightMission(1, {0, 600, 1500});
    EXPECT_EQ(s.flight->CrtCheckpoints().Count(), 0) << "the active set goes at once";
    // Two frames were enough for the first rebuild, so five with the panel hidden show that it is
    // held back and not merely late.
    s.Frames(5);
    EXPECT_EQ(s.flight->CrtCheckpoints().Count(), 0) << "nothing is rebuilt while the panel is hidden";

    s.panel->gameObject()->SetActive(true);
    s.Frames(1);
    ASSERT_EQ(s.flight->CrtCheckpoints().Count(), 1);
    EXPECT_EQ(s.flight->CrtCheckpoints()[0]->Id, 3) << "the chain goes on after the reached one";
    EXPECT_EQ(s.manager->NumCheckpointsReached, reached) << "nothing counted";
    EXPECT_EQ(s.manager->NumCheckpointsMissed, missed);
}

}  // namespace
