// A mission's definition becomes its world: presets, container, layout, and one object per record made
// switched off, initialised in order, configured, then switched on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/AircraftAIInput.h"
#include "ai/TrafficManager.h"
#include "cargo/CargoBay.h"
#include "cargo/CargoItem.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/Material.h"
#include "flight/Damageable.h"
#include "foundation/CommonMatManager.h"
#include "foundation/ExplicitInitBehaviour.h"
#include "foundation/MatIllumOcc.h"
#include "ground/Interior.h"
#include "missions/SignalDetector.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "tests/missions/MissionsFixture.h"

using namespace engine;
using namespace missionstest;
using MsObj = Mission::MsObj;
using PT = Mission::MsTypeParam;
using PrefabType = MissionsManager::PrefabType;
using Type = Mission::TypeGameplay;

// What the probes saw, in order: "label.init", "label.awake" (with the detector's state), "label.start".
std::vector<std::string>& ProbeEvents() {
    // One list for the whole test program, made at the first call. It outlives each scene, so
    // PrepScene empties it on construction.
    static std::vector<std::string> events;
    return events;
}

// A component that writes down each step of its life, so that a test can compare the order across
// several components. Label tells them apart; Fields exposes it by name together with
// InitializationOrder, so that templates can carry both.
class PrepProbe : public ExplicitInitBehaviour {
public:
    std::string Label;
    template <class V>
    void Fields(V& v) {
        v("Label", Label);
        v("InitializationOrder", InitializationOrder);
    }
    void ExplicitInit() override {
        // Initialisation can be asked for twice, by the mission while the object is still off and
        // again when the object wakes. The guard keeps the event to one entry.
        if (initialized) return;
        initialized = true;
        // The suffix marks an initialisation that ran on an active object. Components the mission
        // initialises beforehand must not carry it.
        ProbeEvents().push_back(Label + ".init" + (gameObject()->activeInHierarchy() ? " (live)" : ""));
    }
    void Awake() override {
        // The base runs first, so a component not yet initialised logs its init event ahead of its
        // awake event.
        ExplicitInitBehaviour::Awake();
        auto* detector = GetComponent<SignalDetector>();
        // The detector's state is taken at the moment of waking, so it shows whether the record's
        // parameters had been applied by then. Components on objects without a detector get no
        // suffix.
        ProbeEvents().push_back(
            Label + ".awake" +
            (detector ? " detector " + std::to_string(static_cast<int>(detector->Status)) : ""));
    }
    void Start() override { ProbeEvents().push_back(Label + ".start"); }
};
ENGINE_COMPONENT(PrepProbe);

class TestSeat : public testsupport::PlayerSeat {};
ENGINE_COMPONENT(TestSeat);

namespace {

// The values are indexes into manager->Prefabs as PrepScene fills it, so the two lists have to
// keep the same order.
enum Tpl {
    Probe = 0,
    Seat = 1,
    Carrier = 2,
    Box = 3,
    Pilot = 4,
    Sleeper = 5,
    Nowhere = 6,
    Module = 7,
    Point = 8,
    Freighter = 9
};

// Builds a record that refers to its template by table index. The location reads "x; y; z |
// rotation in degrees about x; y; z"; an empty one leaves the copy where its template stands.
MsObj Record(int id, const char* name, int prefab, std::string location,
             std::vector<Mission::MsParam> params = {}) {
    MsObj mo(id, name);
    mo.PrefabIdx = prefab;
    mo.LocationString = std::move(location);
    mo.Params = std::move(params);
    return mo;
}

// The missions test scene with a template table of the fixtures and missions whose records a test sets.
class PrepScene : public MissionsScene {
public:
    PrepScene()
        : MissionsScene({{"MENU", Type::Menu},
                         {"P-01", Type::Route},
                         {"E-05", Type::Empty},
                         {"E-04", Type::Empty},
                         {"E-03", Type::Empty}}) {
        ProbeEvents().clear();
        // Some entries are there for the failure cases: "Nowhere" names a resource that does not
        // exist and "Module" a template without a module component. "Freighter" makes a second,
        // Aircraft entry out of the carrier's template.
        manager->Prefabs = {{"Probe", "Templates/Probe", PrefabType::Aircraft, 0},
                            {"Seat", "Templates/Seat", PrefabType::Misc, 0},
                            {"Carrier", "Templates/Carrier", PrefabType::Vehicle, 0},
                            {"Box", "Templates/Box", PrefabType::CargoItem, 0},
                            {"Pilot", "Templates/Pilot", PrefabType::Aircraft, 0},
                            {"Sleeper", "Templates/Sleeper", PrefabType::Misc, 0},
                            {"Nowhere", "Templates/Nowhere", PrefabType::Misc, 0},
                            {"Module", "Templates/Crate", PrefabType::Mod, 0},
                            {"Point", "", PrefabType::Existing, 0},
                            {"Freighter", "Templates/Carrier", PrefabType::Aircraft, 0}};
        // Preparation records go with a template through its resource path. The probe has two
        // liveries and two interiors, so 0 and 1 are its valid indexes; the carrier has separate
        // pivots for cargo and for persons.
        MissionsManager::VehiclePrepPrms probe;
        probe.NamePrefabData = "Templates/Probe";
        probe.Liveries = {"L0", "L1"};
        probe.Interiors = {"I0", "I1"};
        MissionsManager::VehiclePrepPrms carrier;
        carrier.NamePrefabData = "Templates/Carrier";
        carrier.TypePrefab = PrefabType::Vehicle;
        carrier.PivotCargoLocal = Vector3(0, 1, -2);
        carrier.PivotPersonLocal = Vector3(0, 0.5f, 3);
        manager->VehiclesPrep = {probe, carrier};
        manager->Unlocks = {{"Closed", "U-LOCKED", 100, "", LockState::Locked},
                            {"Away", "U-AWAY", 100, "", LockState::LockedAway},
                            {"Open", "U-OPEN", 0, "", LockState::Unlocked}};
        finish = world.CreateAsset("Finish");
        manager->PrefabRouteFinishNormal = finish;
        traffic = world.Create("Traffic")->AddComponent<TrafficManager>();
        world.Create("Materials")->AddComponent<CommonMatManager>();
        FramesUntilFadeIn();  // the menu mission is up
    }

