// The equipment sub-modules: inert without their equipment, and the take-off rockets' block (modes,
// phase titles written only on a change, requirement lines, refusals).
#include <gtest/gtest.h>

#include <string>

#include "ai/TrafficManager.h"
#include "cargo/CargoBay.h"
#include "cargo/CargoHook.h"
#include "cargo/CargoItem.h"
#include "cargo/FuelSupplier.h"
#include "cargo/SkyHook.h"
#include "cargo/SkyHookItem.h"
#include "combat/FlaresChaffs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/Settings.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/JATOLSystem.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleAircraftCommonUI.h"
#include "gameui/UIButtonMessage.h"
#include "gameui/submodules/SubModuleAirdropUI.h"
#include "gameui/submodules/SubModuleDecoysUI.h"
#include "gameui/submodules/SubModuleFuelUI.h"
#include "gameui/submodules/SubModuleHookUI.h"
#include "gameui/submodules/SubModuleJATOLUI.h"
#include "gameui/submodules/SubModuleSignalDetector.h"
#include "gameui/submodules/SubModuleSkyhookUI.h"
#include "ground/Interior.h"
#include "missions/SignalDetector.h"
#include "tests/gameui/FlightPanelFixture.h"
#include "tests/gameui/WarningsProbe.h"
#include "tests/support/TempSettingsStore.h"

namespace gameuitest {
namespace {

using Phase = JATOLSystem::InfoJatoPhase;
using Warn = WarningsDisplay::WarnType;

TEST(SubModulesTest, EveryRocketPhaseHasItsTitle) {
    struct Case {
        Phase phase;
        const char* title;
    };
    for (const Case c : {Case{Phase::Off, "OFF"}, Case{Phase::DeployedFwd, "DEPLOYED FWD."},
                         Case{Phase::PrepTakeOff, "PREP. TAKEOFF"}, Case{Phase::Halting, "SLOWING"},
                         Case{Phase::BoostHalt, "BOOST BACK"}, Case{Phase::OutOfFuel, "OUT OF FUEL"},
                         Case{Phase::None, ""}}) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        EXPECT_STREQ(SubModuleJATOLUI::PhaseTitle(c.phase), c.title);
    }
}

TEST(SubModulesTest, TheRequirementLinesSayBelowOrAboveInTheUnitsShown) {
    Useful::UnitsMeasureStandard = Useful::UnitsStandard::Metric;
    struct Case {
        float throttle, speed, dist;
        bool gear, brakes;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, "REQUIREMENTS:"},
        {-0.2f, 0, 0, true, false, "REQUIREMENTS:\nGear Down\nThrottle < 20%"},
        {0.9f, 50, 0, false, true, "REQUIREMENTS:\nBrakes OFF\nThrottle > 90%\nSpd. > 180 km/h"},
        {0, -25, -10, true, true, "REQUIREMENTS:\nGear Down\nBrakes OFF\nSpd. < 90 km/h\nGnd.Dist. < 10 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SubModuleJATOLUI::Requirements(c.throttle, c.speed, c.dist, c.gear, c.brakes), c.text);
    }
}

// The flight panel's rocket aircraft with the common module hosting a rockets block.
class RocketsScene : public FlightPanelScene {
public:
    RocketsScene() : FlightPanelScene("Templates/Aircraft/TwinTurbopropJATO", false) {
        if (!loaded) return;
        jato = plane->GetComponentInChildren<JATOLSystem>(true);
        warnings = AddWarningsProbe(world, *panel);
        common = world.Create("AircraftCommon", panel->transform())->AddComponent<ModuleAircraftCommonUI>();
        rockets = world.Create("Rockets", common->transform())->AddComponent<SubModuleJATOLUI>();
        rockets->ModeLabel = world.Create("Mode", rockets->transform())->AddComponent<UILabel>();
        rockets->PhaseInfoLabel = world.Create("Phase", rockets->transform())->AddComponent<UILabel>();
        rockets->PhaseReqLabel = world.Create("Req", rockets->transform())->AddComponent<UILabel>();
        common->SubModules.emplace_back(rockets);
        panel->Modules.emplace_back(common);
        common->OneTimeInit(panel);
    }
    bool Warned(Warn type) const { return gameuitest::Warned(*warnings, type); }

