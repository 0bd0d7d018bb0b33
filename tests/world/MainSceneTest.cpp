// The main scene's static world as authored: its islands stand on their height files, the lakes lie in
// their basins, the highest peak is the highest ground, and the presets are the ones the missions name.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"
#include "tests/support/TempSettingsStore.h"
#include "world/HeightGrid.h"
#include "world/IslandGrid.h"
#include "world/ObjectDetail.h"
#include "world/TimeWeatherManager.h"
#include "world/Water.h"
#include "world/WindTurbine.h"
#include "world/WorldContainer.h"

using namespace engine;

namespace {

using TWM = TimeWeatherManager;

// Loads the Main scene into a fresh world for each test and compares what was authored with what
// the running systems report. SetUp loads the scene, runs one frame so that its objects have
// started, and keeps the container and the weather manager for the test bodies. The geometry tests
// cast rays down through chosen layers and compare the hits with the container's own figures,
// which are relative to its origin. The others apply presets or start a mission first and then
// read back the state, so the order of those calls matters within a test.
class MainSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The capture has to exist before the load, or errors logged while loading would be
        // missed.
        LogCapture log;
        ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Main"));
        world.Frame(0.02);
        // The check for an empty log keeps the message from indexing into a list with no entries.
        ASSERT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
        container = Useful::UseWorldContainer.get();
        env = Useful::UseTimeWeatherMng.get();
        ASSERT_NE(container, nullptr);
        ASSERT_NE(env, nullptr);
    }
    // Where a ray down from high above meets what it hits first on these layers.
    static bool Down(const Vector3& at, int mask, RaycastHit& hit) {
        // The height of the point is ignored. The ray covers y from 5000 down to -5000, and the
        // mask decides what it passes through.
        return Physics::Raycast(Vector3(at.x, 5000, at.z), Vector3::down, hit, 10000, mask);
    }

    World world;
    // Declared after the world because it is built from it; members are destroyed in reverse
    // order, so it also goes first. As a member it is in place before SetUp loads the scene.
    testsupport::TempSettingsStore store{world};  // the scene's UI manager reads its settings as it starts
    WorldContainer* container = nullptr;
    TWM* env = nullptr;
};

TEST_F(MainSceneTest, TwoIslandsOnTheirHeightGridsBelowTheHighestPeak) {
    ASSERT_EQ(container->Islands.size(), 2u);
    IslandGrid* main = container->Islands[static_cast<int>(WorldContainer::IslandsEnum::MainIsland)].get();
    IslandGrid* archipelago =
        container->Islands[static_cast<int>(WorldContainer::IslandsEnum::Archipelago)].get();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(archipelago, nullptr);
    // The centres must lie between 29 and 31 km apart.
    EXPECT_NEAR(Vector3::Distance(main->Centroid(), archipelago->Centroid()), 30000, 1000);
    const int terrains = 1 << Layers::NameToLayer("Terrains");
    // Starts far below any real height, so the first terrain replaces it. If no terrain were
    // found, the value would stay and fail the lower bound after the loop.
    float highest = -1e9f;
    for (TerrainCollider* t : world.FindObjectsOfType<TerrainCollider>()) {
        SCOPED_TRACE(t->gameObject()->transform()->parent()->name());
        ASSERT_NE(t->Heights(), nullptr);
        const HeightField& f = *t->Heights();
        EXPECT_EQ(t->gameObject()->layer(), Layers::NameToLayer("Terrains"));
        // The field's maximum is relative to its terrain, so the terrain's height is added and the
        // container's origin taken off. A terrain at y = 10 with a maximum of 1500 and an origin
        // at 10 gives 1500.
        highest = std::max(highest, t->transform()->position().y + f.maxHeight() - container->OriginY());
        // Drawn from the same grid it collides with.
        Terrain* drawn = t->GetComponent<Terrain>();
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(drawn->mesh(), nullptr);
        // Both heights are local to the terrain object, so no origin enters here.
        EXPECT_NEAR(drawn->mesh()->bounds().max().y, f.maxHeight(), 1e-2f);
    }
    EXPECT_LE(highest, container->HighestPeak);
    // Together with the line above, this holds the authored peak in a narrow band: for ground at
    // 1500 it may be 1500 or more, but must stay under 1550.
    EXPECT_GT(highest, container->HighestPeak - 50) << "the safe height is not far above the ground";
    EXPECT_NEAR(highest, 1500, 5) << "hills to 1,500 m";
    // The main island's width above the sea: about 20 km.
    RaycastHit hit;
    float west = 0, east = 0;
    // Walks outwards in steps of 100 m along z = 0 and keeps the last point above zero. This finds
    // the outermost land on that line, even if there is water before it.
    for (float x = 0; x > -15000; x -= 100)
        if (Down(Vector3(x, 0, 0), terrains, hit) && hit.point.y > 0) west = x;
    for (float x = 0; x < 15000; x += 100)
        if (Down(Vector3(x, 0, 0), terrains, hit) && hit.point.y > 0) east = x;
    // Accepts widths from 15 to 21 km, which leaves ample room for the 100 m steps.
    EXPECT_NEAR(east - west, 18000, 3000);
}