    // Adds the records to the mission's definition before the start, because preparation makes its
    // objects from them, and returns when the fade-in has come, with those objects in place. The
    // records stay in the definition, so starting the same code again without any makes the same
    // objects anew.
    Mission* Start(const char* code, std::vector<MsObj> records = {}) {
        Mission* m = Find(code);
        for (MsObj& r : records) m->MissionObjects.Add(std::move(r));
        Frames(60);
        ui->ExecuteStartMission(code, true);
        FramesUntilFadeIn();
        return m;
    }
    GameObject* Obj(Mission* m, int id) { return m->GetMissionGameObject(id); }

    // As a member it is constructed after MissionsScene and before the constructor body, which
    // already runs frames.
    FixtureContent content;
    GameObject* finish = nullptr;
    TrafficManager* traffic = nullptr;
};

TEST(MissionPreparationTest, TheContainerSitsAtTheWorldContainersZeroAndHoldsTheRecords) {
    PrepScene s;
    // Moved before the start, so the container is created under an island that is no longer at the
    // origin.
    s.island->transform()->SetPosition({-500, 20, 300});  // the world has shifted
    Mission* m = s.Start("P-01", {Record(0, "Crate", Probe, "1; 2; 3 | 0; 90; 0")});
    GameObject* container = m->TempMissionObj();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->transform()->parent(), s.island->transform());
    EXPECT_EQ(container->transform()->localPosition(), Vector3::zero);
    EXPECT_EQ(container->name(), "MissionObjects");
    GameObject* crate = s.Obj(m, 0);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->transform()->parent(), container->transform());
    EXPECT_EQ(crate->name(), "Crate");
    // A location is in container space: the world position moved with the island.
    Vector3 p = crate->transform()->position();
    // The island's place plus the record's location: -500 + 1, 20 + 2 and 300 + 3.
    EXPECT_NEAR(p.x, -499, 1e-3);
    EXPECT_NEAR(p.y, 22, 1e-3);
    EXPECT_NEAR(p.z, 303, 1e-3);
    // A turn of 90 degrees about the vertical takes forward from z to x.
    EXPECT_NEAR(crate->transform()->forward().x, 1, 1e-4);
    // The traffic read the mission's settings last.
    EXPECT_FLOAT_EQ(s.traffic->AirTrafficDensity(), m->AirTrafficDensity);
}

TEST(MissionPreparationTest, AnEmptyMissionTakesItsTypeFromTheMiddleCheckpointOfItsLayout) {
    struct Case {
        const char* code;
        Type type;
        int count;
    } cases[] = {{"E-05", Type::Flags, 5}, {"E-04", Type::Flags, 4}, {"E-03", Type::Route, 3}};
    // One scene serves all three cases, so each start also has to replace the mission before it.
    PrepScene s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Mission* m = s.Start(c.code);
        EXPECT_EQ(m->TypeOfMission, c.type);
        // The layout moved under the mission; the copy it came in is gone.
        EXPECT_EQ(m->AllCheckpoints().Count(), c.count);
        EXPECT_EQ(m->NumCheckpoints, c.count);
        EXPECT_EQ(m->AllCheckpoints()[0]->transform()->parent(), m->transform());
    }
}