    JATOLSystem* jato = nullptr;
    WarningsDisplay* warnings = nullptr;
    ModuleAircraftCommonUI* common = nullptr;
    SubModuleJATOLUI* rockets = nullptr;
};

TEST(SubModulesTest, AnInertSubModuleIgnoresItsHandlersAndFrames) {
    RocketsScene s;
    ASSERT_TRUE(s.loaded);
    ASSERT_NE(s.jato, nullptr);
    // Hosted by a module that is not the aircraft's: nothing is taken.
    s.rockets->SubLinkTo(s.ctrls, true);
    EXPECT_EQ(s.rockets->Jatol(), nullptr);
    const auto mode = s.jato->CrtMode();
    s.rockets->OnSwitchJATOLMode(s.rockets->gameObject());
    s.rockets->UpdateUI();
    s.rockets->EnableDisableGameplay(false);
    EXPECT_EQ(s.jato->CrtMode(), mode);
    EXPECT_EQ(s.rockets->TitleWrites(), 0);
    EXPECT_EQ(s.rockets->PhaseInfoLabel->text, "");
    EXPECT_FALSE(s.Warned(Warn::JatoSwitchingOnOff));
}

TEST(SubModulesTest, ThePhaseTitleIsWrittenOnlyOnAChangeAndOnceAfterEachResume) {
    RocketsScene s;
    ASSERT_TRUE(s.loaded);
    s.Link();
    ASSERT_EQ(s.rockets->Jatol(), s.jato);
    s.Frames(2);
    const int written = s.rockets->TitleWrites();
    EXPECT_GE(written, 1);
    EXPECT_EQ(s.rockets->PhaseInfoLabel->text, SubModuleJATOLUI::PhaseTitle(s.jato->CrtInfoPhase()));
    s.jato->SetIsAvailable(true);
    for (int resume = 1; resume <= 3; ++resume) {
        SCOPED_TRACE(resume);
        const int before = s.rockets->TitleWrites();
        s.Frames(1);
        // The phase on the runway does not change from frame to frame.
        if (!s.jato->IsTransitioning()) {
            EXPECT_EQ(s.rockets->TitleWrites(), before);
        }
        s.panel->EnableDisableGameplay(false, false, true);
        s.panel->EnableDisableGameplay(true, false, true);
        const int paused = s.rockets->TitleWrites();
        s.rockets->UpdateUI();
        EXPECT_EQ(s.rockets->TitleWrites(), paused + 1) << "once after the resume";
        s.rockets->UpdateUI();
        EXPECT_EQ(s.rockets->TitleWrites(), paused + 1);
    }
}

TEST(SubModulesTest, TheRocketsRefuseAModeChangeDuringATransitionAndABoostWhenDamaged) {
    RocketsScene s;
    ASSERT_TRUE(s.loaded);
    s.Link();
    // From off, the first switch starts the turning on; a second one during it is refused.
    ASSERT_EQ(s.jato->CrtMode(), JATOLSystem::Mode::OFF);
    s.rockets->OnSwitchJATOLMode(s.rockets->gameObject());
    ASSERT_TRUE(s.jato->IsTransitioning());
    EXPECT_EQ(s.rockets->ModeLabel->text, "AUTO");
    s.rockets->OnSwitchJATOLMode(s.rockets->gameObject());  // AUTO to MANUAL is allowed at once
    EXPECT_EQ(s.rockets->ModeLabel->text, "MANUAL");
    s.rockets->OnSwitchJATOLMode(s.rockets->gameObject());
    EXPECT_TRUE(s.Warned(Warn::JatoSwitchingOnOff));

    s.warnings = AddWarningsProbe(s.world, *s.panel);
    GameObject* button = s.world.Create("Boost");
    UIButtonMessage::AddPressAndReleaseRecord(button, true);
    s.aircraft->IsBodyDestroyed = true;
    s.rockets->OnJATOManualBoost(button);
    EXPECT_TRUE(s.Warned(Warn::JatoCantUseNow));
    EXPECT_FALSE(s.jato->ManualBoostOn());
}

TEST(SubModulesTest, TheFuelStatusesAndTheEstimatedTimeReadAsThePlayerSees) {
    using RS = FuelSystem::RefuelState;
    struct Case {
        RS state;
        const char* refuel;
        const char* transfer;
    };
    const Case cases[] = {
        {RS::GndPreparing, "Preparing", "Preparing"},
        {RS::GndTransferring, "Receiving Fuel", "Transferring Fuel"},
        {RS::GndDisconnected, "Finishing", "Finishing"},
        {RS::AirPreparing, "Tanker Available", "Preparing"},
        {RS::AirTransferring, "Receiving Fuel", "Transferring Fuel"},
        {RS::AirDisconnected, "Tanker Available", "Disconnected"},
        {RS::AirFinishing, "Finishing", "Finishing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_STREQ(SubModuleFuelUI::RefuelStatusText(c.state), c.refuel);
        EXPECT_STREQ(SubModuleFuelUI::TransferStatusText(c.state), c.transfer);
    }
    struct Time {
        float seconds;
        const char* text;
    };
    for (const Time t : {Time{5430, "1 h 30 min"}, Time{59, "0 h 00 min"}, Time{3600, "1 h 00 min"},
                         Time{36000 + 540, "10 h 09 min"}}) {
        SCOPED_TRACE(t.seconds);
        EXPECT_EQ(SubModuleFuelUI::EstimatedTimeText(t.seconds), t.text);
    }
}

TEST(SubModulesTest, TheFuelBlockLaysOutItsButtonsByWhetherTheBodyCanGiveFuel) {
    for (bool supplier : {false, true}) {
        SCOPED_TRACE(supplier ? "with a supplier" : "without");
        RocketsScene s;
        ASSERT_TRUE(s.loaded);
        if (supplier) s.plane->AddComponent<FuelSupplier>();
        auto* fuel = s.world.Create("Fuel", s.common->transform())->AddComponent<SubModuleFuelUI>();
        auto block = [&](const char* name, float x) {
            GameObject* go = s.world.Create(name, fuel->transform());
            go->transform()->SetLocalPosition({x, -40, 0});
            return go;
        };
        GameObject* refuelBlock = block("Refuel", -60);
        GameObject* transferBlock = block("Transfer", 120);
        fuel->RefuelingBttnLabel =
            s.world.Create("Button", refuelBlock->transform())->AddComponent<UILabel>();
        fuel->TransferringBttnLabel =
            s.world.Create("Button", transferBlock->transform())->AddComponent<UILabel>();
        fuel->EstimatedRangeTitle = s.world.Create("RangeTitle", fuel->transform())->AddComponent<UILabel>();
        fuel->InfoEstimationLabel = s.world.Create("Info", fuel->transform())->AddComponent<UILabel>();
        fuel->EstimatedTimeLabel = s.world.Create("Time", fuel->transform())->AddComponent<UILabel>();
        fuel->BarHUDSprite = s.world.Create("HUDBar", fuel->transform());
        s.common->SubModules.emplace_back(fuel);
        s.Link();
        ASSERT_NE(fuel->Fuel(), nullptr);
        EXPECT_FALSE(fuel->BarHUDSprite->activeSelf());
        EXPECT_EQ(fuel->EstimatedRangeTitle->text, "ESTIMATED* FLIGHT RANGE");
        EXPECT_EQ(fuel->InfoEstimationLabel->text, "*Estimated for 80% throttle and max altitude");
        EXPECT_EQ(transferBlock->activeSelf(), supplier);
        EXPECT_FLOAT_EQ(refuelBlock->transform()->localPosition().x, supplier ? -120.0f : 0.0f);
        s.Frames(1);
        EXPECT_EQ(fuel->RefuelingBttnLabel->text, "REQUEST REFUEL");
        EXPECT_NE(fuel->EstimatedTimeLabel->text.find(" h "), std::string::npos);

        s.panel->LinkToMission(nullptr);
        EXPECT_TRUE(fuel->BarHUDSprite->activeSelf()) << "unlinked: the compact bar again";
        EXPECT_EQ(fuel->Fuel(), nullptr);
    }
}

TEST(SubModulesTest, TheDecoysProgramFollowsTheSlideAndTheMixCycles) {
    using Mix = FlaresChaffs::ReleaseMix;
    using Flag = VoSimpleDrag::DragFlag;
    RocketsScene s;
    ASSERT_TRUE(s.loaded);
    auto* dispenser = s.plane->AddComponent<FlaresChaffs>();
    dispenser->CrtReleaseMix = Mix::AutoBoth;
    auto* decoys = s.world.Create("Decoys", s.common->transform())->AddComponent<SubModuleDecoysUI>();
    decoys->DeployDecoysBttn = s.world.Create("Deploy", decoys->transform());
    decoys->MinXDeployDecoysBttn = -50;
    decoys->MaxXDeployDecoysBttn = 70;
    decoys->ProgramCont = s.world.Create("Programs", decoys->transform());
    decoys->ProgramLabel =
        s.world.Create("Program", decoys->ProgramCont->transform())->AddComponent<UILabel>();
    decoys->DecoysMixLabel = s.world.Create("Mix", decoys->transform())->AddComponent<UILabel>();
    decoys->AutoDeployInfoLabel = s.world.Create("AutoInfo", decoys->transform())->AddComponent<UILabel>();
    s.common->SubModules.emplace_back(decoys);
    s.Link();
    ASSERT_EQ(decoys->Dispenser(), dispenser);
    EXPECT_EQ(decoys->DecoysMixLabel->text, "AUTO");
    EXPECT_EQ(decoys->DecoysMixLabel->color, s.panel->ColorWarning) << "no missile detector";
    EXPECT_EQ(decoys->AutoDeployInfoLabel->text, "AUTO-RELEASE REQUIRES\nMISSILE DETECTOR");
    EXPECT_FALSE(decoys->ProgramCont->activeSelf());
    auto x = [&] { return decoys->DeployDecoysBttn->transform()->localPosition().x; };

    // On the runway: refused as landed; wrecked: refused as inoperable.
    s.aircraft->IsGrounded = true;
    decoys->OnDeployDecoys(VoSimpleDrag::DragData(Flag::Pressed));
    EXPECT_TRUE(s.Warned(Warn::CantUseDecoysLanded));
    EXPECT_EQ(dispenser->CrtProgram(), -1);
    s.aircraft->IsGrounded = false;
    s.aircraft->IsMostlyDestroyed = true;
    s.warnings = AddWarningsProbe(s.world, *s.panel);
    decoys->OnDeployDecoys(VoSimpleDrag::DragData(Flag::Pressed));
    EXPECT_TRUE(s.Warned(Warn::Inoperable));
    s.aircraft->IsMostlyDestroyed = false;

    decoys->OnDeployDecoys(VoSimpleDrag::DragData(Flag::Pressed));
    EXPECT_TRUE(decoys->ProgramCont->activeSelf());
    EXPECT_EQ(decoys->ProgramLabel->text, "#1");
    decoys->OnDeployDecoys(VoSimpleDrag::DragData(0.5f, 0, 0.5f, 0, Flag::Normal));  // past the far end
    EXPECT_EQ(decoys->ProgramLabel->text, "#4");
    EXPECT_EQ(dispenser->CrtProgram(), 3);
    EXPECT_FLOAT_EQ(x(), 70);
    decoys->OnDeployDecoys(VoSimpleDrag::DragData(Flag::Ended));
    EXPECT_EQ(dispenser->CrtProgram(), -1);
    EXPECT_FLOAT_EQ(x(), -50);
    EXPECT_FALSE(decoys->ProgramCont->activeSelf());

    const char* texts[] = {"FLARES", "CHAFFS", "FLARES\nCHAFFS", "AUTO", "FLARES"};
    const Mix mixes[] = {Mix::Flares, Mix::Chaffs, Mix::Both, Mix::Auto, Mix::Flares};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        decoys->OnChangeDecoysMix();
        EXPECT_EQ(dispenser->CrtReleaseMix, mixes[i]);
        EXPECT_EQ(decoys->DecoysMixLabel->text, texts[i]);
    }
}

TEST(SubModulesTest, TheHookViewFollowsTheRopeUntilThePlayerDeclinesIt) {
    using H = SubModuleHookUI;
    RocketsScene s;
    ASSERT_TRUE(s.loaded);
    auto* cargoHook = s.plane->AddComponent<CargoHook>();
    cargoHook->IsAvailable = true;
    auto* hookUI = s.world.Create("Hook", s.common->transform())->AddComponent<SubModuleHookUI>();
    hookUI->ViewLightON = s.world.Create("ViewLamp", hookUI->transform())->AddComponent<UISprite>();
    hookUI->PrepLightON = s.world.Create("PrepLamp", hookUI->transform())->AddComponent<UISprite>();
    s.common->SubModules.emplace_back(hookUI);
    s.Link();
    ASSERT_EQ(hookUI->Hook(), cargoHook);
    struct Step {
        const char* what;
        int rope;        // the rope's state this frame
        bool pressView;  // the view button pressed before the frame
        int specialCam;
        bool viewLamp;
    };
    const Step steps[] = {
        {"linked, rope in: the defaults", 0, false, H::CamAuto, false},
        {"the rope goes out: the special view", 1, false, H::CamOn, true},
        {"fully out: it stays", 2, false, H::CamOn, true},
        {"the rope comes in: the defaults", 0, false, H::CamAuto, false},
        {"out again: special again", 2, false, H::CamOn, true},
        {"the player leaves the view", 2, true, H::CamDeclined, false},
        {"rope in", 0, false, H::CamDeclined, false},
        {"rope out again: still declined", 2, false, H::CamDeclined, false},
        {"the button brings it back", 2, true, H::CamOn, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        cargoHook->RopeExtendedState = step.rope;
        if (step.pressView) hookUI->OnSpecialHookView();
        hookUI->UpdateUI();
        EXPECT_EQ(hookUI->SpecialCam(), step.specialCam);
        EXPECT_EQ(hookUI->ViewLightON->enabled(), step.viewLamp);
    }
    cargoHook->RopeExtendedState = 0;
    hookUI->UpdateUI();
    EXPECT_FLOAT_EQ(hookUI->PrepLightON->alpha(), 0) << "rope in: the prep lamp transparent";
    hookUI->OnPrepareHook(hookUI->gameObject());
    EXPECT_EQ(cargoHook->RopeExtendedState, 1) << "the rope goes out";
}

TEST(SubModulesTest, TheAirdropDoorCyclesAndADragChoosesTheItems) {
    using DS = Interior::DoorState;
    RocketsScene s;
    ASSERT_TRUE(s.loaded);
    auto* interior = s.plane->AddComponent<Interior>();
    interior->DoorsOperations.resize(1);
    auto* bay = s.plane->AddComponent<CargoBay>();
    bay->HasFlatDoor = true;
    bay->IdxFlatDoorOperation = 0;
    for (int i = 0; i < 5; ++i) {
        auto* item = s.world.Create("Crate" + std::to_string(i))->AddComponent<CargoItem>();
        bay->Items.push_back({item, static_cast<float>(i), 0});
    }
    auto* airdrop = s.world.Create("Airdrop", s.common->transform())->AddComponent<SubModuleAirdropUI>();
    airdrop->ItemsDropLabel = s.world.Create("Items", airdrop->transform())->AddComponent<UILabel>();
    airdrop->PrepLightON = s.world.Create("PrepLamp", airdrop->transform())->AddComponent<UISprite>();
    GameObject* drop = s.world.Create("Drop", airdrop->transform());
    drop->AddComponent<BoxCollider>();  // its hit area
    auto* dropButton = drop->AddComponent<UIButton>();
    airdrop->DropButton = drop->AddComponent<ButtonGeneric>();
    s.common->SubModules.emplace_back(airdrop);
    s.Link();
    ASSERT_EQ(airdrop->Bay(), bay);
    EXPECT_EQ(airdrop->ItemsDropLabel->text, "1 / 5");
    EXPECT_FALSE(dropButton->isEnabled());

    // Two items and a hundredth left over for the next message.
    airdrop->OnItemsToDrop(VoSimpleDrag::DragData(0, 0, 0.06f, 0, VoSimpleDrag::DragFlag::Normal));
    EXPECT_EQ(airdrop->ItemsDropLabel->text, "3 / 5");
    EXPECT_NEAR(airdrop->DragRemainder(), 0.01f, 1e-5f);
    airdrop->OnItemsToDrop(VoSimpleDrag::DragData(0, 0, 0.5f, 0, VoSimpleDrag::DragFlag::Normal));
    EXPECT_EQ(airdrop->ItemsDropLabel->text, "5 / 5") << "no more than the bay holds";

    airdrop->OnPrepareAirdrop(airdrop->gameObject());
    EXPECT_EQ(airdrop->AirdropPrep(), DS::Opening);
    EXPECT_TRUE(dropButton->isEnabled());
    airdrop->UpdateUI();
    EXPECT_EQ(airdrop->AirdropPrep(), DS::Open);
    EXPECT_FLOAT_EQ(airdrop->PrepLightON->alpha(), 1);

    // Closed by other means (a damage, the door's own button): the block starts closing.
    interior->DoorsOperations[0].crtDoorState = DS::Closed;
    bay->FlatDoorState = DS::Closed;
    airdrop->UpdateUI();
    EXPECT_EQ(airdrop->AirdropPrep(), DS::Closing);
    EXPECT_FLOAT_EQ(airdrop->PrepLightON->alpha(), 0);
    EXPECT_FALSE(dropButton->isEnabled());
    airdrop->UpdateUI();
    EXPECT_EQ(airdrop->AirdropPrep(), DS::Closed);

    // A drop on the runway is refused by the bay.
    s.aircraft->IsGrounded = true;
    airdrop->OnPrepareAirdrop(nullptr);
    airdrop->OnAirdrop();
    EXPECT_TRUE(s.Warned(Warn::CantAirdropOnGround));
    EXPECT_EQ(bay->NumItemsInBay(), 5);
    s.aircraft->IsGrounded = false;
    airdrop->OnAirdrop();
    EXPECT_EQ(bay->NumItemsInBay(), 0);
    EXPECT_EQ(airdrop->ItemsDropLabel->text, "0 / 0");
}

TEST(SubModulesTest, AuthoredDivisorsOfZeroAreToldOnceAndTheDefaultsUsed) {
    World world;
    LogCapture log;
    auto awake = [&](auto* component, auto& field, auto zero) {
        field = zero;
        component->gameObject()->SetActive(true);
    };
    auto inactive = [&](const char* name) {
        GameObject* go = world.Create(name);
        go->SetActive(false);
        return go;
    };
    auto* airdrop = inactive("Airdrop")->AddComponent<SubModuleAirdropUI>();
    awake(airdrop, airdrop->DragDelta, 0.0f);
    EXPECT_FLOAT_EQ(airdrop->DragDelta, SubModuleAirdropUI::DefaultDragDelta);
    auto* decoys = inactive("Decoys")->AddComponent<SubModuleDecoysUI>();
    awake(decoys, decoys->MaxDragXOffsetProgram, 0.0f);
    EXPECT_FLOAT_EQ(decoys->MaxDragXOffsetProgram, SubModuleDecoysUI::DefaultMaxDragXOffsetProgram);
    auto* detector = inactive("Detector")->AddComponent<SubModuleSignalDetector>();
    detector->CloseRange = 0;
    awake(detector, detector->RollerIncrementSize, 0);
    EXPECT_EQ(detector->RollerIncrementSize, SubModuleSignalDetector::DefaultRollerIncrementSize);
    EXPECT_FLOAT_EQ(detector->CloseRange, SubModuleSignalDetector::DefaultCloseRange);
    EXPECT_EQ(log.Count(LogLevel::Debug), 4);
}

TEST(SubModulesTest, TheRangeChecksQuickenNearTheSource) {
    World world;
    auto* detector = world.Create("Detector")->AddComponent<SubModuleSignalDetector>();
    struct Case {
        float dist, interval;
    };
    for (const Case c : {Case{0, 0.4f}, Case{2000, 1.2f}, Case{5000, 2}, Case{4000, 2}}) {
        SCOPED_TRACE(c.dist);
        EXPECT_NEAR(detector->NextCheckInterval(c.dist), c.interval, 1e-5f);
    }
}

// The rocket aircraft with a signal detector, in flight at 1000 m (or on the runway), the world's traffic
// manager with five permanent emitters (the second transient) and a settings store for their found
// states.
class DetectorScene : public RocketsScene {
public:
    explicit DetectorScene(bool inFlight = true, int emitters = 5) {
        if (!loaded) return;
        traffic = world.Create("Traffic")->AddComponent<TrafficManager>();
        for (int i = 0; i < emitters; ++i) {
            TrafficManager::SignalEmitter e;
            e.Source = world.Create("Beacon" + std::to_string(i))->transform();
            e.Num = i + 1;
            e.Name = "BEACON " + std::to_string(i + 1);
            e.Permanent = i != 1;
            traffic->SignalEmitters.push_back(e);
        }
        plane->AddComponent<SignalDetector>()->Status = SignalDetector::State::ON;
        detector = world.Create("Detector", common->transform())->AddComponent<SubModuleSignalDetector>();
        detector->RangeLabel = world.Create("Range", detector->transform())->AddComponent<UILabel>();
        for (int row = 0; row < 5; ++row) {
            detector->SignalsNumLabel.emplace_back(
                world.Create("Num", detector->transform())->AddComponent<UILabel>());
            detector->SignalsNameLabel.emplace_back(
                world.Create("Name", detector->transform())->AddComponent<UILabel>());
        }
        detector->DetectorUI = world.Create("DetectorPanel", detector->transform());
        common->SubModules.emplace_back(detector);
        if (inFlight) aircraft->SetInFlight({0, 1000, 0}, {0, 0, 0}, 300);
        Link();
        Frames(3);
    }
    // The chosen emitter placed this far from the aircraft, planar and in height.
    void PlaceSource(int emitter, float planar, float above) {
        const Vector3 p = aircraft->transform()->position();
        traffic->SignalEmitters[emitter].Source->SetPosition({p.x + planar, p.y - above, p.z});
    }
    // Frames of the detector alone: the aircraft stays where it is.
    void Checks(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / FrameDt + 0.5); i < n; ++i) detector->UpdateUI();
    }
    std::string Range() const { return detector->RangeLabel->text; }
    std::string Row(int row) const { return detector->SignalsNameLabel[row]->text; }

