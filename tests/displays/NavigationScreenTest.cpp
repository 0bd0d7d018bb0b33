// The moving map: its zoom steps with the speed, the turning heading scale, and its markers (runways,
// the map marker, checkpoints and traffic), made when it shows and gone when it hides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/MovableBaseTrafficItem.h"
#include "displays/MapItemCheckpoint.h"
#include "displays/MapItemTrafficItem.h"
#include "displays/ScreenNAV.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftUserInput.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "tests/displays/ScreenFixture.h"
#include "world/Airport.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"

using namespace engine;

namespace {

// The templates are shared and const. The tests read their authored depth and alpha as the
// reference for the instances.
const GameObject* MarkerTemplate(const std::string& kind) {
    return Resources::Load<GameObject>("Templates/Screens/NavMarkers/" + kind);
}

TEST(NavZoom, StepsOutAtOnceAndInTenBelowTheBandsTop) {
    // The order of the steps matters, because each starts from the zoom of the one before. 95
    // gives 4 on the way up but 2 after 100 was reached, and 89 brings back 4, being under 100 -
    // 10. In the same way 295 keeps 1 and 289 leaves it, and 199 keeps 1.333 until 189.
    struct Step {
        float kmh, zoom;
    } steps[] = {{0, 4},           {95, 4},  {100, 2}, {150, 2},         {95, 2},          {91, 2}, {89, 4},
                 {250, 1.333333f}, {300, 1}, {295, 1}, {289, 1.333333f}, {199, 1.333333f}, {189, 2}};
    // Starting at 1 makes the first step, at speed 0, cross several bands in one call.
    float zoom = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.kmh);
        zoom = ScreenNAV::NextZoom(zoom, s.kmh);
        EXPECT_FLOAT_EQ(zoom, s.zoom);
    }
}

// Fixture for a whole map screen, with helpers that supply the runway and map marker it finds
// through statics. The tests add these before making the screen, since the markers are made when
// it shows.
class NavScreen : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        savedWorld = Useful::UseWorldContainer;
        savedMissions = Useful::UseMissionsMng;
        // Gives the aircraft valid flat axes. While the flat forward points up, the screen places
        // nothing.
        Face(0);
    }
    void TearDown() override {
        Useful::UseWorldContainer = savedWorld;
        Useful::UseMissionsMng = savedMissions;
        ScreenFixture::TearDown();
    }
    // The aircraft turned to a heading, its flat axes as the flight model would leave them.
    void Face(float heading) {
        aircraft->transform()->SetRotation(Quaternion::Euler(0, heading, 0));
        aircraft->SetHeading(heading);
        // Read from the transform, so the rotation has to be set first. A pure heading turn keeps
        // both axes level.
        aircraft->FlatForward = aircraft->transform()->forward();
        aircraft->FlatRight = aircraft->transform()->right();
    }
    Runway* AddRunway(const Vector3& at, float length) {
        GameObject* worldObject = world.Create("World");
        // The world object stays inactive, so the container and airport serve as plain data and
        // their lists are filled by hand.
        worldObject->SetActive(false);
        auto* container = worldObject->AddComponent<WorldContainer>();
        auto* airport = world.Create("Airport", worldObject->transform())->AddComponent<Airport>();
        GameObject* strip = world.Create("Strip", airport->transform());
        strip->transform()->SetPosition(at);
        auto* runway = strip->AddComponent<Runway>();
        runway->Length = length;
        airport->Runways.push_back(runway);
        container->Airports.push_back(airport);
        // This static is the link between the runway and the screen, as the tests hand the runway
        // to nothing else.
        Useful::UseWorldContainer = container;
        return runway;
    }
    CheckpointTrigger* AddMapMarker(bool visible) {
        GameObject* mmObject = world.Create("Missions");
        mmObject->SetActive(false);
        auto* mm = mmObject->AddComponent<MissionsManager>();
        auto* marker = world.Create("Marker", mmObject->transform())->AddComponent<CheckpointTrigger>();
        // Visibility is set before the marker is published, so the screen meets it in the wanted
        // state when it shows.
        marker->ChangeVisibility(visible);
        mm->MarkerCP = marker;
        Useful::UseMissionsMng = mm;
        return marker;
    }
    static const MapItem& Only(const ScreenNAV* nav) {
        EXPECT_EQ(nav->ItemsShown().size(), 1u);
        // The item belongs to the screen, so the reference is good for as long as the screen keeps
        // it in its list.
        return *nav->ItemsShown().front();
    }

    Ref<WorldContainer> savedWorld;
    Ref<MissionsManager> savedMissions;
};