TEST(MissionPreparationTest, TheEndsOfChainsGetTheFinishMarkerFlagsAndTriggersNone) {
    PrepScene s;
    Mission* m = s.Start("E-05");
    // Answers false for a checkpoint that does not exist as well. The count of 5 at the end of the
    // test shows that the layout arrived complete.
    auto hasMarker = [&](int id) {
        Checkpoint* cp = m->GetCheckpoint(id);
        return cp && cp->transform()->Find(Checkpoint::MarkerObjName) != nullptr;
    };
    // C4 ends the chain C1, C2, C4; C1 and C2 are named as someone's Previous.
    EXPECT_FALSE(hasMarker(1));
    EXPECT_FALSE(hasMarker(2));
    EXPECT_FALSE(hasMarker(3));
    EXPECT_TRUE(hasMarker(4));
    EXPECT_FALSE(hasMarker(5));
    EXPECT_EQ(m->NumCheckpoints, 5);
}

TEST(MissionPreparationTest, ACopyIsInitialisedInOrderAndConfiguredBeforeItWakes) {
    PrepScene s;
    Mission* m =
        s.Start("P-01", {Record(0, "P", Probe, "0; 0; 0 | 0; 0; 0", {{PT::EnableSignalDetector, "2"}})});
    // The child initialises with its object (at its Awake): only the top object's components are sorted.
    std::vector<std::string> want = {
        "early.init",        "late.init",  "late.awake detector 2", "early.awake detector 2",
        "child.init (live)", "child.awake"};
    // Takes at most six events, so a shorter list fails the comparison instead of being read past
    // its end.
    std::vector<std::string> got(ProbeEvents().begin(),
                                 ProbeEvents().begin() + std::min<size_t>(6, ProbeEvents().size()));
    // The init events run early, late, but the awake events run late, early. The first order
    // therefore comes from sorting and not from the order in which the components wake. Both
    // already see detector state 2, so the parameter was applied before the object was switched
    // on.
    EXPECT_EQ(got, want);
    // Only the presence of the start event is checked; its place in the list is left open.
    EXPECT_NE(std::find(ProbeEvents().begin(), ProbeEvents().end(), "early.start"), ProbeEvents().end());
    EXPECT_TRUE(s.Obj(m, 0)->activeSelf());
}

TEST(MissionPreparationTest, TheSignalDetectorTakesOnlyOffOrOn) {
    PrepScene s;
    Mission* m =
        s.Start("P-01", {Record(0, "On", Probe, "0; 0; 0 | 0; 0; 0", {{PT::EnableSignalDetector, "2"}}),
                         Record(1, "Off", Probe, "0; 0; 0 | 0; 0; 0", {{PT::EnableSignalDetector, "1"}}),
                         Record(2, "Odd", Probe, "0; 0; 0 | 0; 0; 0", {{PT::EnableSignalDetector, "3"}})});
    EXPECT_EQ(m->GetComponentOfMissionObject<SignalDetector>(0)->Status, SignalDetector::State::ON);
    EXPECT_EQ(m->GetComponentOfMissionObject<SignalDetector>(1)->Status, SignalDetector::State::OFF);
    // A number other than 1 or 2 is not forced into either state, and the detector reads NA.
    EXPECT_EQ(m->GetComponentOfMissionObject<SignalDetector>(2)->Status, SignalDetector::State::NA);
}