    testsupport::TempSettingsFolder store;
    TrafficManager* traffic = nullptr;
    SubModuleSignalDetector* detector = nullptr;
    bool opened = (store.OpenIn(world), true);
};

TEST(SubModulesTest, TheSourceIsFoundOnlyCloseEnoughInBothDistanceAndHeight) {
    DetectorScene s;
    ASSERT_TRUE(s.loaded);
    ASSERT_TRUE(s.detector->IsLinked());
    ASSERT_EQ(s.detector->ChosenSignal(), 0) << "the first not found";
    EXPECT_EQ(s.Row(2), "BEACON 1");
    EXPECT_EQ(s.Row(3), "BEACON 2");
    EXPECT_EQ(s.Row(1), "") << "nothing before the first";
    s.PlaceSource(0, 600, 1200);
    s.detector->RefreshSignalsInTheList(false);
    EXPECT_EQ(s.Range(), "LOCKING ON SIGNAL...");
    EXPECT_FLOAT_EQ(s.detector->CheckTimer(), 1);
    s.Checks(1.1f);
    EXPECT_EQ(s.Range(), "GETTING CLOSER") << "1200 m above: not found";
    EXPECT_EQ(s.detector->Beeps(), 1);
    s.PlaceSource(0, 700, 1200);
    s.Checks(0.6f);
    EXPECT_EQ(s.Range(), "MOVING FARTHER");
    EXPECT_FALSE(s.traffic->SignalEmitters[0].Found);

    s.PlaceSource(0, 600, 900);
    s.Checks(0.7f);  // the next check, 0.68 s after the last at 700 m
    EXPECT_TRUE(s.traffic->SignalEmitters[0].Found);
    EXPECT_TRUE(Settings::HasKey(s.traffic->SignalEmitters[0].FoundKey())) << "stored";
    s.Checks(0.1f);
    EXPECT_EQ(s.Range().rfind("SIGNAL FOUND : ", 0), 0u) << s.Range();

    // A reset starts again, with the first check a second later.
    s.detector->OnResetSignal();
    EXPECT_FALSE(s.traffic->SignalEmitters[0].Found);
    EXPECT_FALSE(Settings::HasKey(s.traffic->SignalEmitters[0].FoundKey()));
    EXPECT_EQ(s.Range(), "LOCKING ON SIGNAL...");
    EXPECT_FLOAT_EQ(s.detector->CheckTimer(), 1);
}

