// The autopilot module: the shown speed, altitude and heading and what reaches the AI, drags with their
// remainders, stabilising, the deferred path refresh, the refusals on the ground, re-reads that never
// drift, and the landing, taxi and take-off targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/AircraftAIInput.h"
#include "ai/VTOLAIInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "gameui/ModuleAutoPilotUI.h"
#include "tests/gameui/FlightPanelFixture.h"
#include "tests/gameui/WarningsProbe.h"
#include "world/Airport.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"

namespace gameuitest {
namespace {

using Drag = VoSimpleDrag::DragData;
using Flag = VoSimpleDrag::DragFlag;
using Warn = WarningsDisplay::WarnType;
using Path = AircraftAIInput::PathKind;

Drag Moved(float dx, float dy) {
    return Drag(0, 0, dx, dy, Flag::Normal);
}

TEST(AutoPilotTest, ADragTurnsIntoWholeStepsAndKeepsItsRemainderUntilReleased) {
    struct Step {
        Drag drag;
        int steps;
        float remainder;
    };
    // A step every 0.01 of the screen's height.
    const Step steps[] = {
        {Moved(0, 0.006f), 0, 0.006f},    {Moved(0, 0.006f), 1, 0.002f},  {Moved(0, 0.025f), 2, 0.007f},
        {Drag(Flag::Pressed), 0, 0.007f}, {Moved(0, -0.027f), -2, -0.0f}, {Drag(Flag::Ended), 0, 0},
        {Moved(0.5f, 0.004f), 0, 0.004f},
    };
    float crt = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ModuleAutoPilotUI::Drag(steps[i].drag, 0.01f, crt, true), steps[i].steps);
        EXPECT_NEAR(crt, steps[i].remainder, 1e-5f);
    }
    float heading = 0;
    EXPECT_EQ(ModuleAutoPilotUI::Drag(Moved(-0.0151f, 1), 0.005f, heading, false), -3) << "horizontal";
}

TEST(AutoPilotTest, ARefusedTaxiNamesItsCause) {
    using R = AircraftAIInput::APTaxiResult;
    struct Case {
        R result;
        Warn warning;
    };
    for (const Case c :
         {Case{R::NoParkingSpot, Warn::AutoPilotNoParkingSpot},
          Case{R::Obstructed, Warn::AutoPilotObstructed}, Case{R::TooFarOff, Warn::AutoPilotTooFarOffTaxiway},
          Case{R::NotInPerimeter, Warn::AutoPilotNotInPerimeter},
          Case{R::NoPathFound, Warn::AutoPilotCantFindPath}}) {
        SCOPED_TRACE(static_cast<int>(c.result));
        EXPECT_EQ(ModuleAutoPilotUI::TaxiWarning(static_cast<int>(c.result)), c.warning);
    }
}

TEST(AutoPilotTest, StepsAndDragDistancesOfZeroAreToldOnceAndTheDefaultsUsed) {
    World world;
    GameObject* go = world.Create("AutoPilot");
    auto* ap = go->AddComponent<ModuleAutoPilotUI>();
    ap->SpeedDragDelta = 0;
    ap->AltDragDelta = 0;
    ap->HeadingDragDelta = -1;
    ap->HeadingIncrement = 0;
    LogCapture log;
    ap->OneTimeInit(nullptr);
    EXPECT_FLOAT_EQ(ap->SpeedDragDelta, ModuleAutoPilotUI::DefaultSpeedDragDelta);
    EXPECT_FLOAT_EQ(ap->AltDragDelta, ModuleAutoPilotUI::DefaultAltDragDelta);
    EXPECT_FLOAT_EQ(ap->HeadingDragDelta, ModuleAutoPilotUI::DefaultHeadingDragDelta);
    EXPECT_FLOAT_EQ(ap->HeadingIncrement, ModuleAutoPilotUI::DefaultHeadingIncrement);
    EXPECT_EQ(log.Count(LogLevel::Debug), 4);
    float crt = 0;
    EXPECT_EQ(ModuleAutoPilotUI::Drag(Moved(0, 1), 0, crt, true), 0) << "a zero distance never steps";
}

