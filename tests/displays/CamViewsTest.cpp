// Choosing the view: switching the viewed body, the camera button in group and flavour mode, the field
// of view a new view takes, the seat the cockpit's display goes to, the 2D head-up items, the near-drawn
// parts and the interior, the view's label and the flavour list.
#include <gtest/gtest.h>

#include "displays/CamFlavourItem.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "ground/Interior.h"
#include "shell/UIManager.h"
#include "tests/displays/CamRigFixture.h"
#include "tests/support/TempSettingsStore.h"

using namespace engine;

namespace {

using HUD = Cockpit::HUDPivot;

// gtest builds a new fixture object for each test, so bodies, pivots and camera settings made in
// one test are gone before the next one starts.
class CamViewsTest : public CamRigFixture {};

// A reset asked for no flavour and for any group works out the group from the body's type. A
// trailer lands in the person group. The pivots here keep the helper's default group,
// AircraftDefault, so for the other types the rig must still find a view although that pivot lies
// outside the group it has just chosen.
TEST_F(CamViewsTest, AResetTakesTheGroupFromTheBodyType) {
    struct Case {
        const char* name;
        PhysTypeSystem type;
        G group;
    } cases[] = {
        {"aircraft", PhysTypeSystem::Aircraft, G::AircraftDefault},
        {"vehicle", PhysTypeSystem::Vehicle, G::VehicleBase},
        {"person", PhysTypeSystem::Person, G::PersonBase},
        {"trailer", PhysTypeSystem::Trailer, G::PersonBase},
    };
    FollowCams* rig = Rig();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CamViews* views = Body(c.type, c.name);
        Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
        // Both factors are put away from 1 before each reset, so the 1 expected afterwards can
        // only come from the reset itself and not from their starting values.
        rig->ReducedDistFactor = 0.01f;
        rig->ReducedHeightFactor = 0.9f;
        rig->ResetCamViews(views, F::Invalid, G::Any);
        EXPECT_EQ(rig->GroupPivots(), c.group);
        EXPECT_FLOAT_EQ(rig->ReducedDistFactor, 1);
        EXPECT_FLOAT_EQ(rig->ReducedHeightFactor, 1);
        EXPECT_NE(rig->CrtCamPivot(), nullptr);
    }
    // Null is a valid body. The group goes back to AircraftDefault from the PersonBase that the
    // trailer left, no pivot stays selected, and both labels turn to a dash.
    rig->ResetCamViews(nullptr, F::Invalid, G::Any);
    EXPECT_EQ(rig->GroupPivots(), G::AircraftDefault);
    EXPECT_EQ(rig->CrtCamPivot(), nullptr);
    EXPECT_EQ(rig->CrtCamString(), "-");
    EXPECT_EQ(rig->CrtCamName(), "-");
}

// The fixture's list starts with Forward_Floating at index 0 and Forward_Attached at index 1, and
// the body has a pivot for each. The captain's seat asked for is in the list but not on the body.
TEST_F(CamViewsTest, AFlavourTheBodyLacksFallsBackToTheCameraButton) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    CamPivot* chase = Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
    CamPivot* behind = Pivot(views, F::Forward_Attached, C::Attached, {60, 0});
    rig->ResetCamViews(views, F::Cockpit_Captain, G::Any);
    // From flavour index 0 the button goes on to index 1.
    EXPECT_EQ(rig->CrtCamPivot(), behind);
    // A flavour the body does have is taken directly, without a step of the button, and the index
    // moves to that flavour's place in the list.
    rig->ResetCamViews(views, F::Forward_Floating, G::Any);
    EXPECT_EQ(rig->CrtCamPivot(), chase);
    EXPECT_EQ(rig->CrtFlavourIdx(), 0);
}

