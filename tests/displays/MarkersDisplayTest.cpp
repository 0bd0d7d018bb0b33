// On-screen markers: the placement rule inside, on the edges and behind the camera, what each target
// class gets, the flag checkpoint's scale with distance, the signal marker, the removals, the free
// indicator, and entries missing from the authored tables.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/TrafficManager.h"
#include "cargo/AircraftTanker.h"
#include "cargo/CargoItem.h"
#include "combat/AimPoint.h"
#include "combat/MissilePhysics.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/Log.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "ground/PersonPhysics.h"
#include "missions/checkpoints/Checkpoint.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "tests/displays/CamRigFixture.h"

using namespace engine;

namespace {

using TT = MarkersDisplay::TargetType;
using VT = MarkersDisplay::VisualType;
using Rel = MarkersDisplay::Relation;

// Fixture with a marker display built by hand, in front of a camera at the origin, on a 16:9
// screen 720 high. Its target tables are small, so a test can tell from the template names and
// scales which entry was used.
class MarkersTest : public CamRigFixture {
protected:
    static constexpr float kAspect = 16.0f / 9;
    // Half the screen: 640 wide and 360 high. Marker positions count from the centre, so the right
    // edge is x = 640 and the top edge y = 360.
    static constexpr float kH2 = 360, kW2 = 360 * kAspect;

    void SetUp() override {
        CamRigFixture::SetUp();
        // The screen's shape is held in statics shared with other tests. TearDown restores them
        // before the base fixture closes.
        savedAspect = Useful::UseScreenAspect;
        savedHeight = Useful::UseUIScreenHeight;
        Useful::UseScreenAspect = kAspect;
        Useful::UseUIScreenHeight = 720;
        // The camera needs the same aspect as the screen statics, otherwise projected points and
        // screen edges would disagree.
        mainCam->SetAspect(kAspect);
        Rig();
        // The rig looks along +Z from the origin from a pivot there.
        CamViews* views = Body();
        Pivot(views, F::Tail_Near, C::Near, {60});
        cams->ResetCamViews(views, F::Tail_Near, G::Any);

        GameObject* go = world.Create("Markers");
        // The object stays inactive until its templates and tables are complete. OneTimeInit comes
        // last, so it sees all of them.
        go->SetActive(false);
        display = go->AddComponent<MarkersDisplay>();
        display->ParentMarkers = world.Create("Layer", go->transform())->transform();
        display->PrefabArrow = Template("Arrow", {1, 1, 1}, true);
        // The order of the icons matters: the variant passed to AddMarker picks one by index, so
        // variant 1 of an aircraft takes PlaneFollow. The scale index defaults to 0, the one entry
        // in ScaleFactors.
        auto data = [&](TT type, std::vector<GameObject*> icons, int scaleIdx = 0) {
            MarkersDisplay::TargetTypeData d;
            d.Type = type;
            for (GameObject* g : icons) d.Prefabs.emplace_back(g);
            d.IdxScaleFactors = scaleIdx;
            display->TargetTypesData.push_back(d);
        };
        // The flag is twice as high as it is wide, so the scale test can see whether that ratio
        // survives.
        data(TT::Checkpoint, {Template("Flag", {10, 20, 1}, false)});
        // Listed without icons: the type is known, but its markers have nothing to show except an
        // arrow.
        data(TT::MapMarker, {});
        data(TT::Aircraft, {Template("Plane", {1, 1, 1}, true), Template("PlaneFollow", {1, 1, 1}, true)});
        data(TT::Signal, {Template("Signal", {1, 1, 1}, false)});
        data(TT::Missile,
             {Template("Missile", {1, 1, 1}, false), Template("MissileLocked", {1, 1, 1}, false)});
        data(TT::Person, {Template("Person", {1, 1, 1}, false)}, 7);  // no such scale entry
        data(TT::CargoItem, {Template("Crate", {1, 1, 1}, false)});
        // Up to a distance of 100 the scale is 2, from 1000 on it is 0.5, and between them it
        // changes evenly.
        display->ScaleFactors = {{100, 1000, 2, 0.5f}};
        display->LabelOffset = {40, 20};
        // Indexed by relation. An Ally takes the third entry, green.
        display->ColorsRelation = {Color::white, Color::red, Color::green,
                                   Color::cyan};  // none for Undefined
        go->SetActive(true);
        display->OneTimeInit();
    }
    void TearDown() override {
        Useful::UseScreenAspect = savedAspect;
        Useful::UseUIScreenHeight = savedHeight;
        CamRigFixture::TearDown();
    }