TEST_F(MainSceneTest, LakesLieInTheirBasinsAndTheSeaIsAtTheContainersHeight) {
    ASSERT_EQ(container->Lakes.size(), 2u);
    EXPECT_EQ(container->Lakes[1].SubAreas.size(), 2u) << "one lake of two sub-areas";
    const int terrains = 1 << Layers::NameToLayer("Terrains"), water = 1 << Layers::NameToLayer("Water");
    for (const WorldContainer::Lake& lake : container->Lakes)
        for (const RectSrl& area : lake.SubAreas) {
            // The areas are flat rectangles in container space, so their Y is the world's z. The
            // centre must be converted before a ray is cast at it.
            Vector3 centre = container->ConvertToWorldSpace(Vector3(area.XCenter(), 0, area.YCenter()));
            SCOPED_TRACE(centre.x);
            // The water level is stored relative to the container's origin, while GetWaterY
            // answers in world height.
            EXPECT_FLOAT_EQ(container->GetWaterY(centre), container->OriginY() + lake.WaterLevel);
            RaycastHit hit;
            // With only terrain in the mask, the ray passes through the water and finds the bed.
            // The second ray includes the water and must stop at the surface.
            ASSERT_TRUE(Down(centre, terrains, hit));
            EXPECT_LT(hit.point.y, lake.WaterLevel - 3) << "the bed lies under the surface";
            ASSERT_TRUE(Down(centre, water | terrains, hit));
            EXPECT_NEAR(hit.point.y, lake.WaterLevel, 0.05f) << "the surface is what the aircraft meets";
            EXPECT_NE(hit.collider->GetComponent<Water>(), nullptr);
        }
    RaycastHit sea;
    // A point out at sea: were there land above the water here, the ray would meet it first and
    // the height would not match.
    ASSERT_TRUE(Down(Vector3(14000, 0, -14000), water | terrains, sea));
    EXPECT_NEAR(sea.point.y, container->OriginY(), 0.05f);
    EXPECT_NE(sea.collider->GetComponent<Water>(), nullptr);
    EXPECT_FLOAT_EQ(container->GetWaterY(Vector3(14000, 0, -14000)), container->OriginY());
}

TEST_F(MainSceneTest, TurbinesAndTheMastAreReinitialisedAtEveryMissionStartAndStandOnTheGround) {
    // The four items are the three turbines counted below and the mast.
    ASSERT_EQ(container->ItemsInitOnMissionStart.size(), 4u);
    const int terrains = 1 << Layers::NameToLayer("Terrains");
    int turbines = 0;
    for (const auto& item : container->ItemsInitOnMissionStart) {
        ASSERT_NE(item.get(), nullptr);
        RaycastHit hit;
        // The ray sees only terrain, so an item's parts on other layers cannot be taken for the
        // ground.
        ASSERT_TRUE(Down(item->transform()->position(), terrains, hit));
        EXPECT_NEAR(item->transform()->position().y, hit.point.y, 1.0f) << item->name();
        // The mast is not a WindTurbine, so it gets the ground check but none of the rotor checks.
        if (auto* t = dynamic_cast<WindTurbine*>(item.get())) {
            ++turbines;
            ASSERT_NE(t->Rotor.get(), nullptr);
            // Equality means that no rotation axis is frozen along with the position.
            EXPECT_EQ(t->Rotor->constraints, FreezePosition)
                << "free to turn about any axis, kept on its hub";
            EXPECT_FALSE(t->Rotor->useGravity);
        }
    }
    EXPECT_EQ(turbines, 3);
    // A night mission lights two lights on each turbine and both of the mast's bulbs.
    env->ApplyTimeOfDayPreset(3);
    env->ApplyWeatherPreset(0, true);
    // Comes after the presets, since the lights depend on the night already being set.
    container->InitItemsOnMissionStart(0);
    // Three turbines with two lights each and two bulbs make 3 * 2 + 2 = 8.
    EXPECT_EQ(container->SignalLights->particleCount(), 8);
    EXPECT_EQ(container->SignalLights->transform()->parent(), container->transform()) << "in container space";
    // With the container as parent and no offset, a particle's local position is its container
    // position, and the lights move along when the container is shifted.
    EXPECT_EQ(container->SignalLights->transform()->localPosition(), Vector3::zero);
}