TEST(SubModulesTest, TheDetectorRollerStepsTwoPlacesForALongDragAndKeepsTheRest) {
    DetectorScene s;
    ASSERT_TRUE(s.loaded);
    Useful::UseUIScreenHeight = 720;
    auto drag = [&](float units) {
        s.detector->OnChooseSignal(
            VoSimpleDrag::DragData(0, 0, 0, units / 720, VoSimpleDrag::DragFlag::Normal));
    };
    drag(-45);
    EXPECT_EQ(s.detector->ChosenSignal(), 2) << "down: two later";
    EXPECT_NEAR(s.detector->RollerDyPile(), -5, 1e-3f);
    s.detector->OnChooseSignal(VoSimpleDrag::DragData(VoSimpleDrag::DragFlag::Ended));
    drag(45);
    EXPECT_EQ(s.detector->ChosenSignal(), 0) << "up: two earlier";
    EXPECT_NEAR(s.detector->RollerDyPile(), 5, 1e-3f);
    s.detector->OnChooseSignal(VoSimpleDrag::DragData(VoSimpleDrag::DragFlag::Ended));
    drag(-20);
    ASSERT_EQ(s.detector->ChosenSignal(), 1);
    s.detector->OnChooseSignal(VoSimpleDrag::DragData(VoSimpleDrag::DragFlag::Ended));
    drag(45);
    EXPECT_EQ(s.detector->ChosenSignal(), 0) << "none two earlier: one earlier";
    Useful::UseUIScreenHeight = 0;
}

