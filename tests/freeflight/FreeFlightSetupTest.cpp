// The free-flight set-up steps in the configurator's order: presets and traffic, the kept records, the
// aircraft with their start states and options, packages, ground vehicles with trailers, enemies and other
// objects, all written as records of the free-flight mission.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cargo/CargoManager.h"
#include "engine/core/World.h"
#include "foundation/Useful.h"
#include "freeflight/ControllableItem.h"
#include "freeflight/MenuFreeFlightEx.h"
#include "freeflight/Nomenclature.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "tests/support/UsefulSettingsGuard.h"
#include "world/TimeWeatherManager.h"
#include "world/WorldContainer.h"

using namespace engine;
using MsObj = Mission::MsObj;
using MsParam = Mission::MsParam;
using PT = Mission::MsTypeParam;
using FT = FFParamType;
using PrefabType = MissionsManager::PrefabType;
using Prep = MissionsManager::VehiclePrepPrms;

namespace {

// Runs the free-flight set-up steps on one mission and compares the records they write: ids,
// template indexes, parameters and locations. SetUp publishes the world container and the mission,
// weather and cargo managers in Useful, then runs step 3, leaving records 0 and 1 and both
// counters at 2. Steps that add objects advance the counters and append to MissionObjects, while
// the start aircraft rewrites record 0. The Tpl numbers 0 to 6 are positions in the manager's
// Prefabs list, whose order in SetUp has to match them. Two tests at the end read item options and
// vehicle designations without a world.
enum Tpl { Twin = 0, Lifter = 1, Refueller = 2, Truck = 3, Platform = 4, Box = 5, Sam = 6, Crate = 7 };

Prep MakePrep(const char* asset, float pivotAboveGnd, int otherDoor, float takeoffKmh) {
    Prep p;
    p.NamePrefabData = asset;
    p.PivotAboveGnd = pivotAboveGnd;
    p.OtherDoorOpenInitially = otherDoor;
    // One zero per InfoType, so the take-off speed can be written by its enum index and the other
    // figures read as 0.
    p.Info.assign(static_cast<size_t>(Prep::InfoType::Count), 0);
    p.Info[static_cast<size_t>(Prep::InfoType::NormTakeoffSpeed)] = takeoffKmh;
    return p;
}

ControllableItem Item(const char* name, FT location, std::string value, std::string options,
                      std::vector<FFParam> more = {}) {
    std::vector<FFParam> params{FFParam(location, std::move(value), std::move(options))};
    for (FFParam& p : more) params.push_back(std::move(p));
    return ControllableItem(name, "", std::move(params));
}

// The location's position and angles of a record.
Vector3 At(const MsObj& rec) {
    Vector3 pos, angles;
    // EXPECT rather than ASSERT, which needs a void function: a record without a readable location
    // fails the test and the caller still gets a vector.
    EXPECT_TRUE(rec.ParseLocation(pos, angles)) << rec.Description << ": '" << rec.LocationString << "'";
    return pos;
}

class FreeFlightSetup : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* island = world.Create("Island");
        island->SetActive(false);
        container = island->AddComponent<WorldContainer>();
        Useful::UseWorldContainer = container;

        GameObject* mmObj = world.Create("Missions");
        mmObj->SetActive(false);
        mm = mmObj->AddComponent<MissionsManager>();
        Useful::UseMissionsMng = mm;
        // A record's PrefabIdx is a position in this list, found by the name in the first column;
        // that name need not resemble the path, as with RFV-10 and Templates/Refueller.
        mm->Prefabs = {{"Twin", "Templates/Twin", PrefabType::Aircraft, 0},
                       {"Lifter", "Templates/Lifter", PrefabType::Aircraft, 0},
                       {"RFV-10", "Templates/Refueller", PrefabType::Vehicle, 0},
                       {"TRK-20", "Templates/Truck", PrefabType::Vehicle, 0},
                       {"Platform", "Templates/Platform", PrefabType::Misc, 0},
                       {"Box", "Templates/Box", PrefabType::CargoItem, 0},
                       {"SAM", "Templates/SAM", PrefabType::Misc, 0}};
        // Twin's figures show up in the expected records: its pivot 1.5 above ground, 2 as its
        // other door, 150 km/h to take off. Lifter's 0 for the other door stands for having none.
        Prep twin = MakePrep("Templates/Twin", 1.5f, 2, 150);
        twin.Liveries = {"Sea", "Sand"};
        mm->VehiclesPrep = {twin, MakePrep("Templates/Lifter", 0.8f, 0, 90)};
        // The id of the second preset, not its index 1; preset 0 is there to show that other
        // presets are left alone.
        mm->FreeFlightWeatherPresetId = 5;

