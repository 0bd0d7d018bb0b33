// Clip planes: the near plane shrinks while surroundings touch the lens and holds for a second of real
// time after the last contact; a far plane below the default hands the distance to the far camera.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "tests/displays/CamRigFixture.h"

using namespace engine;

namespace {

using Mode = FollowCams::ClipMode;

class ClipPlanesTest : public CamRigFixture {
protected:
    // A wall of terrain across the rig's view, its face `gap` metres ahead of the lens.
    BoxCollider* Wall(float gap) {
        GameObject* go = world.Create("Wall");
        go->SetLayer(Useful::TerrainsLayer());
        go->transform()->SetPosition({0, 0, gap + 0.5f});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({10, 10, 1});
        return box;
    }
    // One frame, then the rig's clip-plane update as its placement makes it every frame.
    void FrameThen(Mode mode, bool intersect, float dt) {
        world.Frame(dt);
        cams->SetClipPlanes(mode, intersect);
    }
};

TEST_F(ClipPlanesTest, SurroundingsAtTheLensHoldTheReducedNearPlaneForASecondOfRealTime) {
    FollowCams* rig = Rig();
    BoxCollider* wall = Wall(0.1f);
    FrameThen(Mode::Other, true, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, rig->PersonNearPlaneMin);
    EXPECT_FLOAT_EQ(mainCam->farClipPlane, rig->PersonNearPlaneMin * 20000);
    EXPECT_TRUE(rig->IsFarCameraEnabled());

    wall->gameObject()->SetActive(false);
    // Paused game: the hold runs on real time all the same.
    world.clock().timeScale = 0;
    for (int i = 0; i < 9; ++i) {
        FrameThen(Mode::Other, true, 0.1f);
        EXPECT_FLOAT_EQ(mainCam->nearClipPlane, rig->PersonNearPlaneMin) << "frame " << i;
    }
    for (int i = 0; i < 3; ++i) FrameThen(Mode::Other, true, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, kDefaultNear);
    EXPECT_FLOAT_EQ(mainCam->farClipPlane, kDefaultFar);
    EXPECT_FALSE(rig->IsFarCameraEnabled());
}

TEST_F(ClipPlanesTest, WithoutTheSurroundingsTestTheDefaultsStay) {
    FollowCams* rig = Rig();
    Wall(0.1f);
    FrameThen(Mode::Other, false, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, kDefaultNear);
    FrameThen(Mode::Off, true, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, kDefaultNear);
    EXPECT_FALSE(rig->IsFarCameraEnabled());
}

TEST_F(ClipPlanesTest, ThePersonViewUsesItsOwnPlanes) {
    FollowCams* rig = Rig();
    rig->PersonNearCheckLayers = Useful::LayerMaskOf(Useful::TerrainsLayer());
    FrameThen(Mode::Person, false, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, rig->PersonNearPlaneMin);
    // Open air, once the hold is over: the medium plane.
    for (int i = 0; i < 12; ++i) FrameThen(Mode::Person, true, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, rig->PersonNearPlaneMed);
    EXPECT_FLOAT_EQ(mainCam->farClipPlane, rig->PersonNearPlaneMed * 20000);
    Wall(0.2f);
    FrameThen(Mode::Person, true, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, rig->PersonNearPlaneMin);

    // Seated with the near camera on: only a seat close to the surroundings reduces the plane.
    nearCam->SetEnabled(true);
    CamViews* views = Body();
    Pivot(views, F::Person_Attached, C::Special, {60});
    rig->ResetCamViews(views, F::Person_Attached, G::Any);
    nearCam->SetEnabled(true);
    FrameThen(Mode::Person, true, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, kDefaultNear);
    views->IsSeatingCloseToEnv = true;
    FrameThen(Mode::Person, true, 0.1f);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, rig->SeatedNearPlaneMin);
    EXPECT_FLOAT_EQ(mainCam->farClipPlane, rig->SeatedNearPlaneMin * 20000);
}

TEST_F(ClipPlanesTest, TheFarCameraAndItsObjectsFollowTheFarPlaneAndRepeatsTouchNothing) {
    GameObject* hills = world.Create("FarHills");
    hills->SetActive(false);
    cams->FarObjectsToEnable.emplace_back(hills);
    FollowCams* rig = Rig();

    rig->SetClipPlanes(1.0f, 5000.0f);
    EXPECT_TRUE(rig->IsFarCameraEnabled());
    EXPECT_TRUE(hills->activeSelf());
    EXPECT_FLOAT_EQ(farCam->nearClipPlane, 4000);

    // Someone else hides the hills; the same state again must not show them.
    hills->SetActive(false);
    rig->SetClipPlanes(1.0f, 5000.0f);
    EXPECT_FALSE(hills->activeSelf());

    rig->SetClipPlanes(0.05f, 0.0f);  // derived: 1000 m, the far camera starts at its least near plane
    EXPECT_FLOAT_EQ(mainCam->farClipPlane, 1000);
    EXPECT_FLOAT_EQ(farCam->nearClipPlane, 1000);

    hills->SetActive(true);
    rig->SetClipPlanes(kDefaultNear, kDefaultFar);
    EXPECT_FALSE(rig->IsFarCameraEnabled());
    EXPECT_FALSE(hills->activeSelf());
    hills->SetActive(true);
    rig->SetClipPlanes(kDefaultNear, kDefaultFar);
    EXPECT_TRUE(hills->activeSelf());
}

TEST_F(ClipPlanesTest, EachViewChoosesItsClipMode) {
    FollowCams* rig = Rig();
    CamViews* views = Body();
    Pivot(views, F::Search_Underside, C::Undefined, {60}, G::AirSearchCam);
    Pivot(views, F::Forward_Floating, C::Floating, {60, 20, 5});
    Wall(0.1f);
    world.Frame(0.1f);
    // A variable-plane view selected: mode 2 without the test keeps the default.
    rig->ResetCamViews(views, F::Search_Underside, G::Any);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, kDefaultNear);
    rig->SetClipPlanes(Mode::Other, true);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, rig->PersonNearPlaneMin);
    // Any other outside view goes back to the defaults at once.
    rig->SelectCamPivot(F::Forward_Floating, false, G::Any);
    EXPECT_FLOAT_EQ(mainCam->nearClipPlane, kDefaultNear);
    EXPECT_FLOAT_EQ(mainCam->farClipPlane, kDefaultFar);
}

}  // namespace