// A vehicle's button walks the pivots of the current group in the order a, b, c and back to a. The
// true argument asks for the pivot's default position, which holds for a step forward but not for
// the step that starts over.
TEST_F(CamViewsTest, TheButtonCyclesTheGroupAndStartsOverWithoutDefaultPosition) {
    FollowCams* rig = Rig();
    CamViews* views = Body(PhysTypeSystem::Vehicle);
    // The group's pivots stand 100 m apart along x, so the rig's x coordinate tells which of them
    // placed it. The params of a floating pivot read as field of view, distance behind and height
    // above: 60, 10, 2.
    CamPivot* a = Pivot(views, F::Forward_Floating, C::Floating, {60, 10, 2}, G::VehicleBase, {0, 0, 0});
    CamPivot* b = Pivot(views, F::Rearward_Floating, C::Floating, {60, 10, 2}, G::VehicleBase, {100, 0, 0});
    // This pivot is added between b and c but belongs to another group, so a button that ignored
    // groups would stop here on its way from b to c.
    CamPivot* outside = Pivot(views, F::Left_Attached, C::Attached, {60, 0}, G::AirWeapon, {0, 0, 50});
    CamPivot* c = Pivot(views, F::Downward_Floating, C::Floating, {60, 10, 2}, G::VehicleBase, {200, 0, 0});
    rig->ResetCamViews(views, F::Forward_Floating, G::Any);
    ASSERT_EQ(rig->CrtCamPivot(), a);

    EXPECT_EQ(rig->SelectNextCamPivot(true), F::Rearward_Floating);
    EXPECT_EQ(rig->CrtCamPivot(), b);
    // With the default position the rig went 10 m behind and 2 m above b.
    EXPECT_NEAR(rig->transform()->position().x, 100, 1e-3f);
    EXPECT_NEAR(rig->transform()->position().y, 2, 1e-3f);
    EXPECT_NEAR(rig->transform()->position().z, -10, 1e-3f);

    EXPECT_EQ(rig->SelectNextCamPivot(true), F::Downward_Floating);
    EXPECT_EQ(rig->CrtCamPivot(), c);
    Vector3 atC = rig->transform()->position();
    // c is the last of the group, so this press wraps round to a. The rig's default place for a
    // would be near x = 0, yet it has to stay where c put it, 200 m away.
    EXPECT_EQ(rig->SelectNextCamPivot(true), F::Forward_Floating);
    EXPECT_EQ(rig->CrtCamPivot(), a);
    EXPECT_EQ(rig->transform()->position(), atC) << "starting over keeps the rig where it was";

    // From a pivot outside the group there is no place to count on from, so the button enters the
    // group at its first pivot.
    rig->SetCamPivot(outside, false);
    EXPECT_EQ(rig->SelectNextCamPivot(true), F::Forward_Floating);
    EXPECT_EQ(rig->CrtCamPivot(), a);
}

TEST_F(CamViewsTest, FlavourModeTriesEachActiveFlavourOnceAndComesBackToTheFirst) {
    FollowCams* rig = Rig();
    // The number 255 ends the active part of the list: 0, 11 and 60 count, while 30 and 99 are
    // stored but never tried. That gives three active flavours out of six entries.
    rig->SetFlavours({0, 11, 60, 255, 30, 99}, true);
    ASSERT_EQ(rig->NumActiveFlavours(), 3);
    CamViews* views = Body();
    CamPivot* chase = Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
    Pivot(views, F::Left_Attached, C::Attached, {60, 0});  // listed, but after the Invalid
    rig->ResetCamViews(views, F::Invalid, G::Any);
    ASSERT_EQ(rig->CrtCamPivot(), chase);
    // The body has no pivot for flavours 11 and 60, so the search passes both and comes round to
    // index 0, where it started. The label counts active flavours and not pivots, hence 1 of 3.
    EXPECT_EQ(rig->SelectNextCamPivot(true), F::Forward_Floating);
    EXPECT_EQ(rig->CrtCamPivot(), chase);
    EXPECT_EQ(rig->CrtFlavourIdx(), 0);
    EXPECT_EQ(rig->CrtCamString(), "1 / 3");
}

// With nothing to select, the button must give up and return Invalid, and the current pivot stays
// null, so callers have to expect both.
TEST_F(CamViewsTest, ABodyWithoutPivotsLeavesNoView) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    rig->ResetCamViews(views, F::Invalid, G::Any);
    EXPECT_EQ(rig->CrtCamPivot(), nullptr);
    EXPECT_EQ(rig->SelectNextCamPivot(true), F::Invalid);
}