        GameObject* envObj = world.Create("Environment");
        envObj->SetActive(false);
        env = envObj->AddComponent<TimeWeatherManager>();
        TimeWeatherManager::WeatherPreset clear, free;
        clear.UniqueId = 0;
        clear.Lightning = 0.2f;
        free.UniqueId = 5;
        env->WeatherPresets = {clear, free};
        Useful::UseTimeWeatherMng = env;

        GameObject* cargoObj = world.Create("Cargo");
        cargoObj->SetActive(false);
        cargo = cargoObj->AddComponent<CargoManager>();
        Useful::UseCargoManager = cargo;

        mission = world.Create("FREE-FLIGHT", mmObj->transform())->AddComponent<Mission>();
        mission->TypeOfMission = Mission::TypeGameplay::FreeFlight;
        mission->MissionCode = "FREE-FLIGHT";
        MsObj start(0, "Authored");
        start.PrefabIdx = Lifter;
        // More than one parameter, so the start-aircraft test can show that UserControlled
        // survives the rewrite while the old speed and livery go.
        start.Params = {{PT::UserControlled, "0"}, {PT::SetInFlight, "300"}, {PT::Livery, "1"}};
        mission->MissionObjects.Add(start);
        mission->MissionObjects.Add(MsObj(1, "Kept"));
        // Records 2 and 3 are there to be dropped by step 3, which also moves both counters from
        // -1 to 2.
        mission->MissionObjects.Add(MsObj(2, "Stale"));
        mission->MissionObjects.Add(MsObj(3, "Stale too"));
        mission->OneTimeInit(mm, nullptr);
        mission->Step3FreeFlightSetupArray(nextId, nextUser);
    }

    // A further aircraft's new record.
    MsObj& AddAircraft(const ControllableItem& item, const Vector3& pos = {100, 50, 200},
                       bool* cargoBay = nullptr) {
        // The final false marks a further aircraft, which gets a new record at the end of the
        // list; true is for the start aircraft.
        bool bay = mission->Step4FreeFlightSetupAircraft(nextId, nextUser, item, pos, {0, 30, 0}, false);
        if (cargoBay) *cargoBay = bay;
        return mission->MissionObjects.Last();
    }
    // The record's parameters after its UserControlled.
    static std::vector<MsParam> AfterUser(const MsObj& rec) {
        EXPECT_FALSE(rec.Params.empty());
        // EXPECT does not stop the function, and begin() + 1 of an empty vector would be out of
        // range.
        if (rec.Params.empty()) return {};
        EXPECT_EQ(rec.Params[0].TypeParam, PT::UserControlled);
        return {rec.Params.begin() + 1, rec.Params.end()};
    }

    // Destroyed last, after the world, so what the world changes in Useful on its way out is
    // undone as well.
    testsupport::UsefulSettingsGuard guard;
    World world;
    WorldContainer* container = nullptr;
    MissionsManager* mm = nullptr;
    TimeWeatherManager* env = nullptr;
    CargoManager* cargo = nullptr;
    Mission* mission = nullptr;
    int nextId = -1, nextUser = -1;
};

