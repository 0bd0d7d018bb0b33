// The rig's input and settings: the zooms, the drag table by view, the customisation of each view, the
// reduced factors, the wind sound and drags that carry no number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "foundation/CommonSFXManager.h"
#include "tests/displays/CamRigFixture.h"

using namespace engine;

namespace {

using Drag = VoSimpleDrag::DragData;
using Flag = VoSimpleDrag::DragFlag;
using Cu = CamPivot::Customize;

// These tests drive a camera rig through its public calls and check the numbers that come back. A
// test builds a view with View, feeds it drags, scroll or time, then reads the camera's field of
// view, height, offsets or wind source. Most steps follow on from the state the last one left, so
// the order of drags within a test matters.
class RigInputTest : public CamRigFixture {
protected:
    // The touch switch is static and outlives the fixture, so it is put back here. Otherwise a
    // test that ends on the phone setting would turn off the wheel zoom for the tests after it.
    void TearDown() override {
        Useful::UseTouchControls = false;
        CamRigFixture::TearDown();
    }
    // Makes a fresh body and pivot, selects the view and runs one frame so that the camera has
    // taken it up before the test acts. The first number in params is the field of view, and for
    // the chase the third is the height. It may be called several times in one test; views then
    // points at the newest body.
    CamPivot* View(F flavour, C category, std::initializer_list<float> params) {
        FollowCams* rig = Rig();
        views = Body(PhysTypeSystem::Aircraft, CamPivot::GetCamPivotNameFromFlavour(flavour, false));
        CamPivot* p = Pivot(views, flavour, category, params);
        rig->ResetOutsideFOVParam();  // each view starts unzoomed
        rig->ResetCamViews(views, flavour, G::Any);
        Frames(1);
        return p;
    }
    CamViews* views = nullptr;
};

// A helper object that runs the routine, as the caller of the reduced factors does.
class RoutineHost : public Behaviour {};

TEST_F(RigInputTest, TheWheelZoomsOnDesktopOnlyAndOnlyViewsThatCanZoom) {
    struct Case {
        const char* name;
        F flavour;
        C category;
        float fov;
        bool touch;
        float after;
    } cases[] = {
        {"chase on desktop", F::Forward_Floating, C::Floating, 60, false, 60 - 100.0f / 60},
        {"chase on a phone", F::Forward_Floating, C::Floating, 60, true, 60},
        {"narrow chase", F::Forward_Floating, C::Floating, 20, false, 20},
        {"seat on desktop", F::Cockpit_Captain, C::Interior, 60, false, 60 - 100.0f / 60},
        {"instruments", F::Cockpit_Instruments, C::Interior, 60, false, 60},
    };
    InputSystem& input = world.GetSystem<InputSystem>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View(c.flavour, c.category, {c.fov, 20, 5});
        // Set after View and before the scroll, so the frame that reads the wheel sees this case's
        // setting and not the one left by the case before.
        Useful::UseTouchControls = c.touch;
        input.AddScroll({0, 1});  // 0.1 on the wheel axis, at 1000 degrees per second per unit
        Frames(1);
        EXPECT_NEAR(mainCam->fieldOfView, c.after, 1e-3f);
        Frames(1);
    }
}

// A pinch is worth 100 degrees per unit: its fourth number narrows the view and its third widens
// it. Thus 0.1 takes 60 to 50, while 10 asks for 1000 degrees and stops at a limit.
TEST_F(RigInputTest, APinchZoomsTheViewsPairAndTheSliderZoomsThePerson) {
    View(F::Forward_Floating, C::Floating, {60, 20, 5});
    cams->OnPaning(Drag(0, 0, 0, 0.1f, Flag::Pinch));
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 50);
    cams->OnPaning(Drag(0, 0, 0, 10, Flag::Pinch));
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 20) << "never below 20 degrees";
    cams->OnPaning(Drag(0, 0, 10, 0, Flag::Pinch));
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 60) << "nor above the view's own";

    View(F::Person_Attached, C::Special, {60});
    // The slider runs between the view's own 60 degrees and the floor of 20, so 0.5 gives 60 - 0.5
    // * 40 = 40. The pinch below then goes on from 40, not from 60, which shows that both work on
    // the same value.
    cams->FOVSliderPersonZoom(0.5f);
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 40);
    EXPECT_FLOAT_EQ(cams->CrtRelativeFOVPerson(), 0.5f);
    cams->OnPaning(Drag(0, 0, 0, 0.1f, Flag::Pinch));
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 30);
}

