// Camera pivots: the flags a pivot derives from its flavour, category and group, its parameters, and
// the flavour names the settings menu and the view label show.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/displays/CamRigFixture.h"

namespace {

using F = CamPivot::Flavour;
using C = CamPivot::Category;
using G = CamPivot::Grouping;

// Gives these tests a suite name of their own; the world and the Body and Pivot helpers come from
// CamRigFixture.
class CamPivotTest : public CamRigFixture {};

// Some rows differ in one input to show which one decides. The front HUD gains the vector icon
// when its group changes from AircraftDefault to AirWeapon, and the captain's seat and the
// instruments differ only in being zoomable.
TEST_F(CamPivotTest, FlagsDeriveFromFlavourCategoryAndGroup) {
    struct Case {
        const char* name;
        F flavour;
        C category;
        G group;
        // The expected flags, in the order in which the loop checks them.
        bool nearView, floating, attached, zoomable, vectorIcon, variableClip;
    } cases[] = {
        {"floating chase", F::Forward_Floating, C::Floating, G::AircraftDefault, false, true, false, true,
         true, false},
        {"front HUD attached", F::Front_HUD, C::Attached, G::AircraftDefault, true, false, true, false, false,
         false},
        {"front HUD of a weapon view", F::Front_HUD, C::Attached, G::AirWeapon, true, false, true, false,
         true, false},
        {"captain's seat", F::Cockpit_Captain, C::Interior, G::AircraftDefault, true, false, false, true,
         false, false},
        {"instruments", F::Cockpit_Instruments, C::Interior, G::AircraftDefault, true, false, false, false,
         false, false},
        {"free orbit", F::Free_Orbit, C::Cinematic, G::AircraftDefault, false, false, false, false, true,
         false},
        {"cargo load floats", F::Cargo_Load, C::Undefined, G::AirCargoTransfer, false, true, false, false,
         true, false},
        {"search underside", F::Search_Underside, C::Undefined, G::AirSearchCam, true, false, false, false,
         true, true},
        {"search outside far", F::Search_Outside_Far, C::Undefined, G::AirSearchCam, false, false, false,
         false, true, true},
        {"gun view of the gunship", F::Brakkor_Gun_View, C::Undefined, G::AirBrakkor, true, false, false,
         false, true, false},
        {"person's eyes", F::Person_Attached, C::Special, G::PersonBase, false, false, false, true, false,
         true},
    };
    CamViews* views = Body();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a field of view, a distance and a height, so the floating ones have the
        // parameters they need.
        CamPivot* p = Pivot(views, c.flavour, c.category, {50, 10, 3}, c.group);
        EXPECT_EQ(p->IsNear, c.nearView);
        EXPECT_EQ(p->IsFloating, c.floating);
        EXPECT_EQ(p->IsAttached, c.attached);
        EXPECT_EQ(p->IsZoomable, c.zoomable);
        EXPECT_EQ(p->CanShowVectorIcon, c.vectorIcon);
        EXPECT_EQ(p->VariableClipPlanes, c.variableClip);
    }
}

// Deriving the flags may switch one on but must not switch off one that was already set.
TEST_F(CamPivotTest, AFlagTheAuthorSetStaysSet) {
    CamViews* views = Body();
    engine::GameObject* go = world.Create("Pivot", views->transform());
    // Kept inactive until the fields are filled in, so that the setup on activation finds the
    // flags already true. Activating earlier would test the defaults instead.
    go->SetActive(false);
    auto* p = go->AddComponent<CamPivot>();
    p->Flavo = F::Tail_Near;
    p->Categ = C::Undefined;
    p->IsZoomable = true;
    p->IsNear = true;
    go->SetActive(true);
    EXPECT_TRUE(p->IsZoomable);
    EXPECT_TRUE(p->IsNear);
}

TEST_F(CamPivotTest, ParametersHaveTheirDefaults) {
    CamViews* views = Body();
    CamPivot* empty = Pivot(views, F::Tail_Near, C::Undefined, {});
    // An empty list is filled with a field of view of 60; the parameters that are still absent
    // read as 0.
    EXPECT_EQ(empty->Params, std::vector<float>{60});
    EXPECT_FLOAT_EQ(empty->FieldOfView(), 60);
    EXPECT_FLOAT_EQ(empty->PrmElasticity(), 0);
    EXPECT_FLOAT_EQ(empty->PrmLateralTurnDev(), 0);

    // For a seat the second and third parameters are elasticity and lateral turn, while a floating
    // pivot reads distance and height from the same places. The list's meaning therefore depends
    // on the kind of pivot.
    CamPivot* seat = Pivot(views, F::Cockpit_Captain, C::Interior, {65, 0.5f, 0.3f});
    EXPECT_FLOAT_EQ(seat->FieldOfView(), 65);
    EXPECT_FLOAT_EQ(seat->PrmElasticity(), 0.5f);
    EXPECT_FLOAT_EQ(seat->PrmLateralTurnDev(), 0.3f);
}