TEST_F(FreeFlightSetup, TheWindTurnsFromNorthByItsHeadingAndGrowsFromOneToTen) {
    struct Case {
        float strength, heading;
        Vector3 force;
    };
    // The length is 1 + 9 * strength and the heading turns clockwise from +Z: 0.5 at 90 gives 5.5
    // along +X, 1 at 270 gives 10 along -X. Strength 0 still leaves a wind of 1.
    const Case cases[] = {
        {0.5f, 90, {5.5f, 0, 0}}, {0, 0, {0, 0, 1}}, {1, 180, {0, 0, -10}}, {1, 270, {-10, 0, 0}}};
    for (const Case& c : cases) {
        mission->Step1FreeFlightSetupPreset(3, 2, 0.4f, c.strength, c.heading, 0.3f);
        const Vector3 wind = env->GetWeatherPreset(5).WindForce;
        EXPECT_NEAR(wind.x, c.force.x, 1e-4f) << c.strength << " at " << c.heading;
        EXPECT_NEAR(wind.y, 0, 1e-4f);
        EXPECT_NEAR(wind.z, c.force.z, 1e-4f) << c.strength << " at " << c.heading;
    }
    const TimeWeatherManager::WeatherPreset& free = env->GetWeatherPreset(5);
    EXPECT_NEAR(free.FogDensityLerp(), 0.4f, 1e-4f) << "the slider value comes back";
    EXPECT_FLOAT_EQ(free.Lightning, 0.3f);
    EXPECT_EQ(mission->WeatherPreset, 5);
    EXPECT_EQ(mission->TimeOfDayPreset, 3);
    EXPECT_EQ(mission->Season, TimeWeatherManager::Season::Winter);
    EXPECT_FLOAT_EQ(env->GetWeatherPreset(0).Lightning, 0.2f) << "only the free-flight preset is written";

    mission->Step2aFreeFlightSetupTraffic(0.25f, 0.75f, true, false);
    EXPECT_FLOAT_EQ(mission->AirTrafficDensity, 0.25f);
    EXPECT_FLOAT_EQ(mission->AirParkingDensity, 0.75f);
    EXPECT_TRUE(mission->AirLocalFlights);
    EXPECT_FALSE(mission->AirLongerFlights);
}

TEST_F(FreeFlightSetup, WithoutTheFreeFlightPresetTheMissionStillNamesItAndNothingElseChanges) {
    // No preset has id 9, so the mission takes the number but there is no preset to write wind,
    // fog or lightning to.
    mm->FreeFlightWeatherPresetId = 9;
    mission->Step1FreeFlightSetupPreset(1, 7, 0.4f, 1, 90, 0.9f);
    EXPECT_EQ(mission->WeatherPreset, 9);
    EXPECT_EQ(mission->Season, TimeWeatherManager::Season::Summer) << "no season 7: the season stays";
    EXPECT_FLOAT_EQ(env->GetWeatherPreset(0).Lightning, 0.2f);
    EXPECT_FLOAT_EQ(env->GetWeatherPreset(5).Lightning, 0);
}

TEST_F(FreeFlightSetup, TheStartAircraftReusesRecordZeroAndFurtherAircraftTakeTheNextCounters) {
    ASSERT_EQ(mission->MissionObjects.Count(), 2) << "the first two records are kept";
    EXPECT_EQ(mission->MissionObjects[1].Description, "Kept");
    EXPECT_EQ(nextId, 2);
    EXPECT_EQ(nextUser, 2);

    ControllableItem start("TWIN-T", "Twin", {FFParam(FT::LocationInFlight, "ISLAND 90", "180")});
    mission->Step4FreeFlightSetupAircraft(nextId, nextUser, start, {0, 800, 0}, {0, 90, 0}, true);
    const MsObj& rec0 = mission->MissionObjects[0];
    EXPECT_EQ(rec0.UniqueId, 0);
    EXPECT_EQ(rec0.Description, "Twin") << "the unlock id names the template";
    EXPECT_EQ(rec0.PrefabIdx, Twin);
    // The speed is printed with two decimals, then -1 and an empty last field, which leaves the
    // trailing space; an approach puts 1 there. The authored 300 and livery 1 are gone.
    EXPECT_EQ(rec0.Params, (std::vector<MsParam>{{PT::UserControlled, "0"}, {PT::SetInFlight, "180.00 -1 "}}))
        << "only its UserControlled is kept";
    EXPECT_EQ(nextId, 2);
    EXPECT_EQ(nextUser, 2);

    // Both counters advance together here because an aircraft can be controlled, so its id and its
    // user number match; packages and trailers in later tests advance nextId alone.
    for (int expected = 2; expected <= 3; ++expected) {
        const MsObj& rec =
            AddAircraft(ControllableItem("Lifter", "", {FFParam(FT::LocationParked, "APT", "")}));
        EXPECT_EQ(rec.UniqueId, expected);
        EXPECT_EQ(rec.Description, "Lifter") << "without an unlock id the name names the template";
        EXPECT_EQ(rec.PrefabIdx, Lifter);
        EXPECT_EQ(rec.Params[0], (MsParam{PT::UserControlled, std::to_string(expected)}));
        EXPECT_EQ(nextId, expected + 1);
        EXPECT_EQ(nextUser, expected + 1);
    }
    EXPECT_EQ(mission->MissionObjects.Count(), 4);
}

