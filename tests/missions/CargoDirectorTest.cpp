// The cargo director: its data, batches of transfers, the AI loader's flow and the player's ground work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/VehicleAIInput.h"
#include "cargo/CargoBay.h"
#include "cargo/CargoItem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/PhysSystem.h"
#include "ground/Interior.h"
#include "ground/TrailerPhysics.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/ModCargoDirector.h"
#include "tests/support/LogLines.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"
#include "world/paths/PathsManager.h"

using namespace engine;
using PT = Mission::MsTypeParam;
using Phase = ModCargoDirector::Phase;
using DoorState = Interior::DoorState;
using TT = CheckpointTrigger::TriggerType;

// A body of a chosen kind for the trucks and the walking person.
class CargoTestBody : public PhysSystem {
public:
    // A vehicle unless changed; the fixture's walker sets it to Person.
    PhysTypeSystem Type = PhysTypeSystem::Vehicle;
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return Type; }
    Vector3 Dimensions() const override { return {2.5f, 3, 8}; }
};
ENGINE_COMPONENT(CargoTestBody);

// What the player drives or walks with.
class CargoTestInput : public Controllable {
public:
    ControlStatus state = ControlStatus::Active;
    std::vector<EventReceivers> receivers;
    void ExplicitInit() override {}
    ControlStatus State() const override { return state; }
    void SetState(ControlStatus value) override { state = value; }
    // Hands out the address of its own member, so the pointer is good only as long as this
    // component lives.
    std::vector<EventReceivers>* WarningEventReceivers() override { return &receivers; }
};
ENGINE_COMPONENT(CargoTestInput);