    // An inactive template with a sprite (and a label when asked), as the icon and arrow templates are.
    GameObject* Template(const std::string& name, Vector3 scale, bool withLabel) {
        GameObject* go = world.Create(name);
        go->SetActive(false);
        go->transform()->SetLocalScale(scale);
        auto* sprite = go->AddComponent<UISprite>();
        // Half transparent on purpose, so a test can tell whether a relation colour replaced the
        // alpha as well.
        sprite->SetAlpha(0.5f);
        if (withLabel) world.Create(name + "Label", go->transform())->AddComponent<UILabel>();
        return go;
    }
    // Gives an object at the wanted place with a T on it, and returns the T. The world owns the
    // object, so tests don't free it.
    template <class T>
    T* Target(const std::string& name, Vector3 at) {
        GameObject* go = world.Create(name);
        go->SetActive(false);  // only the class and the pose matter
        go->transform()->SetPosition(at);
        return go->AddComponent<T>();
    }
    // A flag and a normal checkpoint share one class, and TypeCheckpoint alone makes the
    // difference between them here.
    Checkpoint* Flag(Vector3 at) {
        auto* cp = Target<CheckpointNormal>("FlagCP", at);
        cp->TypeCheckpoint = Checkpoint::CheckType::Flag;
        return cp;
    }
    Vector3 Local(const Ref<GameObject>& go) const { return go->transform()->localPosition(); }