TEST(SubModulesTest, APermanentChoiceSurvivesRelinksAndATransientOneDoesNot) {
    for (int chosen : {2, 1}) {
        SCOPED_TRACE(chosen);
        DetectorScene s;
        ASSERT_TRUE(s.loaded);
        Useful::UseUIScreenHeight = 720;
        for (int i = 0; i < chosen; ++i) {
            s.detector->OnChooseSignal(
                VoSimpleDrag::DragData(0, 0, 0, -20.0f / 720, VoSimpleDrag::DragFlag::Normal));
            s.detector->OnChooseSignal(VoSimpleDrag::DragData(VoSimpleDrag::DragFlag::Ended));
        }
        Useful::UseUIScreenHeight = 0;
        ASSERT_EQ(s.detector->ChosenSignal(), chosen);
        s.panel->LinkToMission(nullptr);
        EXPECT_FALSE(s.detector->DetectorUI->activeSelf());
        s.Link();
        EXPECT_EQ(s.detector->ChosenSignal(), s.traffic->SignalEmitters[chosen].Permanent ? chosen : 0);
    }
}

TEST(SubModulesTest, OnTheGroundTheDetectorIdlesAndAWorldWithoutEmittersChoosesNothing) {
    {
        DetectorScene s(false);
        ASSERT_TRUE(s.loaded);
        s.PlaceSource(0, 100, 0);
        s.Checks(3);
        EXPECT_EQ(s.Range(), "IDLE");
        EXPECT_EQ(s.detector->Beeps(), 0);
        EXPECT_FALSE(s.traffic->SignalEmitters[0].Found);
    }
    DetectorScene s(true, 0);
    ASSERT_TRUE(s.loaded);
    EXPECT_TRUE(s.detector->IsLinked());
    EXPECT_EQ(s.detector->ChosenSignal(), -1);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(s.Row(row), "");
    s.Checks(3);
    EXPECT_EQ(s.detector->Beeps(), 0);
}