TEST(MissionPreparationTest, UserControlledZeroIsCurrentAndFirstAndBothLeaveTheContainer) {
    PrepScene s;
    Mission* m =
        s.Start("P-01", {Record(3, "Second", Seat, "10; 0; 0 | 0; 0; 0", {{PT::UserControlled, "1"}}),
                         Record(4, "First", Seat, "20; 0; 0 | 0; 0; 0", {{PT::UserControlled, "0"}})});
    ASSERT_EQ(m->Controllables().Count(), 2);
    GameObject* first = s.Obj(m, 4);
    GameObject* second = s.Obj(m, 3);
    EXPECT_EQ(m->Controllables()[0]->gameObject(), first);
    EXPECT_EQ(m->Controllables()[1]->gameObject(), second);
    EXPECT_EQ(m->CrtControllable()->gameObject(), first);
    for (GameObject* go : {first, second}) {
        // Other records stay in the mission's container. These two have no parent, so they are
        // registered with the camera system, which repositions them and later destroys them.
        EXPECT_EQ(go->transform()->parent(), nullptr);
        auto& repos = s.cams->RepositionObjects;
        EXPECT_NE(
            std::find_if(repos.begin(), repos.end(), [&](auto& t) { return t.get() == go->transform(); }),
            repos.end());
        // The mission's placeholder was filled, the panel's left for the panel.
        auto* damageable = go->GetComponent<Damageable>();
        EXPECT_EQ(damageable->MissionObjectUniqueId, go == first ? 4 : 3);
        EXPECT_EQ(damageable->DamageEventReceivers[0].CallbackFunction, "_Reserved_PanelGame_");
        EXPECT_EQ(damageable->DamageEventReceivers[1].CallbackFunction, "OnApplyDamageEffect");
        EXPECT_EQ(damageable->DamageEventReceivers[1].ReceiverObject.get(), m->gameObject());
    }
    // Both go with the mission: registered for repositioning, the camera system destroys them.
    s.Start("MENU");
    // Outside the container, the objects would not go when it does. This checks that they are
    // still gone once another mission has started.
    EXPECT_EQ(s.world.Find("First"), nullptr);
    EXPECT_EQ(s.world.Find("Second"), nullptr);
}

TEST(MissionPreparationTest, CreateIfUnlockedHoldsBackOnlyWhatIsStillLocked) {
    // Locked and LockedAway both hold the object back. An unlocked entry lets it through, and so
    // does a name missing from the unlock list.
    struct Case {
        const char* unlock;
        bool made;
    } cases[] = {{"U-LOCKED", false}, {"U-AWAY", false}, {"U-OPEN", true}, {"U-NONE", true}};
    PrepScene s;
    std::vector<MsObj> records;
    // The index serves as record id too, so the check below can match each object with its case.
    for (int i = 0; i < 4; ++i)
        records.push_back(Record(i, cases[i].unlock, Probe, "0; 0; 0 | 0; 0; 0",
                                 {{PT::CreateIfUnlocked, cases[i].unlock}}));
    Mission* m = s.Start("P-01", records);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].unlock);
        EXPECT_EQ(s.Obj(m, i) != nullptr, cases[i].made);
    }
}

TEST(MissionPreparationTest, LiveriesColoursAndInteriorsByIndex) {
    // The probe's template shows livery L0 and interior I0, both grey.
    struct Case {
        const char* name;
        std::vector<Mission::MsParam> params;
        const char* livery;
        const char* interior;
        bool coloured;
    } cases[] = {
        {"livery alone takes its index's interior", {{PT::Livery, "1"}}, "L1", "I1", false},
        {"livery and interior", {{PT::Livery, "1"}, {PT::Interior, "0"}}, "L1", "I0", false},
        {"index beyond the names", {{PT::Livery, "2"}}, "L0", "I0", false},
        {"negative index", {{PT::Livery, "-1"}, {PT::Interior, "-2"}}, "L0", "I0", false},
        {"custom colour and interior",
         {{PT::CustomColor, "0.1; 0.8; 0.5; 0.5"}, {PT::Interior, "1"}},
         "L0",
         "I1",
         true},
    };
    PrepScene s;
    std::vector<MsObj> records;
    for (int i = 0; i < 5; ++i)
        records.push_back(Record(i, cases[i].name, Probe, "0; 0; 0 | 0; 0; 0", cases[i].params));
    Mission* m = s.Start("P-01", records);
    // The colour is read from the shared resource after the mission has started. A custom colour
    // written into that resource would make both sides equal, so the coloured case also shows that
    // the object got its own material, still named L0.
    const Color grey = Resources::Load<Material>("Materials/L0")->GetColor(CommonMatManager::MainColorName);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].name);
        auto* mat = m->GetComponentOfMissionObject<MatIllumOcc>(i);
        ASSERT_NE(mat, nullptr);
        ASSERT_NE(mat->GetLiveryMaterial(), nullptr);
        ASSERT_NE(mat->InteriorSharedMaterial.get(), nullptr);
        EXPECT_EQ(mat->GetLiveryMaterial()->name(), cases[i].livery);
        EXPECT_EQ(mat->InteriorSharedMaterial->name(), cases[i].interior);
        EXPECT_EQ(mat->GetLiveryMaterial()->GetColor(CommonMatManager::MainColorName) != grey,
                  cases[i].coloured);
    }
}