TEST_F(NavScreen, TheZoomFollowsTheSpeedOnceTheFlightModelHasRun) {
    ScreenNAV* nav = Make<ScreenNAV>("NAV");
    ASSERT_NE(nav, nullptr);
    Transform* lines = nav->HeadingDashedLines.get();
    EXPECT_FLOAT_EQ(nav->CrtZoom(), 4) << "at rest";
    EXPECT_FALSE(lines->gameObject()->activeSelf()) << "no dashed lines at 4";
    // 60 m/s is 216 km/h, past 200, so the zoom goes from 4 straight to 1.333 in one frame. The
    // dashed lines appear and take the zoom as their scale.
    aircraft->SetForwardSpeed(60);  // 216 km/h
    Frames(1);
    EXPECT_FLOAT_EQ(nav->CrtZoom(), 1.333333f);
    EXPECT_TRUE(lines->gameObject()->activeSelf());
    EXPECT_NEAR(lines->localScale().x, 1.333333f, 1e-5f);
    // Before the first step the flat forward is still up: nothing is placed or zoomed.
    aircraft->FlatForward = Vector3::up;
    // 100 m/s is 360 km/h and would normally give zoom 1. That 1.333 stays shows the refresh was
    // left out.
    aircraft->SetForwardSpeed(100);
    Frames(1);
    EXPECT_FLOAT_EQ(nav->CrtZoom(), 1.333333f);
}

TEST_F(NavScreen, AHeadingOf359_96ReadsAFullTurn) {
    Face(359.96f);
    ScreenNAV* nav = Make<ScreenNAV>("NAV");
    ASSERT_NE(nav, nullptr);
    Frames(1);
    // Rounding to one decimal gives 360.0, and the label isn't wrapped back to 0.
    EXPECT_EQ(nav->CrtHeadingLabel->text, "360.0");
    // The scale turns by what is left over the last ten: 359.96 - 350 = 9.96. Its middle number is
    // therefore 35, and the numbers after it wrap to 00 and 01.
    EXPECT_NEAR(nav->HeadingScale->localEulerAngles().z, 9.96f, 0.01f);
    std::string numbers;
    for (const auto& label : nav->HeadingValLabels) numbers += label->text + " ";
    EXPECT_EQ(numbers, "33 34 35 00 01 ");
}

TEST_F(NavScreen, ARunwayMarkerSitsAheadAtTheMapsScaleAndTurnsWithTheAircraft) {
    AddRunway({0, 0, 500}, 1200);
    ScreenNAV* nav = Make<ScreenNAV>("NAV");
    ASSERT_NE(nav, nullptr);
    Frames(1);
    const float scale = 4 * nav->ItemsScale;  // zoom 4 at rest
    const MapItem& item = Only(nav);
    EXPECT_NEAR(item.MarkerTrans->localPosition().x, 0, 1e-3f);
    // Dead ahead on the ground is straight up on the map: 500 m times the map scale, plus the
    // offset of the aircraft's own place on the screen.
    EXPECT_NEAR(item.MarkerTrans->localPosition().y, 500 * scale + nav->ItemsOffsetY, 1e-3f);
    EXPECT_NEAR(item.Marker->transform()->localScale().y, 1200 * scale, 1e-3f) << "the strip's length";
    EXPECT_NEAR(Mathf::DeltaAngle(0, item.MarkerTrans->localEulerAngles().z), 0, 0.01f);

    Face(90);  // the runway now lies to the left, across the screen
    Frames(1);
    // 500 m to the left is now along negative x, and y falls back to the bare offset.
    EXPECT_NEAR(item.MarkerTrans->localPosition().x, -500 * scale, 1e-3f);
    EXPECT_NEAR(item.MarkerTrans->localPosition().y, nav->ItemsOffsetY, 1e-3f);
    // The strip still points north, which is to the left of an aircraft heading east, so its
    // marker is turned by +90.
    EXPECT_NEAR(Mathf::DeltaAngle(0, item.MarkerTrans->localEulerAngles().z), 90, 0.01f);
}