// In a drag the first two numbers are the distance from where it began and the next two are the
// latest step. The floating views use the step and the interior uses the distance, which is why
// the drags below fill different places.
TEST_F(RigInputTest, TheDragActsByView) {
    // The floating drag: the height within its range, the heading by at most a rate.
    CamPivot* chase = View(F::Forward_Floating, C::Floating, {60, 20, 5});
    // The height moves 200 per unit against the drag, so 0.01 lowers it by 2. The heading moves
    // 400 degrees per unit, so 0.001 gives 0.4, well under the limit on its rate.
    cams->OnPaning(Drag(0, 0, 0.001f, 0.01f, Flag::Normal));
    EXPECT_FLOAT_EQ(cams->Height(), 5 - 2);
    EXPECT_FLOAT_EQ(cams->HeadingOffset(), 0.4f);
    // Both parts run into their limits. The height would rise by 2000 and stops at the range, here
    // 10 * (4.5 + 2) = 65. The heading would turn 400 degrees but gets 200 degrees per second for
    // one frame of 1/60 s, about 3.33, added to the 0.4 it had.
    cams->OnPaning(Drag(0, 0, 1, -10, Flag::Normal));
    const float range = 10 * (0.9f * 5 + 0.1f * 20);
    EXPECT_FLOAT_EQ(cams->Height(), range);
    EXPECT_NEAR(cams->HeadingOffset(), 0.4f + 200.0f / 60, 1e-4f);
    cams->OnPaning(Drag(0, 0, 0, 0, Flag::EndedReset));
    EXPECT_FLOAT_EQ(cams->Height(), chase->PrmHeight());
    EXPECT_FLOAT_EQ(cams->HeadingOffset(), 0);
    // While tracking only the pinch acts.
    GameObject* other = world.Create("Other");
    cams->SetTrackOther(other->transform(), 0, false);
    cams->OnPaning(Drag(0, 0, 0.001f, 0.01f, Flag::Normal));
    EXPECT_FLOAT_EQ(cams->Height(), 5);
    // Tracking is ended here because it would otherwise still be set on the rig when the next
    // views are tried.
    cams->SetTrackOther(nullptr, 0, false);

    // Interior: a release keeps the look where it is for the next drag.
    View(F::Cockpit_Captain, C::Interior, {60, 0, 0});
    // The look turns 150 degrees per unit, so 0.1 gives 15. The second drag starts again from zero
    // distance and reaches 30 only because the release stored the 15 as its new base; without that
    // it would come back to 15.
    cams->OnPaning(Drag(0.1f, 0, 0, 0, Flag::Normal));
    EXPECT_FLOAT_EQ(cams->ViewEulerNow().y, 15);
    cams->OnPaning(Drag(0, 0, 0, 0, Flag::Ended));
    cams->OnPaning(Drag(0.1f, 0, 0, 0, Flag::Normal));
    EXPECT_FLOAT_EQ(cams->ViewEulerNow().y, 30);

    // A fixed view ignores every gesture.
    View(F::Tail_Near, C::Near, {50});
    // A pinch of 1 asks for 100 degrees, enough to reach the floor of 20 in a view that zooms, so
    // an unchanged 50 can't be a matter of rounding.
    cams->OnPaning(Drag(0, 0, 0, 1, Flag::Pinch));
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 50);
}