TEST_F(FreeFlightSetup, TheLocationKindAndOptionsGiveTheStartStateAndGroundKindsStandOnTheirPivot) {
    struct Case {
        const char* label;
        const char* name;
        FT kind;
        const char* options;
        std::vector<MsParam> params;
        // Metres added to the given height: the pivot height from the aircraft's prep data on the
        // ground, 0 for the flying kinds.
        float raised;
    };
    // The same letter acts by kind. A gives autopilot 2 on approach, 1 on a runway and nothing in
    // flight, and on a runway it wins over I. Moving on the runway starts at 105, which is 0.7 of
    // Twin's 150. When parked, D opens door 0 plus the other door if there is one, a missing E
    // sets the engines to 0, and D with E adds the VTOL state. Near a parked aircraft the engines
    // are off even with E. Empty options fall back to a speed of 500.
    const Case cases[] = {
        {"approach",
         "Twin",
         FT::LocationApproach,
         "180 2500 1000 - - - - - -",
         {{PT::SetInFlight, "180.00 -1 1"}},
         0},
        {"in flight", "Twin", FT::LocationInFlight, "180", {{PT::SetInFlight, "180.00 -1 "}}, 0},
        {"approach, autopilot",
         "Twin",
         FT::LocationApproach,
         "180 2500 1000 A",
         {{PT::SetInFlight, "180.00 -1 1"}, {PT::AutoPilotInitial, "2"}},
         0},
        {"in flight, autopilot",
         "Twin",
         FT::LocationInFlight,
         "180 2500 1000 A",
         {{PT::SetInFlight, "180.00 -1 "}},
         0},
        {"near a flying one", "Twin", FT::LocationNearFlying, "", {{PT::SetInFlight, "500.00 -1 "}}, 0},
        {"runway, autopilot",
         "Twin",
         FT::LocationRunway,
         "500 2500 1000 A - - - I",
         {{PT::AutoPilotInitial, "1"}},
         1.5f},
        {"runway, in motion",
         "Twin",
         FT::LocationRunway,
         "500 2500 1000 - - - - I",
         {{PT::SetInMotion, "105 1"}},
         1.5f},
        {"runway, neither", "Twin", FT::LocationRunway, "500 2500 1000 - D E", {}, 1.5f},
        {"parked, engines off, doors open",
         "Twin",
         FT::LocationParked,
         "500 2500 1000 - D",
         {{PT::EnginesInitialRPM, "0"}, {PT::DoorsInitialStates, "0; 2"}},
         1.5f},
        {"parked, doors open, engines on",
         "Twin",
         FT::LocationParked,
         "500 2500 1000 - D E",
         {{PT::DoorsInitialStates, "0; 2"}, {PT::VTOLInitialState, "1"}},
         1.5f},
        {"parked, engines on, doors closed", "Twin", FT::LocationParked, "500 2500 1000 - - E", {}, 1.5f},
        {"parked, no other door",
         "Lifter",
         FT::LocationParked,
         "500 2500 1000 - D E",
         {{PT::DoorsInitialStates, "0"}, {PT::VTOLInitialState, "1"}},
         0.8f},
        {"near a parked one",
         "Twin",
         FT::LocationNearParked,
         "500 2500 1000 - - E",
         {{PT::EnginesInitialRPM, "0"}},
         1.5f},
    };
    for (const Case& c : cases) {
        const MsObj& rec = AddAircraft(Item(c.name, c.kind, "APT 1", c.options));
        // UserControlled is left out, since its number grows with each aircraft the loop adds.
        EXPECT_EQ(AfterUser(rec), c.params) << c.label;
        const Vector3 pos = At(rec);
        EXPECT_NEAR(pos.y, 50 + c.raised, 1e-3f) << c.label;
        EXPECT_NEAR(pos.x, 100, 1e-3f) << c.label;
    }
}

