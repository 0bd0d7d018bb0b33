// An island's detail grid: its cells and coordinates, which version of each detail object shows from the
// camera's position, the bounded work between full passes, the hiding far beyond the view, the exclusion
// zone of a locked island and the seasonal terrain materials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"
#include "foundation/StaticPhysSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "tests/support/PlayerSeat.h"
#include "tests/support/TempSettingsStore.h"
#include "world/Airport.h"
#include "world/IslandGrid.h"
#include "world/ObjectDetail.h"

using namespace engine;
using testsupport::PlayerSeat;

ENGINE_COMPONENT(PlayerSeat);

namespace {

using Grid = IslandGrid;

// Tests set the public fields and add detail objects while the island is still inactive, then call
// Create() and drive it with Step(). The first step also does the one-time set-up if OneTimeInit()
// was not called.
class IslandTest : public ::testing::Test {
protected:
    // Together with the island's radius this sets the distance at which the whole island is
    // hidden.
    static constexpr float kFar = 20000;  // the camera's far clip

    void SetUp() override {
        GameObject* cam = world.Create("MainCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->farClipPlane = kFar;
        GameObject* go = world.Create("Island");
        // Kept inactive so that the fields a test sets are there when Awake reads them, as with
        // the rounding of NumDivGrid.
        go->SetActive(false);
        island = go->AddComponent<Grid>();
        island->ApproxTotalRadius = 10000;
    }
    void TearDown() override {
        // These references are global and outlive the fixture. They are cleared here, while the
        // world still exists, so that the next test does not start with this one's managers.
        Useful::UseMissionsMng = nullptr;
        Useful::UseFollowCams = nullptr;
    }
    // Creates the island (its Awake) with the fields set so far.
    void Create() { island->gameObject()->SetActive(true); }

    // A detail object of n versions at a place in the island's space, each version a renderer.
    int AddObject(const std::string& params, int n, const Vector3& localPos) {
        // Params holds the name and then the switching distances in metres; without distances the
        // object follows the level of its cell. The result is an index, not a pointer, because
        // adding another object may move the elements of GridObjects.
        Grid::GridObject obj;
        obj.Params = params;
        GameObject* root = world.Create(Grid::GridObject::ExtractName(params).data(), island->transform());
        root->transform()->SetLocalPosition(localPos);
        for (int i = 0; i < n; ++i) {
            GameObject* v = world.Create("LOD" + std::to_string(i), root->transform());
            v->AddComponent<MeshRenderer>();
            obj.LODVersions.emplace_back(v);
        }
        island->GridObjects.push_back(obj);
        return static_cast<int>(island->GridObjects.size()) - 1;
    }
    // The version shown, -1 for none; the versions' own activity must agree with the record.
    int Shown(int idx) {
        // Reads the activity of the version objects themselves and compares it with activeLODIdx,
        // so a switch that updates only one of the two fails in whichever test calls this.
        const Grid::GridObject& obj = island->GridObjects[idx];
        int active = -1, count = 0;
        for (int i = 0; i < obj.NumVersions(); ++i)
            if (obj.LODVersions[i]->activeSelf()) active = i, ++count;
        EXPECT_LE(count, 1) << obj.Params;
        EXPECT_EQ(active, obj.activeLODIdx) << obj.Params;
        return active;
    }
    // Positions are given in the island's space, but StepForCamera takes world space. The default
    // step is one frame of 0.02 s, which matters to the tests that count the time between
    // refreshes.
    void Step(const Vector3& localCam, float dt = 0.02f) {
        island->StepForCamera(island->transform()->TransformPoint(localCam), dt);
    }
    // Cells that the last refresh set.
    int CellsSetByLastRefresh() const {
        // A refresh stamps the cells it sets with the current marker and then advances the marker,
        // so the cells of the last refresh carry the marker minus one. This tells a full pass (36
        // cells) from a block (9 or 25).
        int n = 0;
        for (const Grid::GridCell& c : island->Cells()) n += c.updateMarker == island->CrtUpdateMarker() - 1;
        return n;
    }

    World world;
    testsupport::TempSettingsStore store{world};
    Camera* camera = nullptr;
    Grid* island = nullptr;
};

TEST_F(IslandTest, AnOddGridBecomesEvenWithCellsRowByRowAroundTheOrigin) {
    island->NumDivGrid = 5;
    // The rounding up to an even count happens on waking, before any cell exists; an even count
    // puts the origin on a corner between cells.
    Create();
    EXPECT_EQ(island->NumDivGrid, 6);
    EXPECT_EQ(island->NumDivGridOver2(), 3);
    island->OneTimeInit();
    ASSERT_EQ(island->NumGridCells(), 36);
    const auto& cells = island->Cells();
    EXPECT_EQ(cells.front().Ix, -3);
    EXPECT_EQ(cells.front().Iz, -3);
    EXPECT_EQ(cells[1].Ix, -2) << "row by row: x first";
    EXPECT_EQ(cells[6].Iz, -2);
    EXPECT_EQ(cells.back().Ix, 2);
    EXPECT_EQ(cells.back().Iz, 2);
    // Cells are 5000 m wide, so index 2 has its centre at (2 + 0.5) * 5000 = 12500.
    EXPECT_EQ(cells.back().LocalCenter, Vector3(12500, 0, 12500));
    // With six cells a side, the index is (Iz + 3) * 6 + (Ix + 3): cell (2, 2) gives 5 * 6 + 5 =
    // 35.
    for (int i = 0; i < 36; ++i) EXPECT_EQ(island->GetGridCellIndex(cells[i].Ix, cells[i].Iz), i);
    EXPECT_TRUE(island->AreRelativeCoordsValid(-3, 2));
    // Relative coordinates run from -3 to 2, not symmetrically: 3 is already outside while -3 is
    // inside.
    EXPECT_FALSE(island->AreRelativeCoordsValid(3, 0));
    EXPECT_FALSE(island->AreRelativeCoordsValid(0, -4));
    EXPECT_TRUE(island->IsCellIndexValid(35));
    EXPECT_FALSE(island->IsCellIndexValid(36));
    EXPECT_FALSE(island->IsCellIndexValid(-1));
}

TEST_F(IslandTest, ACameraOnABoundaryBelongsToTheCellOnThePositiveSideAndNearSidesJoinItsArea) {
    Create();
    // The coordinates are the camera's cell, then the lowest and the highest cell of its near
    // area, x before z in each pair. A side closer than 0.3 cell (1500 m) brings in the neighbour:
    // x = 9000 is 1000 m short of 10000, so the area reaches cell 2. The area is not cut at the
    // grid's edge: -15000 gives -4, which is no valid cell.
    struct Case {
        const char* name;
        float x, z;
        Grid::CoordsCell coords;
    } cases[] = {
        {"on the boundary at 5000", 5000, 0, {1, 0, 0, -1, 1, 0}},
        {"on the origin", 0, 0, {0, 0, -1, -1, 0, 0}},
        {"just below zero: the area reaches over the side", -0.01f, 2500, {-1, 0, -1, 0, 0, 0}},
        {"mid-cell: the area is the cell", 7500, -7500, {1, -2, 1, -2, 1, -2}},
        {"within 0.3 cell of the upper side", 9000, 2500, {1, 0, 1, 0, 2, 0}},
        {"0.32 cell in from both sides", 6600, 3400, {1, 0, 1, 0, 1, 0}},
        {"on -15000, the grid's edge", -15000, -15000, {-3, -3, -4, -4, -3, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(island->GetRelativeCoords(Vector3(c.x, 0, c.z)), c.coords);
        int ix, iz;
        island->GetRelativeCoords(Vector3(c.x, 0, c.z), ix, iz);
        EXPECT_EQ(ix, c.coords.Ix0);
        EXPECT_EQ(iz, c.coords.Iz0);
    }
    // x = 5000 falls in cell 1 and z = -1 in cell -1: rounding goes down, not toward zero.
    EXPECT_EQ(island->GetGridCellIndex(Vector3(5000, 0, -1)), island->GetGridCellIndex(1, -1));
}

TEST_F(IslandTest, ObjectsAreHiddenUntilTheirCellsFirstRefreshThenFollowTheCellsLevel) {
    const int forest = AddObject("Forest", 3, Vector3(1000, 0, 1000));
    const int far = AddObject("FarForest", 3, Vector3(12000, 0, -12000));
    // Switched on by hand, so that the hidden state checked below can only come from
    // OneTimeInit().
    for (auto& v : island->GridObjects[forest].LODVersions) v->SetActive(true);
    Create();
    island->OneTimeInit();
    EXPECT_EQ(Shown(forest), -1);
    EXPECT_EQ(Shown(far), -1);
    // Hidden also serves as the squared distance of an object that has not been measured.
    EXPECT_EQ(island->GridObjects[forest].LastSqDist, Grid::Hidden);
    // Low over the forest's cell: its near area is level 0; the far one is beyond the 3 x 3 block.
    Step(Vector3(2500, 1000, 2500));
    EXPECT_EQ(Shown(forest), 0);
    // The object at (12000, -12000) is in cell (2, -3), outside the block around the camera's cell
    // (0, 0), so it gets the coarsest level.
    EXPECT_EQ(Shown(far), 2);
    // Between 3000 and 5000 m: the 3 x 3 block at level 1.
    Step(Vector3(2500, 4000, 2500));
    EXPECT_EQ(Shown(forest), 1);
    // Above 5000 m every cell is at level 2.
    Step(Vector3(2500, 5500, 2500));
    EXPECT_EQ(Shown(forest), 2);
    EXPECT_EQ(island->GridObjects[forest].LastSqDist, Grid::Hidden) << "level-driven objects measure nothing";
}

TEST_F(IslandTest, DistancesChooseTheVersionAndTheLeastDetailedOfThreeNeverHides) {
    // With as many distances as versions, the object disappears beyond the last one (Mast, Farm,
    // Airport). With one distance fewer, the last version has no limit and stays (Village, Tower).
    const int village = AddObject("Village 1500 4000", 3, Vector3(0, 0, 0));
    const int single = AddObject("Mast 1200", 1, Vector3(100, 0, 0));
    const int pair = AddObject("Farm 1000 3000", 2, Vector3(-100, 0, 0));
    const int airport = AddObject("Airport 1200 3000 7000 14000", 4, Vector3(0, 0, 100));
    // At a height of 5200 m the tower is still inside its first distance of 6000 and would show
    // version 0; the height rule moves it to version 1.
    const int tower = AddObject("Tower 6000 8000 12000", 4, Vector3(0, 0, -100));
    Create();
    // The camera at (x, y, 0); distances in 3D.
    struct Case {
        const char* name;
        float x, y;
        int village, single, pair, airport, tower;
    } cases[] = {
        {"close and low", 300, 800, 0, 0, 0, 0, 0},
        {"above 5000 m: never the most detailed, versions 1 to 3 still", 300, 5200, 2, -1, -1, 2, 1},
        {"at 2 km", 2000, 800, 1, -1, 1, 1, 0},
        {"at 5 km", 5000, 800, 2, -1, -1, 2, 0},
        {"at 10 km", 10000, 800, 2, -1, -1, 3, 2},
        {"at 14.5 km: the village's third version stays", 14500, 800, 2, -1, -1, -1, 3},
        {"back close", 300, 800, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Away beyond the view and back: a full pass.
        Step(Vector3(60000, 0, 0));
        Step(Vector3(c.x, c.y, 0));
        EXPECT_EQ(Shown(village), c.village);
        EXPECT_EQ(Shown(single), c.single) << "one version, one distance: whatever the level";
        EXPECT_EQ(Shown(pair), c.pair);
        EXPECT_EQ(Shown(airport), c.airport);
        EXPECT_EQ(Shown(tower), c.tower);
        // The version is chosen by the 3D distance, but the stored value leaves the height out: at
        // (300, 5200) it is 90000, while the mast with its 1200 m limit is already hidden.
        EXPECT_NEAR(island->GridObjects[village].LastSqDist, c.x * c.x, 1) << "horizontal only";
    }
}

TEST_F(IslandTest, AFullPassOnlyOnAChangeOfCellNearAreaOrBandAndBoundedBlocksBetween) {
    AddObject("Village 1500 4000", 3, Vector3(2500, 0, 2500));
    Create();
    // Between 1500 and 3500 m on both axes the camera's near area is its cell (0, 0).
    Step(Vector3(1600, 1000, 2500));
    // The marker advances once per refresh, so comparing it with a saved value shows whether a
    // step did any work.
    int marker = island->CrtUpdateMarker();
    EXPECT_EQ(CellsSetByLastRefresh(), 36) << "the first pass sets every cell";
    // 600 m travelled low at once: nothing before 0.3 s, then one 3 x 3 block.
    float waited = 0;
    Step(Vector3(2200, 1000, 2500));
    for (int i = 0; i < 30 && island->CrtUpdateMarker() == marker; ++i) {
        Step(Vector3(2200, 1000, 2500));
        waited += 0.02f;
    }
    EXPECT_EQ(island->CrtUpdateMarker(), marker + 1);
    // The step before the loop has already used 0.02 s of the 0.3 s, which leaves 0.28 s to count
    // here.
    EXPECT_NEAR(waited, 0.28f, 0.021f) << "0.3 s after the pass";
    EXPECT_EQ(CellsSetByLastRefresh(), 9) << "one 3 x 3 block around the camera";
    marker = island->CrtUpdateMarker();
    // These 50 steps last 1 s, so the timer has run out and only the distance travelled can hold
    // back the next refresh.
    for (int i = 0; i < 50; ++i) Step(Vector3(2200, 1000, 2500));
    EXPECT_EQ(island->CrtUpdateMarker(), marker) << "no travel, no change: no refresh";
    // 400 m low: not enough; 200 m more: due at once, the timer having run out.
    Step(Vector3(2600, 1000, 2500));
    EXPECT_EQ(island->CrtUpdateMarker(), marker);
    // Travel adds up over the steps since the last refresh: 400 m and then 200 m make 600 m, which
    // is enough at low height.
    Step(Vector3(2800, 1000, 2500));
    EXPECT_EQ(island->CrtUpdateMarker(), marker + 1);
    // Above 5000 m (a full pass for the new band), 600 m are not enough, 1000 m are.
    marker = island->CrtUpdateMarker();
    Step(Vector3(2800, 6000, 2500));
    EXPECT_EQ(island->CrtUpdateMarker(), marker + 1);
    EXPECT_EQ(CellsSetByLastRefresh(), 36);
    EXPECT_EQ(island->CrtLODAltitude(), 2);
    marker = island->CrtUpdateMarker();
    // 0.4 s of standing still lets the timer run out, so the next check depends on travel alone.
    for (int i = 0; i < 20; ++i) Step(Vector3(2800, 6000, 2500));
    Step(Vector3(2800, 6000, 1900));
    EXPECT_EQ(island->CrtUpdateMarker(), marker) << "600 m at height";
    // Travel is the length of the path, not the distance from the last refresh: 600 m one way and
    // 450 m back make 1050 m, though the camera is only 150 m from where it was.
    Step(Vector3(2800, 6000, 2350));
    EXPECT_EQ(island->CrtUpdateMarker(), marker + 1) << "1050 m";
    EXPECT_EQ(CellsSetByLastRefresh(), 9);
    // Within 0.3 cell of the next cell's side the near area grows: a full pass.
    Step(Vector3(2800, 2000, 2350));
    for (int i = 0; i < 20; ++i) Step(Vector3(2800, 2000, 2350));
    marker = island->CrtUpdateMarker();
    // z = 1400 is less than 1500 m from the side at 0, so the near area takes in row -1. All 36
    // cells are set, where travel alone would have refreshed a block of 9.
    Step(Vector3(2800, 2000, 1400));
    EXPECT_EQ(island->CrtUpdateMarker(), marker + 1);
    EXPECT_EQ(island->CrtCoordsCell().Iz1, -1);
    EXPECT_EQ(CellsSetByLastRefresh(), 36);
}

TEST_F(IslandTest, AChangeOfTheDistanceCoefficientRefreshesA5x5Block) {
    auto* cams = camera->gameObject()->AddComponent<FollowCams>();
    cams->SetMainCamera(camera);
    cams->SetCamerasFOV(60);  // coefficient 1
    // Two villages 6 km off: the zoom brings them nearer.
    const int village = AddObject("Village 1500 4000", 3, Vector3(2500, 0, 8500));
    Create();
    for (int i = 0; i < 20; ++i) Step(Vector3(2500, 500, 2500));
    EXPECT_EQ(Shown(village), 2);
    const int marker = island->CrtUpdateMarker();
    cams->SetCamerasFOV(55);  // 0.92: a change of 0.08 is too small
    // The camera does not move in this test, so travel never makes a refresh due and the
    // coefficient is the only cause left.
    for (int i = 0; i < 20; ++i) Step(Vector3(2500, 500, 2500));
    EXPECT_EQ(island->CrtUpdateMarker(), marker);
    cams->SetCamerasFOV(20);  // 0.33: a zoom
    // The coefficient falls from 1 to about 0.33, and this one step is enough to refresh.
    Step(Vector3(2500, 500, 2500));
    EXPECT_EQ(island->CrtUpdateMarker(), marker + 1);
    EXPECT_EQ(CellsSetByLastRefresh(), 25) << "one 5 x 5 block";
    // 6 km seen through a coefficient of a third is 2 km: the middle version.
    EXPECT_EQ(Shown(village), 1);
    EXPECT_FLOAT_EQ(island->DistCoefSqLOD, 20 * 0.0167f) << "the coefficient kept unsquared between passes";
}

TEST_F(IslandTest, AnObjectDetailSwitchesRendererSetsAndAShownSingleSetIsLeftAlone) {
    // Builds an object with a single version whose ObjectDetail holds the renderer sets. Its
    // params have OD after the name and no distances, so the set follows the level of the cell.
    auto detailOf = [&](const char* name, int sets, int unique) {
        GameObject* go = world.Create(name, island->transform());
        auto* d = go->AddComponent<ObjectDetail>();
        d->UniqueLODForAll = unique;
        for (int i = 0; i < sets; ++i) {
            ObjectDetail::LevelLOD level;
            level.Renderers.emplace_back(
                world.Create("Set" + std::to_string(i), go->transform())->AddComponent<MeshRenderer>());
            d->LevelsLOD.push_back(level);
        }
        Grid::GridObject obj;
        obj.Params = std::string(name) + " OD";
        obj.LODVersions.emplace_back(go);
        island->GridObjects.push_back(obj);
        return d;
    };
    auto enabled = [](ObjectDetail* d) {
        std::vector<bool> out;
        for (const auto& l : d->LevelsLOD) out.push_back(l.Renderers[0]->enabled());
        return out;
    };
    ObjectDetail* harbour = detailOf("Harbour", 3, ObjectDetail::SetsPerLevel);
    ObjectDetail* tower = detailOf("Tower", 1, ObjectDetail::SingleSetHidden);
    Create();
    island->OneTimeInit();
    // OneTimeInit() turns the renderers off and leaves the object itself active.
    EXPECT_EQ(enabled(harbour), (std::vector<bool>{false, false, false})) << "hidden until refreshed";
    EXPECT_EQ(enabled(tower), (std::vector<bool>{false}));
    Step(Vector3(500, 1000, 500));
    EXPECT_EQ(enabled(harbour), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(enabled(tower), (std::vector<bool>{true}));
    // For a single set, UniqueLODForAll also records whether it is shown; that record lets later
    // passes skip it.
    EXPECT_EQ(tower->UniqueLODForAll, ObjectDetail::SingleSetShown);
    EXPECT_TRUE(harbour->gameObject()->activeSelf()) << "one object: only its renderers switch";
    // Another full pass: the shown single set is not touched again.
    tower->LevelsLOD[0].Renderers[0]->SetEnabled(false);
    // 6000 m is in the highest band, so this is a full pass: the harbour moves to its third set
    // while the tower keeps the state given by hand.
    Step(Vector3(500, 6000, 500));
    EXPECT_EQ(enabled(harbour), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(enabled(tower), (std::vector<bool>{false}));
    // Hidden with the island, then shown again once.
    Step(Vector3(40000, 1000, 0));
    EXPECT_FALSE(island->IsShown());
    // Hiding resets the record. If it stayed at shown, the next pass would skip the tower and
    // leave it dark.
    EXPECT_EQ(tower->UniqueLODForAll, ObjectDetail::SingleSetHidden);
    EXPECT_EQ(enabled(harbour), (std::vector<bool>{false, false, false}));
    Step(Vector3(500, 1000, 500));
    EXPECT_EQ(enabled(tower), (std::vector<bool>{true}));
}

TEST_F(IslandTest, TheIslandHidesBeyondTheViewAndShowsAgain1000mNearer) {
    const int village = AddObject("Village 1500 4000", 3, Vector3(0, 0, 0));
    island->CentroidOffset = Vector3(1000, 0, 0);
    Create();
    // v + R = 30 km from the centroid; the camera measured in 3D.
    const float show = kFar + 10000;
    // The 1000 m added to x is the centroid's offset: distances are measured from the centroid,
    // not from the island's origin.
    Step(Vector3(1000 + show - 10, 0, 0));
    EXPECT_TRUE(island->IsShown());
    EXPECT_EQ(Shown(village), 2);
    Step(Vector3(1000 + show + 990, 0, 0));
    EXPECT_TRUE(island->IsShown()) << "inside the band it stays as it was";
    Step(Vector3(1000, show + 1010, 0));
    EXPECT_FALSE(island->IsShown()) << "straight up counts too";
    EXPECT_EQ(Shown(village), -1);
    EXPECT_EQ(island->GridObjects[village].LastSqDist, Grid::Hidden);
    const int marker = island->CrtUpdateMarker();
    Step(Vector3(1000 + show + 500, 0, 0));
    EXPECT_FALSE(island->IsShown()) << "inside the band it stays hidden";
    // No refresh runs while the island is hidden, so the marker stands still.
    EXPECT_EQ(island->CrtUpdateMarker(), marker);
    Step(Vector3(1000 + show - 10, 0, 0));
    EXPECT_TRUE(island->IsShown());
    EXPECT_EQ(island->CrtUpdateMarker(), marker + 1) << "shown again with a full pass";
    EXPECT_EQ(Shown(village), 2);
}

TEST_F(IslandTest, AGridObjectOutsideTheGridIsLoggedAndKeptInItsEdgeCell) {
    // The grid ends at 15000 m on each side; this object lies beyond it on both axes and is put in
    // the nearest cell, (2, -3).
    const int outside = AddObject("Lighthouse 2000", 1, Vector3(16000, 0, -17000));
    const int computed = AddObject("Chapel", 1, Vector3(-2000, 30, 7000));
    island->GridObjects[computed].CenterLocalPos = Vector3(0, 55, 0);  // only the height is given
    Create();
    LogCapture log;
    island->OneTimeInit();
    EXPECT_TRUE(log.Contains("Lighthouse"));
    const auto& edge = island->Cells()[island->GetGridCellIndex(2, -3)].GridObjects;
    ASSERT_EQ(edge.size(), 1u);
    // Cells hold pointers into GridObjects, so adding to that list after OneTimeInit() could leave
    // them dangling.
    EXPECT_EQ(edge[0], &island->GridObjects[outside]);
    // x and z were zero and are filled in from the object's own position, while the height of 55
    // that was given is kept over the object's 30.
    EXPECT_EQ(island->GridObjects[computed].CenterLocalPos, Vector3(-2000, 55, 7000));
    const auto& cell = island->Cells()[island->GetGridCellIndex(-1, 1)].GridObjects;
    ASSERT_EQ(cell.size(), 1u);
    // And it still switches by its distance.
    Step(Vector3(16000, 500, -16500));
    EXPECT_EQ(Shown(outside), 0);
    // Looked up by name; inside its first distance, horizontally.
    Grid::GridObject* found = island->FindGridObject("Lighthouse");
    ASSERT_EQ(found, &island->GridObjects[outside]);
    // The whole name must match; a prefix finds nothing.
    EXPECT_EQ(island->FindGridObject("Light"), nullptr);
    // 1000 m off on both axes is 1414 m, inside the first distance of 2000; the next point is 2100
    // m off.
    EXPECT_TRUE(island->CheckInsideGridObj(*found, Vector3(17000, 900, -16000)));
    EXPECT_FALSE(island->CheckInsideGridObj(*found, Vector3(18100, 0, -17000)));
    EXPECT_FALSE(island->CheckInsideGridObj(island->GridObjects[computed], Vector3(-2000, 0, 7000)))
        << "no distances: never inside";
    Vector3 centre;
    EXPECT_FLOAT_EQ(found->EditorGetGizmoPrms(*island->transform(), 0, centre), 2000);
    // The object has one distance, so a second index gives a radius of 0.
    EXPECT_FLOAT_EQ(found->EditorGetGizmoPrms(*island->transform(), 1, centre), 0);
    EXPECT_EQ(centre, Vector3(16000, 0, -17000));
}

TEST_F(IslandTest, AMalformedDistanceReadsAsZeroAndTheNameIsTheFirstToken) {
    const int obj = AddObject("Hamlet;x12|3000", 3, Vector3(0, 0, 0));
    Create();
    island->OneTimeInit();
    // Semicolons and bars separate tokens as spaces do. "x12" is no number and becomes 0; 3000 is
    // stored squared; the third version has no distance and gets Hidden, which here means no
    // limit.
    const Grid::GridObject& g = island->GridObjects[obj];
    EXPECT_EQ(g.Name(), "Hamlet");
    ASSERT_EQ(g.sqDistances.size(), 3u);
    EXPECT_EQ(g.sqDistances[0], 0);
    EXPECT_EQ(g.sqDistances[1], 3000 * 3000);
    EXPECT_EQ(g.sqDistances[2], Grid::Hidden);
}

// ---- exclusion zone

class ExclusionZoneTest : public IslandTest {
protected:
    static constexpr const char* kUnlock = "LOC-ISLE";

    void SetUp() override {
        IslandTest::SetUp();
        island->UnlockId = kUnlock;
        island->ApproxTotalRadius = 5000;
        island->transform()->SetPosition(Vector3(20000, 0, 0));
        // With the island at x = 20000 this puts the centroid at 20500, so a zone measured from
        // the origin would miss the expected distances by 500 m.
        island->CentroidOffset = Vector3(500, 0, 0);
        GameObject* m = world.Create("Missions");
        // The unlock list is filled before the manager wakes.
        m->SetActive(false);
        missions = m->AddComponent<MissionsManager>();
        UnlockAcquisition u;
        u.UniqueId = kUnlock;
        u.Cost = 150;
        u.LockStatus = LockState::Locked;
        missions->Unlocks.push_back(u);
        m->SetActive(true);
        mission = world.Create("Mission", m->transform())->AddComponent<Mission>();
        missions->CrtMission = mission;
        GameObject* plane = world.Create("Plane");
        body = plane->AddComponent<StaticPhysSystem>();
        auto* seat = plane->AddComponent<PlayerSeat>();
        seat->SetPhysSystem(body);
        // The mission's current controllable leads to the body that is tested against the zone;
        // the camera only decides whether the test is made.
        mission->SetCrtControllable(seat);
        Create();
    }
    // The body and the camera both there (world space).
    void FlyTo(const Vector3& pos) {
        // The body moves first, since the island reads its position during the step.
        body->transform()->SetPosition(pos);
        island->StepForCamera(pos, 0.02f);
    }
    // Counts from the start of the capture, so a test that checks several stages compares running
    // totals.
    int Warnings(const LogCapture& log) const {
        int n = 0;
        for (const auto& e : log.entries()) n += e.text.find("warning 104") != std::string::npos;
        return n;
    }

    MissionsManager* missions = nullptr;
    Mission* mission = nullptr;
    StaticPhysSystem* body = nullptr;
};

TEST_F(ExclusionZoneTest, ALockedIslandWarnsWithin2000mBeyondItsRadiusAndEndsTheFlightInsideOnce) {
    island->InitOnMissionStart();
    ASSERT_TRUE(island->HasExclusionZone());
    // Both radii are kept squared, so they compare directly with squared distances.
    EXPECT_FLOAT_EQ(island->SqRadiusExclStop(), 5000.0f * 5000);
    EXPECT_FLOAT_EQ(island->SqRadiusExclWarn(), 7000.0f * 7000);
    const Vector3 centre = island->Centroid();
    ASSERT_EQ(centre, Vector3(20500, 0, 0));
    LogCapture log;
    FlyTo(centre + Vector3(0, 0, -7100));
    EXPECT_EQ(Warnings(log), 0);
    // The camera's 3D distance decides when to ask: 6900 m out but 1500 m up is 7060 m away.
    FlyTo(centre + Vector3(0, 1500, -6900));
    EXPECT_EQ(Warnings(log), 0);
    // At 6900 m out and 500 m up the camera is 6918 m away, within 7000. The five steps end at
    // 6500 m, still outside the radius of 5000.
    for (int i = 0; i < 5; ++i) FlyTo(centre + Vector3(0, 500, -6900 + 100 * i));
    EXPECT_EQ(Warnings(log), 5) << "on every frame inside the ring";
    EXPECT_EQ(missions->MissionOver, 0);
    // 4990 m out and 500 m up is about 5015 m in 3D, so the end depends on the horizontal
    // distance. No warning is added on this frame: the total below is still 5.
    FlyTo(centre + Vector3(0, 500, -4990));
    EXPECT_EQ(missions->MissionOver, -1);
    EXPECT_TRUE(log.Contains("ENTERED THE EXCLUSION ZONE"));
    for (int i = 0; i < 5; ++i) FlyTo(centre + Vector3(0, 500, -4000));
    int ends = 0;
    for (const auto& e : log.entries()) ends += e.text.find("over:") != std::string::npos;
    EXPECT_EQ(ends, 1) << "it ends once";
    EXPECT_EQ(Warnings(log), 5) << "no warning once over";
}

TEST_F(ExclusionZoneTest, NoZoneTestWhileTheIslandIsHidden) {
    // Shortening the view makes the hiding distance smaller than the warning radius of 7000 m, so
    // the island can be hidden while the aircraft is in the ring.
    camera->farClipPlane = 100;  // shown within 5100 m, hidden beyond 6100 m: inside the warning ring
    island->InitOnMissionStart();
    LogCapture log;
    const Vector3 centre = island->Centroid();
    FlyTo(centre + Vector3(6500, 0, 0));
    EXPECT_FALSE(island->IsShown());
    // 6000 m is in the band between showing and hiding, so the island stays hidden and asks
    // nothing.
    FlyTo(centre + Vector3(6000, 0, 0));
    EXPECT_FALSE(island->IsShown());
    EXPECT_EQ(Warnings(log), 0);
    // The step that shows the island also makes the zone test; 5050 m is in the ring but outside
    // the radius, which gives one warning and no end.
    FlyTo(centre + Vector3(5050, 0, 0));
    EXPECT_TRUE(island->IsShown());
    EXPECT_EQ(Warnings(log), 1);
}

TEST_F(ExclusionZoneTest, OnceTheUnlockIsBoughtTheNextStartRemovesTheZoneForGood) {
    GameObject* ap = world.Create("Airport", island->transform());
    ap->SetActive(false);
    auto* airport = ap->AddComponent<Airport>();
    ap->SetActive(true);
    // The airport must know its island before the mission start, as its access depends on the
    // island's zone.
    world.Frame(0.02);  // the airport finds its island
    island->InitOnMissionStart();
    ASSERT_TRUE(island->HasExclusionZone());
    EXPECT_FALSE(airport->IsAccessible());

    // One short of the cost of 150, so the attempt to buy fails and the next start keeps the zone.
    missions->ResetInitialW(149, 149, 0);
    EXPECT_EQ(missions->CheckSavedUnlockStatus(kUnlock, true), ActionUnlock::LockedCantAfford);
    island->InitOnMissionStart();
    EXPECT_TRUE(island->HasExclusionZone()) << "not bought";
    missions->ResetInitialW(150, 150, 0);
    EXPECT_EQ(missions->CheckSavedUnlockStatus(kUnlock, true), ActionUnlock::UnlockedForCost);
    EXPECT_EQ(missions->GetCrtNumW(), 0);
    // Buying does not touch the zone; only InitOnMissionStart() reads the unlock, so a flight in
    // progress keeps the zone it started with.
    EXPECT_TRUE(island->HasExclusionZone()) << "until the next start";
    island->InitOnMissionStart();
    EXPECT_FALSE(island->HasExclusionZone());
    // -1 stands for no zone; a squared distance can never be below it.
    EXPECT_EQ(island->SqRadiusExclStop(), -1);
    EXPECT_EQ(island->SqRadiusExclWarn(), -1);
    EXPECT_TRUE(airport->IsAccessible());

    // For good: not asked again, even were the purchase forgotten.
    Settings::DeleteKey(kUnlock);
    // Both records of the purchase, the stored setting and the manager's status, are undone. The
    // island still stays open, because removing the zone does not depend on asking again.
    missions->Unlocks[0].LockStatus = LockState::Locked;
    island->InitOnMissionStart();
    EXPECT_FALSE(island->HasExclusionZone());
    LogCapture log;
    FlyTo(island->Centroid());
    EXPECT_EQ(missions->MissionOver, 0);
}

TEST_F(ExclusionZoneTest, AStoredPurchaseOpensTheIslandAtTheFirstStartAndAFreeIslandHasNoZone) {
    // Only the stored setting says the unlock was bought; the manager still has it as locked. The
    // start reads the setting and brings the manager's status into line.
    Settings::SetInt(kUnlock, 1);
    island->InitOnMissionStart();
    EXPECT_FALSE(island->HasExclusionZone());
    EXPECT_EQ(missions->Unlocks[0].LockStatus, LockState::Unlocked);
    GameObject* go = world.Create("Free");
    auto* free = go->AddComponent<Grid>();
    // A radius alone makes no zone: UnlockId is left unset here.
    free->ApproxTotalRadius = 3000;
    free->InitOnMissionStart();
    EXPECT_EQ(free->SqRadiusExclStop(), -1) << "an island without an unlock is open";
}

// ---- terrain materials

class TerrainMaterialsTest : public IslandTest {
protected:
    void SetUp() override {
        IslandTest::SetUp();
        island->NameBaseTerrainMaterial = "Terrain";
        terrain = world.Create("Terrain", island->transform());
        terrainRenderer = terrain->AddComponent<MeshRenderer>();
        terrainRenderer->SetSharedMaterial(&authored);
        island->TerrainObjects.emplace_back(terrain);
    }
    std::string MaterialOf(Renderer* r) const {
        return r->sharedMaterial() ? r->sharedMaterial()->name() : "<none>";
    }
    GameObject* terrain = nullptr;
    MeshRenderer* terrainRenderer = nullptr;
    Material authored{"Terrain"};
};

TEST_F(TerrainMaterialsTest, TheNameFollowsSeasonSplatsAndBump) {
    struct Case {
        int season, splats;
        bool bump;
        const char* name;
    } cases[] = {{0, 3, false, "Terrain_0_3_Diffuse"},
                 {1, 3, true, "Terrain_1_3_Bump"},
                 {2, 3, false, "Terrain_2_3_Diffuse"},
                 {3, 3, true, "Terrain_3_3_Bump"}};
    Create();
    // The cells must exist before a material request takes effect; an earlier request waits for
    // the first step.
    island->OneTimeInit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Grid::TerrainMaterialName("Terrain", c.season, c.splats, c.bump), c.name);
        // The arguments run bump, splats, season, the reverse of their order in
        // TerrainMaterialName(). Swapping the two integers would still compile.
        island->SetMaterialsQuality(c.bump, c.splats, c.season);
        EXPECT_EQ(MaterialOf(terrainRenderer), c.name) << "loaded from the content";
    }
}

TEST_F(TerrainMaterialsTest, ARequestBeforeTheFirstFrameWaitsAndAMissingMaterialChangesNothing) {
    Create();
    island->SetMaterialsQuality(true, 3, 2);
    EXPECT_EQ(MaterialOf(terrainRenderer), "Terrain") << "no cells yet";
    // The first step builds the cells and then applies the request that was waiting.
    Step(Vector3(0, 1000, 0));
    EXPECT_EQ(MaterialOf(terrainRenderer), "Terrain_2_3_Bump");
    Material* winter = terrainRenderer->sharedMaterial();
    // The same name again: not reloaded, even when the renderer holds another copy of that name.
    Material copy("Terrain_2_3_Bump");
    terrainRenderer->SetSharedMaterial(&copy);
    island->SetMaterialsQuality(true, 3, 2);
    EXPECT_EQ(terrainRenderer->sharedMaterial(), &copy);
    terrainRenderer->SetSharedMaterial(winter);
    // The lookup finds nothing, so the renderer keeps the material it has instead of being left
    // without one.
    island->SetMaterialsQuality(true, 5, 2);  // no five-splat material in the content
    EXPECT_EQ(terrainRenderer->sharedMaterial(), winter);
}

TEST_F(TerrainMaterialsTest, AGridObjectWhoseFirstVersionIsATerrainGetsItOnEveryVersion) {
    const int tiles = AddObject("TerrainNorth", 3, Vector3(0, 0, 8000));
    GameObject* first = island->GridObjects[tiles].LODVersions[0].get();
    // The same object is now both a terrain and the first version of a grid object. That link
    // carries the material to the other two versions, which are not in TerrainObjects themselves.
    island->TerrainObjects.emplace_back(first);
    Create();
    island->OneTimeInit();
    island->SetMaterialsQuality(false, 3, 1);
    for (const auto& v : island->GridObjects[tiles].LODVersions)
        EXPECT_EQ(MaterialOf(v->GetComponent<Renderer>()), "Terrain_1_3_Diffuse") << v->name();
    EXPECT_EQ(MaterialOf(terrainRenderer), "Terrain_1_3_Diffuse");
}

}  // namespace
