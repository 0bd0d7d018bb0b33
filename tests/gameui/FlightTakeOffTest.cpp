// The whole panel flown by scripted touches on the test ground: the throttle and the roll-and-pitch
// joysticks take the twin turboprop off, the gear button raises its gear, the camera button cycles the views.
#include <gtest/gtest.h>

#include "displays/FollowCams.h"
#include "flight/VoJoystick.h"
#include "tests/gameui/FlightPanelFixture.h"

namespace gameuitest {
namespace {

TEST(FlightTakeOffTest, TouchesFlyTheAircraftOffRaiseTheGearAndCycleTheCameras) {
    FlightPanelScene s;
    ASSERT_TRUE(s.loaded);
    ASSERT_NE(s.ctrls, nullptr);
    EXPECT_EQ(s.user->State(), ControlStatus::Active);
    EXPECT_EQ(s.ctrls->CrtThrottleJoystick(), s.ctrls->ThrottleJoysticks[1].get()) << "two engines";
    s.Frames(50);  // settle on the wheels
    ASSERT_TRUE(s.aircraft->IsGrounded);

    // Full throttle: a finger on the top of the two-engine throttle.
    Vector2 throttle = FlightPanelScene::UIPos(s.Object("Throttle2/Joystick"));
    s.Touch(1, {throttle.x, throttle.y + 95});
    float liftOff = -1;
    for (int i = 0; i < 3000 && liftOff < 0; ++i) {
        if (s.aircraft->ForwardSpeed() > s.aircraft->TakeOffSpeed * 0.95f) {
            // Rotate: a second finger moves the roll-and-pitch thumb up, nose up.
            Vector2 stick = FlightPanelScene::UIPos(s.Object("RollPitch/Stick"));
            s.Touch(2, {stick.x, stick.y + 40});
        }
        s.world.Frame(FlightPanelScene::FrameDt);
        if (!s.aircraft->IsGrounded && s.aircraft->GroundDist() > 5) liftOff = s.aircraft->ForwardSpeed();
    }
    ASSERT_GT(liftOff, 0) << "never lifted off; speed " << s.aircraft->ForwardSpeed();
    EXPECT_NEAR(s.aircraft->Throttle, 1, 0.01f);
    EXPECT_EQ(s.ctrls->ThrottleLabel->text, "100%");
    s.input.Lift(2);
    s.Frames(100);
    EXPECT_GT(s.aircraft->GroundDist(), 10);

    ASSERT_TRUE(s.aircraft->GearDown);
    s.Tap(FlightPanelScene::UIPos(s.Object("Gear")));
    s.Frames(10);
    EXPECT_EQ(s.aircraft->GearStateByAnimation(), -1) << "raising";
    s.Frames(400);
    EXPECT_FALSE(s.aircraft->GearDown);
    EXPECT_FALSE(s.ctrls->GearDownSprite->enabled());

    FollowCams* cams = s.panel->Cams();
    CamPivot::Flavour before = cams->CrtCamPivot()->Flavo;
    GameObject* next = s.world.Find("UI/Game/Cams/Next");
    s.Tap(FlightPanelScene::UIPos(next));
    EXPECT_NE(cams->CrtCamPivot()->Flavo, before);
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft), cams->CrtCamPivot()->Flavo);
    EXPECT_EQ(s.panel->CamNameLabel->text, cams->CrtCamName());
    s.input.Lift(1);
}

}  // namespace
}  // namespace gameuitest