// A zoomable view takes the smaller of the present angle and its own limit, so a player's zoom is
// kept where the new view allows it. From 40 to a limit of 60 the angle stays 40; on to a limit of
// 30 it drops to 30.
TEST_F(CamViewsTest, AZoomNarrowerThanTheNewViewSurvivesTheChange) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    CamPivot* narrow = Pivot(views, F::Forward_Floating, C::Floating, {40, 20, 5});
    CamPivot* wide = Pivot(views, F::Rearward_Floating, C::Floating, {60, 20, 5});
    CamPivot* narrower = Pivot(views, F::Downward_Floating, C::Floating, {30, 20, 5});
    CamPivot* fixedFov = Pivot(views, F::Tail_Near, C::Undefined, {50});
    rig->ResetCamViews(views, F::Forward_Floating, G::Any);
    ASSERT_EQ(rig->CrtCamPivot(), narrow);
    rig->SetCamPivot(wide, false);
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 40);
    EXPECT_FLOAT_EQ(rig->OutsideLimitFOV(), 60);
    rig->SetCamPivot(narrower, false);
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 30);
    // A view that cannot zoom takes its own angle and marks the outside pair as not zoomable.
    rig->SetCamPivot(fixedFov, false);
    // 50 is wider than the 30 in use before, so the smaller-of-two rule does not apply to a view
    // that cannot zoom.
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 50);
    EXPECT_FLOAT_EQ(rig->OutsideLimitFOV(), 0);
    // The near and far cameras must have the main camera's angle, or the parts of the scene they
    // draw would not line up with its picture.
    EXPECT_FLOAT_EQ(nearCam->fieldOfView, 50);
    EXPECT_FLOAT_EQ(farCam->fieldOfView, 50);
}

// The factor is 1 at 60 degrees and does not grow for wider angles. Narrowing lowers it roughly in
// proportion, 30 degrees giving 0.501, but at 3 degrees it is 0.1 where a plain ratio of 3 to 60
// would give 0.05.
TEST_F(CamViewsTest, TheDetailFactorFollowsTheFieldOfView) {
    struct Case {
        float fov, coef;
    } cases[] = {{60, 1}, {30, 0.501f}, {3, 0.1f}, {90, 1}};
    FollowCams* rig = Rig();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fov);
        rig->SetCamerasFOV(c.fov);
        EXPECT_NEAR(rig->DistCoefLOD(), c.coef, 1e-5f);
        // The square is published as its own value and has to be updated with the factor: 0.501
        // goes with about 0.251, and 0.1 with 0.01.
        EXPECT_NEAR(rig->DistCoefSqLOD(), c.coef * c.coef, 1e-5f);
    }
}

// The seat follows the flavour and not the category alone: four interior views lead to the captain
// or the copilot, while the instruments and centre views give OtherInterior. The two HUD flavours
// are attached views, yet they turn the near camera on and place the display outside.
TEST_F(CamViewsTest, EachViewPutsTheCockpitDisplayAtItsSeat) {
    struct Case {
        F flavour;
        C category;
        HUD seat;
        bool nearCamera;
    } cases[] = {
        {F::Cockpit_Captain, C::Interior, HUD::Captain, true},
        {F::Cockpit_Close_Captain, C::Interior, HUD::Captain, true},
        {F::Cockpit_Copilot, C::Interior, HUD::Copilot, true},
        {F::Cockpit_Close_Copilot, C::Interior, HUD::Copilot, true},
        {F::Cockpit_Instruments, C::Interior, HUD::OtherInterior, true},
        {F::Cockpit_Center, C::Interior, HUD::OtherInterior, true},
        {F::Front_HUD, C::Attached, HUD::Outside, true},
        {F::Remote_HUD, C::Attached, HUD::Outside, true},
        {F::Forward_Floating, C::Floating, HUD::None, false},
        {F::Tail_Near, C::Near, HUD::None, true},
        {F::Free_Orbit, C::Cinematic, HUD::None, false},
    };
    FollowCams* rig = Rig();
    CamViews* views = Body();
    auto* cockpit = views->gameObject()->AddComponent<TestCockpit>();
    views->Cockpit = cockpit;
    // The body gets a pivot for each row before the reset, since the loop selects by flavour and a
    // missing pivot would make the selection fail.
    for (const auto& c : cases) Pivot(views, c.flavour, c.category, {60, 20, 5});
    rig->ResetCamViews(views, F::Forward_Floating, G::Any);
    for (const auto& c : cases) {
        SCOPED_TRACE(CamPivot::GetCamPivotNameFromFlavour(c.flavour, false));
        ASSERT_TRUE(rig->SelectCamPivot(c.flavour, false, G::Any));
        // Calling back on an empty vector is undefined, so the test stops here if the cockpit was
        // never told anything. Only the latest call is compared, which leaves the rig free to
        // switch more than once per view.
        ASSERT_FALSE(cockpit->Switches.empty());
        EXPECT_EQ(cockpit->Switches.back(), c.seat);
        EXPECT_EQ(nearCam->enabled(), c.nearCamera);
        // The near layer has to be drawn by exactly one camera. When the near camera is on, its
        // bit must be missing from the main camera's mask, and when it is off the bit must be
        // back, or near parts would be drawn twice or not at all.
        const int nearBit = Useful::LayerMaskOf(Useful::NearRenderLayer());
        EXPECT_EQ((mainCam->cullingMask & nearBit) != 0, !c.nearCamera)
            << "the main camera leaves the near layer";
    }
}

