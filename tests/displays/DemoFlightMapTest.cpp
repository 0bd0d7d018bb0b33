// The world map on the demo flight: the MAP screen follows the aircraft with the zoom of its speed table,
// the menu map's player symbol follows the aircraft and its heading each second, and the landing arrow set
// on the runway stays where the runway is while the floating origin shifts the world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "displays/MapDisplay.h"
#include "displays/MapInteract.h"
#include "displays/MapItemPathPoint.h"
#include "displays/ScreenMAP.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/DemoFlight.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "world/Airport.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"

using namespace engine;

namespace {

// Runs two maps side by side on one demo flight: the cockpit screen's map, built from a template,
// and a menu map put together by hand. A mission and a runway with two approaches are set up
// first, since the landing arrow is placed from them before take-off. During the flight a callback
// compares both maps with the aircraft's position, heading and speed, and the arrow with its
// starting place. Mismatches are counted and checked at the end.
GameObject* Template(const std::string& name) {
    return const_cast<GameObject*>(Resources::Load<GameObject>("Templates/" + name));
}

TEST(DemoFlightMap, TheMapsFollowTheAircraftAndTheLandingArrowStaysOnTheRunway) {
    World world;
    AircraftPhysics* aircraft = SetUpDemoFlight(world);
    ASSERT_NE(aircraft, nullptr);
    WorldContainer* container = Useful::UseWorldContainer.get();
    ASSERT_NE(container, nullptr);
    // This setting is shared by the whole program, so the old value is kept and put back after the
    // flight.
    const float savedHeight = Useful::UseUIScreenHeight;
    Useful::UseUIScreenHeight = 720;

    // A free flight that the player flies.
    GameObject* mmObject = world.Create("Missions");
    mmObject->SetActive(false);
    auto* mm = mmObject->AddComponent<MissionsManager>();
    mm->PrefabCheckpointLanding = Template("Checkpoints/CpLanding");
    Useful::UseMissionsMng = mm;
    auto* mission = world.Create("Mission", mmObject->transform())->AddComponent<Mission>();
    mission->TypeOfMission = Mission::TypeGameplay::FreeFlight;
    mission->OneTimeInit(mm, nullptr);
    mm->CrtMission = mission;
    mission->crtControllable = aircraft->GetComponent<AircraftUserInput>();

    // The test ground's runway as the world knows runways: its main approach from the threshold north.
    GameObject* airportObject = world.Create("Airport", container->transform());
    airportObject->SetActive(false);
    auto* airport = airportObject->AddComponent<Airport>();
    auto* runway = world.Create("Runway", airportObject->transform())->AddComponent<Runway>();
    runway->Length = 2000;
    // Builds a path with a single point, whose position is the start of the approach and whose
    // rotation is its heading.
    auto approach = [&](const Vector3& from, float heading) {
        auto* path = world.Create("Approach", runway->transform())->AddComponent<Path>();
        GameObject* p = world.Create("Start", path->transform());
        p->transform()->SetPositionAndRotation(from, Quaternion::Euler(0, heading, 0));
        path->FirstPoint = p->AddComponent<PathPoint>();
        return path;
    };
    runway->MainDir = approach({0, 0, 0}, 0);
    // The far approach starts 2000 along z, matching the runway's Length, and faces back at 180
    // degrees, so the two approaches point at each other.
    runway->BackDir = approach({0, 0, 2000}, 180);
    airport->Runways.push_back(runway);
    container->Airports.push_back(airport);

    // The MAP screen on the panel.
    Transform* pivot = world.Create("Pivot")->transform();
    auto* screen =
        dynamic_cast<ScreenMAP*>(ScreenCockpit::CreateScreen("Templates/Screens/MAP", pivot, aircraft));
    ASSERT_TRUE(screen && screen->Map);
    MapDisplay* screenMap = screen->Map.get();

    // The map menu's map, with its player symbol.
    GameObject* menuObject = world.Create("MenuMap");
    // The menu stays inactive while its parts are created and linked; ActivateDeactivate comes
    // once they are all in place.
    menuObject->SetActive(false);
    auto* menuMap = menuObject->AddComponent<MapDisplay>();
    Transform* zoom = world.Create("Zoom", menuObject->transform())->transform();
    menuMap->ContainerZoom = zoom;
    // The nesting is zoom, move, compass, direction. The compass's local position is therefore
    // measured inside the moving container, and panning or zooming the parents does not change it.
    menuMap->ContainerMove = world.Create("Move", zoom)->transform();
    menuMap->Compass = world.Create("Compass", menuMap->ContainerMove.get())->transform();
    menuMap->Direction = world.Create("Direction", menuMap->Compass.get())->transform();
    menuMap->PrefabRunwayDir = Template("Screens/MapMarkers/RunwayDir");
    auto* interact = menuObject->AddComponent<MapInteract>();
    interact->Map = menuMap;
    menuMap->Interact = interact;
    menuMap->ActivateDeactivate(true);
    menuMap->Focus(runway->MainDir->FirstPoint->Position(), 1);
    // The arrow has to be placed before its item is fetched, and its position is recorded before
    // the aircraft moves.
    ASSERT_TRUE(menuMap->RefreshLanding(true, 0, 0));
    const MapItem* arrow = menuMap->RunwayDirItem();
    ASSERT_NE(arrow, nullptr);
    const Vector3 arrowAt = menuMap->RunwayDirItem()->MarkerTrans->localPosition();

    DemoFlightPilot pilot(world.GetSystem<InputSystem>(), *aircraft);
    int seconds = 0, zoomOff = 0, centreOff = 0, symbolOff = 0, headingOff = 0, arrowOff = 0, shifts = 0;
    Vector3 lastOrigin = container->Origin();
    auto line = [&](const std::string&) {
        if (++seconds < 2) return;  // both maps have had a frame
        // The symbol's place is recomputed from the aircraft's current position, so a symbol left
        // behind by a shift of the world would count as off.
        const Vector2 q = menuMap->MapCoords(aircraft->transform()->position());
        const Vector3 c = menuMap->Compass->localPosition();
        symbolOff += std::hypot(c.x - q.x, c.y - q.y) > 0.05f;
        // Heading grows clockwise while a z rotation grows anticlockwise, hence the minus sign. A
        // heading of 30 belongs to a z angle of -30, and DeltaAngle treats 330 as the same angle.
        headingOff += std::fabs(Mathf::DeltaAngle(menuMap->Direction->localEulerAngles().z,
                                                  -aircraft->Heading())) > 0.5f;
        // The table is looked up in km/h: 50 m/s becomes 180.
        const float expected =
            Useful::GetOutputFromGraph(aircraft->ForwardSpeed() * 3.6f, screenMap->SpeedZoomGraphAircraft);
        zoomOff += std::fabs(screenMap->CrtZoom() - expected) > 0.02f;
        const Vector3 m = screenMap->ContainerMove->localPosition();
        const Vector2 sq = screenMap->MapCoords(aircraft->transform()->position());
        // The map is centred when its container is moved by the opposite of the aircraft's map
        // coordinates. With the aircraft at (40, -25) the container belongs at (-40, 25), and the
        // sums are zero.
        centreOff += std::hypot(m.x + sq.x, m.y + sq.y) > 0.05f;
        // Fetched anew on each line, so an item that was removed or replaced is noticed; a missing
        // one counts as off.
        const MapItem* a = menuMap->RunwayDirItem();
        arrowOff += !a || !a->MarkerTrans || (a->MarkerTrans->localPosition() - arrowAt).magnitude() > 0.01f;
        // Compares the origin with that of the previous line, so two shifts between lines count as
        // one.
        shifts += (container->Origin() - lastOrigin).magnitude() > 1;
        lastOrigin = container->Origin();
    };
    ASSERT_TRUE(RunDemoFlight(world, *aircraft, line, &pilot));
    Useful::UseUIScreenHeight = savedHeight;
    EXPECT_GT(seconds, 60);
    EXPECT_GT(shifts, 2) << "the flight goes far enough for the world to be shifted back";
    EXPECT_EQ(symbolOff, 0);
    EXPECT_EQ(headingOff, 0);
    EXPECT_EQ(zoomOff, 0);
    EXPECT_EQ(centreOff, 0);
    EXPECT_EQ(arrowOff, 0);
}

}  // namespace
