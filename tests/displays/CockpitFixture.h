// The first aircraft on the test ground with the missions manager's preparation record of its screen
// presets: two for the captain, one for the copilot and one for other points inside.
#pragma once
#include <gtest/gtest.h>

#include "displays/AircraftCockpit.h"
#include "displays/FollowCams.h"
#include "displays/HeadsUpDisplay.h"
#include "displays/ScreenCockpit.h"
#include "engine/core/World.h"
#include "flight/AircraftPhysics.h"
#include "flight/DemoFlight.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"

// Gives each test a complete demo flight whose aircraft, cameras and cockpit run with the world,
// and adds the preset record from which the cockpit picks its screens. Tests switch the view point
// or toggle the glasses on the cockpit, run Frames where something needs time, and read the result
// back through Shown, SlotPivot and Container. The pointers are borrowed from objects that live in
// the world, so they hold only as long as it does.
class CockpitFixture : public ::testing::Test {
protected:
    using Pivot = Cockpit::HUDPivot;
    using F = CamPivot::Flavour;

    // A failed ASSERT leaves SetUp early and gtest then skips the test body, so the tests use
    // these pointers without checking them again.
    void SetUp() override {
        aircraft = SetUpDemoFlight(world);
        ASSERT_NE(aircraft, nullptr);
        missions = world.Create("Missions")->AddComponent<MissionsManager>();
        MissionsManager::VehiclePrepPrms prep;
        prep.NamePrefabData = "Templates/Aircraft/TwinTurboprop";
        // The numbers are template indices, one per screen slot in slot order: {0, 1} puts PFD in
        // the first slot and GYRO in the second.
        prep.ScreensPresets = {{Pivot::Captain, {0, 1}, true},
                               {Pivot::Captain, {3, 1}, false},
                               {Pivot::Copilot, {0, 4}, true},
                               {Pivot::OtherInterior, {2, 5}, true}};
        missions->VehiclesPrep.push_back(prep);
        cockpit = aircraft->GetComponent<AircraftCockpit>();
        ASSERT_NE(cockpit, nullptr);
        hud = dynamic_cast<HeadsUpDisplay*>(cockpit->HUD.get());
        ASSERT_NE(hud, nullptr);
        cams = Useful::UseFollowCams.get();
        ASSERT_NE(cams, nullptr);
    }

    // The template name each slot shows, "" for an empty one.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const Cockpit::SlotCockpitScreen& slot : cockpit->SlotsCockpitScreens) {
            // A slot counts as showing a screen only if it has a template index and its first
            // child is active, so one that keeps its index while the screen is hidden reads as
            // empty.
            const int i = slot.CrtIndexPrefab();
            const bool has =
                slot.Pivot->childCount() > 0 && slot.Pivot->GetChild(0)->gameObject()->activeSelf();
            out.push_back(i >= 0 && has ? cockpit->ScreensPrefabsNames[static_cast<size_t>(i)].substr(18)
                                        : "");
        }
        return out;
    }
    engine::Transform* SlotPivot(Pivot type) const {
        for (const AircraftCockpit::SlotHUD& s : cockpit->SlotsHUDs)
            if (s.TypePivot == type) return s.Pivot.get();
        return nullptr;
    }
    engine::GameObject* Container() const { return hud->HUDContainer.get(); }
    // Runs the whole world, simulation included, at 0.02 s a frame, so 50 frames are one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.02);
    }

    engine::World world;
    AircraftPhysics* aircraft = nullptr;
    MissionsManager* missions = nullptr;
    AircraftCockpit* cockpit = nullptr;
    HeadsUpDisplay* hud = nullptr;
    FollowCams* cams = nullptr;
};
