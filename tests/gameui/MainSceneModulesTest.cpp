// The main scene's game panel as authored: it loads without errors and carries the machine, vehicle and
// person modules; with the player in an aircraft only the machine module is linked, its engine buttons
// aimed at the aircraft and its lamps showing each engine's state.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/Animation.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/VehicleUserInput.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleMechanicalCommonUI.h"
#include "gameui/ModulePersonUI.h"
#include "gameui/ModuleVehicleUI.h"
#include "gameui/PanelGame.h"
#include "gameui/UIButtonMessage.h"
#include "ground/PersonPhysics.h"
#include "ground/VehiclePhysics.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"
#include "tests/support/TempSettingsStore.h"

using namespace engine;

namespace {

// Each test gets its own instance, and so its own world with the scene freshly loaded.
class MainSceneModulesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use ui and panel without
    // checking them again.
    void SetUp() override {
        // Created before the load, so it catches errors from loading as well as from the first
        // three seconds.
        LogCapture log;
        ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Main"));
        Seconds(3);
        ASSERT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
        ui = Useful::UseUIManager.get();
        ASSERT_NE(ui, nullptr);
        panel = ui->GamePanel.get();
        ASSERT_NE(panel, nullptr);
    }
    void Seconds(double s) {
        // The count is cut down to whole frames: 3 s gives 150 frames, and a remainder shorter
        // than a frame is dropped.
        for (int i = 0, n = static_cast<int>(s / 0.02); i < n; ++i) world.Frame(0.02);
    }
    template <class T>
    T* Module() const {
        // Returns the first module that is a T or derives from it. An empty reference casts to
        // null and is passed over.
        for (const auto& ref : panel->Modules)
            if (auto* m = dynamic_cast<T*>(ref.get())) return m;
        return nullptr;
    }
    static bool Shown(const ModuleGameUI* m) {
        // One active container is enough. An inactive parent counts as hidden, empty references
        // are skipped, and a module without containers is not shown.
        for (const auto& c : m->UIContainers)
            if (c && c->activeInHierarchy()) return true;
        return false;
    }

    // Declared before the store, which is built from it, so the world also outlives the store.
    World world;
    // As a member it exists before SetUp runs, and therefore before the scene is loaded.
    testsupport::TempSettingsStore store{world};
    UIManager* ui = nullptr;
    PanelGame* panel = nullptr;
};

TEST_F(MainSceneModulesTest, ThePanelCarriesTheThreeModulesWithAButtonAndTwoLampsPerEngine) {
    ASSERT_EQ(panel->Modules.size(), 3u);
    auto* machine = Module<ModuleMechanicalCommonUI>();
    ASSERT_NE(machine, nullptr);
    EXPECT_NE(Module<ModuleVehicleUI>(), nullptr);
    EXPECT_NE(Module<ModulePersonUI>(), nullptr);
    // Every aircraft of the scene is a twin: two of each, all of them resolved.
    ASSERT_EQ(machine->EnginesButtons.size(), 2u);
    // Buttons and lamps are matched by index, so the three lists must have the same length.
    ASSERT_EQ(machine->EnginesLightsON.size(), 2u);
    ASSERT_EQ(machine->EnginesLightsOFF.size(), 2u);
    // The sizes alone prove little, since a slot can exist while its reference is null.
    for (size_t j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        EXPECT_NE(machine->EnginesButtons[j].get(), nullptr);
        EXPECT_NE(machine->EnginesLightsON[j].get(), nullptr);
        EXPECT_NE(machine->EnginesLightsOFF[j].get(), nullptr);
    }
    EXPECT_NE(machine->MiscDrawer.get(), nullptr);
    EXPECT_NE(machine->MiscItemsPanel.get(), nullptr);
    EXPECT_NE(machine->HiddenMiscButtonsParent.get(), nullptr);
    for (const auto& b : machine->MiscButtons) EXPECT_NE(b.get(), nullptr);
}

TEST_F(MainSceneModulesTest, WithThePlayerInAnAircraftOnlyTheMachineModuleIsLinked) {
    // A new capture, separate from the one in SetUp, for errors from starting the mission and
    // flying it.
    LogCapture log;
    MissionsManager* manager = Useful::UseMissionsMng.get();
    ASSERT_NE(manager, nullptr);
    Mission* flight = manager->FindMission("FREE-FLIGHT", true);
    ASSERT_NE(flight, nullptr);
    ui->ExecuteStartMission("FREE-FLIGHT", true);
    // Runs 100 frames so that the mission has handed over its aircraft before it is asked for it.
    Seconds(2);
    // The cast gives null both for no controllable and for one of another kind, so the assertion
    // covers the two cases.
    auto* input = dynamic_cast<AircraftUserInput*>(flight->CrtControllable());
    ASSERT_NE(input, nullptr);
    auto* aircraft = input->GetComponent<AircraftPhysics>();
    ASSERT_NE(aircraft, nullptr);

    auto* machine = Module<ModuleMechanicalCommonUI>();
    auto* vehicle = Module<ModuleVehicleUI>();
    auto* person = Module<ModulePersonUI>();
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(vehicle, nullptr);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(machine->Machine(), aircraft);
    EXPECT_TRUE(Shown(machine));
    // An unlinked module must both hold no machine and show nothing; either one could go wrong
    // without the other.
    EXPECT_EQ(vehicle->VehiclePhys(), nullptr);
    EXPECT_FALSE(Shown(vehicle));
    EXPECT_EQ(person->Person(), nullptr);
    EXPECT_FALSE(Shown(person));

    // More buttons than engines would be fine. Fatal, because the loops below index the buttons by
    // engine.
    ASSERT_LE(aircraft->Engines.size(), machine->EnginesButtons.size()) << "a button for every engine";
    for (const auto& b : machine->EnginesButtons) EXPECT_EQ(b->target.get(), aircraft->gameObject());
    // The player's twin takes both engines as commands: their buttons sit in the drawer, not parked.
    ASSERT_NE(machine->MiscItemsPanel.get(), nullptr);
    for (size_t j = 0; j < aircraft->Engines.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(machine->EnginesButtons[j]->transform()->parent(), machine->MiscItemsPanel->transform());
    }
    for (size_t j = 0; j < aircraft->Engines.size(); ++j) {
        SCOPED_TRACE(j);
        const AircraftPhysics::EnginePropFan& e = aircraft->Engines[j];
        // The expected lamps are worked out from the engine's present state, so the test holds
        // whether the mission starts with engines running or stopped. No frame runs in between, so
        // both sides describe the same moment.
        const auto lamps = ModuleMechanicalCommonUI::LampsOf(
            aircraft->GetMalfunction(Damageable::DamageType::Engine1, static_cast<int>(j)), e.RPM,
            aircraft->EngineIdleRPM, e.IsShuttingDown());
        // Steady and blinking are joined because a blinking lamp stays enabled and varies only its
        // alpha.
        EXPECT_EQ(machine->EnginesLightsON[j]->enabled(), lamps.on || lamps.onBlinking);
        EXPECT_EQ(machine->EnginesLightsOFF[j]->enabled(), lamps.off || lamps.offBlinking);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
}

}  // namespace
