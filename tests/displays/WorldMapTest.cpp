// The world map: the MAP screen's zoom by speed, the map's geometry (focus, zoom about a point, pinch,
// screen to world against the moving world origin, the ground under a point), what each showing builds,
// and the free flight's landing runway and route points edited from the map menu.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "displays/MapDisplay.h"
#include "displays/MapInteract.h"
#include "displays/MapItemCheckpoint.h"
#include "displays/MapItemFixed.h"
#include "displays/MapItemPathPoint.h"
#include "displays/ScreenMAP.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftUserInput.h"
#include "gameui/ButtonGeneric.h"
#include "ground/PersonPhysics.h"
#include "ground/VehiclePhysics.h"
#include "missions/LockState.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/UnlockAcquisition.h"
#include "missions/checkpoints/CheckpointFree.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "shell/UIManager.h"
#include "tests/displays/ScreenFixture.h"
#include "world/Airport.h"
#include "world/IslandGrid.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"

using namespace engine;

namespace {

constexpr float UIHeight = 720;
constexpr float S = MapDisplay::DefaultScaleFactor;

const GameObject* Template(const std::string& name) {
    return Resources::Load<GameObject>("Templates/" + name);
}

class WorldMap : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        savedHeight = Useful::UseUIScreenHeight;
        savedWorld = Useful::UseWorldContainer;
        savedMissions = Useful::UseMissionsMng;
        savedTouch = Useful::UseTouchControls;
        Useful::UseUIScreenHeight = UIHeight;
        GameObject* w = world.Create("World");
        w->SetActive(false);
        container = w->AddComponent<WorldContainer>();
        Useful::UseWorldContainer = container;
        GameObject* mmObject = world.Create("Missions");
        mmObject->SetActive(false);
        mm = mmObject->AddComponent<MissionsManager>();
        mm->PrefabCheckpointFree = const_cast<GameObject*>(Template("Checkpoints/CpFree"));
        mm->PrefabCheckpointLanding = const_cast<GameObject*>(Template("Checkpoints/CpLanding"));
        Useful::UseMissionsMng = mm;
        mission = NewMission(Mission::TypeGameplay::FreeFlight);
        seat = aircraft->gameObject()->AddComponent<AircraftUserInput>();
        seat->SetPhysSystem(aircraft);
        mission->crtControllable = seat;
    }
    void TearDown() override {
        Useful::UseUIScreenHeight = savedHeight;
        Useful::UseWorldContainer = savedWorld;
        Useful::UseMissionsMng = savedMissions;
        Useful::UseTouchControls = savedTouch;
        ScreenFixture::TearDown();
    }
    Mission* NewMission(Mission::TypeGameplay type) {
        auto* m = world.Create("Mission", mm->transform())->AddComponent<Mission>();
        m->TypeOfMission = type;
        m->OneTimeInit(mm, nullptr);
        mm->CrtMission = m;
        return m;
    }
    ButtonGeneric* Button(const char* name) {
        GameObject* go = world.Create(name);
        go->AddComponent<BoxCollider>();  // its hit area, which disabling switches off
        go->AddComponent<UIButton>();
        return go->AddComponent<ButtonGeneric>();
    }
    static bool On(const ButtonGeneric* b) { return b->GetComponent<UIButton>()->isEnabled(); }
    UILabel* Label(const char* name) { return world.Create(name)->AddComponent<UILabel>(); }

    // A map with its containers and marker templates; interactive with the menu's symbol, line, bars,
    // labels and buttons.
    MapDisplay* MakeMap(bool interactive) {
        GameObject* go = world.Create("Map");
        go->SetActive(false);
        auto* map = go->AddComponent<MapDisplay>();
        Transform* zoom = world.Create("Zoom", go->transform())->transform();
        map->ContainerZoom = zoom;
        map->ContainerMove = world.Create("Move", zoom)->transform();
        map->PrefabAircraft = const_cast<GameObject*>(Template("Screens/NavMarkers/Aircraft"));
        map->PrefabCheckpoint = const_cast<GameObject*>(Template("Screens/NavMarkers/Checkpoint"));
        map->PrefabRunwayDir = const_cast<GameObject*>(Template("Screens/MapMarkers/RunwayDir"));
        map->PrefabHighlight = const_cast<GameObject*>(Template("Screens/MapMarkers/Highlight"));
        map->PrefabExclZone = const_cast<GameObject*>(Template("Screens/MapMarkers/ExclZone"));
        if (!interactive) return map;
        map->Compass = world.Create("Compass", map->ContainerMove.get())->transform();
        map->Direction = world.Create("Direction", map->Compass.get())->transform();
        map->DirToMarker = world.Create("Line", map->ContainerMove.get())->transform();
        for (int i = 0; i < 6; ++i)
            map->DistScales.emplace_back(world.Create("Bar", go->transform())->transform());
        interact = go->AddComponent<MapInteract>();
        interact->Map = map;
        map->Interact = interact;
        interact->FocusPlayerLabel = Label("Focus");
        interact->CrtPointLabel = Label("Point");
        interact->MoveCrtPointInfoLabel = Label("Hint");
        interact->RemCrtPointBttn = Button("Rem");
        interact->PrevCrtPointBttn = Button("Prev");
        interact->NextCrtPointBttn = Button("Next");
        interact->RemLndgRunwayBttn = Button("RemLanding");
        return map;
    }
    // A runway whose two approaches start at these points.
    Runway* AddRunway(const Vector3& mainEnd, const Vector3& backEnd, float length) {
        GameObject* a = world.Create("Airport");
        a->SetActive(false);
        auto* airport = a->AddComponent<Airport>();
        auto* runway = world.Create("Runway", a->transform())->AddComponent<Runway>();
        runway->Length = length;
        auto approach = [&](const Vector3& from, const Vector3& to) {
            auto* path = world.Create("Approach", runway->transform())->AddComponent<Path>();
            GameObject* p = world.Create("Start", path->transform());
            p->transform()->SetPositionAndRotation(from, Quaternion::LookRotation(to - from));
            path->FirstPoint = p->AddComponent<PathPoint>();
            return path;
        };
        runway->MainDir = approach(mainEnd, backEnd);
        runway->BackDir = approach(backEnd, mainEnd);
        airport->Runways.push_back(runway);
        container->Airports.push_back(airport);
        return runway;
    }
    // A static box of the environment whose top is at topY.
    void Ground(const Vector3& centre, const Vector3& size, float topY) {
        GameObject* go = world.Create("Ground");
        go->SetActive(false);
        go->SetLayer(LayerMask::NameToLayer("Terrains"));
        go->transform()->SetPosition({centre.x, topY - size.y / 2, centre.z});
        go->AddComponent<BoxCollider>()->SetSize(size);
        go->SetActive(true);
    }
    static float Planar(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    WorldContainer* container = nullptr;
    MissionsManager* mm = nullptr;
    Mission* mission = nullptr;
    AircraftUserInput* seat = nullptr;
    MapInteract* interact = nullptr;
    float savedHeight = 0;
    Ref<WorldContainer> savedWorld;
    Ref<MissionsManager> savedMissions;
    bool savedTouch = false;
};