TEST_F(RigInputTest, EachViewOffersItsOwnCustomisation) {
    struct Case {
        const char* name;
        F flavour;
        C category;
        bool can;
        Cu option;
    } cases[] = {
        {"seat", F::Cockpit_Captain, C::Interior, true, Cu::None},
        {"chase", F::Forward_Floating, C::Floating, true, Cu::SetLookAtPoint},
        {"track direction", F::Track_Dir_Floating, C::Floating, false, Cu::None},
        {"attached", F::Forward_Attached, C::Attached, true, Cu::None},
        {"orbit", F::Free_Orbit, C::Cinematic, true, Cu::SetZoomMode},
        {"fixed", F::Tail_Near, C::Near, false, Cu::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View(c.flavour, c.category, {60, 20, 5});
        // Both results start at a value that no case expects. A call that returned without writing
        // them, even one that answers false, would therefore fail.
        Cu first = Cu::SetDefault, second = Cu::SetDefault;
        EXPECT_EQ(cams->CanCustomizeCrtView(first, second), c.can);
        EXPECT_EQ(first, c.option);
        EXPECT_EQ(second, Cu::None);
    }
}

// Each block changes a different kind of view and then asks for the default. The values are read
// without a frame in between, so they must be restored at once; the look inside the cockpit is the
// exception.
TEST_F(RigInputTest, TheDefaultViewUndoesWhatThePlayerChanged) {
    View(F::Forward_Floating, C::Floating, {60, 20, 5});
    cams->OnPaning(Drag(0, 0, 0.001f, 0.01f, Flag::Normal));
    cams->OnPaning(Drag(0, 0, 0, 0.1f, Flag::Pinch));
    cams->LookAtPivot = false;
    cams->SetDefaultView();
    EXPECT_FLOAT_EQ(cams->Height(), 5);
    EXPECT_FLOAT_EQ(cams->HeadingOffset(), 0);
    EXPECT_TRUE(cams->LookAtPivot);
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 60);

    View(F::Cockpit_Captain, C::Interior, {60, 0, 0});
    cams->OnPaning(Drag(0.2f, 0.1f, 0, 0, Flag::Normal));
    cams->OnPaning(Drag(0, 0, 0, 0.1f, Flag::Pinch));
    cams->SetDefaultView();
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 60);
    // The interior look eases back instead of jumping, so it gets 200 frames, a little over three
    // seconds, and is compared with a tolerance. The field of view was already checked before
    // these frames.
    Frames(200);
    EXPECT_NEAR(cams->ViewEulerNow().magnitude(), 0, 0.01f);

    View(F::Forward_Attached, C::Attached, {60, 0});
    cams->OnPaning(Drag(0, 0, 0.001f, 0.001f, Flag::Normal));
    cams->SetDefaultView();
    EXPECT_FLOAT_EQ(cams->HeadingOffset(), 0);
    EXPECT_FLOAT_EQ(cams->PitchOffset(), 0);

    View(F::Free_Orbit, C::Cinematic, {60});
    cams->ZoomCloseIn = false;
    cams->OnPaning(Drag(0, 0, 0, 1, Flag::Pinch));
    cams->SetDefaultView();
    // The current and the desired distance are both checked, since restoring just one would leave
    // the orbit moving away from its default or still on the way to it.
    EXPECT_FLOAT_EQ(cams->OrbitCurrentDistance(), 51.5f);
    EXPECT_FLOAT_EQ(cams->OrbitDesiredDistance(), 51.5f);
    EXPECT_TRUE(cams->ZoomCloseIn);
}

// The factors ease in a straight line from 1 to the given values over the given seconds.
TEST_F(RigInputTest, ReducedFactorsReachTheirValuesOnRealTime) {
    FollowCams* rig = Rig();
    auto* host = world.Create("Mission")->AddComponent<RoutineHost>();
    world.clock().timeScale = 0;  // a paused game still eases the factors
    Frames(2, 0.1f);              // the real frame time is measured from the second frame on
    host->StartRoutine(rig->SetReducedDistHeightFactor(0.01f, 0.9f, 2));
    Frames(9, 0.1f);
    // Half of the 2 seconds has been counted after nine frames of 0.1 s, so the start of the
    // routine itself counts as one step. The distance factor is then 0.01 + 0.99 * 0.5 = 0.505 and
    // the height factor 0.95.
    EXPECT_NEAR(rig->ReducedDistFactor, 0.01f + 0.99f * 0.5f, 0.01f);
    EXPECT_NEAR(rig->ReducedHeightFactor, 0.95f, 0.001f);
    // Eleven more frames bring the count to 2.1 s, past the end, and the factors must rest exactly
    // on their targets without overshooting.
    Frames(11, 0.1f);
    EXPECT_FLOAT_EQ(rig->ReducedDistFactor, 0.01f);
    EXPECT_FLOAT_EQ(rig->ReducedHeightFactor, 0.9f);

    // A duration of zero changes nothing: the factor stays at 0.01 instead of jumping to 0.5, and
    // there is no division by the zero time to spoil it.
    host->StartRoutine(rig->SetReducedDistHeightFactor(0.5f, 0.5f, 0));
    Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(rig->ReducedDistFactor, 0.01f);
}