TEST_F(FreeFlightSetup, EachItemWithAValueAddsItsParameterAndCargoBayItemsAskForTheBayToBeFilled) {
    struct Case {
        FFParam item;
        std::vector<MsParam> params;
        bool cargoBay;
    };
    // A livery is written as its index in the aircraft's list, so Sand becomes 1 in {Sea, Sand},
    // and an unknown one adds nothing. Cargo bay items add no parameter but turn the result true.
    // A wind strength or an enemy is no aircraft option, and an item with an empty value is
    // skipped.
    const Case cases[] = {
        {{FT::ClearCargoBay, "TRK-20"}, {}, true},
        {{FT::ItemVehiclePV40, "PV40"}, {}, true},
        {{FT::FuelLoad, "0.6"}, {{PT::FuelQuantity, "0.6"}}, false},
        {{FT::ItemSignalDetect, "DET"}, {{PT::EnableSignalDetector, "1"}}, false},
        {{FT::ItemSkyhook, "HOOK"}, {{PT::EnableSkyhook, ""}}, false},
        {{FT::ItemLivery, "Sand"}, {{PT::Livery, "1"}}, false},
        {{FT::ItemLivery, "Nope"}, {}, false},
        {{FT::ItemJATO, "JATO"}, {{PT::EnableJATO, ""}}, false},
        {{FT::ItemInFlightRefuel, "PROBE"}, {{PT::RefuelableInFlight, "1"}}, false},
        {{FT::ItemCargoHook, "HOOK"}, {{PT::EnableCargoHook, ""}}, false},
        {{FT::ItemHoist, "HOIST"}, {{PT::EnableHoists, "1"}}, false},
        {{FT::ItemCustomColor, "0.50 0.20 0.90 0.10"}, {{PT::CustomColor, "0.50 0.20 0.90 0.10"}}, false},
        {{FT::ItemAuxFuelTanks, "AUX"}, {{PT::AuxFuelTanks, "1"}}, false},
        {{FT::ItemMissilesDetector, "MD"}, {{PT::EnableMissileDetector, ""}}, false},
        {{FT::ItemFlaresChaffs, "FC"}, {{PT::EnableFlaresChaffs, ""}}, false},
        {{FT::ItemRadar, "RadarPod"}, {{PT::EnableChildItem, "RadarPod"}}, false},
        {{FT::ItemSearchCamera, "Camera"}, {{PT::EnableChildItem, "Camera"}}, false},
        {{FT::PresetWindStrength, "0.5"}, {}, false},
        {{FT::EnemySAM1, "SAM 1"}, {}, false},
        {{FT::ItemSignalDetect, ""}, {}, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the skyhook case would leave it set and the ones after it
        // would fail.
        cargo->ToPopulateGlobalCargoItems = false;
        bool cargoBay = false;
        // Parked with engines on and doors closed adds no parameter of its own, so what follows
        // UserControlled comes from the item under test.
        const MsObj& rec =
            AddAircraft(Item("Twin", FT::LocationParked, "APT", "500 2500 1000 - - E", {c.item}),
                        {100, 50, 200}, &cargoBay);
        // The type goes in as its number, as two cases can share a value such as HOOK.
        const std::string label = std::to_string(static_cast<int>(c.item.PType)) + " '" + c.item.PValue + "'";
        EXPECT_EQ(AfterUser(rec), c.params) << label;
        EXPECT_EQ(cargoBay, c.cargoBay) << label;
        EXPECT_EQ(cargo->ToPopulateGlobalCargoItems, c.item.PType == FT::ItemSkyhook) << label;
    }
}

TEST_F(FreeFlightSetup, TenPackagesFillTwoRowsOneMetreApartAndAnUnknownTemplateAddsNone) {
    ControllableItem start("Twin", "",
                           {FFParam(FT::LocationParked, "APT", ""), FFParam(FT::ItemPackages, "Box")});
    mission->Step4FreeFlightSetupAircraft(nextId, nextUser, start, {}, {}, true);
    ASSERT_EQ(mission->MissionObjects.Count(), 12);
    EXPECT_EQ(nextId, 12);
    EXPECT_EQ(nextUser, 2) << "packages are nobody's to control";
    // The value holds the carrier's id and two offsets. The first falls by 1 from 4.5 to -4.5, the
    // second alternates between 0.75 and -0.75, so box 9 is at -4.5, -0.75 and neighbours in one
    // row are 2 apart.
    for (int i = 0; i < 10; ++i) {
        const MsObj& box = mission->MissionObjects[2 + i];
        EXPECT_EQ(box.UniqueId, 2 + i);
        EXPECT_EQ(box.Description, "Box");
        EXPECT_EQ(box.PrefabIdx, Box);
        EXPECT_TRUE(box.LocationString.empty());
        ASSERT_EQ(box.Params.size(), 1u);
        EXPECT_EQ(box.Params[0].TypeParam, PT::SetInTransport);
        const std::vector<float> n = box.Params[0].ParseMultipleFloatValues();
        ASSERT_EQ(n.size(), 3u) << box.Params[0].Value;
        EXPECT_EQ(n[0], 0) << "carried by the start aircraft";
        EXPECT_FLOAT_EQ(n[1], 4.5f - static_cast<float>(i));
        EXPECT_FLOAT_EQ(n[2], i % 2 == 0 ? 0.75f : -0.75f);
    }
    EXPECT_EQ(mission->MissionObjects[2].Params[0].Value, "0; 4.5; 0.75");
    EXPECT_EQ(mission->MissionObjects[3].Params[0].Value, "0; 3.5; -0.75");

    // Crate is not in Prefabs: the aircraft itself takes id 12 and no package follows.
    AddAircraft(Item("Twin", FT::LocationParked, "APT", "", {FFParam(FT::ItemPackages, "Crate")}));
    EXPECT_EQ(mission->MissionObjects.Count(), 13) << "the aircraft only";
    EXPECT_EQ(nextId, 13);
    mission->AddTransportedPackages(0, -1, nextId);
    EXPECT_EQ(mission->MissionObjects.Count(), 13);
}

TEST_F(FreeFlightSetup, AVehicleIsCarriedOrPlacedAndARefuellerNeverStartsQuiteEmpty) {
    // Moved off zero so that world positions and recorded ones differ; the origin is read after
    // the move.
    container->transform()->SetPosition({10, 0, 20});
    const Vector3 origin = Useful::UseOrigin();

    // The location's value goes into SetInTransport unchanged, and the position passed to the step
    // is not recorded.
    const ControllableItem carried("TRK-20", "", {FFParam(FT::LocationTransportedProcessed, "0 -2.5")});
    mission->Step5FreeFlightSetupGroundVehicles(nextId, nextUser, carried, {500, 0, 500}, {});
    const MsObj& truck = mission->MissionObjects.Last();
    EXPECT_EQ(truck.UniqueId, 2);
    EXPECT_EQ(truck.PrefabIdx, Truck);
    EXPECT_EQ(truck.Params,
              (std::vector<MsParam>{{PT::UserControlled, "2"}, {PT::SetInTransport, "0 -2.5"}}));
    EXPECT_TRUE(truck.LocationString.empty()) << "the carrier places it";
    EXPECT_EQ(nextId, 3);
    EXPECT_EQ(nextUser, 3);

    struct Fuel {
        const char* name;
        const char* value;
        const char* written;
    };
    // The floor of 0.01 is for refuellers. The class comes from the whole first part of the name,
    // so RFVX-10 is not an RFV and keeps 0.001, as TRK-20 does.
    const Fuel fuels[] = {{"RFV-10", "0.001", "0.01"},
                          {"RFV-10", "0.5", "0.5"},
                          {"TRK-20", "0.001", "0.001"},
                          {"RFVX-10", "0.001", "0.001"}};
    for (const Fuel& f : fuels) {
        const ControllableItem v(f.name, "",
                                 {FFParam(FT::LocationParked, "APT"), FFParam(FT::FuelLoad, f.value)});
        mission->Step5FreeFlightSetupGroundVehicles(nextId, nextUser, v, {100, 0, 50}, {0, 90, 0});
        const MsObj& rec = mission->MissionObjects.Last();
        EXPECT_EQ(AfterUser(rec), (std::vector<MsParam>{{PT::FuelQuantity, f.written}}))
            << f.name << " " << f.value;
        // The record holds the position less the origin, x 90 here, so adding the origin gives
        // back the 100 passed in.
        const Vector3 pos = At(rec) + origin;
        EXPECT_NEAR(pos.x, 100, 1e-3f);
        EXPECT_NEAR(pos.y, 0, 1e-3f) << "vehicles stand where they are put";
    }
}

TEST_F(FreeFlightSetup, APlatformTrailerFollowsTwentyMetresBehindItsVehicleOutsideTheContainer) {
    container->transform()->SetPosition({10, 0, 20});
    // Two trailers are asked for, but Nowhere names no template and yields no record; the
    // ClearCargoBay item leaves no parameter on the vehicle, as the list below shows.
    const ControllableItem v(
        "TRK-20", "",
        {FFParam(FT::LocationParked, "APT"), FFParam(FT::ItemPlatformTrailer, "Platform"),
         FFParam(FT::ItemParachute, "CHUTE"), FFParam(FT::ItemRearDevices, "Ramp"),
         FFParam(FT::ClearCargoBay, "BOX"), FFParam(FT::ItemPlatformTrailer, "Nowhere")});
    EXPECT_TRUE(mission->Step5FreeFlightSetupGroundVehicles(nextId, nextUser, v, {100, 0, 50}, {0, 90, 0}));
    ASSERT_EQ(mission->MissionObjects.Count(), 4) << "the vehicle and one trailer";
    const MsObj& truck = mission->MissionObjects[2];
    const MsObj& trailer = mission->MissionObjects[3];
    EXPECT_EQ(AfterUser(truck),
              (std::vector<MsParam>{{PT::EnableParachute, ""}, {PT::EnableChildItem, "Ramp"}}));
    EXPECT_EQ(trailer.UniqueId, 3);
    EXPECT_EQ(trailer.Description, "Platform");
    EXPECT_EQ(trailer.PrefabIdx, Platform);
    EXPECT_EQ(trailer.Params, (std::vector<MsParam>{{PT::NotUnderTempObj, ""}}));
    Vector3 pos, angles;
    ASSERT_TRUE(trailer.ParseLocation(pos, angles));
    // Back in world space: a heading of 90 faces +X, so 20 behind x 100 is 80, and z stays 50.
    pos = pos + Useful::UseOrigin();
    EXPECT_NEAR(pos.x, 80, 1e-3f);
    EXPECT_NEAR(pos.y, 0, 1e-3f);
    EXPECT_NEAR(pos.z, 50, 1e-3f);
    EXPECT_NEAR(angles.y, 90, 1e-3f);
    EXPECT_EQ(nextId, 4);
    EXPECT_EQ(nextUser, 3) << "a trailer is nobody's to control";
}

TEST_F(FreeFlightSetup, OtherObjectsAndEnemiesTakeTheNextIdsInTheirOwnSpace) {
    container->transform()->SetPosition({10, 0, 20});
    // The returned reference is read before step 6 appends the next record. This step subtracts
    // the origin, 110 - 10 = 100 and 220 - 20 = 200, where step 6 stores the same coordinates as
    // given.
    MsObj& cargoRec =
        mission->StepXFreeFlightSetupOtherObjects(nextId, "Box", {110, 5, 220}, {0, 45, 0}, false);
    EXPECT_EQ(cargoRec.UniqueId, 2);
    EXPECT_EQ(cargoRec.PrefabIdx, Box);
    EXPECT_NEAR(At(cargoRec).x, 100, 1e-3f) << "world position, less the origin";
    EXPECT_NEAR(At(cargoRec).z, 200, 1e-3f);
    EXPECT_TRUE(cargoRec.Params.empty());

    mission->Step6FreeFlightSetupEnemy(nextId, "SAM", {110, 5, 220}, {0, 45, 0}, "SAM 2 0.5");
    const MsObj& sam = mission->MissionObjects.Last();
    EXPECT_EQ(sam.UniqueId, 3);
    EXPECT_EQ(sam.Description, "SAM");
    EXPECT_EQ(sam.PrefabIdx, Sam);
    EXPECT_NEAR(At(sam).x, 110, 1e-3f) << "already in the container's space";
    EXPECT_EQ(sam.Params, (std::vector<MsParam>{{PT::EnemyConfiguration, "SAM 2 0.5"}}));
    EXPECT_EQ(nextId, 4);
    EXPECT_EQ(nextUser, 2);
}

TEST(FreeFlightItems, TheLocationOptionsReadWithTheirDefaults) {
    struct Case {
        const char* options;
        int speed, altitude, distance;
        bool autoPilot, doorsOpen, enginesOn, cargoDoorFlat, inMotion;
        const char* special;
    };
    // A missing or unreadable number takes its default, 500, 2500 or 1000, without shifting the
    // rest: "300 high 5000" still reads 5000 as the distance. In "D A" the D stands in the A slot
    // and A in the D slot, so neither counts.
    const Case cases[] = {
        {"", 500, 2500, 1000, false, false, false, false, false, "-"},
        {"600", 600, 2500, 1000, false, false, false, false, false, "-"},
        {"300 1200 5000 A D E F I V", 300, 1200, 5000, true, true, true, true, true, "V"},
        {"300 high 5000 - D - - - J", 300, 2500, 5000, false, true, false, false, false, "J"},
        {"500 2500 1000 D A", 500, 2500, 1000, false, false, false, false, false,
         "-"},  // letters out of place
    };
    for (const Case& c : cases) {
        const MenuFreeFlightEx::ControllableItem item("Twin", "",
                                                      {FFParam(FT::LocationInFlight, "ISLAND", c.options)});
        // Started at 0, which is no default, so the defaults seen below must have been written by
        // the call.
        int speed = 0, altitude = 0, distance = 0;
        item.DecodeFlightParams(speed, altitude, distance);
        EXPECT_EQ(speed, c.speed) << c.options;
        EXPECT_EQ(altitude, c.altitude) << c.options;
        EXPECT_EQ(distance, c.distance) << c.options;
        bool a = false, d = false, e = false, f = false, i = false;
        std::string special;
        item.DecodeAirportOptionsParams(a, d, e, f, i, special);
        EXPECT_EQ(a, c.autoPilot) << c.options;
        EXPECT_EQ(d, c.doorsOpen) << c.options;
        EXPECT_EQ(e, c.enginesOn) << c.options;
        EXPECT_EQ(f, c.cargoDoorFlat) << c.options;
        EXPECT_EQ(i, c.inMotion) << c.options;
        EXPECT_EQ(special, c.special) << c.options;
    }
    // An item with no parameters answers for its location with a default type and empty text.
    const ControllableItem none;
    EXPECT_EQ(none.LocationType(), FT::LocationDefault);
    EXPECT_EQ(none.LocationValue(), "");
    EXPECT_EQ(ControllableItem("Name", "ID", {}).ReliablePrefabName(), "ID");
    EXPECT_EQ(ControllableItem("Name", "", {}).ReliablePrefabName(), "Name");
}

TEST(FreeFlightItems, AGroundDesignationsFirstPartNamesItsClass) {
    struct Case {
        const char* name;
        const char* letters;  // null: no class
        size_t parts;
    };
    // Empty pieces between dashes are dropped, so -UTV--2 has two parts and UTV comes first; an
    // unknown class still gets its parts counted.
    const Case cases[] = {{"RFV-12-B", "RFV", 3}, {"TRK", "TRK", 1},      {"-UTV--2", "UTV", 2},
                          {"XYZ-1", nullptr, 2},  {"RFVX-1", nullptr, 2}, {"", nullptr, 0}};
    for (const Case& c : cases) {
        // Starts at a real class, so a null afterwards shows the call cleared it.
        const Nomenclature::VehicleClass* vc = &Nomenclature::GroundVehicleClasses[0];
        EXPECT_EQ(Nomenclature::GetGroundVehicleNameMeaning(c.name, vc).size(), c.parts) << c.name;
        if (c.letters) {
            ASSERT_NE(vc, nullptr) << c.name;
            EXPECT_EQ(vc->Letters, c.letters);
        } else {
            EXPECT_EQ(vc, nullptr) << c.name;
        }
    }
    // Starts null this time, and the pointer itself is compared: callers can test for a refueller
    // by address.
    const Nomenclature::VehicleClass* vc = nullptr;
    Nomenclature::GetGroundVehicleNameMeaning("RFV-1", vc);
    EXPECT_EQ(vc, Nomenclature::RefuelingVehicleClass) << "the refuelling class itself";
    EXPECT_EQ(Nomenclature::RefuelingVehicleClass->Meaning, "Re-Fueling Vehicle");
}

}  // namespace