TEST_F(NavScreen, HidingDestroysTheMarkersAndShowingMakesThemAgain) {
    Runway* runway = AddRunway({0, 0, 500}, 1200);
    ScreenNAV* nav = Make<ScreenNAV>("NAV");
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(nav->ItemsShown().size(), 1u);
    // Held as a Ref so that it turns empty if the marker object is really destroyed, not merely
    // hidden or dropped from the list.
    Ref<Transform> marker = nav->ItemsShown().front()->MarkerTrans;
    pivot->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_TRUE(nav->ItemsShown().empty());
    EXPECT_FALSE(marker) << "destroyed with the hiding";
    pivot->gameObject()->SetActive(true);
    // No frame runs before this check: the items are made during the activation itself.
    EXPECT_EQ(nav->ItemsShown().size(), 1u);
    // A runway that goes takes its marker with it.
    world.Destroy(runway->gameObject());
    // Two frames leave time for the runway to be destroyed and for the screen to go over its items
    // afterwards.
    Frames(2);
    EXPECT_TRUE(nav->ItemsShown().empty());
}

TEST_F(NavScreen, TheMapMarkerFollowsItsCheckpointBothWays) {
    // An invisible map marker still gets an item, with alpha 0, so that it can appear later
    // without the screen being shown again.
    CheckpointTrigger* marker = AddMapMarker(false);
    ScreenNAV* nav = Make<ScreenNAV>("NAV");
    ASSERT_NE(nav, nullptr);
    const MapItem& item = Only(nav);
    EXPECT_FLOAT_EQ(item.Marker->alpha(), 0) << "not visible when the screen showed";
    const Color warning = Useful::UseColorWarningStandard();
    EXPECT_FLOAT_EQ(item.Marker->color.r, warning.r);
    EXPECT_FLOAT_EQ(item.Marker->color.g, warning.g);
    // Goes back to hidden in the middle, because this marker follows its checkpoint both ways. An
    // ordinary checkpoint's marker stays once it has been seen.
    for (bool visible : {true, false, true}) {
        SCOPED_TRACE(visible);
        marker->ChangeVisibility(visible);
        Frames(1);
        EXPECT_FLOAT_EQ(item.Marker->alpha(), visible ? 1 : 0);
    }
}

// A running mission with the player in a traffic aircraft of its own and one other aircraft about.
class NavMission : public NavScreen {
protected:
    void SetUp() override {
        NavScreen::SetUp();
        GameObject* mmObject = world.Create("Missions");
        mmObject->SetActive(false);
        auto* mm = mmObject->AddComponent<MissionsManager>();
        mission = world.Create("Mission", mmObject->transform())->AddComponent<Mission>();
        // The screen reaches the mission's objects through the manager's current mission, so this
        // is set before any test makes the screen.
        mm->CrtMission = mission;
        Useful::UseMissionsMng = mm;
        // The player's own body: the screen's aircraft, carrying its traffic item and its controls.
        auto* own = aircraft->gameObject()->AddComponent<MovableBaseTrafficItem>();
        own->PhysTypeSys = PhysTypeSystem::Aircraft;
        own->Relation = MarkersDisplay::Relation::Own;
        own->PhysSystem = aircraft;
        mission->crtControllable = aircraft->gameObject()->AddComponent<AircraftUserInput>();
        // Both records exist before the screen is made, so it starts with two items. The second is
        // 1000 m ahead.
        Record(aircraft->gameObject(), false);
        Record(Traffic({0, 0, 1000}), false);
    }
    GameObject* Traffic(const Vector3& at) {
        GameObject* go = world.Create("Traffic");
        go->SetActive(false);
        go->transform()->SetPosition(at);
        auto* t = go->AddComponent<MovableBaseTrafficItem>();
        t->PhysTypeSys = PhysTypeSystem::Aircraft;
        // Visible for as long as the test runs, so fading can't be mistaken for the hidden own
        // aircraft.
        t->TimeVisibleOnMap = std::numeric_limits<float>::max();
        return go;
    }
    void Record(GameObject* go, bool spawned) {
        // The number given to the record is the list's present size, which makes it equal to the
        // index it will have.
        Mission::MsObj rec(static_cast<int>(mission->MissionObjects.size()), go->name(), -1, spawned);
        // Set before the record is moved into the list, since rec is not to be used after the
        // move.
        rec.GameObjReference = go;
        mission->MissionObjects.Add(std::move(rec));
    }
    Mission* mission = nullptr;
};