// What is hidden depends on the view: Front_HUD hides the first item only, the cockpit hides all
// three, and the floating view shows them all. The order in which items are added to the rig
// therefore matters.
TEST_F(CamViewsTest, HeadUpItemsHideByViewAndComeBackWhenTheBodyIsLeft) {
    FollowCams* rig = Rig();
    std::vector<GameObject*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(world.Create("Item" + std::to_string(i)));
        rig->HUDItemsUI.emplace_back(items.back());
    }
    CamViews* views = Body();
    Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
    Pivot(views, F::Front_HUD, C::Attached, {60, 0});
    Pivot(views, F::Cockpit_Captain, C::Interior, {60, 0, 0});
    auto shown = [&] {
        std::vector<bool> out;
        for (GameObject* go : items) out.push_back(go->activeSelf());
        return out;
    };
    rig->ResetCamViews(views, F::Front_HUD, G::Any);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    rig->SelectCamPivot(F::Cockpit_Captain, false, G::Any);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    rig->SelectCamPivot(F::Forward_Floating, false, G::Any);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    rig->SelectCamPivot(F::Cockpit_Captain, false, G::Any);
    // The new body has no pivots, so no new view can turn the items on again. They come back
    // because the old body is left while its cockpit view had them hidden.
    rig->ResetCamViews(Body(PhysTypeSystem::Aircraft, "Other"), F::Invalid, G::Any);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
}

// Entering a near view moves the listed parts from layer 0 to the near layer, and leaving the body
// puts them back. The three parts cover an entry moved with its children, an entry moved alone,
// and an entry that is not on layer 0 and so stays put.
TEST_F(CamViewsTest, NearPartsChangeLayerByTheirUseChildrenIndexAndGoBackWhenUnloaded) {
    const int nearLayer = Useful::NearRenderLayer();
    ASSERT_GE(nearLayer, 0);
    FollowCams* rig = Rig();
    CamViews* views = Body();
    // Each part is a parent on the given layer with one child that carries the renderer. The
    // child's layer is not set, so it stays at 0 even under the part on layer 12.
    auto part = [&](const char* name, int layer) {
        GameObject* go = world.Create(name, views->transform());
        go->SetLayer(layer);
        GameObject* child = world.Create(std::string(name) + "Mesh", go->transform());
        child->AddComponent<MeshRenderer>();
        return go;
    };
    GameObject* withChildren = part("Panel", 0);
    GameObject* alone = part("Glass", 0);
    GameObject* elsewhere = part("Prop", 12);
    views->NearSetObjects = {Ref<GameObject>(withChildren), Ref<GameObject>(alone),
                             Ref<GameObject>(elsewhere)};
    // This is the index of the last entry whose children move along. At 0 it covers Panel only;
    // Glass at index 1 and Prop at index 2 lie past it.
    views->IdxLastNearUseChildren = 0;
    Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
    Pivot(views, F::Tail_Near, C::Near, {60});
    auto childLayer = [](GameObject* go) { return go->transform()->GetChild(0)->gameObject()->layer(); };

    rig->ResetCamViews(views, F::Forward_Floating, G::Any);
    EXPECT_EQ(withChildren->layer(), 0);
    rig->SelectCamPivot(F::Tail_Near, false, G::Any);
    EXPECT_EQ(withChildren->layer(), nearLayer);
    EXPECT_EQ(childLayer(withChildren), nearLayer);
    EXPECT_EQ(alone->layer(), nearLayer);
    EXPECT_EQ(childLayer(alone), 0) << "past the use-children index only the entry moves";
    EXPECT_EQ(elsewhere->layer(), 12);
    EXPECT_EQ(childLayer(elsewhere), 0);

    // Resetting to no body selects no other view, so the layers have to be restored by unloading
    // the old one. Otherwise the parts would stay on the near layer after the rig has left them.
    rig->ResetCamViews(nullptr, F::Invalid, G::Any);
    EXPECT_EQ(withChildren->layer(), 0);
    EXPECT_EQ(childLayer(withChildren), 0);
    EXPECT_EQ(alone->layer(), 0);
    EXPECT_TRUE(views->IsUnloaded());
}