TEST_F(WorldMap, TheMapScreenZoomsByTheAircraftsSpeedAndHoldsSixForOtherBodies) {
    auto* screen = Make<ScreenMAP>("MAP");
    ASSERT_TRUE(screen && screen->Map);
    MapDisplay* map = screen->Map.get();
    aircraft->transform()->SetPosition({1200, 300, -800});
    struct Case {
        const char* name;
        float kmh;
        float zoom;
    } cases[] = {{"at rest", 0, 4.158f},
                 {"400 km/h", 400, 0.805f},
                 {"1000 km/h", 1000, 0.5f},
                 {"175 km/h", 175, 1.7035f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aircraft->SetForwardSpeed(c.kmh / 3.6f);
        Frames(1);
        EXPECT_NEAR(map->CrtZoom(), c.zoom, 1e-3f);
        const Vector3 m = map->ContainerMove->localPosition();
        EXPECT_NEAR(m.x, -1200 * S, 1e-3f) << "centred on the body";
        EXPECT_NEAR(m.y, 800 * S, 1e-3f);
    }
    for (bool person : {false, true}) {
        SCOPED_TRACE(person ? "person" : "vehicle");
        GameObject* go = world.Create("Body");
        go->SetActive(false);
        PhysSystem* body = person ? static_cast<PhysSystem*>(go->AddComponent<PersonPhysics>())
                                  : static_cast<PhysSystem*>(go->AddComponent<VehiclePhysics>());
        body->SetForwardSpeed(30);
        seat->SetPhysSystem(body);
        Frames(1);
        EXPECT_FLOAT_EQ(map->CrtZoom(), MapDisplay::ScreenZoom);
    }
}

TEST_F(WorldMap, DistanceBarsFollowTheZoomInThreeUnits) {
    MapDisplay* map = MakeMap(true);
    map->ActivateDeactivate(true);
    Frames(1);  // the first frame in a new mission centres on the player at zoom 1
    map->Focus(Vector3::zero, 2);
    Frames(1);
    const float expected[] = {41, 82, 1852 * S * 2, 1852 * S * 4, 1609.3f * S * 2, 1609.3f * S * 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(map->DistScales[static_cast<size_t>(i)]->localScale().x, expected[i], 1e-3f) << i;
}

TEST_F(WorldMap, FocusZoomAndPinchKeepTheWorldPointUnderTheFingers) {
    MapDisplay* map = MakeMap(true);
    map->ActivateDeactivate(true);
    const Vector3 p(3000, 0, -2000);
    map->Focus(p, 3);
    EXPECT_FLOAT_EQ(map->CrtZoom(), 3);
    EXPECT_LT(Planar(map->ConvertToWS(0, 0, -1), p), 0.01f) << "the centre shows the focused point";

    const Vector3 under = map->ConvertToWS(0.4f, -0.3f, -1);
    map->Zoom(0.4f, -0.3f, map->CrtZoom(), 5);
    EXPECT_FLOAT_EQ(map->CrtZoom(), 5);
    EXPECT_LT(Planar(map->ConvertToWS(0.4f, -0.3f, -1), under), 0.01f);

    // Fingers 0.2 apart moving to 0.3: one and a half times the zoom.
    interact->OnPaning({0.4f, -0.3f, 0.2f, 0.3f, VoSimpleDrag::DragFlag::Pinch});
    EXPECT_FLOAT_EQ(map->CrtZoom(), 7.5f);
    EXPECT_LT(Planar(map->ConvertToWS(0.4f, -0.3f, -1), under), 0.01f);
    interact->OnPaning({0.4f, -0.3f, 0.2f, 0.4f, VoSimpleDrag::DragFlag::Pinch});
    EXPECT_FLOAT_EQ(map->CrtZoom(), interact->MaxZoom) << "clamped";
    EXPECT_LT(Planar(map->ConvertToWS(0.4f, -0.3f, -1), under), 0.01f);
    interact->OnPaning({0.4f, -0.3f, 0.3f, 0.1f, VoSimpleDrag::DragFlag::Pinch});
    EXPECT_NEAR(map->CrtZoom(), interact->MaxZoom / 3, 1e-4f);
    EXPECT_LT(Planar(map->ConvertToWS(0.4f, -0.3f, -1), under), 0.01f);
}

TEST_F(WorldMap, APinchWithoutAPreviousDistanceChangesNothing) {
    MapDisplay* map = MakeMap(true);
    map->ActivateDeactivate(true);
    map->Focus({500, 0, 500}, 2);
    const Vector3 before = map->ContainerMove->localPosition();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto d : {VoSimpleDrag::DragData(0.1f, 0.1f, 0, 0.2f, VoSimpleDrag::DragFlag::Pinch),
                   VoSimpleDrag::DragData(0.1f, 0.1f, 1e-7f, 0.2f, VoSimpleDrag::DragFlag::Pinch),
                   VoSimpleDrag::DragData(0.1f, 0.1f, nan, 0.2f, VoSimpleDrag::DragFlag::Pinch),
                   VoSimpleDrag::DragData(0.1f, 0.1f, 0.2f, nan, VoSimpleDrag::DragFlag::Pinch)}) {
        interact->OnPaning(d);
        EXPECT_FLOAT_EQ(map->CrtZoom(), 2);
        EXPECT_EQ(map->ContainerMove->localPosition(), before);
    }
}

TEST_F(WorldMap, ScreenToWorldFollowsTheMovingWorldOrigin) {
    MapDisplay* map = MakeMap(true);
    map->ActivateDeactivate(true);
    const Vector3 p(2500, 0, 1500);
    map->Focus(p, 2);
    // The floating origin moves the world and everything in it; the map's own pan stays.
    const Vector3 shift(-1000, 0, 400);
    container->transform()->SetPosition(container->transform()->position() + shift);
    EXPECT_LT(Planar(map->ConvertToWS(0, 0, -1), p + shift), 0.01f);
    // A displacement on screen moves a world point as far as the same offset from its own place.
    const Vector3 moved = map->ConvertToWS(p + shift, 0.1f, -0.2f, -1);
    EXPECT_LT(Planar(moved, map->ConvertToWS(0.1f, -0.2f, -1)), 0.01f);
    EXPECT_NEAR(moved.x - (p + shift).x, 0.1f * UIHeight * 0.5f / (2 * S), 0.01f);
}

TEST_F(WorldMap, TheGroundUnderAPointByRayAndBySphere) {
    Ground({0, 0, 0}, {4000, 20, 4000}, 10);
    Ground({600, 0, 0}, {100, 200, 100}, 200);  // a hill 600 m east
    const Vector3 at(0, 0, 0);
    EXPECT_NEAR(MapDisplay::IntersectEnviro(at, 0).y, 10, 0.05f);
    EXPECT_NEAR(MapDisplay::IntersectEnviro(at, MapDisplay::IntersectRadiusCheckpoint).y, 200, 0.5f)
        << "the highest ground within the radius";
    EXPECT_FLOAT_EQ(MapDisplay::IntersectEnviro({9000, 42, 9000}, 0).y, 42) << "no ground: unchanged";
}

TEST_F(WorldMap, EachShowingRebuildsItsItemsAndOnlyANewMissionRecentres) {
    GameObject* islands = world.Create("Islands");
    islands->SetActive(false);
    auto* locked = world.Create("Locked", islands->transform())->AddComponent<IslandGrid>();
    locked->UnlockId = "MapTestIslandNeverBought";
    UnlockAcquisition unlock;
    unlock.UniqueId = locked->UnlockId;
    unlock.LockStatus = LockState::Locked;
    mm->Unlocks.push_back(unlock);
    locked->ApproxTotalRadius = 5000;
    auto* open = world.Create("Open", islands->transform())->AddComponent<IslandGrid>();
    for (IslandGrid* g : {locked, open}) {
        g->InitOnMissionStart();
        container->Islands.emplace_back(g);
    }
    ASSERT_GT(locked->SqRadiusExclStop(), 0);
    ASSERT_LE(open->SqRadiusExclStop(), 0);

    MapDisplay* map = MakeMap(true);
    aircraft->transform()->SetPosition({4000, 200, 4000});
    map->ActivateDeactivate(true);
    Frames(1);
    auto zones = [&] {
        int n = 0;
        for (const auto& item : map->Items()) n += dynamic_cast<const MapItemFixed*>(item.get()) != nullptr;
        return n;
    };
    EXPECT_EQ(zones(), 1) << "only the locked island has a zone";
    EXPECT_FLOAT_EQ(map->CrtZoom(), 1);
    EXPECT_NEAR(map->ContainerMove->localPosition().x, -4000 * S, 1e-3f) << "centred on the player";

    map->Focus({-3000, 0, 0}, 3);
    const size_t shownItems = map->Items().size();
    const Ref<Transform> oldMarker = map->Items().front()->MarkerTrans;
    map->ActivateDeactivate(false);
    EXPECT_TRUE(map->Items().empty());
    Frames(1);
    EXPECT_FALSE(oldMarker) << "hiding destroys the markers";
    map->ActivateDeactivate(true);
    map->ActivateDeactivate(true);
    Frames(1);
    EXPECT_EQ(map->Items().size(), shownItems) << "shown twice: still one item each";
    EXPECT_FLOAT_EQ(map->CrtZoom(), 3) << "the same mission: not centred again";
    EXPECT_NEAR(map->ContainerMove->localPosition().x, 3000 * S, 1e-3f);

    map->ActivateDeactivate(false);
    NewMission(Mission::TypeGameplay::FreeFlight)->crtControllable = seat;
    map->ActivateDeactivate(true);
    Frames(1);
    EXPECT_FLOAT_EQ(map->CrtZoom(), 1);
    EXPECT_NEAR(map->ContainerMove->localPosition().x, -4000 * S, 1e-3f);
}

TEST_F(WorldMap, FocusingAnIslandInAWorldWithoutIslandsDoesNothing) {
    MapDisplay* map = MakeMap(true);
    map->ActivateDeactivate(true);
    map->Focus({100, 0, 100}, 2);
    int idx = 0;
    map->FocusIsland(idx);
    EXPECT_EQ(idx, 0);
    EXPECT_FLOAT_EQ(map->CrtZoom(), 2);
}

TEST_F(WorldMap, TheLandingGoesToTheNearestRunwayEndWithinReach) {
    // Two runways whose main ends lie 1000 m either side of the tap, and one whose two ends do.
    Runway* first = AddRunway({-1000, 0, 0}, {-1000, 0, 2000}, 2000);
    Runway* second = AddRunway({1000, 0, 0}, {1000, 0, 2000}, 2000);
    MapDisplay* map = MakeMap(true);
    map->ActivateDeactivate(true);
    auto tapAt = [&](const Vector3& w) {
        map->Focus(w, 1);
        return map->RefreshLanding(true, 0, 0);
    };
    auto arrowOn = [&]() -> const PathPoint* {
        const auto* arrow = dynamic_cast<const MapItemPathPoint*>(map->RunwayDirItem());
        return arrow ? arrow->PathPoint.get() : nullptr;
    };
    EXPECT_FALSE(map->RefreshLanding(false)) << "no arrow yet: nothing to take away";
    ASSERT_TRUE(tapAt({0, 0, 0}));
    EXPECT_EQ(arrowOn(), first->MainDir->FirstPoint.get()) << "equal distances: the earlier runway";
    const auto* landing = dynamic_cast<const CheckpointLanding*>(
        mission->GetCheckpointByType(Checkpoint::CheckType::Landing, false));
    ASSERT_NE(landing, nullptr);
    EXPECT_NEAR(landing->transform()->position().z, (2000 + 310) / 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(landing->MaxSpeedToCollect, 25);

    ASSERT_TRUE(tapAt({1000, 0, 1000}));
    EXPECT_EQ(arrowOn(), second->MainDir->FirstPoint.get()) << "equal ends of one runway: the main direction";
    int landings = 0;
    for (int i = 0; i < mission->AllCheckpoints().Count(); ++i)
        landings += mission->AllCheckpoints()[i]->TypeCheckpoint == Checkpoint::CheckType::Landing;
    EXPECT_EQ(landings, 1) << "the new landing replaces the old";

    EXPECT_FALSE(tapAt({5000, 0, 5000})) << "beyond 3000 m of every end";
    EXPECT_EQ(map->RunwayDirItem(), nullptr);
    EXPECT_EQ(mission->GetCheckpointByType(Checkpoint::CheckType::Landing, false), nullptr);
}

TEST_F(WorldMap, RoutePointsKeepTheirDistanceAndTheSelectionFollowsTheEdits) {
    Ground({0, 0, 0}, {8000, 20, 8000}, 10);
    Ground({300, 0, 0}, {100, 100, 100}, 90);
    MapDisplay* map = MakeMap(true);
    map->ActivateDeactivate(true);
    interact->OnAddPoint(MapInteract::ToggleOn);
    auto tapAt = [&](const Vector3& w) {
        map->Focus(w, 1);
        interact->OnPaning(VoSimpleDrag::DragData(0, 0, 0, 0, VoSimpleDrag::DragFlag::EndedBrief));
    };
    tapAt({0, 0, 0});
    ASSERT_EQ(mission->NumCheckpointsNoLanding(), 1);
    const Checkpoint* a = mission->AllCheckpoints()[0].get();
    EXPECT_NEAR(a->transform()->position().y, 90 + MapDisplay::MinYAboveGndCheckpoint, 0.5f)
        << "100 m above the highest ground within 1000 m";
    EXPECT_EQ(interact->CrtIdxCP(), 0);

    tapAt({200, 0, 100});
    EXPECT_EQ(mission->NumCheckpointsNoLanding(), 1) << "within 250 m of another point";
    tapAt({-2000, 0, 0});
    ASSERT_EQ(mission->NumCheckpointsNoLanding(), 2);
    EXPECT_EQ(interact->CrtIdxCP(), 1);
    EXPECT_FALSE(On(interact->NextCrtPointBttn.get())) << "the last point is selected";
    EXPECT_TRUE(On(interact->PrevCrtPointBttn.get()));
    EXPECT_EQ(interact->CrtPointLabel->text, "2 / 2");

    // Dragging the selected point next to the other leaves it where it was.
    const Vector3 before = mission->AllCheckpoints()[1]->transform()->position();
    map->Focus({0, 0, 0}, 1);
    const float toA = 2000 * S * 1 / (UIHeight * 0.5f);  // the screen displacement of 2000 m
    interact->OnCrtPointPaning({0, 0, toA * 0.95f, 0, VoSimpleDrag::DragFlag::Normal});
    EXPECT_EQ(mission->AllCheckpoints()[1]->transform()->position(), before);
    interact->OnCrtPointPaning({0, 0, toA * 0.5f, 0, VoSimpleDrag::DragFlag::Normal});
    EXPECT_NEAR(mission->AllCheckpoints()[1]->transform()->position().x, -1000, 0.5f);

    interact->OnRemoveCrtPoint();
    EXPECT_EQ(mission->NumCheckpointsNoLanding(), 1);
    EXPECT_EQ(interact->CrtIdxCP(), 0) << "the new last point";
    EXPECT_EQ(map->HighlightItem()->TargetTrans.get(), mission->AllCheckpoints()[0]->transform());
    interact->OnRemoveCrtPoint();
    EXPECT_EQ(mission->NumCheckpointsNoLanding(), 0);
    EXPECT_EQ(interact->CrtIdxCP(), -1);
    EXPECT_FALSE(On(interact->RemCrtPointBttn.get()));
    EXPECT_FALSE(interact->CrtPointLabel->gameObject()->activeSelf());
}

TEST_F(WorldMap, ATapDropsTheMapMarkerWithTheLineFromThePlayer) {
    Ground({0, 0, 0}, {8000, 20, 8000}, 10);
    auto* marker = world.Create("Marker", mm->transform())->AddComponent<CheckpointTrigger>();
    marker->Trigger = CheckpointTrigger::TriggerType::MapMarker;
    marker->ChangeVisibility(false);
    mm->MarkerCP = marker;
    MapDisplay* map = MakeMap(true);
    map->widgetsDepthOffset = 3;
    map->ActivateDeactivate(true);
    Frames(1);
    ASSERT_NE(map->MarkerItem(), nullptr);
    const UISprite* sprite = map->MarkerItem()->Marker.get();
    const auto* templateSprite = map->PrefabCheckpoint->GetComponentInChildren<UISprite>(true);
    EXPECT_EQ(sprite->depth, templateSprite->depth + 3) << "drawn above what the menu puts under the map";
    EXPECT_EQ(sprite->color.r, UIManager::DefaultWarningColor.r) << "the UI manager's warning colour";
    EXPECT_EQ(sprite->color.g, UIManager::DefaultWarningColor.g);
    interact->OnSetMarker(MapInteract::ToggleOn);
    map->Focus({1000, 0, 0}, 2);  // 1 km east of the player at the origin
    interact->OnPaning(VoSimpleDrag::DragData(0, 0, 0, 0, VoSimpleDrag::DragFlag::EndedBrief));
    EXPECT_TRUE(marker->IsVisibleNow());
    EXPECT_NEAR(marker->transform()->position().x, 1000, 0.01f);
    EXPECT_NEAR(marker->transform()->position().y, 10, 0.05f) << "on the ground under the tap";
    EXPECT_NEAR(map->DirToMarkerLength(), 1000 * S, 1e-3f);
    EXPECT_TRUE(map->DirToMarker->gameObject()->activeSelf());
    EXPECT_NEAR(Mathf::DeltaAngle(map->DirToMarker->localEulerAngles().z, -90), 0, 0.01f)
        << "negative: the marker lies to the right";
    EXPECT_NEAR(map->DirToMarker->localScale().y, 1000 * S * 2, 1e-3f);
    Frames(1);
    EXPECT_FLOAT_EQ(map->MarkerItem()->Marker->alpha(), 1) << "the item shows with its checkpoint";
    interact->OnRemoveMarker();
    EXPECT_FALSE(marker->IsVisibleNow());
    EXPECT_FALSE(map->DirToMarker->gameObject()->activeSelf());
    Frames(1);
    EXPECT_FLOAT_EQ(map->MarkerItem()->Marker->alpha(), 0);
}

TEST_F(WorldMap, TheMapScreenCatchesUpWithTheMenuMapsRouteEdits) {
    auto* screen = Make<ScreenMAP>("MAP");
    ASSERT_TRUE(screen && screen->Map);
    MapDisplay* menu = MakeMap(true);
    menu->ActivateDeactivate(true);
    auto checkpointItems = [](const MapDisplay* map) {
        int n = 0;
        for (const auto& item : map->Items())
            n += dynamic_cast<const MapItemCheckpoint*>(item.get()) != nullptr &&
                 item.get() != map->MarkerItem();
        return n;
    };
    menu->Focus({3000, 0, 0}, 1);
    ASSERT_TRUE(menu->RefreshCP(0, MapDisplay::Set, 0, 0));
    Frames(1);
    EXPECT_EQ(checkpointItems(screen->Map.get()), 1);
    ASSERT_TRUE(menu->RefreshCP(0, MapDisplay::Remove));
    Frames(1);
    EXPECT_EQ(checkpointItems(screen->Map.get()), 0);
}

TEST_F(WorldMap, ShowingTheMenuMapDropsTheRoutePointsAlreadyFlown) {
    MapDisplay* map = MakeMap(true);
    map->ActivateDeactivate(true);
    for (float x : {2000.0f, 4000.0f}) {
        map->Focus({x, 0, 0}, 1);
        ASSERT_TRUE(map->RefreshCP(mission->AllCheckpoints().Count(), MapDisplay::Set, 0, 0));
    }
    ASSERT_EQ(mission->NumCheckpointsNoLanding(), 2);
    Checkpoint* flown = mission->AllCheckpoints()[0].get();
    Checkpoint* next = mission->AllCheckpoints()[1].get();
    ASSERT_EQ(next->Previous.get(), flown);
    flown->SetIsCollected(Checkpoint::Collected::Yes);
    const int removals = MapItemCheckpoint::OperationRefreshRemCP;
    map->ActivateDeactivate(false);
    map->ActivateDeactivate(true);
    EXPECT_EQ(mission->NumCheckpointsNoLanding(), 1);
    EXPECT_EQ(mission->AllCheckpoints()[0].get(), next);
    EXPECT_EQ(next->Previous.get(), nullptr) << "relinked past the dropped point";
    EXPECT_GT(MapItemCheckpoint::OperationRefreshRemCP, removals) << "the other maps are told";
}

TEST_F(WorldMap, OutsideAFreeFlightTheRouteAndLandingControlsAreOff) {
    MapDisplay* map = MakeMap(true);
    interact->SetLndgRunwayBttn = Button("SetLanding");
    interact->AddPointBttn = Button("AddPoint");
    map->ActivateDeactivate(true);
    interact->OnAddPoint(MapInteract::ToggleOn);
    ASSERT_EQ(interact->SetItem(), MapInteract::SetPoint);
    map->ActivateDeactivate(false);
    NewMission(Mission::TypeGameplay::Route)->crtControllable = seat;
    map->ActivateDeactivate(true);
    EXPECT_EQ(interact->SetItem(), MapInteract::SetNothing) << "a tap places nothing";
    for (const ButtonGeneric* b : {interact->SetLndgRunwayBttn.get(), interact->RemLndgRunwayBttn.get(),
                                   interact->AddPointBttn.get(), interact->RemCrtPointBttn.get(),
                                   interact->PrevCrtPointBttn.get(), interact->NextCrtPointBttn.get()})
        EXPECT_FALSE(On(b)) << b->name();
    EXPECT_FALSE(interact->CrtPointLabel->gameObject()->activeSelf());
    EXPECT_FALSE(interact->MoveCrtPointInfoLabel->gameObject()->activeSelf());
}

TEST_F(WorldMap, TheFocusLabelNamesTheControlledBody) {
    MapDisplay* map = MakeMap(true);
    (void)map;
    GameObject* go = world.Create("Bodies");
    go->SetActive(false);
    struct Case {
        const char* name;
        PhysSystem* body;
        const char* label;
    } cases[] = {
        {"aircraft", aircraft, "FOCUS ON\nAIRCRAFT"},
        {"vehicle", go->AddComponent<VehiclePhysics>(), "FOCUS ON\nVEHICLE"},
        {"person", world.Create("P", go->transform())->AddComponent<PersonPhysics>(), "FOCUS ON\nPLAYER"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seat->SetPhysSystem(c.body);
        interact->ResetThis(mission, 1);
        EXPECT_EQ(interact->FocusPlayerLabel->text, c.label);
    }
}

TEST_F(WorldMap, TheWheelZoomsAboutTheMouseOnTheDesktopOnly) {
    UIScreen::SetSize(1280, 720);
    Useful::UseScreenAspect = 1280.0f / 720;
    MapDisplay* map = MakeMap(true);
    map->ActivateDeactivate(true);
    Frames(1);
    map->Focus({0, 0, 0}, 2);
    ScriptedInput input(world);
    for (bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "touch" : "desktop");
        Useful::UseTouchControls = touch;
        input.Mouse({960, 540});  // a quarter in from the top right
        const float x = (960 * 2 / 1280.0f - 1) * Useful::UseScreenAspect, y = 540 * 2 / 720.0f - 1;
        const Vector3 under = map->ConvertToWS(x, y, -1);
        input.Scroll(1);
        Frames(1);
        if (touch) {
            EXPECT_FLOAT_EQ(map->CrtZoom(), 2);
        } else {
            EXPECT_GT(map->CrtZoom(), 2);
            EXPECT_LT(Planar(map->ConvertToWS(x, y, -1), under), 0.5f);
        }
    }
}

}  // namespace