TEST(MissionPreparationTest, ACarriedRecordSitsAtTheCarriersPivotMovedAlongItsAxesAndMayFaceBack) {
    PrepScene s;
    // The parameter gives the carrier's id, the offset along its z, the offset along its x and a
    // flag for facing back. The box leaves out the third value, which then counts as 0. The
    // carrier is turned by 90 degrees, so offsets taken along world axes would miss.
    Mission* m = s.Start("P-01", {Record(7, "Carrier", Carrier, "100; 0; 50 | 0; 90; 0"),
                                  Record(8, "Rider", Probe, "", {{PT::SetInTransport, "7; 2.5; -0.5; 1"}}),
                                  Record(9, "Box", Box, "", {{PT::SetInTransport, "7; 1"}})});
    Transform* carrier = s.Obj(m, 7)->transform();
    Transform* rider = s.Obj(m, 8)->transform();
    // The cargo pivot (0, 1, -2), then 2.5 m along the carrier's z and -0.5 m along its x.
    Vector3 want =
        carrier->position() + carrier->up() * 1 + carrier->forward() * (-2 + 2.5f) + carrier->right() * -0.5f;
    // Along the carrier's forward axis the pivot's -2 and the offset of 2.5 leave 0.5 m.
    EXPECT_NEAR((rider->position() - want).magnitude(), 0, 1e-3);
    EXPECT_NEAR(Vector3::Dot(rider->forward(), carrier->forward()), -1, 1e-4);  // reversed

    // The cargo item rides in the carrier's bay at (1, 0), darkened like the inside of the carrier.
    auto* bay = s.Obj(m, 7)->GetComponent<CargoBay>();
    ASSERT_EQ(bay->Items.size(), 1u);
    EXPECT_EQ(bay->Items[0].Item.get(), m->GetComponentOfMissionObject<CargoItem>(9));
    EXPECT_FLOAT_EQ(bay->Items[0].Longitude, 1);
    EXPECT_FLOAT_EQ(bay->Items[0].Latitude, 0);
    auto* boxMat = m->GetComponentOfMissionObject<MatIllumOcc>(9);
    EXPECT_FLOAT_EQ(boxMat->CrtOcclusion(), 1);
    EXPECT_EQ(boxMat->LevelOcclusion(), 6);
    EXPECT_EQ(boxMat->LevelBoostAmbient(), 2);
    EXPECT_TRUE(m->GetComponentOfMissionObject<CargoItem>(9)->StandaloneRigidAtStart());
}

TEST(MissionPreparationTest, ACarrierWithoutObjectIsNoCarrier) {
    LogCapture log;
    PrepScene s;
    Mission* m = s.Start(
        "P-01", {Record(6, "Early", Box, "", {{PT::SetInTransport, "8; 1"}}),
                 Record(7, "Held", Carrier, "0; 0; 0 | 0; 0; 0", {{PT::CreateIfUnlocked, "U-LOCKED"}}),
                 Record(8, "Late", Carrier, "10; 0; 0 | 0; 0; 0"),
                 Record(9, "Box", Box, "", {{PT::SetInTransport, "7; 1"}})});
    for (int id : {6, 9}) {
        SCOPED_TRACE(id);
        GameObject* box = s.Obj(m, id);
        ASSERT_NE(box, nullptr);
        // Where its template is, not darkened, in no bay; still a body of its own.
        EXPECT_EQ(box->transform()->localPosition(), Vector3(-3, 0, 4));
        EXPECT_FLOAT_EQ(box->GetComponent<MatIllumOcc>()->CrtOcclusion(), 0);
        EXPECT_TRUE(box->GetComponent<CargoItem>()->StandaloneRigidAtStart());
    }
    // The late carrier does get made, but the box that asked for it too early is not added to its
    // bay afterwards.
    EXPECT_TRUE(s.Obj(m, 8)->GetComponent<CargoBay>()->Items.empty());
    EXPECT_EQ(LinesWith(log, "carrier 8 has no object").size(), 1u);
}