// The cockpit is prepared only when the view crosses between outside and inside. The whole list of
// recorded calls is compared, so a repeated call fails the test even if its value is right.
TEST_F(CamViewsTest, AnInsideViewShowsTheCockpitAndTheInteriorOnce) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    auto* cockpit = views->gameObject()->AddComponent<TestCockpit>();
    views->Cockpit = cockpit;
    auto* interior = views->gameObject()->AddComponent<Interior>();
    GameObject* cabin = world.Create("Cabin", views->transform());
    interior->InnerObjects.emplace_back(cabin);
    views->Interior = interior;
    Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
    Pivot(views, F::Cockpit_Captain, C::Interior, {60, 0, 0});
    Pivot(views, F::Cockpit_Copilot, C::Interior, {60, 0, 0});

    rig->ResetCamViews(views, F::Cockpit_Captain, G::Any);
    EXPECT_EQ(cockpit->InsideCalls, std::vector<bool>{true});
    EXPECT_TRUE(cabin->activeSelf());
    rig->SelectCamPivot(F::Cockpit_Copilot, false, G::Any);
    EXPECT_EQ(cockpit->InsideCalls, std::vector<bool>{true}) << "seat to seat prepares nothing again";
    rig->SelectCamPivot(F::Forward_Floating, false, G::Any);
    EXPECT_EQ(cockpit->InsideCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(cabin->activeSelf());
}

// A vehicle's label gives the pivot's place in its group, an aircraft's the place in the flavour
// list. Totals of two digits are padded and written tight, as in 03/12, and smaller ones are
// spaced, as in 2 / 5.
TEST_F(CamViewsTest, TheViewLabelsCountInTheGroupOrInTheFlavourList) {
    FollowCams* rig = Rig();
    CamViews* big = Body(PhysTypeSystem::Vehicle, "Big");
    const F flavours[] = {F::Forward_Floating,   F::Rearward_Floating,     F::Downward_Floating,
                          F::Track_Dir_Floating, F::Forward_Attached_Wide, F::Forward_Attached,
                          F::Rearward_Attached,  F::Downward_Attached,     F::Front_Top_Attached,
                          F::Tail_Attached,      F::Left_Attached,         F::Right_Attached};
    for (F f : flavours) Pivot(big, f, C::Attached, {60, 0}, G::VehicleBase);
    rig->ResetCamViews(big, F::Downward_Floating, G::Any);
    EXPECT_EQ(rig->CrtCamString(), "03/12");

    CamViews* small = Body(PhysTypeSystem::Vehicle, "Small");
    for (int i = 0; i < 5; ++i) Pivot(small, flavours[i], C::Attached, {60, 0}, G::VehicleBase);
    rig->ResetCamViews(small, F::Rearward_Floating, G::Any);
    EXPECT_EQ(rig->CrtCamString(), "2 / 5");

    CamViews* aircraft = Body(PhysTypeSystem::Aircraft, "Aircraft");
    Pivot(aircraft, F::Cockpit_Close_Captain, C::Interior, {60, 0, 0});
    // This flavour is not in the fixture's list, but asking for it by name still selects its
    // pivot, so the view has a name and no number.
    rig->ResetCamViews(aircraft, F::Cockpit_Close_Captain, G::Any);
    EXPECT_EQ(rig->CrtCamName(), "COCKPIT CLOSE CAPTAIN");
    EXPECT_EQ(rig->CrtCamString(), "-") << "a flavour outside the list has no place in it";
}