// With f as the speed over the full speed, held to at most 1, the pitch is 0.2 + 0.5 * f and the
// volume 0.15 * f. Full speed is 100 for the aircraft views, so 50 gives 0.45 and 0.075. Inside,
// the volume is halved and the pitch is left alone.
TEST_F(RigInputTest, TheWindRisesWithSpeedAndIsHalvedInside) {
    // The manager has to exist before the frame below, because the wind source takes its mixer
    // group from it.
    auto* sfx = world.Create("SFX")->AddComponent<CommonSFXManager>();
    auto clip = std::make_unique<AudioClip>("Wind", 4.0f);
    cams->WindClip = clip.get();
    FollowCams* rig = Rig();
    Frames(1);
    AudioSource* wind = Useful::FindSoundSourceByClip(clip.get());
    ASSERT_NE(wind, nullptr);
    EXPECT_TRUE(wind->loop);
    EXPECT_TRUE(wind->isPlaying());
    EXPECT_FLOAT_EQ(wind->spatialBlend, 0) << "a 2D sound";
    EXPECT_EQ(wind->outputAudioMixerGroup.get(), sfx->InsideMixerGroup());

    struct Case {
        const char* name;
        F flavour;
        C category;
        float speed;
        float pitch, volume;
    } cases[] = {
        {"standing", F::Forward_Floating, C::Floating, 0, 0.2f, 0},
        {"half speed", F::Forward_Floating, C::Floating, 50, 0.45f, 0.075f},
        {"beyond full", F::Forward_Floating, C::Floating, 300, 0.7f, 0.15f},
        {"half speed inside", F::Cockpit_Captain, C::Interior, 50, 0.45f, 0.0375f},
        {"walking person", F::Person_Attached, C::Special, 5, 0.45f, 0.075f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The walking case also gets an aircraft body, so its lower full speed of 10 follows from
        // the person view and not from the kind of body.
        CamViews* v = Body(PhysTypeSystem::Aircraft, c.name);
        Pivot(v, c.flavour, c.category, {60, 20, 5});
        rig->ResetCamViews(v, c.flavour, G::Any);
        v->Body()->SetVelo(c.speed);
        Frames(2, 0.02f);
        EXPECT_NEAR(wind->pitch, c.pitch, 1e-5f);
        EXPECT_NEAR(Useful::GetSoundSourceVolumeSelf(wind), c.volume, 1e-5f);
    }
}

// A value that is not finite would stay in the rig's offsets, since each later sum with it is not
// finite either. Such a drag must be dropped before it touches any state.
TEST_F(RigInputTest, ADragWithoutANumberIsSkippedAndReportedOnce) {
    View(F::Forward_Floating, C::Floating, {60, 20, 5});
    Frames(5);
    const Vector3 pos = cams->transform()->position();
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    cams->OnPaning(Drag(0, 0, nan, 0, Flag::Normal));
    // Limiting the result would not be enough here: 60 less infinity would be held at the floor of
    // 20. The 60 expected below shows that the drag was refused as a whole.
    cams->OnPaning(Drag(0, 0, 0, inf, Flag::Pinch));
    EXPECT_FLOAT_EQ(cams->Height(), 5);
    EXPECT_FLOAT_EQ(cams->HeadingOffset(), 0);
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, 60);
    Frames(3);
    const Vector3 now = cams->transform()->position();
    EXPECT_TRUE(std::isfinite(now.x) && std::isfinite(now.y) && std::isfinite(now.z));
    EXPECT_NEAR((now - pos).magnitude(), 0, 1e-3f);
    int reports = 0;
    // Each matching entry adds one. Two bad drags of different kinds were sent, so a total of 1
    // means they share a single report.
    for (const auto& e : log.entries()) reports += e.text.find("non-finite") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// The handler is found by its name as text, which the compiler does not check, so renaming
// OnPaning without its registration would show up here. The drag of 0.01 lowers the height from 5
// to 3, as a direct call does.
TEST_F(RigInputTest, TheDragArrivesByMessage) {
    View(F::Forward_Floating, C::Floating, {60, 20, 5});
    camObject->SendMessage("OnPaning", Drag(0, 0, 0, 0.01f, Flag::Normal));
    EXPECT_FLOAT_EQ(cams->Height(), 3);
}

}  // namespace
