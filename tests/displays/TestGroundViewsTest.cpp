// The test ground's camera rig over the first aircraft: the camera button steps through every view the
// aircraft carries, in the player's flavour order, each with its seat, field of view and clip planes.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "flight/AircraftPhysics.h"
#include "flight/DemoFlight.h"
#include "tests/displays/CamRigFixture.h"

using namespace engine;

namespace {

using F = CamPivot::Flavour;
using HUD = Cockpit::HUDPivot;

TEST(TestGroundViews, TheCameraButtonStepsThroughEveryViewOfTheAircraft) {
    // Capture starts before the demo flight is set up, so the zero counts at the end also cover
    // anything set-up itself logs.
    LogCapture log;
    World world;
    AircraftPhysics* aircraft = SetUpDemoFlight(world);
    ASSERT_NE(aircraft, nullptr);
    FollowCams* cams = Useful::UseFollowCams.get();
    ASSERT_NE(cams, nullptr);
    Camera* main = cams->MainCamera();
    ASSERT_NE(main, nullptr);
    auto* views = aircraft->GetComponent<CamViews>();
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(cams->Views(), views);
    auto* cockpit = aircraft->gameObject()->AddComponent<TestCockpit>();
    views->Cockpit = cockpit;
    // Read before the first press, so the loop compares with the planes the camera came with
    // rather than with fixed numbers.
    const float defaultNear = main->nearClipPlane, defaultFar = main->farClipPlane;

    struct Step {
        F flavour;
        HUD seat;
        float fov;
        bool nearCamera;
    } steps[] = {
        {F::Forward_Attached, HUD::None, 60, false},  {F::Left_Attached, HUD::None, 60, false},
        {F::Front_HUD, HUD::Outside, 60, true},       {F::Cockpit_Captain, HUD::Captain, 65, true},
        {F::Cockpit_Copilot, HUD::Copilot, 65, true}, {F::Cockpit_Instruments, HUD::OtherInterior, 45, true},
        {F::Free_Orbit, HUD::None, 60, false},        {F::Forward_Floating, HUD::None, 60, false},
    };
    // The rig starts on the table's last flavour, so eight presses make one full lap and the first
    // press also tests the wrap to Forward_Attached.
    ASSERT_EQ(cams->CrtCamPivot()->Flavo, F::Forward_Floating);
    for (const auto& s : steps) {
        SCOPED_TRACE(CamPivot::GetCamPivotNameFromFlavour(s.flavour, false));
        EXPECT_EQ(cams->SelectNextCamPivot(true), s.flavour);
        // back() needs a recorded switch, so even the first press, to an outside view, has to tell
        // the cockpit its seat.
        EXPECT_EQ(cockpit->Switches.back(), s.seat);
        EXPECT_FLOAT_EQ(main->fieldOfView, s.fov);
        EXPECT_EQ(cams->NearCamera->enabled(), s.nearCamera);
        // Flavour, seat, field of view and near camera must hold as soon as the press returns; the
        // clip planes and the far camera are checked after a frame has run.
        world.Frame(1.0f / 60);
        EXPECT_FLOAT_EQ(main->nearClipPlane, defaultNear);
        EXPECT_FLOAT_EQ(main->farClipPlane, defaultFar);
        EXPECT_FALSE(cams->IsFarCameraEnabled());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