TEST_F(NavMission, TheOwnAircraftHidesAndSpawnedTrafficIsCaughtUp) {
    ScreenNAV* nav = Make<ScreenNAV>("NAV");
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(nav->ItemsShown().size(), 2u);
    Frames(1);
    int hidden = 0;
    // An item counts as hidden when its alpha is 0. The own aircraft keeps its item, which is why
    // the list still holds two.
    for (const auto& item : nav->ItemsShown()) hidden += item->Marker->alpha() == 0;
    EXPECT_EQ(hidden, 1) << "the screen's own aircraft is the centre already";
    // Recorded after the screen was made, so the item can come only from the screen checking the
    // mission's list again.
    Record(Traffic({500, 0, 0}), true);
    Frames(1);
    ASSERT_EQ(nav->ItemsShown().size(), 3u);
    const MapItem& spawned = *nav->ItemsShown().back();
    // Heading is 0 and zoom 4 at rest, so 500 m to the east lies at 500 * 4 * ItemsScale along x.
    EXPECT_NEAR(spawned.MarkerTrans->localPosition().x, 500 * 4 * nav->ItemsScale, 1e-3f) << "to the right";
    Frames(1);
    // A second pass must not add the same record again.
    EXPECT_EQ(nav->ItemsShown().size(), 3u) << "caught up once";
}

// Items without a screen: made from the marker templates under a plain parent.
class NavItems : public ScreenFixture {
protected:
    Checkpoint* NewCheckpoint(bool visible) {
        GameObject* go = world.Create("Checkpoint");
        go->SetActive(false);
        auto* cp = go->AddComponent<CheckpointTrigger>();
        cp->ChangeVisibility(visible);
        return cp;
    }
    MovableBaseTrafficItem* NewTraffic(PhysTypeSystem type, MarkersDisplay::Relation relation) {
        GameObject* go = world.Create("Traffic");
        go->SetActive(false);
        auto* t = go->AddComponent<MovableBaseTrafficItem>();
        t->PhysTypeSys = type;
        t->Relation = relation;
        return t;
    }
    // Updates an item as seen from the origin facing +Z. A result of false means the item is
    // finished and its owner should drop it; a hidden item still gives true.
    bool Place(MapItem& item) {
        return item.UpdatePosRelative(Vector3::zero, Vector3::forward, Vector3::right, 0, 1, 0);
    }
};

TEST_F(NavItems, ACheckpointMarkerAppearsWhenFirstSeenAndStays) {
    Checkpoint* cp = NewCheckpoint(false);
    auto item = MapItem::Create(cp, MarkerTemplate("Checkpoint"), pivot, 0);
    ASSERT_NE(item, nullptr);
    // Create picks the item's class from the component it is given, which the cast confirms.
    ASSERT_NE(dynamic_cast<MapItemCheckpoint*>(item.get()), nullptr);
    // Once the checkpoint has been seen the alpha stays at 1, even after it turns invisible again.
    // Collecting it is what ends the item.
    struct Step {
        bool visible;
        float alpha;
    } steps[] = {{false, 0}, {true, 1}, {false, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.visible);
        cp->ChangeVisibility(s.visible);
        EXPECT_TRUE(Place(*item));
        EXPECT_FLOAT_EQ(item->Marker->alpha(), s.alpha);
    }
    cp->SetIsCollected(Checkpoint::Collected::Yes);
    EXPECT_FALSE(Place(*item)) << "a collected checkpoint's item goes";
}

TEST_F(NavItems, OnlyAircraftVehiclesAndShipsGetItemsAndEnemiesAreLeftOut) {
    using R = MarkersDisplay::Relation;
    // One template per kind that can have an item, in the order aircraft, vehicle, ship.
    const std::vector<const GameObject*> prefabs = {MarkerTemplate("Aircraft"), MarkerTemplate("Vehicle"),
                                                    MarkerTemplate("Ship")};
    struct Case {
        const char* name;
        PhysTypeSystem type;
        R relation;
        bool item;
    } cases[] = {{"an aircraft", PhysTypeSystem::Aircraft, R::Neutral, true},
                 {"a ship", PhysTypeSystem::Ship, R::Ally, true},
                 {"an enemy vehicle", PhysTypeSystem::Vehicle, R::Enemy, false},
                 {"a missile", PhysTypeSystem::Missile, R::Neutral, false},
                 {"a person", PhysTypeSystem::Person, R::Neutral, false},
                 {"a cargo item", PhysTypeSystem::CargoItem, R::Neutral, false}};
    MapItem::Items items;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is shared by all cases, so each one looks at its own growth. The aircraft and
        // the ship leave two, and the enemy added after the loop makes three.
        const size_t before = items.size();
        MapItemTrafficItem::AddTrafficMapItem(NewTraffic(c.type, c.relation), items, prefabs, pivot,
                                              MapItem::ProcessMapItemMode::EnemiesExclude);
        EXPECT_EQ(items.size() - before, c.item ? 1u : 0u);
    }
    // Without the exclusion an enemy is shown.
    MapItemTrafficItem::AddTrafficMapItem(NewTraffic(PhysTypeSystem::Vehicle, R::Enemy), items, prefabs,
                                          pivot, MapItem::ProcessMapItemMode::None);
    EXPECT_EQ(items.size(), 3u);
}

