// The template table with its kept templates, and the vehicle preparation records.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "tests/missions/MissionsFixture.h"

using namespace engine;
using namespace missionstest;
using Prep = MissionsManager::VehiclePrepPrms;
using Pivot = Cockpit::HUDPivot;

namespace {

// Runs the manager alone in a bare world, with no frames, so the tests call the cache steps
// themselves and can look at the table after each one.
class TemplateTableTest : public ::testing::Test {
protected:
    TemplateTableTest() {
        manager = world.Create("Missions")->AddComponent<MissionsManager>();
        // The last number of an entry decides whether its template is kept between missions: the
        // crate with 0 is not, the tug with 1 is.
        manager->Prefabs = {{"Crate", "Templates/Crate", MissionsManager::PrefabType::CargoItem, 0},
                            {"Tug", "Templates/Tug", MissionsManager::PrefabType::Vehicle, 1}};
    }
    // The template-cache steps of one mission start, with the templates the new mission loads.
    void StartMissionUsing(std::initializer_list<int> prefabs) {
        // The loads must stand between the two clean-ups. The second releases kept templates that
        // were not loaded for this mission, so a later load could not save one.
        manager->CleanupAfterPrevMission();
        for (int i : prefabs) manager->LoadGetPrefab(i);
        manager->CleanupForNewMission();
    }