// The flight panel's aircraft with its AI pilot, in flight at 1000 m (or on the runway), the autopilot
// module on the panel with its labels and lamps, linked to the AI by the panel.
class AutoPilotScene : public FlightPanelScene {
public:
    explicit AutoPilotScene(bool inFlight = true)
        : FlightPanelScene("Templates/Aircraft/TwinTurbopropJATO", false) {
        if (!loaded) return;
        Useful::UnitsMeasureStandard = Useful::UnitsStandard::Metric;
        ai = plane->GetComponent<AircraftAIInput>();
        warnings = AddWarningsProbe(world, *panel);
        ap = world.Create("AutoPilot", panel->transform())->AddComponent<ModuleAutoPilotUI>();
        auto label = [&](const char* name) {
            return world.Create(name, ap->transform())->AddComponent<UILabel>();
        };
        auto lamp = [&](const char* name) {
            return world.Create(name, ap->transform())->AddComponent<UISprite>();
        };
        ap->SpeedValLabel = label("Speed");
        ap->SpeedUnitLabel = label("SpeedUnit");
        ap->AltValLabel = label("Alt");
        ap->AltUnitLabel = label("AltUnit");
        ap->HeadingNumericLabel = label("Heading");
        ap->HeadingCardinalLabel = label("Cardinal");
        ap->LandAirportLabel = label("Land");
        ap->TaxiDestLabel = label("Taxi");
        ap->TakeoffPosLabel = label("Takeoff");
        ap->SpeedLightOn = lamp("SpeedLamp");
        ap->AltLightOn = lamp("AltLamp");
        ap->HeadingLightOn = lamp("HeadingLamp");
        ap->AutoReturnLightOn = lamp("AutoReturnLamp");
        ap->HoverButton = world.Create("Hover", ap->transform())->transform();
        airborneFace = world.Create("Airborne", ap->transform());
        groundFace = world.Create("Ground", ap->transform());
        ap->ContModulesAirborne = airborneFace;
        ap->ContModulesGround = groundFace;
        panel->Modules.emplace_back(ap);
        ap->OneTimeInit(panel);
        if (inFlight) aircraft->SetInFlight({0, 1000, 0}, {0, 90, 0}, 300);
        Link();
        Frames(3);
    }
    ~AutoPilotScene() { Useful::UnitsMeasureStandard = Useful::UnitsStandard::Metric; }

    void ToAutoPilot() { panel->LinkToControllable(0, &PanelGame::Mechanism<AircraftAIInput>); }
    bool Warned(Warn type) const { return gameuitest::Warned(*warnings, type); }
    std::string Shown(const Ref<UILabel>& l) const { return l->text; }

    AircraftAIInput* ai = nullptr;
    WarningsDisplay* warnings = nullptr;
    ModuleAutoPilotUI* ap = nullptr;
    GameObject* airborneFace = nullptr;
    GameObject* groundFace = nullptr;
};

TEST(AutoPilotTest, LinkingEngagesTheAutopilotOnThePresentFlight) {
    AutoPilotScene s;
    ASSERT_TRUE(s.loaded);
    ASSERT_NE(s.ai, nullptr);
    ASSERT_TRUE(s.aircraft->IsAirborne());
    s.ToAutoPilot();
    EXPECT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftAutoPilot);
    EXPECT_EQ(s.ap->AI(), s.ai);
    EXPECT_TRUE(s.ai->AutoPilotMode);
    EXPECT_EQ(s.ai->CrtPath(), Path::Parametric) << "stabilised";
    EXPECT_EQ(s.ai->ExtModuleUI.get(), s.ap->gameObject());
    EXPECT_TRUE(s.airborneFace->activeSelf());
    EXPECT_FALSE(s.groundFace->activeSelf());
    EXPECT_FALSE(s.ap->HoverButton->gameObject()->activeSelf()) << "no VTOL AI";
    EXPECT_TRUE(s.ap->HeadingLampOn());
    EXPECT_NEAR(s.ai->APHeading, 90, 1);

    // Relinked with the autopilot already on: re-read, not re-engaged.
    const int builds = s.ai->PathBuilds();
    s.panel->LinkToControllable(0, &PanelGame::Mechanism<AircraftAIInput>);
    EXPECT_EQ(s.ai->PathBuilds(), builds);
}