// The rocket aircraft in flight with a deployed skyhook and its block.
class SkyhookScene : public RocketsScene {
public:
    explicit SkyhookScene(float speedKmh = 300) {
        if (!loaded) return;
        Useful::UnitsMeasureStandard = Useful::UnitsStandard::Metric;
        hook = plane->AddComponent<SkyHook>();
        ui = world.Create("Skyhook", common->transform())->AddComponent<SubModuleSkyhookUI>();
        ui->ScanInfoLabel = world.Create("Info", ui->transform())->AddComponent<UILabel>();
        GameObject* scan = world.Create("Scan", ui->transform());
        scan->AddComponent<BoxCollider>();
        scanButton = scan->AddComponent<UIButton>();
        ui->ScanForItemsBttn = scan->AddComponent<ButtonGeneric>();
        common->SubModules.emplace_back(ui);
        aircraft->SetInFlight({0, 300, 0}, {0, 0, 0}, speedKmh);
        Link();
        hook->DeployRetract();
        Frames(2);
    }
    SkyHookItem* ItemAhead(float metres) {
        auto* item = world.Create("Survivor")->AddComponent<SkyHookItem>();
        item->Type = SkyHookItem::ItemType::Person;
        const Vector3 p = aircraft->transform()->position();
        item->transform()->SetPosition({p.x, p.y - 290, p.z + metres});
        return item;
    }
    void Seconds(float s) { Frames(static_cast<int>(s / FrameDt + 0.5f)); }
    std::string Info() const { return ui->ScanInfoLabel->text; }
    float Alpha() const { return ui->ScanInfoLabel->alpha(); }