    // Declared before the world, so the content root is set before anything loads and is put back
    // only after the world is gone.
    FixtureContent content;
    World world;
    MissionsManager* manager = nullptr;
};

TEST_F(TemplateTableTest, EntriesAreFoundByNameOrAssetName) {
    EXPECT_EQ(manager->FindPrefabIdx("Tug"), 1);
    EXPECT_EQ(manager->FindPrefabIdx("Templates/Crate"), 0);
    EXPECT_EQ(manager->FindPrefabIdx("Barge"), -1);
    // A failed search gives -1, which can be passed straight on and yields null, as does 2, one
    // past the end of the table.
    EXPECT_EQ(manager->LoadGetPrefab(-1), nullptr);
    EXPECT_EQ(manager->LoadGetPrefab(2), nullptr);
}

TEST_F(TemplateTableTest, AKeptTemplateLoadsOnceOthersAtEveryUse) {
    ResourceCache& cache = world.GetSystem<ResourceCache>();
    ASSERT_NE(manager->LoadGetPrefab(0), nullptr);
    EXPECT_TRUE(manager->KeptPrefabs.empty());
    // The field holds the kept index plus one, so 0 means no kept entry. The tug, kept at index 0,
    // therefore gets 1 below.
    EXPECT_EQ(manager->Prefabs[0].IdxKeptPrefabPlusOne, 0);

    GameObject* tug = manager->LoadGetPrefab(1);
    ASSERT_NE(tug, nullptr);
    ASSERT_EQ(manager->KeptPrefabs.size(), 1u);
    EXPECT_EQ(manager->Prefabs[1].IdxKeptPrefabPlusOne, 1);
    EXPECT_EQ(manager->LoadGetPrefab(1), tug);
    EXPECT_EQ(manager->KeptPrefabs.size(), 1u);
    EXPECT_EQ(cache.count(), 2u);

    // Nothing holds the crate between missions: the engine lets it go, and its next use loads it again.
    manager->CleanupForNewMission();
    // Only the tug is left in the cache, held by its kept entry.
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(manager->KeptPrefabs[0].Prefab.get(), tug);
    ASSERT_NE(manager->LoadGetPrefab(0), nullptr);
    EXPECT_EQ(cache.count(), 2u);
}

TEST_F(TemplateTableTest, ATemplateUsedByANextMissionStaysAndOneUnusedGoesAndComesBack) {
    StartMissionUsing({1});  // mission A
    // This Ref does not keep the template alive, so it can show when the manager lets it go.
    Ref<GameObject> tug = manager->LoadGetPrefab(1);
    StartMissionUsing({1});  // A again: served from the kept entry
    EXPECT_EQ(manager->LoadGetPrefab(1), tug.get());
    EXPECT_TRUE(tug);

    StartMissionUsing({0});  // mission B does not use it: released once B has started
    EXPECT_FALSE(tug);
    // Releasing empties the entry but leaves it in the list until a later start drops it.
    ASSERT_EQ(manager->KeptPrefabs.size(), 1u);
    EXPECT_FALSE(manager->KeptPrefabs[0].Prefab);

    StartMissionUsing({1});  // A again: the released entry is dropped and the template loaded anew
    // The size is still one because the empty entry was removed and not just added to, so the tug
    // is at index 0 again and its stored number is 1.
    ASSERT_EQ(manager->KeptPrefabs.size(), 1u);
    EXPECT_TRUE(manager->KeptPrefabs[0].Prefab);
    EXPECT_TRUE(manager->KeptPrefabs[0].UsedInThisMission);
    EXPECT_EQ(manager->Prefabs[1].IdxKeptPrefabPlusOne, 1);
}

// Two records share a name to show that the first one wins. The short name is not accepted here,
// unlike in FindPrefabIdx.
TEST_F(TemplateTableTest, VehicleRecordsAreFoundByTheirTemplatesAssetName) {
    manager->VehiclesPrep.resize(2);
    manager->VehiclesPrep[0].NamePrefabData = "Templates/Tug";
    manager->VehiclesPrep[1].NamePrefabData = "Templates/Tug";
    EXPECT_EQ(manager->FindVehiclePrep("Templates/Tug"), &manager->VehiclesPrep[0]);
    EXPECT_EQ(manager->FindVehiclePrep("Tug"), nullptr);
}

TEST(CockpitPresetsTest, NextCyclesThroughTheSeatsPresetsThenNoneThenTheFirst) {
    Prep prep;
    // The final flag marks the preset in use for its seat. The captain has entries 1 to 3 with
    // entry 2 in use, the second of three, so crt is 2 and total is 3.
    prep.ScreensPresets = {{Pivot::Copilot, {0}, true},
                           {Pivot::Captain, {1}, false},
                           {Pivot::Captain, {2}, true},
                           {Pivot::Captain, {3}, false}};
    Cockpit::ScreensPreset* presets = prep.ScreensPresets.data();
    int crt = 0, total = 0;
    prep.GetUsedCockpitScreensPreset(Pivot::Captain, crt, total);
    EXPECT_EQ(crt, 2);
    EXPECT_EQ(total, 3);
    // With false the call only reads the preset in use. With true it moves on: entry 3, then none
    // (null, crt 0), then entry 1.
    EXPECT_EQ(prep.GetCockpitScreensPreset(Pivot::Captain, false), &presets[2]);
    EXPECT_EQ(prep.GetCockpitScreensPreset(Pivot::Captain, true), &presets[3]);
    EXPECT_EQ(prep.GetCockpitScreensPreset(Pivot::Captain, true), nullptr);
    prep.GetUsedCockpitScreensPreset(Pivot::Captain, crt, total);
    EXPECT_EQ(crt, 0);
    EXPECT_EQ(prep.GetUsedCockpitScreensPreset(Pivot::Captain), nullptr);
    EXPECT_EQ(prep.GetCockpitScreensPreset(Pivot::Captain, true), &presets[1]);
    // The other seat kept its own preset throughout; a seat without presets has none.
    EXPECT_EQ(prep.GetUsedCockpitScreensPreset(Pivot::Copilot), &presets[0]);
    EXPECT_EQ(prep.GetCockpitScreensPreset(Pivot::Outside, true), nullptr);
}

TEST(CargoBayRoomTest, AVehicleFitsWhenItsLengthAndHeightDo) {
    Prep bay;
    bay.CargoMinLongitude = -4;
    // The room is 4 - (-4) + 1 = 9, one more than the 8 that CargoSpace returns.
    bay.CargoMaxLongitude = 4;  // 9 m of room
    bay.CargoHeightLimit = 3;
    auto vehicle = [](float length, float height = 2, float pivotY = 1) {
        Prep v;
        v.Length = length;
        // Info must have a slot for each InfoType before the height can be written by index.
        v.Info.assign(static_cast<size_t>(Prep::InfoType::Count), 0);
        v.Info[static_cast<size_t>(Prep::InfoType::Height)] = height;
        v.PivotCargoLocal = {0, pivotY, 0};
        return v;
    };
    // The cases keep a pointer to this one, so it has to outlive the table.
    Prep four = vehicle(4);
    struct Case {
        const char* name;
        Prep v;
        float addedHeight;
        const Prep* other;
        bool otherStuff;
        // The expected result: 0 is too long or too high, 1 fits in an empty bay, 2 fits beside
        // the other vehicle, 3 would fit if the bay were not taken. Beside the 4 m vehicle, 3 + 4
        // + 1 = 8 is below 9 and gives 2.
        int room;
    } cases[] = {
        {"9 m fits", vehicle(9), 0, nullptr, false, 1},
        {"9.5 m does not", vehicle(9.5f), 0, nullptr, false, 0},
        {"too tall", vehicle(3, 3.5f), 0, nullptr, false, 0},
        {"raised too high", vehicle(3, 2, 1), 2.5f, nullptr, false, 0},
        {"other cargo aboard", vehicle(3), 0, nullptr, true, 3},
        {"two 4 m vehicles: 4 + 4 + 1 is not below 9", four, 0, &four, false, 3},
        {"3 m beside 4 m", vehicle(3), 0, &four, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bay.VerifyRoomInsideCargoBay(c.v, c.addedHeight, c.other, c.otherStuff), c.room);
    }
    EXPECT_FLOAT_EQ(bay.CargoSpace(), 8);
    EXPECT_TRUE(bay.IsCargoVehicle());
}

}  // namespace