TEST(AutoPilotTest, TheSpeedStopsAtTheMaximumRoundedDownToItsStep) {
    AutoPilotScene s;
    ASSERT_TRUE(s.loaded);
    s.ToAutoPilot();
    s.aircraft->MaxSpeed = 86;  // m/s: 309.6 km/h
    s.ap->RefreshSpeed(100, -1);
    EXPECT_EQ(s.Shown(s.ap->SpeedValLabel), "300");
    EXPECT_EQ(s.Shown(s.ap->SpeedUnitLabel), Useful::GetSpeedUnitString(Useful::UnitsStandard::Metric));
    EXPECT_NEAR(s.ai->APSpeed * 3.6f, 300, 1e-3f);

    s.ap->RefreshSpeed(0, 75);  // 270 km/h
    const int refreshes = s.ai->SpeedRefreshes();
    s.ap->OnAPSpeed(Moved(0, 0.006f));
    EXPECT_EQ(s.Shown(s.ap->SpeedValLabel), "270") << "short of a step";
    s.ap->OnAPSpeed(Moved(0, 0.006f));
    EXPECT_EQ(s.Shown(s.ap->SpeedValLabel), "280") << "the remainder counted";
    s.ap->OnAPSpeed(Drag(Flag::Ended));
    s.ap->OnAPSpeed(Moved(0, 0.006f));
    EXPECT_EQ(s.Shown(s.ap->SpeedValLabel), "280") << "released: the remainder dropped";
    EXPECT_EQ(s.ai->SpeedRefreshes(), refreshes + 4);
}

TEST(AutoPilotTest, StabilisingLooksTwoAndAHalfSecondsAheadAndThePlayerGetsTheShownStep) {
    for (bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "pressed" : "internal");
        AutoPilotScene s;
        ASSERT_TRUE(s.loaded);
        s.ToAutoPilot();
        s.ai->APOffsetAltitude = 2;
        s.aircraft->Altitude = 1000;
        Vector3 v = s.aircraft->Rigid()->velocity();
        v.y = 10;
        s.aircraft->Rigid()->SetVelocity(v);
        s.ap->OnAPStabilize(pressed ? s.ap->gameObject() : nullptr);
        EXPECT_EQ(s.Shown(s.ap->AltValLabel), "1000");
        EXPECT_NEAR(s.ai->APAltitude, pressed ? 1002.0f : 1025.0f, 1e-3f);
        EXPECT_EQ(s.ai->CrtPath(), Path::Parametric);
    }
}

TEST(AutoPilotTest, AHeadingDragWrapsRoundNorth) {
    AutoPilotScene s;
    ASSERT_TRUE(s.loaded);
    s.ToAutoPilot();
    s.ap->RefreshHeading(5);
    s.ap->OnAPHeading(Moved(-0.0151f, 0));
    EXPECT_NEAR(s.ai->APHeading, 350, 1e-3f);
    EXPECT_EQ(s.Shown(s.ap->HeadingNumericLabel), "350");
    EXPECT_TRUE(s.ap->HeadingLampOn());
}