TEST_F(CamViewsTest, TheFlavourListKeepsTheCurrentFlavourAndTakesOnlyWhatFits) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    Pivot(views, F::Cockpit_Captain, C::Interior, {60, 0, 0});
    rig->ResetCamViews(views, F::Cockpit_Captain, G::Any);
    ASSERT_EQ(rig->CrtFlavourIdx(), 2);
    // The captain's seat is flavour 60 and moves from index 2 to index 0 in the new list, and the
    // index follows it. Four entries stand before the 255, so four are active.
    rig->SetFlavours({60, 0, 11, 99, 255, 30}, false);
    EXPECT_EQ(rig->CrtFlavourIdx(), 0);
    EXPECT_EQ(rig->NumActiveFlavours(), 4);
    // With true the index goes to the start of the list, although flavour 60 now stands at index
    // 2.
    rig->SetFlavours({0, 11, 60, 99, 255, 30}, true);
    EXPECT_EQ(rig->CrtFlavourIdx(), 0);
    EXPECT_EQ(rig->GetFlavours(), (std::vector<int>{0, 11, 60, 99, 255, 30}));

    // A damaged stored list longer than the table.
    LogCapture log;
    // The table holds six entries, so the last three of these nine are dropped with a warning. The
    // 255 at index 1 leaves a single active flavour, while the entries behind it are still stored.
    rig->SetFlavours({11, 255, 0, 60, 99, 30, 61, 62, 63}, false);
    EXPECT_EQ(rig->GetFlavours(), (std::vector<int>{11, 255, 0, 60, 99, 30}));
    EXPECT_EQ(rig->NumActiveFlavours(), 1);
    EXPECT_TRUE(log.Contains("the rest is ignored"));
}

TEST_F(CamViewsTest, TheSettingsRowNamesItsFlavourAndFadesItsHighlight) {
    Rig();
    testsupport::TempSettingsStore store(world);  // the UI manager reads its settings as it starts
    auto* ui = world.Create("UI")->AddComponent<UIManager>();
    GameObject* row = world.Create("Row");
    auto* item = row->AddComponent<CamFlavourItem>();
    auto* label = world.Create("Label", row->transform())->AddComponent<UILabel>();
    auto* up = world.Create("Up", row->transform())->AddComponent<UISprite>();
    auto* down = world.Create("Down", row->transform())->AddComponent<UISprite>();
    // An alpha other than 1 makes it visible if recolouring the row were to overwrite the arrow's
    // own transparency.
    up->SetAlpha(0.5f);
    item->FlavourLabel = label;
    item->UpBttnArrow = up;
    item->DownBttnArrow = down;

    // The third argument asks for the warning colour, and the fourth starts a highlight in the
    // important colour that fades to white.
    item->SetFlavour(ui, F::Invalid, true, false);
    EXPECT_EQ(label->text, "- DISABLED -");
    EXPECT_EQ(label->color, ui->WarningColor);
    item->SetFlavour(ui, F::Cockpit_Close_Captain, false, false);
    EXPECT_EQ(label->text, "Cockpit Close Captain");
    EXPECT_EQ(label->color, Color::white);
    EXPECT_FLOAT_EQ(up->color.a, 0.5f) << "the arrow keeps its own transparency";
    item->SetFlavour(ui, F::Left_Attached, true, false);
    EXPECT_EQ(label->color, ui->WarningColor);

    item->SetFlavour(ui, F::Left_Attached, false, true);
    EXPECT_EQ(label->color, ui->ImportantColor);
    // The fade falls from 1 to 0 in one second, so after about 30 frames of a sixtieth it stands
    // near 0.5, and the label is mixed from white and the important colour by that share.
    Frames(31, 1.0f / 60);  // about half a second of real time
    Color half = Color::Lerp(Color::white, ui->ImportantColor, item->Anim());
    EXPECT_NEAR(item->Anim(), 0.5f, 0.03f);
    EXPECT_NEAR(label->color.g, half.g, 1e-4f);
    // In all 71 frames have now run, about 1.18 s, which is past the end of the fade. The value
    // may end slightly below 0, hence the comparison with at most 0.
    Frames(40, 1.0f / 60);
    EXPECT_LE(item->Anim(), 0);
}

}  // namespace