TEST(MissionPreparationTest, RouteLinesFillTheRouteAndTheLastKeywordDecides) {
    // The result is 0 for a postponed route, 1 for one followed at once and 2 for one followed
    // until the full stop; without a keyword it is 1. Keywords add no point, and neither does an
    // unknown word or a path number without a kind after it.
    struct Case {
        const char* name;
        const char* lines;
        int result;
        size_t points;
    } cases[] = {
        {"points only", "4001 PathStart a\r\n4002 Distance 120 OnStop\r\n", 1, 2},
        {"postponed", "4001 PathStart\r\nPostpone", 0, 1},
        {"until the stop", "4001 PathStart\r\nReachFullStop\r\n", 2, 1},
        {"the last keyword wins", "Postpone\r\n4001 PathStart\r\nReachFullStop", 2, 1},
        {"unknown words and empty lines", "Hurry\r\n\r\n4001", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mission::MsParam p{PT::RoutePoints, c.lines};
        std::vector<ChasePoint::RoutePoint> route;
        EXPECT_EQ(Mission::PrepAIRoute(p.SplitMultilineValues(), route), c.result);
        EXPECT_EQ(route.size(), c.points);
    }
    std::vector<ChasePoint::RoutePoint> route;
    Mission::PrepAIRoute({"4002 Distance 120 OnStop"}, route);
    EXPECT_EQ(route[0].PathId, 4002);
    EXPECT_EQ(route[0].Kind, ChasePoint::LocationKind::Distance);
    // The words after the kind are kept as text and in order, with nothing converted at this
    // stage.
    EXPECT_EQ(route[0].ValueStrings, (std::vector<std::string>{"120", "OnStop"}));
}

TEST(MissionPreparationTest, AnAIAircraftOnAFollowedRouteIsHandedToItsPilot) {
    PrepScene s;
    Mission* m = s.Start(
        "P-01",
        {Record(0, "Follows", Pilot, "0; 0; 0 | 0; 0; 0",
                {{PT::RoutePoints, "4001 PathStart\r\nReachFullStop"}}),
         Record(1, "Waits", Pilot, "0; 0; 0 | 0; 0; 0", {{PT::RoutePoints, "4001 PathStart\r\nPostpone"}}),
         Record(2, "Aggressive", Pilot, "0; 0; 0 | 0; 0; 0", {{PT::AIParams, "0.7; 3.5"}})});
    auto* follows = m->GetComponentOfMissionObject<AircraftAIInput>(0);
    // ReachFullStop sets the until-stop flag, and the AI is already active when the mission is up.
    EXPECT_TRUE(follows->ShouldFollowScriptedRouteUntilStop);
    EXPECT_TRUE(follows->Active());
    EXPECT_EQ(follows->MissionObjectUniqueId, 0);
    auto* waits = m->GetComponentOfMissionObject<AircraftAIInput>(1);
    // Postpone still fills the route; only the start is held back, so it can be triggered later.
    EXPECT_EQ(waits->Route.size(), 1u);
    EXPECT_FALSE(waits->ShouldFollowScriptedRoute);
    EXPECT_FALSE(waits->Active());
    auto* aggressive = m->GetComponentOfMissionObject<AircraftAIInput>(2);
    // AIParams holds two numbers in a fixed order, aggressivity and then the centrifugal limit.
    EXPECT_FLOAT_EQ(aggressive->Aggressivity, 0.7f);
    EXPECT_FLOAT_EQ(aggressive->FlightCentrifugalGLimit, 3.5f);
}

TEST(MissionPreparationTest, ChildItemsParentsAndExistingCheckpoints) {
    PrepScene s;
    Mission* m =
        s.Start("E-03", {Record(0, "Holder", Probe, "50; 0; 0 | 0; 0; 0", {{PT::EnableChildItem, "Lamp"}}),
                         Record(1, "Held", Probe, "1; 0; 0 | 0; 0; 0", {{PT::SetAsChild, "0"}}),
                         Record(2, "Gate", Point, "0; 30; 5 | 0; 45; 0", {{PT::ExistingCheckpoint, "2"}}),
                         Record(3, "Nowhere", Point, "", {{PT::ExistingCheckpoint, "3"}})});
    GameObject* lamp = s.Obj(m, 0)->transform()->Find("Lamp")->gameObject();
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_EQ(lamp->tag(), "Untagged");
    // The parent is named by record id, here a record that comes earlier in the list and so
    // already has its object.
    EXPECT_EQ(s.Obj(m, 1)->transform()->parent(), s.Obj(m, 0)->transform());
    Checkpoint* gate = m->GetCheckpoint(2);
    // A record with a location moves the checkpoint out of the mission into the container, and its
    // location is read in that space. The record without a location, checked below, leaves its
    // checkpoint under the mission.
    EXPECT_EQ(gate->transform()->parent(), m->TempMissionObj()->transform());
    EXPECT_EQ(gate->transform()->localPosition(), Vector3(0, 30, 5));
    // An existing checkpoint creates nothing, also without a location.
    EXPECT_EQ(s.Obj(m, 2), nullptr);
    EXPECT_EQ(s.Obj(m, 3), nullptr);
    EXPECT_EQ(m->GetCheckpoint(3)->transform()->parent(), m->transform());
}

TEST(MissionPreparationTest, AuthoringFaultsSkipTheParameterOrRecordWithALogLine) {
    LogCapture log;
    PrepScene s;
    Mission* m = s.Start(
        "P-01",
        {Record(0, "NoEntry", 42, "0; 0; 0 | 0; 0; 0"), Record(1, "NoResource", Nowhere, "0; 0; 0 | 0; 0; 0"),
         Record(2, "NotControllable", Probe, "0; 0; 0 | 0; 0; 0", {{PT::UserControlled, "0"}}),
         Record(3, "NoModule", Module, "0; 0; 0 | 0; 0; 0"),
         Record(4, "Doors", Freighter, "0; 0; 0 | 0; 0; 0", {{PT::DoorsInitialStates, "1; 5"}}),
         Record(5, "Sleeper", Sleeper, "0; 0; 0 | 0; 0; 0")});
    EXPECT_EQ(s.Obj(m, 0), nullptr);
    EXPECT_EQ(s.Obj(m, 1), nullptr);
    EXPECT_EQ(LinesWith(log, "template index 42 is not in the table").size(), 1u);
    EXPECT_EQ(LinesWith(log, "names no resource 'Templates/Nowhere'").size(), 1u);
    // Made, but not handed to the player.
    ASSERT_NE(s.Obj(m, 2), nullptr);
    // UserControlled "0" would make the object current, but there is no controllable to register.
    // The object is kept and stays in the container as an ordinary record.
    EXPECT_EQ(m->Controllables().Count(), 0);
    EXPECT_EQ(s.Obj(m, 2)->transform()->parent(), m->TempMissionObj()->transform());
    EXPECT_EQ(LinesWith(log, "UserControlled on a template without a controllable").size(), 1u);
    EXPECT_EQ(LinesWith(log, "a module template without ModMission").size(), 1u);
    // The door that exists opens; the one beyond the doors is reported.
    auto* interior = m->GetComponentOfMissionObject<Interior>(4);
    // Doors count from 0, so of the two only 0 and 1 exist. The entry "5" is reported and does not
    // stop door 1 from being opened.
    EXPECT_EQ(interior->DoorsOperations[1].crtDoorState, Interior::DoorState::Open);
    EXPECT_EQ(interior->DoorsOperations[0].crtDoorState, Interior::DoorState::Closed);
    EXPECT_EQ(LinesWith(log, "door 5 is not among its 2 doors").size(), 1u);
    // Copies wake; the templates keep the flags they were authored with.
    EXPECT_TRUE(s.Obj(m, 5)->activeSelf());
    // Preparation switches copies off and on. The template itself must stay as it was, or later
    // copies would start from a changed state.
    EXPECT_FALSE(Resources::Load<GameObject>("Templates/Sleeper")->activeSelf());
    EXPECT_TRUE(Resources::Load<GameObject>("Templates/Probe")->activeSelf());
}

// ---- run-time spawning ----

TEST(MissionSpawningTest, ASpawnedAircraftTakesItsSpeedAsEnginesOffOrInFlight) {
    // Speeds are given in metres per second and written in km/h with two decimals: 50 * 3.6 is
    // "180.00" and 12.5 * 3.6 is "45.00". At 0.05 the object counts as standing even though
    // inFlight is true, so the speed outweighs the flag.
    struct Case {
        const char* name;
        float speedMS;
        bool inFlight;
        PT type;
        const char* value;
    } cases[] = {{"standing", 0.05f, true, PT::EnginesInitialRPM, "0"},
                 {"in flight", 50, true, PT::SetInFlight, "180.00"},
                 {"rolling", 12.5f, false, PT::SetInMotion, "45.00"}};
    PrepScene s;
    Mission* m = s.Start("P-01");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsObj* mo = m->SpawnMissionObject("Probe", "Templates/Probe", -1, {0, 0, 0}, {0, 0, 0}, c.speedMS,
                                          c.inFlight);
        ASSERT_NE(mo, nullptr);
        // One parameter for the motion and one for the route, in that order.
        ASSERT_EQ(mo->Params.size(), 2u);
        EXPECT_EQ(mo->Params[0].TypeParam, c.type);
        EXPECT_EQ(mo->Params[0].Value, c.value);
        // An empty route: the AI takes the object.
        EXPECT_EQ(mo->Params[1].TypeParam, PT::RoutePoints);
        EXPECT_TRUE(mo->IsSpawned());
    }
    // Without a preparation record nothing is added.
    EXPECT_TRUE(m->SpawnMissionObject("Probe", "none", -1, {}, {}, 50, true)->Params.empty());
}