    MarkersDisplay* display = nullptr;
    float savedAspect = 0, savedHeight = 0;
};

TEST_F(MarkersTest, ThePlacementRuleInsideOnTheEdgesAndBehind) {
    Frames(1);  // the first camera move takes the screen
    Transform* t = world.Create("Indicator")->transform();
    // v is a viewport point: 0.5, 0.5 is the centre and a negative z is behind the camera. {0.75,
    // 0.6} is 320 right and 72 up. {1.5, 0.6} would be 1280 right, so both parts are halved to
    // reach the edge at (640, 36). Behind, the offset changes sign and is stretched outward:
    // (-320, -72) becomes (-640, -144).
    struct Case {
        const char* name;
        Vector3 v;
        // Whether a point outside the view is held at the edge. When false, the indicator is
        // parked at x = 1280, twice the half width and so out of sight.
        bool draw;
        bool inside;
        Vector2 at;
    } cases[] = {
        {"inside", {0.75f, 0.6f, 10}, true, true, {0.5f * kW2, 0.2f * kH2}},
        {"off the right", {1.5f, 0.6f, 10}, true, false, {kW2, 0.2f * kH2 * kW2 / (2 * kW2)}},
        {"off the top", {0.55f, 1.5f, 10}, true, false, {0.1f * kW2 * kH2 / (2 * kH2), kH2}},
        {"behind, drawn on the flipped edge",
         {0.75f, 0.6f, -10},
         true,
         false,
         {-kW2, -0.2f * kH2 * kW2 / (0.5f * kW2)}},
        {"behind, parked off the right", {0.75f, 0.6f, -10}, false, false, {2 * kW2, 0}},
        {"on the centre line counts as a side", {1.2f, 0.50001f, 10}, true, false, {kW2, 0}},
        {"off the left, not drawn", {-0.5f, 0.5f, 10}, false, false, {2 * kW2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One indicator serves all cases, so each call has to overwrite the position left by the
        // one before. The result tells whether the point was in view, not whether something is
        // drawn.
        EXPECT_EQ(display->ClipIndicatorInsideScreen(t, c.v, c.draw, false), c.inside);
        EXPECT_NEAR(t->localPosition().x, c.at.x, 0.01f);
        EXPECT_NEAR(t->localPosition().y, c.at.y, 0.01f);
    }
    // The arrow turns to point along the offset: right of centre is a quarter turn clockwise.
    display->ClipIndicatorInsideScreen(t, {0.9f, 0.5f, 10}, true, true);
    // The raw angle is compared here, so a clockwise quarter turn reads 270 and not -90.
    EXPECT_NEAR(t->localEulerAngles().z, 270, 0.01f);
}

TEST_F(MarkersTest, EachTargetClassGetsItsArrowIconAndFlags) {
    struct Case {
        const char* name;
        Component* target;
        // Besides choosing the icon, variant 1 gives an aircraft an arrow as well. A locked
        // missile also uses variant 1 but gets no arrow.
        int variant;
        TT type;
        // Compared as a whole number, so a flag gained or lost by any class fails its case.
        uint16_t visual;
        bool arrow;
        const char* icon;  // template name, null for none
    };
    auto* mapMarker = Target<CheckpointTrigger>("MapMarker", {0, 0, 50});
    // The trigger type makes this a map marker. The class alone would not be enough, since
    // checkpoints of other kinds are filed under Checkpoint.
    mapMarker->Trigger = CheckpointTrigger::TriggerType::MapMarker;
    auto* orbitAim = Target<AimPoint>("OrbitAim", {0, 0, 50});
    // An orbit aim point counts as a checkpoint but has neither arrow nor icon.
    orbitAim->TypeAimPoint = AimPoint::TypeAim::Orbit;
    Case cases[] = {
        {"map marker", mapMarker, 0, TT::MapMarker, 131, true, nullptr},
        {"flag checkpoint", Flag({0, 0, 50}), 0, TT::Checkpoint, 163, false, "Flag"},
        {"normal checkpoint", Target<CheckpointNormal>("CP", {0, 0, 50}), 0, TT::Checkpoint, 131, true,
         nullptr},
        {"aircraft to follow", Target<AircraftPhysics>("Lead", {0, 0, 50}), 1, TT::Aircraft, 143, true,
         "PlaneFollow"},
        {"aircraft", Target<AircraftPhysics>("Other", {0, 0, 50}), 0, TT::Aircraft, 143, false, "Plane"},
        {"locked missile", Target<MissilePhysics>("Missile", {0, 0, 50}), 1, TT::Missile, 387, false,
         "MissileLocked"},
        {"air tanker", Target<AircraftTanker>("Tanker", {0, 0, 50}), 0, TT::Aircraft, 135, false, "Plane"},
        {"person", Target<PersonPhysics>("Person", {0, 0, 50}), 0, TT::Person, 50, false, "Person"},
        {"crate", Target<CargoItem>("Crate", {0, 0, 50}), 0, TT::CargoItem, 131, false, "Crate"},
        {"orbit aim", orbitAim, 0, TT::Checkpoint, 67, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Markers stay between cases, so ids follow the table: 0 is the map marker and 1 the flag
        // checkpoint, which the checks after the loop use.
        int id = display->AddMarker(c.target, c.variant, Rel::Own);
        MarkersDisplay::Marker* m = display->GetMarker(id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(display->TypeOf(*m), c.type);
        EXPECT_EQ(m->Visual, c.visual);
        EXPECT_EQ(static_cast<bool>(m->InstArrow), c.arrow);
        if (c.icon) {
            ASSERT_TRUE(m->InstTarget);
            EXPECT_EQ(m->InstTarget->name(), c.icon);
            EXPECT_FALSE(m->InstTarget->activeSelf()) << "hidden until the first camera move";
        } else {
            EXPECT_FALSE(m->InstTarget);
        }
    }
    // It was added as Own like the rest, so the neutral relation comes from AddMarker overriding
    // the argument.
    EXPECT_EQ(display->GetMarker(0)->Relation, Rel::Neutral) << "the map marker is neutral";
    Frames(1);
    EXPECT_TRUE(display->GetMarker(1)->InstTarget->activeSelf());
}

TEST_F(MarkersTest, InstancesTakeTheRelationColourButKeepTheirTransparency) {
    int id = display->AddMarker(Target<AircraftPhysics>("Lead", {0, 0, 50}), 1, Rel::Ally);
    MarkersDisplay::Marker* m = display->GetMarker(id);
    auto* sprite = m->InstArrow->GetComponent<UISprite>();
    // Red, green and blue come from the Ally colour and the 0.5 from the template's sprite.
    EXPECT_EQ(sprite->color, Color(0, 1, 0, 0.5f));
    ASSERT_TRUE(m->Label);
    // Both the arrow and the icon template carry a label, so AddMarker has to choose one.
    EXPECT_EQ(m->Label->gameObject()->transform()->parent()->gameObject(), m->InstTarget.get())
        << "the icon's label wins";
    EXPECT_EQ(m->Label->color, Color::green);

    // No colour listed for Undefined: reported once, the sprites keep their own.
    LogCapture log;
    // Two markers with the missing colour, so that a report made per marker would be counted
    // twice. The arrow keeps the template's white at half alpha.
    int other = display->AddMarker(Target<AircraftPhysics>("Stray", {0, 0, 50}), 1, Rel::Undefined);
    display->AddMarker(Target<AircraftPhysics>("Stray2", {0, 0, 50}), 1, Rel::Undefined);
    EXPECT_EQ(display->GetMarker(other)->InstArrow->GetComponent<UISprite>()->color, Color(1, 1, 1, 0.5f));
    int reports = 0;
    for (const auto& e : log.entries()) reports += e.text.find("no relation colour") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(MarkersTest, AFlagCheckpointsIconShrinksWithDistanceAndIsSmallestBehind) {
    // Halfway is (550 - 100) / 900 = 0.5 of the range, so 2 - 0.5 * 1.5 = 1.25. A target behind
    // takes the smallest scale although it is just 50 away, so the distance alone doesn't decide.
    struct Case {
        const char* name;
        Vector3 at;
        float scale;
    } cases[] = {{"near", {0, 0, 50}, 2},
                 {"halfway", {0, 0, 550}, 1.25f},
                 {"far", {0, 0, 3000}, 0.5f},
                 {"behind", {0, 0, -50}, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int id = display->AddMarker(Flag(c.at), 0, Rel::Own);
        // The scale is worked out when the camera moves, not in AddMarker.
        Frames(1);
        Transform* icon = display->GetMarker(id)->InstTarget->transform();
        EXPECT_NEAR(icon->localScale().x, c.scale, 1e-4f);
        // The scale replaces the template's width of 10, and the height follows at 20 / 10: a
        // scale of 2 gives 2 by 4.
        EXPECT_NEAR(icon->localScale().y, c.scale * 2, 1e-4f) << "the template's height ratio stays";
        display->RemoveMarker(id);
    }
}

TEST_F(MarkersTest, AMissingScaleEntryLeavesTheIconsScale) {
    // Capturing starts before the marker is added, so the report is caught whether it comes while
    // adding or while refreshing.
    LogCapture log;
    int id = display->AddMarker(Target<PersonPhysics>("Person", {0, 0, 50}), 0, Rel::Own);
    Frames(2);
    // Without a usable entry the icon keeps the scale of its template, and the marker goes on
    // working.
    EXPECT_EQ(display->GetMarker(id)->InstTarget->transform()->localScale(), Vector3::one);
    EXPECT_TRUE(log.Contains("no scale entry 7"));
}

TEST_F(MarkersTest, ASecondSignalSourceReplacesTheFirstAndAMissingOneIsNotPlaced) {
    auto* traffic = world.Create("Traffic")->AddComponent<TrafficManager>();
    // For traffic the variant is an index into these emitters, so two of them make 0 and 1 valid.
    for (Vector3 at : {Vector3(100, 0, 500), Vector3(-300, 0, 800)}) {
        GameObject* src = world.Create("Beacon");
        src->transform()->SetPosition(at);
        traffic->SignalEmitters.push_back({Ref<Transform>(src->transform())});
    }
    display->AddMarker(traffic, 0, Rel::Own);
    int second = display->AddMarker(traffic, 1, Rel::Own);
    // Signal markers replace each other: the count stays 1, and the one left follows the second
    // emitter.
    ASSERT_EQ(display->Count(), 1);
    EXPECT_EQ(display->GetMarker(second)->FocalTrans.get(), traffic->SignalEmitters[1].Source.get());

    LogCapture log;
    // Emitter 5 doesn't exist, but the call still gives an id and still replaces the earlier
    // signal marker. The new one has no transform to follow, so its icon stays hidden.
    int missing = display->AddMarker(traffic, 5, Rel::Own);
    EXPECT_EQ(display->Count(), 1);
    MarkersDisplay::Marker* m = display->GetMarker(missing);
    EXPECT_FALSE(m->FocalTrans);
    Frames(1);
    EXPECT_FALSE(m->InstTarget->activeSelf()) << "never placed";
    EXPECT_TRUE(log.Contains("no signal emitter 5"));
}

TEST_F(MarkersTest, RemovingEverythingKeepsTheMapMarker) {
    auto* mapMarker = Target<CheckpointTrigger>("MapMarker", {0, 0, 50});
    mapMarker->Trigger = CheckpointTrigger::TriggerType::MapMarker;
    int a = display->AddMarker(Target<CheckpointNormal>("CP", {0, 0, 50}), 0, Rel::Own);
    int keep = display->AddMarker(mapMarker, 0, Rel::Own);
    display->AddMarker(Flag({0, 0, 80}), 0, Rel::Own);
    // A Ref turns empty when its object is destroyed. That is how the test sees that the arrow
    // instance went too, and not just the list entry.
    Ref<GameObject> arrowA = display->GetMarker(a)->InstArrow;
    display->RemoveAllMarkers();
    Frames(1);  // instances go at the stage end
    ASSERT_EQ(display->Count(), 1);
    // The survivor keeps its id although it moved to index 0, so ids remain usable after removals.
    EXPECT_EQ(display->At(0).UniqueId, keep);
    EXPECT_FALSE(arrowA);
    EXPECT_TRUE(display->At(0).InstArrow);

    display->AddMarker(Target<CheckpointNormal>("CP2", {0, 0, 50}), 0, Rel::Own);
    // The map marker is a checkpoint by class but has its own type, so removing by Checkpoint
    // leaves it alone.
    display->RemoveAllMarkersOfType(TT::Checkpoint);
    EXPECT_EQ(display->Count(), 1);
    // An id that isn't in the list gives false and changes nothing. The map marker can still be
    // removed by its own id, as the next call shows.
    EXPECT_FALSE(display->RemoveMarker(999));
    EXPECT_TRUE(display->RemoveMarker(keep));
    EXPECT_EQ(display->Count(), 0);
}

TEST_F(MarkersTest, AnUnlistedClassGetsAnInvisibleMarkerWithAnId) {
    int first = display->AddMarker(Target<CheckpointNormal>("CP", {0, 0, 50}), 0, Rel::Own);
    int id = display->AddMarker(Target<Interior>("Cabin", {0, 0, 50}), 0, Rel::Own);
    // Ids run on even for a class without a table entry, so the caller can store and remove such a
    // marker like another.
    EXPECT_EQ(id, first + 1);
    MarkersDisplay::Marker* m = display->GetMarker(id);
    EXPECT_EQ(m->TargetData, -1);
    EXPECT_EQ(m->Visual, 3);
    EXPECT_FALSE(m->InstArrow);
    EXPECT_FALSE(m->InstTarget);
    // The display has to get through a camera move with a marker that has no instances and no
    // table entry.
    Frames(1);
}

TEST_F(MarkersTest, TheAircraftLabelSitsOnTheCentreSideAndMissilesSpin) {
    // The target is up and to the right, so the label offset of 40, 20 is applied negatively on
    // both axes, toward the centre.
    int lead = display->AddMarker(Target<AircraftPhysics>("Lead", {30, 20, 100}), 1, Rel::Own);
    auto* missile = Target<MissilePhysics>("Missile", {0, 0, 100});
    missile->MarkerThreatParam = 2;
    int mis = display->AddMarker(missile, 0, Rel::Own);
    Frames(1, 0.1f);
    MarkersDisplay::Marker* m = display->GetMarker(lead);
    EXPECT_TRUE(m->Label->enabled());
    EXPECT_EQ(m->Label->transform()->localPosition(), Vector3(-40, -20, 0));
    // Read after the first frame, so the difference to the next reading covers exactly one step of
    // 0.1 s.
    const float spin0 = display->GetMarker(mis)->InstTarget->transform()->localEulerAngles().z;
    Frames(1, 0.1f);
    const float spin1 = display->GetMarker(mis)->InstTarget->transform()->localEulerAngles().z;
    // The spin is the threat value times 90 degrees per second: 2 * 90 * 0.1 = 18 degrees.
    // DeltaAngle keeps this right if the angle passes 360.
    EXPECT_NEAR(Mathf::DeltaAngle(spin0, spin1), 2 * 0.1f * 90, 0.01f);
}

TEST_F(MarkersTest, TheFreeIndicatorWaitsForTheFirstCameraMove) {
    Transform* indicator = world.Create("Vector", display->ParentMarkers.get())->transform();
    // The call is refused before the camera has moved, even though the point lies straight ahead.
    EXPECT_FALSE(display->RefreshExternalIndicator(indicator, {0, 0, 100}, Vector3::right, 1));
    Frames(1);
    EXPECT_TRUE(display->RefreshExternalIndicator(indicator, {0, 0, 100}, Vector3::up, 1));
    EXPECT_NEAR(indicator->localPosition().x, 0, 1e-3f);
    // Turns count from the right, so an upward direction is 90.
    EXPECT_NEAR(indicator->localEulerAngles().z, 90, 0.01f) << "turned along the projected direction";
    // A point behind the camera gives false, so the caller knows the indicator isn't showing a
    // valid place.
    EXPECT_FALSE(display->RefreshExternalIndicator(indicator, {0, 0, -100}, Vector3::right, 1));
}

TEST_F(MarkersTest, TheDisplayFollowsTheCameraAsAReceiverOfOrderTwo) {
    EXPECT_TRUE(cams->IsCamPosMoveReceiver(display->gameObject()));
    int id = display->AddMarker(Target<CheckpointNormal>("CP", {0, 0, 100}), 0, Rel::Own);
    Frames(1);
    EXPECT_NEAR(Local(display->GetMarker(id)->InstArrow).x, 0, 1e-3f);
    // The display has to take itself off the camera's receiver list when it goes, otherwise the
    // next move would still count it.
    world.Destroy(display->gameObject());
    Frames(1);
    EXPECT_EQ(cams->DebugNumCamPosMoveReceivers, 0) << "it left the rig when destroyed";
}

}  // namespace