namespace {

constexpr float kDt = 0.02f;

class CargoDirectorTest : public ::testing::Test {
protected:
    CargoDirectorTest() {
        world.MakeCurrent();
        GameObject* pathsObject = world.Create("PathsManager");
        // The manager stays off until its three prefabs are set, so it is switched on complete.
        pathsObject->SetActive(false);
        paths = pathsObject->AddComponent<PathsManager>();
        paths->PathPrefab = world.Create("PathPrefab", pathsObject->transform());
        paths->PathPrefab->AddComponent<Path>();
        paths->PathPointPrefab = world.Create("PathPointPrefab", pathsObject->transform());
        paths->PathPointPrefab->AddComponent<PathPoint>();
        paths->PathSegmentPrefab = world.Create("PathSegmentPrefab", pathsObject->transform());
        paths->PathSegmentPrefab->AddComponent<PathSegment>();
        pathsObject->SetActive(true);

        manager = world.Create("Missions")->AddComponent<MissionsManager>();
        mission = world.Create("K-01", manager->transform())->AddComponent<Mission>();
        mission->MissionCode = "K-01";
        mission->OneTimeInit(manager, nullptr);

        // The aircraft at the origin facing +Z: its hold's back 6 m behind, a flat door and a ramp.
        GameObject* plane = Object(0, "Plane", {0, 0, 0});
        // Left inactive so the aircraft stays where a test puts it while frames run.
        plane->SetActive(false);
        auto* ap = plane->AddComponent<AircraftPhysics>();
        aircraft = plane->AddComponent<AircraftUserInput>();
        aircraft->SetPhysSystem(ap);
        // Id 0 is what "Main 0" names in the tests' data.
        mission->AddControllable(aircraft, 0);
        planeBay = Bay(plane, 6);
        auto* interior = plane->AddComponent<Interior>();
        // Sized before the door pointers are taken: flatDoor and ramp point into this vector, so
        // resizing it later would leave them dangling.
        interior->DoorsOperations.resize(2);
        planeBay->IdxFlatDoorOperation = 0;
        planeBay->IdxRampDoorOperation = 1;
        flatDoor = &interior->DoorsOperations[0];
        ramp = &interior->DoorsOperations[1];

        GameObject* walker = Object(50, "Person", {20, 0, 0});
        auto* body = walker->AddComponent<CargoTestBody>();
        body->Type = PhysTypeSystem::Person;
        person = walker->AddComponent<CargoTestInput>();
        person->SetPhysSystem(body);

        // Checkpoint 1 starts the operation. The data lines name it first after Trigger, and tests
        // reach it through this pointer.
        start = Trigger(1);
    }
    // Registers the object with the mission under its id, which is how the numbers in the data
    // lines find it. The reference is filled in before the record is added.
    GameObject* Object(int id, const std::string& name, const Vector3& at) {
        GameObject* go = world.Create(name);
        go->transform()->SetPosition(at);
        Mission::MsObj rec(id, name);
        rec.GameObjReference = go;
        mission->MissionObjects.Add(rec);
        return go;
    }
    CargoBay* Bay(GameObject* go, float distBack) {
        auto* bay = go->AddComponent<CargoBay>();
        bay->DistBack = distBack;
        return bay;
    }
    CheckpointTrigger* Trigger(int id) {
        // Made under the mission so that Director's LoadCheckpoints collects it; a trigger has to
        // exist before Director is called.
        auto* cp =
            world.Create("Cp" + std::to_string(id), mission->transform())->AddComponent<CheckpointTrigger>();
        cp->Id = id;
        cp->Trigger = TT::External;
        return cp;
    }
    // A loader the AI drives, parked 60 m behind the aircraft facing it.
    VehicleAIInput* Loader(int id) {
        GameObject* go = Object(id, "Loader" + std::to_string(id), {0, 0, -60});
        Bay(go, 3);
        auto* ai = go->AddComponent<VehicleAIInput>();
        ai->Speed = 10;
        return ai;
    }
    // A truck the player drives: its back toward the aircraft's back when placed at `at` facing -Z.
    CargoTestInput* Truck(int id, const Vector3& at) {
        GameObject* go = Object(id, "Truck" + std::to_string(id), at);
        go->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
        Bay(go, 3);
        auto* input = go->AddComponent<CargoTestInput>();
        input->SetPhysSystem(go->AddComponent<CargoTestBody>());
        return input;
    }
    CargoItem* Item(int id) {
        return Object(id, "Item" + std::to_string(id), {30, 0, 30})->AddComponent<CargoItem>();
    }
    // The approach path in the aircraft's frame (placed at it when the operation starts): a wait point
    // 20 m behind, then the door.
    Path* Spider() {
        GameObject* go = world.Instantiate(*paths->PathPrefab);
        auto* path = go->GetComponent<Path>();
        path->Manager = paths;
        PathPoint* a = path->AddPoint({0, 0, -40}, Vector3::forward, nullptr, PathSegment::StraightFlag);
        PathPoint* b = path->AddPoint({0, 0, -20}, Vector3::forward, a, PathSegment::StraightFlag);
        // This end point lies 9 m behind the aircraft's pivot and 3 m behind the back of its hold;
        // the loader is expected to stop here.
        path->AddPoint({0, 0, -9}, Vector3::forward, b, PathSegment::StraightFlag);
        go->SetActive(false);
        return path;
    }
    // The departure in the frame turned toward the leave point: ahead from the door.
    Path* Leave() {
        GameObject* go = world.Instantiate(*paths->PathPrefab);
        auto* path = go->GetComponent<Path>();
        path->Manager = paths;
        PathPoint* a = path->AddPoint({0, 0, 20}, Vector3::forward, nullptr, PathSegment::StraightFlag);
        path->AddPoint({0, 0, 300}, Vector3::forward, a, PathSegment::StraightFlag);
        go->SetActive(false);
        return path;
    }
    // Data lines as authored, each ended by a carriage return and a line feed.
    ModCargoDirector* Director(const std::string& data, bool withPaths = false, bool withData = true) {
        // Prepares a module in the order it needs: checkpoints loaded, data built, paths and route
        // points set, and only then PrepareBeforeMission, which reads them. It may be called
        // several times in one test, each call making a further module on the same mission.
        mission->LoadCheckpoints();
        Mission::MsObj record(9, "Cargo");
        std::string authored;
        for (char c : data) {
            // Existing carriage returns are dropped and one is put before each line feed, so
            // "a\nb" and "a\r\nb" both become "a\r\nb". The last line gets no ending unless the
            // data has one.
            if (c == '\r') continue;
            if (c == '\n') authored += '\r';
            authored += c;
        }
        // Without this the record has no parameters at all, which differs from data that is
        // present but empty.
        if (withData) record.Params = {{PT::ModMissionData, authored}};
        auto* mod = world.Create("Director")->AddComponent<ModCargoDirector>();
        if (withPaths) {
            mod->SpiderPath = Spider();
            mod->LeavePath = Leave();
            ChasePoint::RoutePoint wait;
            wait.Kind = ChasePoint::LocationKind::PointIndex;
            // Index 1 is the second point of the approach path, 20 m behind the aircraft. The next
            // string names the message sent there.
            wait.ValueStrings = {"1", "OnLoaderStopWait", "Wait"};
            ChasePoint::RoutePoint door;
            door.Kind = ChasePoint::LocationKind::PathEnd;
            // The same OnLoaderArrived that tests without paths call directly.
            door.ValueStrings = {"OnLoaderArrived"};
            mod->LoaderPoints = {wait, door};
        }
        mod->PrepareBeforeMission(mission, record);
        return mod;
    }
    void RunAIFlow(bool final);
    // How many of the operation's triggers the module has settled.
    static int Settled(const std::vector<CheckpointTrigger*>& ops) {
        int n = 0;
        // The comparison adds 1 or 0, so only triggers in ExternalReached are counted.
        for (CheckpointTrigger* cp : ops) n += cp->Trigger == TT::ExternalReached;
        return n;
    }
    // Marks the checkpoint as reached and collected before telling the listeners, so they find it
    // in its final state when they are called.
    void Reach(Checkpoint* cp) {
        cp->SetNextState(true);
        cp->SetIsCollected(Checkpoint::Collected::Yes);
        mission->NotifyCheckpointListeners(cp);
    }
    // Frames until the condition holds; the seconds it took, or -1 past the limit.
    template <class F>
    float Until(F done, float limit = 60) {
        // The condition is tested before each frame, so one that already holds returns 0. Callers
        // that expect more than 0 therefore also demand that it did not hold at the start; -1
        // fails them on a timeout. The default limit of 60 s is about 3000 frames.
        for (float t = 0; t < limit; t += kDt) {
            if (done()) return t;
            world.Frame(kDt);
        }
        return done() ? limit : -1;
    }