TEST(MissionSpawningTest, NextFreeIdsFollowTheDefinitionsAndTheLocationIsInContainerSpace) {
    PrepScene s;
    s.island->transform()->SetPosition({1000, 0, -2000});
    Mission* m = s.Start(
        "P-01", {Record(0, "A", Probe, "0; 0; 0 | 0; 0; 0"), Record(12, "B", Probe, "0; 0; 0 | 0; 0; 0")});
    // An id of -1 asks for the next free one. That is one above the highest in use, 12 + 1 = 13;
    // the gap between 0 and 12 is not filled.
    MsObj* first = m->SpawnMissionObject("Box", "", -1, {1010, 5, -1990}, {0, 30, 0}, 0, false);
    // This variant is given the template's path where the other takes its table name, and a
    // direction in place of angles.
    MsObj* second = m->SpawnMissionObjectDir("Templates/Box", "", -1, {1000, 0, -2000}, {1, 0, 0}, 0, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->UniqueId, 13);
    EXPECT_EQ(second->UniqueId, 14);
    EXPECT_EQ(first->SpawnRefreshIdx + 1, second->SpawnRefreshIdx);
    EXPECT_EQ(Mission::LastSpawnRefreshIdx(), second->SpawnRefreshIdx);
    // World position minus the island's: 1010 - 1000, 5 - 0 and -1990 + 2000. Storing the location
    // this way keeps it valid when the world shifts.
    EXPECT_EQ(first->LocationString, "10.00; 5.00; 10.00 | 0.00; 30.00; 0.00");
    // The direction (1, 0, 0) becomes a turn of 90 degrees about the vertical.
    EXPECT_EQ(second->LocationString, "0.00; 0.00; 0.00 | 0.00; 90.00; 0.00");
    GameObject* box = first->GameObjReference.get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform()->parent(), m->TempMissionObj()->transform());
    EXPECT_NEAR((box->transform()->position() - Vector3(1010, 5, -1990)).magnitude(), 0, 1e-3);
    // An id given by the caller is used as it is.
    EXPECT_EQ(m->SpawnMissionObject("Box", "", 40, {}, {}, 0, false)->UniqueId, 40);
}