TEST_F(CamPivotTest, AFloatingPivotWithoutDistanceAndHeightIsReportedAndReadsZero) {
    // Must exist before the pivot does, because the complaint is logged while the pivot is being
    // set up.
    engine::LogCapture log;
    CamViews* views = Body();
    CamPivot* p = Pivot(views, F::Forward_Floating, C::Floating, {70});
    EXPECT_TRUE(log.Contains("a floating pivot needs [field of view, distance, height]"));
    // The one parameter given is still used; only the two missing ones fall back to 0.
    EXPECT_FLOAT_EQ(p->FieldOfView(), 70);
    EXPECT_FLOAT_EQ(p->PrmDistance(), 0);
    EXPECT_FLOAT_EQ(p->PrmHeight(), 0);
    // Without distance and height the fixed pose is the pivot itself.
    EXPECT_EQ(p->GetPositionWithDistHeight(true), p->Position());
}

TEST_F(CamPivotTest, TheFixedPoseMovesBackAndUpAlongThePivot) {
    CamViews* views = Body();
    // The parameters are a field of view of 60, 4 m back and 1.5 m up, on a pivot placed 2 m above
    // the body.
    CamPivot* p = Pivot(views, F::Tail_Near, C::Undefined, {60, 4, 1.5f}, G::AircraftDefault, {0, 2, 0});
    p->transform()->SetLocalEulerAngles({0, 90, 0});  // looking along +X
    // Looking along +X, 4 m back gives x = -4, and the height is 2 + 1.5 = 3.5. Turning the pivot
    // makes the test fail if the offset follows the world's Z axis instead of the pivot's own.
    engine::Vector3 at = p->GetPositionWithDistHeight(true);
    EXPECT_NEAR(at.x, -4, 1e-4f);
    EXPECT_NEAR(at.y, 3.5f, 1e-4f);
    EXPECT_NEAR(at.z, 0, 1e-4f);
    // With false the distance is not applied, so x stays at the pivot's 0.
    EXPECT_NEAR(p->GetPositionWithDistHeight(false).x, 0, 1e-4f);
}

// The answer depends on both the view and the number passed: the attached HUD view refuses 0 and
// accepts 1, while the chase view already accepts 0. The seat refuses 1 and the cargo view refuses
// even 2.
TEST_F(CamPivotTest, TheHeadUpItemsShowByView) {
    CamViews* views = Body();
    CamPivot* hud = Pivot(views, F::Front_HUD, C::Attached);
    CamPivot* seat = Pivot(views, F::Cockpit_Captain, C::Interior);
    CamPivot* cargo = Pivot(views, F::Cargo_Load, C::Undefined, {60, 10, 2}, G::AirCargoTransfer);
    CamPivot* chase = Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
    EXPECT_FALSE(hud->CanShowUIHUD(0));
    EXPECT_TRUE(hud->CanShowUIHUD(1));
    EXPECT_FALSE(seat->CanShowUIHUD(1));
    EXPECT_FALSE(cargo->CanShowUIHUD(2));
    EXPECT_TRUE(chase->CanShowUIHUD(0));
}

// The shown name is the enumerator's with spaces for underscores, and the second argument chooses
// capitals.
TEST(CamPivotNames, FlavourNamesReadAsWords) {
    EXPECT_EQ(CamPivot::GetCamPivotNameFromFlavour(F::Cockpit_Close_Captain, true), "COCKPIT CLOSE CAPTAIN");
    EXPECT_EQ(CamPivot::GetCamPivotNameFromFlavour(F::Cockpit_Close_Captain, false), "Cockpit Close Captain");
    EXPECT_EQ(CamPivot::GetCamPivotNameFromFlavour(F::Free_Orbit, true), "FREE ORBIT");
    // Every stored number has a name, and the data files may use it.
    long long value = 0;
    // The lookup takes the enumerator's own spelling, with underscores, not the shown name. Since
    // value starts at 0, the 250 can only come from the lookup, and renumbering the enumerator
    // would fail here.
    EXPECT_TRUE(engine::EnumNames<F>::Get()->ValueOf("Person_Attached", value));
    EXPECT_EQ(value, 250);
}

}  // namespace