    World world;
    PathsManager* paths = nullptr;
    MissionsManager* manager = nullptr;
    Mission* mission = nullptr;
    AircraftUserInput* aircraft = nullptr;
    CargoBay* planeBay = nullptr;
    Interior::DoorOperation* flatDoor = nullptr;
    Interior::DoorOperation* ramp = nullptr;
    CargoTestInput* person = nullptr;
    CheckpointTrigger* start = nullptr;
};

TEST_F(CargoDirectorTest, DataKeywordsInAnyCaseWithPlayerMakingTheLoadersPlayerDriven) {
    Truck(10, {0, 0, -30});
    Truck(11, {0, 0, -30});
    Loader(12);
    CargoItem* stays = Item(20);
    CargoItem* loaded = Item(21);
    struct Case {
        const char* name;
        std::string data;
        bool userLoaders;
    };
    // The player keyword acts only on loader lines after it: in the last case it follows the line,
    // so loader 12 stays with the AI.
    const Case cases[] = {
        {"AI loaders", "main 0\r\nLOADER 12\r\nFinal", false},
        {"player first", "Player\r\nMain 0\r\nloader 10 11", true},
        {"player after the loaders", "Main 0\r\nLoader 12\r\nplayer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mod = Director(c.data);
        ASSERT_NE(mod->Main(), nullptr);
        EXPECT_EQ(mod->Main()->UserInput(), aircraft);
        ASSERT_FALSE(mod->Loaders().empty());
        for (const auto& l : mod->Loaders()) {
            // Exactly one of the two inputs is set on each loader, by who drives it.
            EXPECT_EQ(l->UserInput() != nullptr, c.userLoaders);
            EXPECT_EQ(l->AIInput() != nullptr, !c.userLoaders);
            EXPECT_EQ(l->CargoBay->HandleTransfer, CargoBay::TransferMode::CargoDirector);
        }
    }
    EXPECT_EQ(planeBay->HandleTransfer, CargoBay::TransferMode::CargoDirector);

    // Start places: 999 leaves the item where the mission put it, others put it into the start bay.
    const Vector3 before = stays->transform()->position();
    // An Item line gives the item, the vehicle it starts in, the one it goes to and its start
    // place in the first bay; the last two numbers are the place in the second bay. For item 21
    // that is from loader 12 at 1.5, 0.5 to the aircraft at -2, 0.
    auto* mod = Director(
        "Main 0\nLoader 12\nTrigger 1 2 3\nLeave 100 0 -500\nItem 20 12 0 999 0\nItem 21 12 0 1.5 0.5 -1 -2 "
        "0");
    ASSERT_EQ(mod->ItemTransfers().size(), 2u);
    EXPECT_EQ(stays->transform()->position(), before);
    CargoBay* loaderBay = mod->Loaders()[0]->CargoBay.get();
    // Only item 21 is in the bay: item 20, with 999 as its start, is left out of it though its
    // transfer is still recorded.
    ASSERT_EQ(loaderBay->Items.size(), 1u);
    EXPECT_EQ(loaderBay->Items[0].Item.get(), loaded);
    EXPECT_EQ(mod->ItemTransfers()[1].MovingVehicle, mod->Loaders()[0].get());
    EXPECT_EQ(mod->ItemTransfers()[1].DestLongitude, -2);
    EXPECT_EQ(mod->TriggerStartCargoId(), 1);
    // The first id after Trigger is the start; the rest become the operation's triggers, in the
    // order written.
    EXPECT_EQ(mod->TriggerOperationIds(), (std::vector<int>{2, 3}));
    EXPECT_EQ(mod->LeaveDestination(), Vector3(100, 0, -500));
}

TEST_F(CargoDirectorTest, MalformedLinesAreLoggedAndSkippedAndAnItemOfUnknownVehiclesIsLeftOut) {
    Loader(12);
    Item(20);
    Item(21);
    struct Case {
        const char* line;
        const char* logged;
    };
    // What each line gets wrong: Trailer takes exactly two ids, so one or three are refused; Leave
    // needs three numbers; Item needs at least the item and two vehicles; and 77 names no object.
    const Case cases[] = {
        {"Trailer 30", "Invalid platform prms ModCargoDir 9"},
        {"Trailer 30 31 32", "Invalid platform prms ModCargoDir 9"},
        {"Leave 1 2", "Invalid leave dest prms ModCargoDir 9"},
        {"Item 20 12", "Invalid item prms ModCargoDir 9"},
        {"Item 21 77 0", "Invalid item 21 prms ModCargoDir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new capture in each round, so the count of one belongs to this line alone.
        LogCapture log;
        // The bad line follows two good ones, which have to keep their effect.
        auto* mod = Director(std::string("Main 0\nLoader 12\n") + c.line);
        EXPECT_EQ(testsupport::LinesWith(log, c.logged).size(), 1u);
        EXPECT_TRUE(mod->ItemTransfers().empty());
        ASSERT_EQ(mod->Loaders().size(), 1u) << "the loaders stand";
        EXPECT_EQ(mod->LeaveDestination(), Vector3::zero);
    }
    EXPECT_FALSE(Director("", false, false)->enabled()) << "no data";
}

TEST_F(CargoDirectorTest, ItemsOfOneTruckFormABatchMovingOneAfterAnotherAtThreeUnitsASecond) {
    Loader(12);
    Loader(13);
    std::vector<CargoItem*> items;
    for (int i = 0; i < 4; ++i) items.push_back(Item(20 + i));
    // Three from loader 12, then one from loader 13: two batches.
    auto* mod = Director(
        "Main 0\nLoader 12 13\nTrigger 1\n"
        "Item 20 12 0 0 0 -1 -3 0\nItem 21 12 0 1 0 -1 -1 0\nItem 22 12 0 2 0 -1 1 0\nItem 23 13 0 0 0 -1 3 "
        "0");
    // The start has to be reached first. With no paths given no loader drives up, so its arrival
    // is called by hand.
    Reach(start);
    mod->OnLoaderArrived();
    EXPECT_EQ(mod->CrtPhase(), Phase::TransferItem0);
    world.Frame(kDt);
    EXPECT_EQ(items[0]->transform()->position(), mod->Loaders()[0]->CargoBay->GetInsideBayPositionWS(0, 0))
        << "two seconds before the first moves";
    std::vector<int> phases;
    std::vector<float> arrivals;
    float t = 0;
    for (; t < 200 && mod->CrtPhase() != Phase::LeaveLoader; t += kDt) {
        // Comparing the bay's count before and after the frame catches the arrival, which is timed
        // at the frame's end.
        const size_t inBay = planeBay->Items.size();
        world.Frame(kDt);
        if (phases.empty() || phases.back() != static_cast<int>(mod->CrtPhase()))
            phases.push_back(static_cast<int>(mod->CrtPhase()));
        if (planeBay->Items.size() > inBay) arrivals.push_back(t + kDt);
    }
    // Item phases count up from TransferItem0, which is 120, by one for each item in the batch;
    // 200 is LeaveLoader. Three items give 120, 121 and 122.
    EXPECT_EQ(phases, (std::vector<int>{120, 121, 122, 200}));
    ASSERT_EQ(arrivals.size(), 3u) << "the other loader's item is another batch";
    // Each item's straight way at 3 m/s, one after another.
    const Vector3 dest = planeBay->GetInsideBayPositionWS(-3, 0);
    const float first = (dest - mod->Loaders()[0]->CargoBay->GetInsideBayPositionWS(0, 0)).magnitude() / 3;
    EXPECT_NEAR(arrivals[0], 2 + first, 0.1f);
    // The second item's time is its own distance at 3 m/s, with no further two-second wait, so the
    // gap between arrivals equals its travel time.
    const float second =
        (planeBay->GetInsideBayPositionWS(-1, 0) - mod->Loaders()[0]->CargoBay->GetInsideBayPositionWS(1, 0))
            .magnitude() /
        3;
    EXPECT_NEAR(arrivals[1] - arrivals[0], second, 0.1f);
    EXPECT_EQ(items[0]->transform()->position(), dest);
    // Finished transfers are removed from the list, so only the item of loader 13 is left for a
    // later batch.
    ASSERT_EQ(mod->ItemTransfers().size(), 1u);
    EXPECT_EQ(mod->ItemTransfers()[0].CargoItem.get(), items[3]);
    EXPECT_TRUE(mod->Loaders()[0]->CargoBay->Items.empty());
}

TEST_F(CargoDirectorTest, ABatchOfMoreThanFortyOneTransfersCompletes) {
    Loader(12)->transform()->SetPosition({0, 0, -9});  // three seconds an item
    std::string data = "Main 0\nLoader 12\nTrigger 1\n";
    for (int i = 0; i < 45; ++i) {
        Item(100 + i);
        // The items share one start and one destination place, so their travel times are equal.
        data += "Item " + std::to_string(100 + i) + " 12 0 0 0 -1 0 0\n";
    }
    auto* mod = Director(data);
    Reach(start);
    mod->OnLoaderArrived();
    int highest = 0;
    // 45 items at about 3 s each need some 135 s, more than the default limit of 60, hence 400.
    // The lambda also records the highest phase, which must not pass LeaveLoader's 200 however
    // many items are counted.
    const float took = Until(
        [&] {
            highest = std::max(highest, static_cast<int>(mod->CrtPhase()));
            return mod->CrtPhase() == Phase::LeaveLoader;
        },
        400);
    EXPECT_GT(took, 0) << "done";
    EXPECT_EQ(planeBay->Items.size(), 45u);
    EXPECT_EQ(highest, 200);
    EXPECT_TRUE(mod->ItemTransfers().empty());
}

// The AI flow from the start checkpoint to the end; with "Final" the door stays jammed open.
void CargoDirectorTest::RunAIFlow(bool final) {
    {
        VehicleAIInput* loader = Loader(12);
        Item(20);
        Item(21);
        CheckpointTrigger* two = Trigger(2);  // 44 names no checkpoint
        auto* mod = Director(std::string(final ? "Final\n" : "") +
                                 "Main 0\nLoader 12\nTrigger 1 2 44\nLeave 0 0 -900\n"
                                 "Item 20 12 0 0 0 -1 -1 0\nItem 21 12 0 1 0 -1 1 0",
                             true);
        // Moved after the module was prepared, so the path's position below shows that it is laid
        // where the aircraft stands when the operation starts.
        aircraft->transform()->SetPosition({10, 0, 5});
        Reach(start);
        // The id ends in the loader's 12, as does 8012 for the leave path below.
        ASSERT_EQ(mod->SpiderPath->PathId, 6012);
        EXPECT_EQ(paths->GetPathById(6012), mod->SpiderPath.get());
        EXPECT_EQ(mod->SpiderPath->transform()->position(), Vector3(10, 0, 5)) << "laid at the aircraft";
        EXPECT_EQ(aircraft->StateUI(), ControlStatusUI::CargoCinematic);
        EXPECT_TRUE(HasAny(aircraft->Limited(), LimitedControl::ForceStop)) << "brought to a full stop";
        world.Frame(kDt);
        EXPECT_EQ(mod->LastTitle(), "OPEN CARGO DOOR");
        EXPECT_GT(Until([&] { return mod->CrtPhase() == Phase::WaitOpen; }), 0) << "at the wait point";
        EXPECT_TRUE(loader->IsWaiting());
        // An extra frame with the door shut shows that the loader's waiting alone does not move
        // the operation on.
        world.Frame(kDt);
        EXPECT_EQ(mod->CrtPhase(), Phase::WaitOpen) << "the door is shut";
        // Started only now, so it counts the door's warning, expected once and not once a frame,
        // and later the complaint about the unknown end trigger.
        LogCapture log;
        flatDoor->crtDoorState = DoorState::Open;
        world.Frame(kDt);
        // Within one frame the module turns Open into JammedOpen; at the end it goes back to Open,
        // unless the data says Final.
        EXPECT_EQ(flatDoor->crtDoorState, DoorState::JammedOpen);
        EXPECT_EQ(mod->LastTitle(), "WAIT");
        EXPECT_EQ(testsupport::LinesWith(log, "warning 230").size(), 1u);
        EXPECT_GT(Until([&] { return mod->CrtPhase() == Phase::TransferItem0; }), 0) << "at the door";
        // The aircraft stands at z 5 and the path ends 9 m behind it, so 5 - 9 = -4.
        EXPECT_NEAR((loader->transform()->position() - Vector3(10, 0, -4)).magnitude(), 0, 0.1f);
        const float moves = Until([&] { return planeBay->Items.size() == 1; });
        EXPECT_GT(moves, 2) << "two seconds after the loader arrived";
        EXPECT_GT(Until([&] { return mod->CrtPhase() == Phase::LeaveLoader; }), 0);
        EXPECT_EQ(planeBay->Items.size(), 2u);
        EXPECT_EQ(mod->LeavePath->PathId, 8012);
        EXPECT_EQ(loader->CrtPath(), mod->LeavePath.get()) << "leaving";
        EXPECT_EQ(mod->LastTitle(), "CARGO OPERATION COMPLETED");
        EXPECT_EQ(mod->LastMessage(), final ? "" : "Close the cargo door.");
        EXPECT_EQ(flatDoor->crtDoorState, final ? DoorState::JammedOpen : DoorState::Open);
        // 25 frames are half a second, time for the loader to turn and start; the same 0.5 s is
        // added back when the camera's five seconds are checked.
        for (int i = 0; i < 25; ++i) world.Frame(kDt);
        // From the aircraft at 10, 0, 5 to the leave point at 0, 0, -900 is almost straight along
        // -Z, so the leave path's forward axis is turned round to that side.
        EXPECT_LT(loader->transform()->forward().z, -0.9f) << "toward the leave point, south";
        EXPECT_LT(loader->transform()->position().z, -5) << "away from the door";
        // Still unsettled although the cargo is across: the end trigger waits for the Ended phase.
        EXPECT_EQ(two->Trigger, TT::External);
        EXPECT_EQ(aircraft->StateUI(), ControlStatusUI::CargoCinematic);
        const float back = Until([&] { return mod->CrtPhase() == Phase::Ended; });
        EXPECT_NEAR(0.5f + back, 5, 0.05f) << "the camera follows the loader for five seconds";
        EXPECT_EQ(aircraft->StateUI(), ControlStatusUI::Full);
        EXPECT_FALSE(HasAny(aircraft->Limited(), LimitedControl::ForceStop));
        EXPECT_EQ(two->Trigger, TT::ExternalReached);
        // From id 44, which names no checkpoint; trigger 2 is settled in spite of it.
        EXPECT_EQ(testsupport::LinesWith(log, "Invalid end cargo trigger.").size(), 1u);
        EXPECT_EQ(mod->LastTitle(), "");

        world.DestroyImmediate(mod->gameObject());
        EXPECT_EQ(paths->GetPathById(6012), nullptr) << "both paths go with the module";
        EXPECT_EQ(paths->GetPathById(8012), nullptr);
    }
}

TEST_F(CargoDirectorTest, TheAILoaderDrivesUpWaitsForTheDoorUnloadsAndLeavesTheDoorReleased) {
    RunAIFlow(false);
}

TEST_F(CargoDirectorTest, TheFinalAIOperationLeavesTheDoorJammedOpenAndSaysNoMore) {
    RunAIFlow(true);
}

TEST_F(CargoDirectorTest, ThePlayerOpensTheDoorDrivesEachTruckToItAndTransfers) {
    // Two trucks parked aside, three operation triggers per truck and the door's.
    CargoTestInput* first = Truck(10, {30, 0, -30});
    CargoTestInput* second = Truck(11, {-30, 0, -30});
    Item(20);
    Item(21);
    std::vector<CheckpointTrigger*> ops;
    // Created before Director, which loads the mission's checkpoints.
    for (int id = 2; id <= 9; ++id) ops.push_back(Trigger(id));
    // A lowered ramp changes the request to "SET CARGO DOOR", where the AI flow with the ramp
    // untouched asks "OPEN CARGO DOOR". The ramp stays down in this test: opening the flat door is
    // enough to go on.
    ramp->crtDoorState = DoorState::Open;
    auto* mod = Director(
        "Player\nMain 0\nLoader 10 11\nTrigger 1 2 3 4 5 6 7 8 9\n"
        "Item 20 10 0 0 0 -1 -1 0\nItem 21 11 0 0 0 -1 1 0");
    auto settled = [&] { return Settled(ops); };
    mission->SetCrtControllable(person);
    Reach(start);
    EXPECT_EQ(aircraft->StateUI(), ControlStatusUI::CargoPlayerCinematic);
    world.Frame(kDt);
    EXPECT_EQ(mod->LastTitle(), "SET CARGO DOOR") << "the ramp is down";
    LogCapture log;
    flatDoor->crtDoorState = DoorState::Open;
    world.Frame(kDt);
    EXPECT_EQ(flatDoor->crtDoorState, DoorState::JammedOpen);
    EXPECT_EQ(settled(), 1);
    EXPECT_EQ(testsupport::LinesWith(log, "warning 230").size(), 1u);
    for (CargoTestInput* truck : {first, second}) {
        SCOPED_TRACE(truck->name());
        world.Frame(kDt);
        EXPECT_EQ(mod->LastTitle(), "DRIVE THE TRUCK");
        // Counted afresh for each truck, since the door and the truck before have already settled
        // some.
        const int before = settled();
        mission->SetCrtControllable(truck);
        world.Frame(kDt);
        EXPECT_EQ(mod->LastTitle(), "POSITION THE TRUCK");
        EXPECT_EQ(settled(), before + 1);
        // Backed up to the ramp's end: the aircraft's hold back at z -6, the ramp 4 m on, the truck's back
        // 3 m behind its pivot.
        truck->transform()->SetPosition({0, 0, -6 - planeBay->LengthRamp - 3.5f});
        // The pivot is at -6 - 4 - 3.5 = -13.5 and the truck faces -Z, so its back is at -10.5,
        // while the ramp ends at -10.
        world.Frame(kDt);
        EXPECT_EQ(mod->CrtPhase(), Phase::WaitArrive) << "not yet in reach: 0.5 m short";
        // The pivot at -9.1 puts the truck's back at -6.1, 0.1 m behind the hold; the 0.3 m to the
        // side is accepted.
        truck->transform()->SetPosition({0.3f, 0, -6 - 3 - 0.1f});
        world.Frame(kDt);
        EXPECT_EQ(mod->CrtPhase(), Phase::WaitStartTransfer);
        EXPECT_EQ(mod->LastTitle(), "TRANSFER CARGO");
        EXPECT_TRUE(HasAny(truck->Limited(), LimitedControl::ForceStopByCargo));
        EXPECT_EQ(settled(), before + 2);
        world.Frame(kDt);
        EXPECT_EQ(mod->CrtPhase(), Phase::WaitStartTransfer) << "until the player presses transfer";
        truck->GetComponent<CargoBay>()->OrderTransfer();
        world.Frame(kDt);
        EXPECT_EQ(mod->LastTitle(), "WAIT");
        // At least LeaveLoader, not equal to it: after the last truck the operation goes straight
        // on to Ended.
        EXPECT_GT(Until([&] { return mod->CrtPhase() >= Phase::LeaveLoader; }), 0);
        EXPECT_FALSE(HasAny(truck->Limited(), LimitedControl::ForceStopByCargo));
        if (truck == first) {
            EXPECT_EQ(mod->LastTitle(), "REPEAT");
            world.Frame(kDt);
            EXPECT_EQ(mod->CrtPhase(), Phase::LeaveLoader) << "still in the truck";
            // Stepping out of the first truck is what settles its third trigger and sends the
            // module on to wait for the next one.
            mission->SetCrtControllable(person);
            world.Frame(kDt);
            EXPECT_EQ(mod->CrtPhase(), Phase::WaitArrive);
            EXPECT_EQ(settled(), before + 3);
        }
    }
    EXPECT_EQ(mod->CrtPhase(), Phase::Ended);
    EXPECT_EQ(mod->LastTitle(), "CARGO OPERATION COMPLETED");
    EXPECT_EQ(mod->LastMessage(), "");
    EXPECT_EQ(flatDoor->crtDoorState, DoorState::Open);
    EXPECT_EQ(aircraft->StateUI(), ControlStatusUI::Full);
    EXPECT_EQ(planeBay->Items.size(), 2u);
    // One for the door and three for each of two trucks make 7; eight were named, so one is left
    // unsettled.
    EXPECT_EQ(settled(), 7);
}

TEST_F(CargoDirectorTest, APlayerWhoLeavesAfterBeingAskedToCoupleIsAskedAgainWithoutAFurtherTrigger) {
    GameObject* tractorObject = Object(10, "Tractor", {30, 0, -30});
    auto* tractor = tractorObject->AddComponent<CargoTestInput>();
    tractor->SetPhysSystem(tractorObject->AddComponent<CargoTestBody>());
    GameObject* trailerObject = Object(11, "Trailer", {0, 0, -30});
    Bay(trailerObject, 5);
    auto* trailer = trailerObject->AddComponent<TrailerPhysics>();
    Item(20);
    std::vector<CheckpointTrigger*> ops;
    for (int id = 2; id <= 6; ++id) ops.push_back(Trigger(id));
    flatDoor->crtDoorState = DoorState::Open;  // already open: no message, no sound
    // A Trailer line gives the trailer first and its tractor second. The bay is on the trailer,
    // while the input that counts as the loader's is the tractor's.
    auto* mod = Director("Player\nMain 0\nTrailer 11 10\nTrigger 1 2 3 4 5 6\nItem 20 11 0 0 0 -1 0 0");
    ASSERT_NE(mod->Loaders()[0]->Trailer(), nullptr);
    EXPECT_EQ(mod->Loaders()[0]->UserInput(), tractor);
    auto settled = [&] { return Settled(ops); };
    mission->SetCrtControllable(person);
    Reach(start);
    world.Frame(kDt);
    EXPECT_EQ(settled(), 1) << "the door";
    world.Frame(kDt);
    EXPECT_EQ(mod->LastTitle(), "DRIVE THE TRUCK");
    mission->SetCrtControllable(tractor);
    world.Frame(kDt);
    EXPECT_EQ(mod->LastTitle(), "COUPLE WITH THE TRAILER");
    EXPECT_EQ(settled(), 2);
    // Leaving before coupling takes the request back to "DRIVE THE TRUCK"; the count must stay at
    // 2 when the player returns, or a trigger would be used up twice for one step.
    mission->SetCrtControllable(person);
    world.Frame(kDt);
    EXPECT_EQ(mod->LastTitle(), "DRIVE THE TRUCK");
    mission->SetCrtControllable(tractor);
    world.Frame(kDt);
    EXPECT_EQ(mod->LastTitle(), "COUPLE WITH THE TRAILER");
    EXPECT_EQ(settled(), 2) << "asked again, nothing settled";
    // Coupling is made by setting the tractor's body on the trailer directly; the module notices
    // it in the next frame.
    trailer->TractorVehicle = tractor->GetPhysSystem();
    world.Frame(kDt);
    EXPECT_EQ(mod->LastTitle(), "POSITION THE TRAILER");
    EXPECT_EQ(settled(), 3);
}

TEST_F(CargoDirectorTest, DestroyingTheModuleGivesTheAircraftsControlsBack) {
    Loader(12);
    Item(20);
    auto* mod = Director("Main 0\nLoader 12\nTrigger 1\nItem 20 12 0 0 0", true);
    Reach(start);
    EXPECT_EQ(aircraft->StateUI(), ControlStatusUI::CargoCinematic);
    ASSERT_NE(paths->GetPathById(6012), nullptr);
    // Destroyed in mid-operation, while it holds the aircraft's interface state and has a
    // registered path; both have to be given back at once, without a frame.
    world.DestroyImmediate(mod->gameObject());
    EXPECT_EQ(aircraft->StateUI(), ControlStatusUI::Full);
    EXPECT_EQ(paths->GetPathById(6012), nullptr);
    start->SetIsCollected(Checkpoint::Collected::Yes);
    mission->NotifyCheckpointListeners(start);  // no listener left

    // One that never started gives back nothing it did not take.
    aircraft->SetStateUI(ControlStatusUI::ExclusiveAI);
    // The start is not reached for this module, so the state set above has to survive; a module
    // that always put back Full would fail here.
    world.DestroyImmediate(Director("Main 0\nLoader 12\nTrigger 1")->gameObject());
    EXPECT_EQ(aircraft->StateUI(), ControlStatusUI::ExclusiveAI);
}

}  // namespace