TEST_F(MainSceneTest, ThePresetsAreTheTimesOfDayAndWeathersTheMissionsName) {
    struct TimeCase {
        int id;
        TWM::TimeOfDayDescr descr;
        bool night;
    } times[] = {{0, TWM::TimeOfDayDescr::Day, false},
                 {1, TWM::TimeOfDayDescr::Morning, false},
                 {2, TWM::TimeOfDayDescr::Sunset, false},
                 {3, TWM::TimeOfDayDescr::Night, true}};
    for (const TimeCase& c : times) {
        SCOPED_TRACE(c.id);
        // The id used for the lookup must also be the one the preset carries, so a preset stored
        // under another's id shows up here.
        EXPECT_EQ(env->GetTimeOfDayPreset(c.id).UniqueId, c.id);
        EXPECT_EQ(env->GetTimeOfDayDescription(c.id), c.descr);
        env->ApplyTimeOfDayPreset(c.id);
        // Sunset does not count as night; of the four times only id 3 does.
        EXPECT_EQ(env->IsNight(), c.night);
        Material* dome = env->DomeMesh->GetComponent<Renderer>()->material();
        ASSERT_NE(dome->mainTexture(), nullptr) << "its dome texture";
        // Compared with the preset in force, so a dome still showing the previous pass's texture
        // fails unless the two share a name.
        EXPECT_EQ(dome->mainTexture()->name(), env->CrtTimeOfDayPreset().DomeTexName);
        EXPECT_NE(env->WaterMaterial->GetTexture("_ReflectiveLum"), nullptr);
    }
    struct WeatherCase {
        int id;
        const char* name;
        bool foggy;
        bool lightning;
    } weathers[] = {{0, "Clear", false, false}, {1, "Haze", false, false}, {2, "Fog", true, false},
                    {3, "Windy", false, false}, {4, "Storm", true, true},  {5, "Free flight", false, false}};
    // The loop above ends at night, so the day is set again before the weathers are tried.
    env->ApplyTimeOfDayPreset(0);
    for (const WeatherCase& c : weathers) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(env->GetWeatherPreset(c.id).Description, c.name);
        env->ApplyWeatherPreset(c.id, true);
        // Free flight comes right after the storm, so its row also shows that fog and lightning
        // are switched off again.
        EXPECT_EQ(env->IsFoggy(), c.foggy);
        EXPECT_EQ(env->Lightning->gameObject()->activeSelf(), c.lightning);
    }
    // The divisor is a float because 7 / 9 in integers would be 0. The expected value is about
    // 0.778, against 1 for the storm.
    EXPECT_NEAR(env->GetWeatherPreset(3).GetWindStrengthNormalized(), 7 / 9.0f, 1e-3f) << "windy";
    EXPECT_NEAR(env->GetWeatherPreset(4).GetWindStrengthNormalized(), 1, 1e-3f) << "the storm";
    EXPECT_EQ(env->rotDivision, Quaternion::Euler(0, 10, 0));
    EXPECT_EQ(world.Find("EditorWater"), nullptr) << "the editor's water went as the game ran";
    // The whole mask is compared, so an extra layer fails as surely as a missing one.
    EXPECT_EQ(Useful::UseHeightGrid->LayersMask(),
              (1 << Layers::NameToLayer("Terrains")) | (1 << Layers::NameToLayer("Runway")));
}