    SkyHook* hook = nullptr;
    SubModuleSkyhookUI* ui = nullptr;
    UIButton* scanButton = nullptr;
};

TEST(SubModulesTest, ASkyhookScanWithNothingAheadTellsItsRangeForSevenSeconds) {
    SkyhookScene s;
    ASSERT_TRUE(s.loaded);
    ASSERT_EQ(s.ui->Hook(), s.hook);
    EXPECT_TRUE(s.scanButton->isEnabled()) << "deployed: the scan works";
    s.ui->OnScanForSkyhookItems(s.ui->gameObject());
    EXPECT_EQ(s.Info(), "NO ITEMS FOUND [3.0 KM AHEAD]");
    EXPECT_FLOAT_EQ(s.Alpha(), 0.9f);
    s.Seconds(6.5f);
    EXPECT_NEAR(s.Alpha(), 0.45f, 0.05f) << "fading in its last second";
    s.Seconds(0.6f);
    EXPECT_FLOAT_EQ(s.Alpha(), 0);

    // One item ahead: found; scanning again with only it around tells there is no other.
    SkyHookItem* item = s.ItemAhead(2000);
    s.ui->OnScanForSkyhookItems(s.ui->gameObject());
    EXPECT_EQ(s.hook->crtItem.get(), item);
    EXPECT_EQ(s.Info().rfind("ITEM FOUND\n- PERSON\n- ", 0), 0u) << s.Info();
    EXPECT_FLOAT_EQ(s.ui->ShowUntil(), SubModuleSkyhookUI::LongTime);
    s.ui->OnScanForSkyhookItems(s.ui->gameObject());
    EXPECT_EQ(s.Info(), "NO OTHER ITEMS FOUND");
}