TEST_F(NavItems, ThePlayersOwnBodiesDrawAboveTheRest) {
    using R = MarkersDisplay::Relation;
    // Read from the template, so the test holds whatever depth is authored. Passing true finds the
    // sprite even on an inactive object.
    const int authored = MarkerTemplate("Aircraft")->GetComponentInChildren<UISprite>(true)->depth;
    auto own =
        MapItem::Create(NewTraffic(PhysTypeSystem::Aircraft, R::Own), MarkerTemplate("Aircraft"), pivot, 0);
    auto other = MapItem::Create(NewTraffic(PhysTypeSystem::Aircraft, R::Neutral), MarkerTemplate("Aircraft"),
                                 pivot, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    // One above the authored depth, so the player's marker isn't covered by another at the same
    // place.
    EXPECT_EQ(own->Marker->depth, authored + 1);
    EXPECT_EQ(other->Marker->depth, authored);
}

TEST_F(NavItems, OtherBodiesTakeTheirRelationsColourKeepingTheirAlpha) {
    using R = MarkersDisplay::Relation;
    GameObject* markersObject = world.Create("Markers");
    markersObject->SetActive(false);
    auto* markers = markersObject->AddComponent<MarkersDisplay>();
    markers->ColorsRelation = {Color::white, Color::red, Color::green, Color::blue};
    // Items find their relation colours through the panel's marker display, so it has to be set
    // before they are created.
    panel->MarkDisplay = markers;
    const GameObject* tpl = MarkerTemplate("Aircraft");
    const float authoredAlpha = tpl->GetComponentInChildren<UISprite>(true)->alpha();
    struct Case {
        R relation;
        Color color;
    } cases[] = {{R::Neutral, Color::white}, {R::Enemy, Color::red}, {R::Ally, Color::green}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.relation));
        auto item = MapItem::Create(NewTraffic(PhysTypeSystem::Aircraft, c.relation), tpl, pivot, 0);
        ASSERT_NE(item, nullptr);
        // Colour from the table, alpha from the template: the table's own alpha of 1 would undo an
        // authored transparency.
        EXPECT_EQ(item->Marker->color, (Color{c.color.r, c.color.g, c.color.b, authoredAlpha}));
    }
}

TEST_F(NavItems, ATrafficMarkerStaysFullTwoSecondsThenFadesOverFive) {
    MovableBaseTrafficItem* t = NewTraffic(PhysTypeSystem::Aircraft, MarkersDisplay::Relation::Neutral);
    auto item = MapItem::Create(t, MarkerTemplate("Aircraft"), pivot, 0);
    ASSERT_NE(item, nullptr);
    // The fade is 1 - (t - 2) / 5, so 4.5 s gives 0.5 and 7 s gives 0. The step back to 6 s would
    // give 0.2 but stays 0: a marker that has gone returns when its target is seen again, as the
    // last step shows.
    struct Step {
        float sinceSeen, alpha;  // seconds after the visible-until time; below 0 still fully visible
    } steps[] = {{-1, 1}, {1, 1}, {2, 1}, {4.5f, 0.5f}, {7, 0}, {6, 0}, {-1, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sinceSeen);
        // Moves the visible-until time instead of the clock, so no frames have to pass.
        t->TimeVisibleOnMap = Time::time() - s.sinceSeen;
        // A fully faded marker still gives true, so its item is kept and can come back.
        EXPECT_TRUE(Place(*item));
        EXPECT_NEAR(item->Marker->alpha(), s.alpha, 1e-4f);
    }
    // The wreck state is read from the linked aircraft. The link is made this late because the
    // fading steps need none.
    t->PhysSystem = aircraft;
    aircraft->IsMostlyDestroyed = true;
    EXPECT_FALSE(Place(*item)) << "a wreck leaves the map";
}

TEST_F(NavItems, ATemplateWithoutASpriteMakesNoItem) {
    GameObject* bare = world.Create("Bare");
    LogCapture log;
    // A template without a sprite gives null and a log entry, so callers of Create have to be
    // ready for null.
    EXPECT_EQ(MapItem::Create(NewCheckpoint(true), bare, pivot, 1), nullptr);
    EXPECT_TRUE(log.Contains("has no sprite"));
    // The failed attempt must clear away what it instantiated under the parent.
    EXPECT_EQ(pivot->childCount(), 0) << "nothing left half made";
}

}  // namespace