TEST(AutoPilotTest, DragsWithinTheDelayMakeOneCallAfterTheLast) {
    struct Case {
        const char* name;
        bool headingLast;
        int builds, altitudeRefreshes;
        bool destroyed;
    };
    const Case cases[] = {
        {"altitude, then heading", true, 1, 0, true},
        {"altitude alone", false, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoPilotScene s;
        ASSERT_TRUE(s.loaded);
        s.ToAutoPilot();
        const int builds = s.ai->PathBuilds(), refreshes = s.ai->AltitudeRefreshes();
        s.ap->OnAPAltitude(Moved(0, 0.01f));
        s.Frames(10);  // 0.2 s
        if (c.headingLast)
            s.ap->OnAPHeading(Moved(0.005f, 0));
        else
            s.ap->OnAPAltitude(Moved(0, 0.01f));
        s.Frames(35);  // 0.7 s after the last
        EXPECT_EQ(s.ai->PathBuilds(), builds);
        EXPECT_EQ(s.ai->AltitudeRefreshes(), refreshes);
        s.Frames(10);
        EXPECT_EQ(s.ai->PathBuilds(), builds + c.builds);
        EXPECT_EQ(s.ai->AltitudeRefreshes(), refreshes + c.altitudeRefreshes);
        if (c.builds) {
            EXPECT_EQ(s.ai->LastBuildDestroyedTransitData(), c.destroyed);
        }
        s.Frames(60);
        EXPECT_EQ(s.ai->PathBuilds(), builds + c.builds) << "once";
    }
}

TEST(AutoPilotTest, OnTheGroundTheAirborneControlsRefuseButAutoReturnAndTheRouteWork) {
    AutoPilotScene s(false);
    ASSERT_TRUE(s.loaded);
    s.ToAutoPilot();
    ASSERT_FALSE(s.aircraft->IsAirborne());
    EXPECT_TRUE(s.groundFace->activeSelf());
    EXPECT_FALSE(s.Warned(Warn::AutoPilotNotOnGround)) << "the link's own stabilise is silent";
    struct Case {
        const char* name;
        void (*press)(ModuleAutoPilotUI&);
    };
    const Case refused[] = {
        {"speed", [](ModuleAutoPilotUI& m) { m.OnAPSpeed(Moved(0, 0.05f)); }},
        {"altitude", [](ModuleAutoPilotUI& m) { m.OnAPAltitude(Moved(0, 0.05f)); }},
        {"heading", [](ModuleAutoPilotUI& m) { m.OnAPHeading(Moved(0.05f, 0)); }},
        {"stabilise", [](ModuleAutoPilotUI& m) { m.OnAPStabilize(m.gameObject()); }},
        {"loiter", [](ModuleAutoPilotUI& m) { m.OnAPToggleLoiter(); }},
        {"route", [](ModuleAutoPilotUI& m) { m.OnAPFollowRoute(); }},
        {"land near", [](ModuleAutoPilotUI& m) { m.OnAPLandNear(); }},
        {"landing", [](ModuleAutoPilotUI& m) { m.OnAPToggleLanding(); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        s.warnings = AddWarningsProbe(s.world, *s.panel);
        const int builds = s.ai->PathBuilds();
        c.press(*s.ap);
        EXPECT_TRUE(s.Warned(Warn::AutoPilotNotOnGround));
        EXPECT_EQ(s.ai->PathBuilds(), builds);
    }
    s.warnings = AddWarningsProbe(s.world, *s.panel);
    const bool before = s.ai->CanAutoReturn;
    s.ap->OnAPToggleAutoReturn();
    EXPECT_NE(s.ai->CanAutoReturn, before);
    EXPECT_EQ(s.ap->AutoReturnLightOn->enabled(), s.ai->CanAutoReturn);
    EXPECT_FALSE(s.Warned(Warn::AutoPilotNotOnGround));
}

// Re-reading the AI's targets (each resume, lift-off, relink) shows the values the player chose: never a
// step lower by the path pivot's offset, nor by the rounding of the unit conversions.
TEST(AutoPilotTest, ReReadingTheTargetsGivesTheShownValuesBack) {
    using U = Useful::UnitsStandard;
    struct Case {
        U units;
        float speedMps;  // a chosen speed on a step of the unit
        float altM;      // a chosen altitude on a step
        const char* speed;
        const char* alt;
    };
    const Case cases[] = {
        {U::Metric, 300 / 3.6f, 1000, "300", "1000"},
        {U::Aviation, 200 / Useful::MStoKN, 6900 / Useful::MtoFT, "200", "6900"},
        {U::Imperial, 250 / Useful::MStoMPH, 6900 / Useful::MtoFT, "250", "6900"},
    };
    AutoPilotScene s;
    ASSERT_TRUE(s.loaded);
    s.ToAutoPilot();
    for (const Case& c : cases)
        for (float offset : {-3.0f, 0.0f, 3.0f}) {
            SCOPED_TRACE(static_cast<int>(c.units));
            SCOPED_TRACE(offset);
            Useful::UnitsMeasureStandard = c.units;
            s.ai->APOffsetAltitude = offset;
            s.ap->RefreshSpeed(0, c.speedMps);
            s.ap->RefreshAltitude(0, c.altM, true);
            ASSERT_EQ(s.Shown(s.ap->SpeedValLabel), c.speed);
            ASSERT_EQ(s.Shown(s.ap->AltValLabel), c.alt);
            const float speed = s.ai->APSpeed, alt = s.ai->APAltitude;
            for (int i = 0; i < 10; ++i) {
                s.ap->EnableDisableInput(false, false);
                s.ap->EnableDisableInput(true, false);
                s.ap->OnAPChangedNotification();
            }
            EXPECT_EQ(s.Shown(s.ap->SpeedValLabel), c.speed);
            EXPECT_EQ(s.Shown(s.ap->AltValLabel), c.alt);
            EXPECT_NEAR(s.ai->APSpeed, speed, 1e-3f);
            EXPECT_NEAR(s.ai->APAltitude, alt, 1e-2f);
        }
}

TEST(AutoPilotTest, AVtolAIShowsItsButtons) {
    AutoPilotScene s;
    ASSERT_TRUE(s.loaded);
    auto* vtol = s.world.Create("VTOL")->AddComponent<VTOLAIInput>();
    s.ap->LinkTo(vtol, false);
    EXPECT_TRUE(s.ap->HoverButton->gameObject()->activeSelf());
    s.ap->LinkTo(s.ai, false);
    EXPECT_FALSE(s.ap->HoverButton->gameObject()->activeSelf());
}

// ---- Targets.

// A world of airports, each with its runways and stand groups, and the module linked on the ground to an
// AI without an aircraft.
class TargetsScene {
public:
    TargetsScene() {
        GameObject* w = world.Create("World");
        container = w->AddComponent<WorldContainer>();
        Useful::UseWorldContainer = container;
        GameObject* aiObject = world.Create("Plane");
        ai = aiObject->AddComponent<AircraftAIInput>();
        GameObject* panelObject = world.Create("Panel");
        panel = panelObject->AddComponent<PanelGame>();
        warnings = AddWarningsProbe(world, *panel);
        ap = world.Create("AutoPilot", panelObject->transform())->AddComponent<ModuleAutoPilotUI>();
        for (const char* name : {"Land", "Taxi", "Takeoff"})
            world.Create(name, ap->transform())->AddComponent<UILabel>();
        ap->LandAirportLabel = ap->transform()->Find("Land")->GetComponent<UILabel>();
        ap->TaxiDestLabel = ap->transform()->Find("Taxi")->GetComponent<UILabel>();
        ap->TakeoffPosLabel = ap->transform()->Find("Takeoff")->GetComponent<UILabel>();
        ap->OneTimeInit(panel);
    }
    ~TargetsScene() { Useful::UseWorldContainer = nullptr; }

    Airport* AddAirport(const char* name, std::vector<std::pair<const char*, const char*>> runways,
                        std::vector<Airport::SpecialLocAssign> categories = {}) {
        GameObject* go = world.Create(name);
        go->SetActive(false);
        auto* airport = go->AddComponent<Airport>();
        airport->NameForUI = name;
        for (const auto& [main, back] : runways) {
            auto* r = world.Create(std::string(name) + main, go->transform())->AddComponent<Runway>();
            r->MainName = main;
            r->BackName = back;
            airport->Runways.emplace_back(r);
        }
        airport->LocAssignments = std::move(categories);
        container->Airports.emplace_back(airport);
        return airport;
    }
    std::string Land() const { return ap->LandAirportLabel->text; }
    std::string Taxi() const { return ap->TaxiDestLabel->text; }
    std::string Takeoff() const { return ap->TakeoffPosLabel->text; }

    World world;
    WorldContainer* container = nullptr;
    AircraftAIInput* ai = nullptr;
    PanelGame* panel = nullptr;
    WarningsDisplay* warnings = nullptr;
    ModuleAutoPilotUI* ap = nullptr;
};

Airport::SpecialLocAssign Category(Airport::SpecialLocType type, std::vector<int> spots) {
    Airport::SpecialLocAssign c;
    c.LocType = type;
    c.LocIndices = std::move(spots);
    return c;
}

TEST(AutoPilotTest, TheTakeOffRunwayWalksEachRunwaysTwoDirectionsAndWraps) {
    TargetsScene s;
    Airport* home = s.AddAirport("Home", {{"RWY 09", "RWY 27"}, {"RWY 18L", "RWY 36R"}});
    s.ai->crtTargetAirport = home;
    s.ap->LinkTo(s.ai, false);
    ASSERT_FALSE(s.ap->UsableInFlight());
    EXPECT_EQ(s.Takeoff(), "RWY 09");
    EXPECT_EQ(s.Land(), "HOME:09");
    const char* expected[] = {"RWY 27", "RWY 18L", "RWY 36R", "RWY 09", "RWY 27"};
    for (const char* e : expected) {
        s.ap->OnAPChangeTakeoffRunway();
        EXPECT_EQ(s.Takeoff(), e);
    }
}

TEST(AutoPilotTest, TheTaxiDestinationWrapsItsCategoryAndResetsASpotPastTheNewOnesEnd) {
    using LT = Airport::SpecialLocType;
    TargetsScene s;
    Airport* home = s.AddAirport("Home", {{"RWY 09", "RWY 27"}},
                                 {Category(LT::Apron_A, {0}), Category(LT::Hangar_B, {1, 2, 3})});
    s.ai->crtTargetAirport = home;
    s.ap->LinkTo(s.ai, false);
    EXPECT_EQ(s.Taxi(), "APRON A:1");
    s.ap->OnAPChangeTaxiDest();
    s.ap->OnAPChangeTaxiSpot();
    s.ap->OnAPChangeTaxiSpot();
    EXPECT_EQ(s.Taxi(), "HANGAR B:3");
    s.ap->OnAPChangeTaxiDest();
    EXPECT_EQ(s.Taxi(), "APRON A:1") << "past the last category: the first, and its first spot";
    EXPECT_EQ(s.ap->IdxTargetDestSpot(), 0);

    // A taxi there, then a halt and a resume.
    s.ap->OnAPTaxi();
    EXPECT_EQ(s.ai->CrtPath(), Path::Taxi);
    EXPECT_EQ(s.ap->TaxiDestLabel->color, s.ap->ActiveColor);
    s.ap->OnAPHaltResumeTaxiing();
    EXPECT_TRUE(s.ai->IsHalted());
    EXPECT_EQ(s.ap->TaxiDestLabel->color, s.ap->InactiveColor);
    s.ap->OnAPHaltResumeTaxiing();
    EXPECT_EQ(s.ap->TaxiDestLabel->color, s.ap->ActiveColor);
}

TEST(AutoPilotTest, HaltAndResumeOfATaxiToTheRunwayTurnTheTakeOffLampOffAndOn) {
    TargetsScene s;
    Airport* home = s.AddAirport("Home", {{"RWY 09", "RWY 27"}, {"RWY 18", "RWY 36"}});
    s.ai->crtTargetAirport = home;
    s.ap->LinkTo(s.ai, false);
    s.ap->OnAPChangeTakeoffRunway();
    s.ap->OnAPChangeTakeoffRunway();  // runway 1, main
    s.ap->OnAPTakeoff();
    int runway = -1, loc = -1;
    s.ai->GetIdxRunwayAndDestLocFromGndTransitData(runway, loc);
    EXPECT_EQ(runway, 1);
    EXPECT_EQ(loc, 0);
    EXPECT_EQ(s.ap->TakeoffPosLabel->color, s.ap->ActiveColor);
    s.ap->OnAPHaltResumeTaxiing();
    EXPECT_EQ(s.ap->TakeoffPosLabel->color, s.ap->InactiveColor);
    s.ap->OnAPHaltResumeTaxiing();
    EXPECT_EQ(s.ap->TakeoffPosLabel->color, s.ap->ActiveColor);
}

TEST(AutoPilotTest, AirportsWithoutRunwaysOrSpotsAndNoChoiceShowADash) {
    using LT = Airport::SpecialLocType;
    TargetsScene s;
    s.ap->LinkTo(s.ai, false);
    EXPECT_EQ(s.Land(), "-") << "no airport at all";
    EXPECT_EQ(s.Taxi(), "-");
    s.ap->OnAPToggleLanding();  // on the ground: refused, but nothing indexes
    Airport* bare = s.AddAirport("Bare", {}, {Category(LT::Apron_A, {})});
    s.ai->crtTargetAirport = bare;
    s.ap->LinkTo(s.ai, false);
    EXPECT_EQ(s.Land(), "-");
    EXPECT_EQ(s.Takeoff(), "-");
    EXPECT_EQ(s.Taxi(), "-");
    s.ap->OnAPChangeTakeoffRunway();
    s.ap->OnAPChangeTaxiSpot();
    s.warnings = AddWarningsProbe(s.world, *s.panel);
    s.ap->OnAPTaxi();
    EXPECT_TRUE(Warned(*s.warnings, Warn::AutoPilotNoParkingSpot));
    s.warnings = AddWarningsProbe(s.world, *s.panel);
    s.ap->OnAPTakeoff();
    EXPECT_TRUE(Warned(*s.warnings, Warn::AutoPilotCantFindPath));
    EXPECT_NE(s.ai->CrtPath(), Path::Taxi);
}

TEST(AutoPilotTest, TheLandingAirportStepsThroughTheListAndIsKeptDuringALanding) {
    TargetsScene s;
    s.AddAirport("North", {{"RWY 04", "RWY 22"}});
    s.AddAirport("South", {{"RWY 13", "RWY 31"}});
    s.ap->LinkTo(s.ai, false);
    EXPECT_EQ(s.Land(), "NORTH:04") << "the nearest, decided by the AI";
    s.ap->OnAPChangeAirport();
    EXPECT_EQ(s.Land(), "SOUTH:13");
    s.ap->OnAPChangeAirport();
    EXPECT_EQ(s.Land(), "NORTH:04") << "wrapped";
    s.ap->OnAPChangeLndgRunway();
    EXPECT_EQ(s.Land(), "NORTH:22");

    ASSERT_EQ(s.ai->SetCruiseToLandingPath(s.container->Airports[1]->Runways[0].get(), true, false), 1);
    s.ap->OnAPChangeAirport();
    EXPECT_TRUE(Warned(*s.warnings, Warn::AutoPilotNotWhenLanding));
    EXPECT_EQ(s.ap->IdxTargetAirport(), 0) << "the choice kept";
    s.ap->RefreshLandingInfo();
    EXPECT_EQ(s.Land(), "SOUTH:13") << "the AI's landing shown";
}

}  // namespace
}  // namespace gameuitest