TEST_F(MainSceneTest, TheIslandsGridsHoldTheirDetailObjectsAndTheArchipelagoIsLockedBehindItsUnlock) {
    IslandGrid* main = container->Islands[static_cast<int>(WorldContainer::IslandsEnum::MainIsland)].get();
    IslandGrid* archipelago =
        container->Islands[static_cast<int>(WorldContainer::IslandsEnum::Archipelago)].get();
    MissionsManager* missions = Useful::UseMissionsMng.get();
    ASSERT_NE(missions, nullptr);
    EXPECT_TRUE(main->UnlockId.empty()) << "the main island is free";
    // Must be found before the next line reads its status through the pointer.
    ASSERT_NE(missions->FindUnlock(archipelago->UnlockId), nullptr);
    EXPECT_EQ(missions->FindUnlock(archipelago->UnlockId)->LockStatus, LockState::Locked);
    // The exclusion zones are read after a mission start, with the archipelago still locked: the
    // locked island has one and the free island has none.
    container->InitItemsOnMissionStart(0);
    EXPECT_FALSE(main->HasExclusionZone());
    EXPECT_TRUE(archipelago->HasExclusionZone());

    for (IslandGrid* island : {main, archipelago}) {
        SCOPED_TRACE(island->NameForUI);
        EXPECT_FALSE(island->NameForUI.empty());
        EXPECT_FALSE(island->DefaultAirportUnlockId.empty());
        EXPECT_EQ(island->NumDivGrid, 6);
        EXPECT_FLOAT_EQ(island->SizeGridCell, 5000);
        ASSERT_TRUE(island->IsInitialized()) << "the first frame made the cells";
        ASSERT_GE(island->GridObjects.size(), 4u);
        int villages = 0, forests = 0, airports = 0;
        for (const IslandGrid::GridObject& obj : island->GridObjects) {
            SCOPED_TRACE(obj.Params);
            ASSERT_GE(obj.NumVersions(), 1);
            for (const auto& v : obj.LODVersions) ASSERT_NE(v.get(), nullptr);
            int ix, iz;
            // Fills ix and iz, which are not initialised before this call.
            island->GetRelativeCoords(obj.CenterLocalPos, ix, iz);
            EXPECT_TRUE(island->AreRelativeCoordsValid(ix, iz)) << "its centre lies inside the grid";
            // Compares addresses, so two objects sharing a name on one island cannot both pass.
            EXPECT_EQ(island->FindGridObject(obj.Name()), &obj);
            const std::string_view name = obj.Name();
            // Each match adds 1, as a bool converts to 0 or 1. Only the start of the name counts,
            // so numbered names match too.
            villages += name.starts_with("Village");
            forests += name.starts_with("Forest");
            if (name.starts_with("Airport")) {
                ++airports;
                EXPECT_EQ(obj.NumVersions(), 4) << "the airport's buildings in four versions";
                // One squared distance for each of the four versions.
                EXPECT_EQ(obj.sqDistances.size(), 4u);
            }
        }
        EXPECT_GE(villages, 2);
        EXPECT_GE(forests, 1);
        EXPECT_EQ(airports, 1);
        // The terrain's seasonal materials all exist.
        ASSERT_EQ(island->TerrainObjects.size(), 1u);
        // Four seasons, with and without bump, make eight names, such as Terrain_0_3_Bump and
        // Terrain_2_3_Diffuse. Trying them all here finds a missing material without starting a
        // mission in each season.
        for (int season = 0; season < 4; ++season)
            for (bool bump : {false, true}) {
                std::string name =
                    IslandGrid::TerrainMaterialName(island->NameBaseTerrainMaterial, season, 3, bump);
                EXPECT_NE(Resources::Load<Material>("Materials/" + name), nullptr) << name;
            }
        // The name expected below ends in Bump, so the setting must be on before it is compared.
        ASSERT_TRUE(Useful::TerrainBump) << "a first start's settings bump the terrain";
        EXPECT_EQ(island->TerrainObjects[0]->GetComponent<Renderer>()->sharedMaterial()->name(),
                  "Terrain_0_3_Bump")
            << "summer at the first refresh";
    }
    IslandGrid::GridObject* harbour = main->FindGridObject("Harbour");
    ASSERT_NE(harbour, nullptr);
    ASSERT_NE(harbour->objDetail.get(), nullptr);
    EXPECT_EQ(harbour->objDetail->LevelsLOD.size(), 3u);
    // A winter mission start swaps both islands' ground.
    container->InitItemsOnMissionStart(static_cast<int>(TWM::Season::Winter));
    EXPECT_EQ(archipelago->TerrainObjects[0]->GetComponent<Renderer>()->sharedMaterial()->name(),
              Useful::TerrainBump ? "Terrain_2_3_Bump" : "Terrain_2_3_Diffuse");
}

}  // namespace