TEST(SubModulesTest, NearAnEngagedItemTheSkyhookWarnsOfSpeedOrElseOfTheGear) {
    struct Case {
        const char* name;
        float speedKmh;
        bool gearDown;
        Warn warning;
    };
    const Case cases[] = {
        {"too fast", 600, false, Warn::SkyhookWarnTooFast},
        {"slow enough, gear down", 300, true, Warn::SkyhookWarnGearDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkyhookScene s(c.speedKmh);
        ASSERT_TRUE(s.loaded);
        // The gear still folding from the start in flight refuses until it is up.
        for (int i = 0; c.gearDown && !s.aircraft->GearDownOrLowering() && i < 600; ++i) {
            s.aircraft->ToggleLandingGear(false);
            s.Frames(1);
        }
        ASSERT_EQ(s.aircraft->GearDownOrLowering(), c.gearDown);
        s.ItemAhead(800);
        s.warnings = AddWarningsProbe(s.world, *s.panel);
        s.ui->OnScanForSkyhookItems(s.ui->gameObject());
        EXPECT_TRUE(s.Warned(c.warning));
        EXPECT_FALSE(s.Warned(c.warning == Warn::SkyhookWarnTooFast ? Warn::SkyhookWarnGearDown
                                                                    : Warn::SkyhookWarnTooFast));
    }
}

TEST(SubModulesTest, TheSkyhookReportsThePickUpAndSwitchesOffWhenDamaged) {
    using Phase = SkyHook::ItemPhase;
    SkyhookScene s;
    ASSERT_TRUE(s.loaded);
    s.hook->crtItem = s.ItemAhead(100);
    s.hook->crtItemPhase = Phase::Towed;
    s.Frames(1);
    EXPECT_EQ(s.Info(), "ITEM CAUGHT");
    EXPECT_FALSE(s.scanButton->isEnabled());

    // A pause and a resume while towing show it again.
    s.ui->ScanInfoLabel->SetText("");
    s.panel->EnableDisableGameplay(false, false, true);
    s.panel->EnableDisableGameplay(true, false, true);
    s.Frames(1);
    EXPECT_EQ(s.Info(), "ITEM CAUGHT");
    EXPECT_FLOAT_EQ(s.ui->ShowUntil(), SubModuleSkyhookUI::LongTime);

    s.hook->crtItemPhase = Phase::Stored;
    s.Frames(1);
    EXPECT_EQ(s.Info(), "ITEM SECURED");
    EXPECT_TRUE(s.scanButton->isEnabled());
    EXPECT_NEAR(s.ui->ShowUntil(), SubModuleSkyhookUI::TimeNow() + 7, 0.05f);
    s.Seconds(7.2f);
    EXPECT_FLOAT_EQ(s.Alpha(), 0) << "gone 7 s later";

    s.hook->crtState = SkyHook::State::Damaged;
    s.Frames(1);
    EXPECT_FALSE(s.scanButton->isEnabled());
    EXPECT_EQ(s.Info(), "");
    s.ui->OnPrepareSkyhook(s.ui->gameObject());
    EXPECT_TRUE(s.Warned(Warn::Malfunction));
}

}  // namespace
}  // namespace gameuitest