TEST(MissionSpawningTest, AnUnknownTemplateOrNoContainerSpawnsNothing) {
    LogCapture log;
    PrepScene s;
    Mission* m = s.Start("P-01", {Record(0, "A", Probe, "0; 0; 0 | 0; 0; 0")});
    // Counted after the start, so a difference could only come from the failed spawn. Neither an
    // object nor a record may be left behind.
    size_t objects = s.world.objectCount();
    EXPECT_EQ(m->SpawnMissionObject("Barge", "", -1, {}, {}, 0, false), nullptr);
    EXPECT_EQ(m->MissionObjects.Count(), 1);
    EXPECT_EQ(s.world.objectCount(), objects);
    // Between missions (after the clean-up, before the next preparation) there is no container.
    m->CleanupAfterMission();
    EXPECT_EQ(m->SpawnMissionObject("Box", "", -1, {}, {}, 0, false), nullptr);
    EXPECT_EQ(LinesWith(log, "no mission is prepared; 'Box' not spawned").size(), 1u);
}

TEST(MissionSpawningTest, DestroyingASpawnedObjectDropsItsRecordADefinitionsKeepsIt) {
    PrepScene s;
    Mission* m = s.Start("P-01", {Record(0, "A", Probe, "0; 0; 0 | 0; 0; 0")});
    MsObj* spawned = m->SpawnMissionObject("Box", "", -1, {}, {}, 0, false);
    // Taken before the destruction: the spawned record is dropped together with its object, so the
    // pointer to it must not be used afterwards.
    Ref<GameObject> box = spawned->GameObjReference.get();
    Ref<GameObject> a = s.Obj(m, 0);
    m->DestroyMissionObject(box->GetComponent<CargoItem>());
    m->DestroyMissionObject(0);
    // A null record is accepted and does nothing. The cast picks the overload that takes a record.
    m->DestroyMissionObject(static_cast<MsObj*>(nullptr));
    s.Frames(1);
    EXPECT_FALSE(box);
    EXPECT_FALSE(a);
    // Only the definition's record is left, with its object reference empty; the spawned one is
    // gone entirely and will not come back at the next start.
    ASSERT_EQ(m->MissionObjects.Count(), 1);
    EXPECT_EQ(m->MissionObjects[0].UniqueId, 0);
    EXPECT_EQ(m->MissionObjects[0].GameObjReference.get(), nullptr);
    // The definition's record makes its object again at the next start.
    s.Start("P-01");
    EXPECT_NE(s.Obj(m, 0), nullptr);
}

}  // namespace
