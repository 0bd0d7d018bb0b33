// The follow camera rig placing the camera before each render: the frame's guards, the follow view's
// smoothing, tracking, auto-rotation, the free orbit, the interior look-around with its eye shift, the
// attached views with their shake, and the torn-off pivot.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "foundation/CommonSFXManager.h"
#include "tests/displays/CamRigFixture.h"

using namespace engine;

namespace {

using Drag = VoSimpleDrag::DragData;
using Flag = VoSimpleDrag::DragFlag;

// Drives the camera rig through whole frames of the test world. Each test builds a body with one
// or more pivots, hands it to the rig with ResetCamViews, advances time with Frames and then reads
// the camera's transform. The helpers turn that transform into a heading, an aiming error or a
// distance, so the checks do not depend on how the rig stores its state.
class FollowRigTest : public CamRigFixture {
protected:
    // A body at the origin facing +Z with one pivot, viewed from its default position.
    CamPivot* View(F flavour, C category, std::initializer_list<float> params, Vector3 pivotAt = {0, 1, 0}) {
        FollowCams* rig = Rig();
        body = Body();
        CamPivot* p = Pivot(body, flavour, category, params, G::AircraftDefault, pivotAt);
        // The pivot is made before the reset, so the body already has a view of the requested
        // flavour when the rig looks for one.
        rig->ResetCamViews(body, flavour, G::Any);
        return p;
    }
    Transform* Cam() const { return cams->transform(); }
    float Heading() const { return Cam()->eulerAngles().y; }
    // Degrees between the camera's forward and the direction to a point.
    float AimError(const Vector3& at) const {
        return Vector3::Angle(Cam()->forward(), at - Cam()->position());
    }
    // Leaves the height out, because the follow view keeps its horizontal distance exactly while
    // its height only eases toward the target.
    float PlanarDistance(const Vector3& at) const {
        Vector3 d = at - Cam()->position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    CamViews* body = nullptr;
};

TEST_F(FollowRigTest, NothingIsPlacedWhileRenderingIntoATextureOrWithoutAPivot) {
    View(F::Forward_Floating, C::Floating, {60, 20, 5});
    // Far from anywhere the view would put the camera, so a single placement is enough to change
    // the position.
    const Vector3 parked{500, 50, 500};
    Cam()->SetPosition(parked);
    // This flag is static and outlives the test, so it is cleared before the first check. The
    // frame after that must move the camera, which proves that the flag alone was holding it back.
    Useful::IsRenderingInTexture = true;
    Frames(3);
    Useful::IsRenderingInTexture = false;
    EXPECT_EQ(Cam()->position(), parked);
    Frames(1);
    EXPECT_NE(Cam()->position(), parked);

    // The second guard: without a set of views there is no pivot to place the camera from, so the
    // parked position must survive again.
    cams->ResetCamViews(nullptr, F::Invalid, G::Any);
    Cam()->SetPosition(parked);
    Frames(3);
    EXPECT_EQ(Cam()->position(), parked);
}

TEST_F(FollowRigTest, ACinematicViewOtherThanTheOrbitLeavesTheCameraWhereItWas) {
    View(F::Cinematic_Static, C::Cinematic, {60});
    const Vector3 placed{30, 8, -40};
    Cam()->SetPositionAndRotation(placed, Quaternion::Euler(10, 45, 0));
    Frames(5);
    EXPECT_EQ(Cam()->position(), placed);
    EXPECT_NEAR(Cam()->eulerAngles().y, 45, 1e-3f);
}

TEST_F(FollowRigTest, TheAudioIsRefreshedAfterEachPlacement) {
    auto* sfx = world.Create("SFX")->AddComponent<CommonSFXManager>();
    View(F::Forward_Floating, C::Floating, {60, 20, 5});
    // The request only reaches InsideFactor through the refresh that follows a placement. That
    // makes the factor a probe: it becomes 1 after a frame with a view, and stays 1 below although
    // the opposite was requested.
    sfx->TrySetInsideAttenuation(true);
    Frames(1);
    EXPECT_FLOAT_EQ(sfx->InsideFactor(), 1);
    // No view: no placement and no refresh.
    cams->ResetCamViews(nullptr, F::Invalid, G::Any);
    sfx->TrySetInsideAttenuation(false);
    Frames(2);
    EXPECT_FLOAT_EQ(sfx->InsideFactor(), 1);
}

TEST_F(FollowRigTest, TheFollowViewSmoothsItsHeadingTheSameAtAnyFrameRate) {
    // Exponential smoothing: after one second the heading error is (1 - RotationLerp)^60 of the start,
    // however that second is cut into frames.
    const float expected = 90 * std::pow(1 - 0.015f, 60.0f);
    for (int fps : {30, 60, 120}) {
        SCOPED_TRACE(fps);
        World fresh;  // a rig of its own per frame rate
        fresh.MakeCurrent();
        GameObject* camGo = fresh.Create("Cam");
        camGo->AddComponent<Camera>();
        auto* rig = camGo->AddComponent<FollowCams>();
        GameObject* bodyGo = fresh.Create("Body");
        // The body stays inactive while its views and pivot are filled in by hand, so activation
        // finds the complete list.
        bodyGo->SetActive(false);
        auto* views = bodyGo->AddComponent<CamViews>();
        GameObject* pivotGo = fresh.Create("Pivot", bodyGo->transform());
        auto* pivot = pivotGo->AddComponent<CamPivot>();
        pivot->Flavo = F::Forward_Floating;
        pivot->Categ = C::Floating;
        pivot->Params = {60, 20, 5};
        views->Pivots.emplace_back(pivot);
        bodyGo->SetActive(true);
        rig->ResetCamViews(views, F::Forward_Floating, G::Any);
        // Turned only after the reset, so the camera starts at heading 0 and the error to smooth
        // away is the full 90 degrees.
        bodyGo->transform()->SetEulerAngles({0, 90, 0});
        for (int i = 0; i < fps; ++i) fresh.Frame(1.0 / fps);
        EXPECT_NEAR(90 - camGo->transform()->eulerAngles().y, expected, 0.05f);
        fresh.Shutdown();
    }
    // Each fresh world made itself current, so the fixture's own world has to be made current
    // again before the fixture goes on using it.
    world.MakeCurrent();
}

TEST_F(FollowRigTest, LinearSmoothingStepsByTheFrameTime) {
    cams->SmoothVersion = 0;
    View(F::Forward_Floating, C::Floating, {60, 20, 5});
    body->transform()->SetEulerAngles({0, 90, 0});
    Frames(1, 1.0f / 30);
    // A frame of 1/30 second counts as two steps of 1/60, so the linear factor is 0.015 * 2 = 0.03
    // and the heading moves 2.7 of the 90 degrees.
    EXPECT_NEAR(Heading(), 90 * (0.015f * 2), 1e-3f);
}

TEST_F(FollowRigTest, TheFollowViewStaysItsReducedDistanceBehindLookingAtThePivot) {
    CamPivot* p = View(F::Forward_Floating, C::Floating, {60, 20, 5});
    // The second parameter is the distance, 20, and the factor halves it to the 10 checked below.
    cams->ReducedDistFactor = 0.5f;
    for (int i = 0; i < 120; ++i) {
        // The body runs half a unit further every frame. Distance and aim are checked within the
        // loop because they must hold while it moves, not just once it has settled.
        body->transform()->SetPosition({0, 0, i * 0.5f});
        Frames(1);
        ASSERT_NEAR(PlanarDistance(p->Position()), 10, 1e-3f);
        ASSERT_LT(AimError(p->Position()), 0.01f);
    }
    // The height eases toward pivot + height.
    EXPECT_NEAR(Cam()->position().y, 1 + 5, 0.1f);
    EXPECT_LT(Cam()->position().z, p->Position().z);

    cams->LookAtPivot = false;
    Frames(2);
    EXPECT_LT(AimError(body->transform()->position()), 0.01f) << "aims at the centre of mass";
}

TEST_F(FollowRigTest, TrackingEasesInOverTwoSecondsAndATieKeepsTheOldTarget) {
    View(F::Forward_Floating, C::Floating, {60, 20, 5});
    Frames(2, 0.1f);
    GameObject* a = world.Create("A");
    a->transform()->SetPosition({200, 0, 0});
    GameObject* b = world.Create("B");
    b->transform()->SetPosition(a->transform()->position());
    const Vector3 startForward = Cam()->forward();
    cams->SetTrackOther(a->transform(), 0, true);
    // The point the tracking camera circles: the pivot's height of 1 plus the view's height
    // parameter of 5. The direction to the target is measured from here, and the camera stays 20
    // units away from it.
    const Vector3 eye{0, 6, 0};
    const Vector3 toA = (a->transform()->position() - eye).normalized();
    // The turn takes two seconds, so ten frames of 0.1 reach its middle, where half of the roughly
    // 90 degree angle should be covered. The tolerance of half a degree leaves room for the
    // easing.
    Frames(10, 0.1f);  // one second: halfway along the eased turn
    EXPECT_NEAR(Vector3::Angle(Cam()->forward(), startForward), Vector3::Angle(startForward, toA) / 2, 0.5f);
    Frames(10, 0.1f);
    EXPECT_LT(Vector3::Angle(Cam()->forward(), toA), 0.01f);
    EXPECT_NEAR((Cam()->position() - eye).magnitude(), 20, 1e-3f);

    cams->SetTrackOtherIfCloser(b->transform(), 0, false);
    EXPECT_TRUE(cams->IsTrackOtherThis(a->transform())) << "as far: the old target stays";
    // Now 10 units from the origin against 200 for the old target, so the switch goes through.
    b->transform()->SetPosition({-10, 0, 0});
    cams->SetTrackOtherIfCloser(b->transform(), 0, false);
    EXPECT_TRUE(cams->IsTrackOtherThis(b->transform()));
    // Null is not compared by distance: it drops the current target.
    cams->SetTrackOtherIfCloser(nullptr, 0, false);
    EXPECT_EQ(cams->TrackOther(), nullptr);
}

TEST_F(FollowRigTest, AutoRotationTurnsOnRealTimeAlsoWhilePaused) {
    CamPivot* p = View(F::Forward_Floating, C::Floating, {60, 20, 5});
    Frames(1, 0.1f);
    cams->SetAutoRotateAroundTarget(true);
    world.clock().timeScale = 0;
    // The bearing of the camera as seen from the pivot. Behind a body facing +Z it is 180 degrees,
    // right where atan2 jumps to -180, so the difference below goes through DeltaAngle instead of
    // a plain subtraction.
    auto bearing = [&] {
        Vector3 d = Cam()->position() - p->Position();
        return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    };
    Frames(1, 0.1f);
    const float before = bearing();
    Frames(20, 0.1f);
    // Twenty frames of 0.1 second are two seconds of real time, so the expected 20 degrees mean 10
    // degrees a second even with the time scale at 0.
    EXPECT_NEAR(Mathf::DeltaAngle(before, bearing()), 20, 0.1f);
    EXPECT_LT(AimError(p->Position()), 0.01f);
}

TEST_F(FollowRigTest, TheOrbitStartsCloseEasesOutAndTurnsWithDecayingInertia) {
    CamPivot* p = View(F::Free_Orbit, C::Cinematic, {60}, {0, 0, 0});
    EXPECT_NEAR(cams->OrbitCurrentDistance(), 12.7f, 1e-4f);
    EXPECT_NEAR(cams->OrbitDesiredDistance(), 51.5f, 1e-4f);
    EXPECT_NEAR((Cam()->position() - p->Position()).magnitude(), 12.7f, 1e-3f);
    // Ten seconds, long enough for the distance to ease from 12.7 out to the desired 51.5.
    Frames(200, 0.05f);
    EXPECT_NEAR((Cam()->position() - p->Position()).magnitude(), 51.5f, 0.01f);

    const float x0 = cams->OrbitAngles().x;
    // One unit of horizontal drag turns the orbit by 10 degrees in the next frame. The frame after
    // it has no new drag and still adds 5, which is the inertia.
    cams->OnPaning(Drag(0, 0, 1, 0, Flag::Normal));
    Frames(1);
    EXPECT_NEAR(cams->OrbitAngles().x, x0 + 10, 1e-4f);
    Frames(1);
    EXPECT_NEAR(cams->OrbitAngles().x, x0 + 15, 1e-4f) << "the drag goes on at half the rate";

    // Drags of 20 units overshoot both ends on purpose: a negative vertical delta raises the orbit
    // until it stops at 70 degrees, a positive one lowers it until it stops at 0.
    cams->OnPaning(Drag(0, 0, 0, -20, Flag::Normal));
    Frames(1);
    EXPECT_FLOAT_EQ(cams->OrbitAngles().y, 70);
    cams->OnPaning(Drag(0, 0, 0, 20, Flag::Normal));
    Frames(1);
    EXPECT_FLOAT_EQ(cams->OrbitAngles().y, 0);
}

TEST_F(FollowRigTest, TheWheelZoomsTheOrbitOnDesktopOnly) {
    View(F::Free_Orbit, C::Cinematic, {60}, {0, 0, 0});
    InputSystem& input = world.GetSystem<InputSystem>();
    const float before = cams->OrbitDesiredDistance();
    // With touch controls on, the wheel must leave the distance alone. The flag is static, and
    // clearing it for the second half also leaves it cleared for later tests.
    Useful::UseTouchControls = true;
    input.AddScroll({0, 1});
    Frames(1);
    EXPECT_FLOAT_EQ(cams->OrbitDesiredDistance(), before);
    Useful::UseTouchControls = false;
    input.AddScroll({0, 1});
    Frames(1);
    // One notch during a frame of 1/60 second takes off a tenth of the distance: 51.5 shrinks by
    // 5.15 to 46.35.
    EXPECT_NEAR(cams->OrbitDesiredDistance(), before - before * (1.0f / 60) * 0.1f * 60, 1e-3f);
}

TEST_F(FollowRigTest, WithoutCloseInTheOrbitZoomsByFieldOfViewDownToFourDegrees) {
    CamPivot* p = View(F::Free_Orbit, C::Cinematic, {60}, {0, 0, 0});
    cams->ZoomCloseIn = false;
    cams->OnPaning(Drag(0, 0, 0, 10, Flag::Pinch));
    // The desired distance still drops to the minimum, but in this mode it only drives the zoom.
    // The camera itself ends at MaxDistance while the field of view narrows to 4 degrees.
    EXPECT_FLOAT_EQ(cams->OrbitDesiredDistance(), cams->MinDistance);
    Frames(300, 0.1f);
    EXPECT_NEAR(mainCam->fieldOfView, 4, 0.01f);
    EXPECT_NEAR((Cam()->position() - p->Position()).magnitude(), cams->MaxDistance, 1e-2f);
}

TEST_F(FollowRigTest, TheInteriorLookStaysWithinItsLimitsAndReturnsToDefault) {
    // The offsets ask for far more than the limits allow: 5 units sideways would be 750 degrees.
    // Positive pitch looks down, so the range is 45 degrees up and 60 down, with 170 to each side
    // or 90 in an attached seat.
    struct Case {
        const char* name;
        bool attachedSeat;
        float offsetX, offsetY;
        float pitch, heading;
    } cases[] = {
        {"up", false, 0, 1, -45, 0},
        {"down", false, 0, -1, 60, 0},
        {"right", false, 5, 0, 0, 170},
        {"left", false, -5, 0, 0, -170},
        {"right, narrow seat", true, 5, 0, 0, 90},
    };
    FollowCams* rig = Rig();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CamViews* views = Body(PhysTypeSystem::Aircraft, c.name);
        CamPivot* seat = Pivot(views, F::Cockpit_Captain, C::Interior, {60, 0, 0});
        seat->IsAttached = c.attachedSeat;
        rig->ResetCamViews(views, F::Cockpit_Captain, G::Any);
        rig->OnPaning(Drag(c.offsetX, c.offsetY, 0, 0, Flag::Normal));
        // Read without a frame in between, so the limits must already be applied while the drag is
        // handled. The return to default below does need frames, since it is eased.
        EXPECT_FLOAT_EQ(rig->ViewEulerNow().x, c.pitch);
        EXPECT_FLOAT_EQ(rig->ViewEulerNow().y, c.heading);
        rig->OnPaning(Drag(0, 0, 0, 0, Flag::EndedReset));
        Frames(200);
        EXPECT_NEAR(rig->ViewEulerNow().x, 0, 0.01f);
        EXPECT_NEAR(rig->ViewEulerNow().y, 0, 0.01f);
    }
}

TEST_F(FollowRigTest, TurningTheHeadShiftsTheEyeTowardTheSideOfTheShift) {
    // The offsets stand for headings at 150 degrees per unit. The shift is zero up to 10 degrees
    // and full at the 170 degree limit, so 90 degrees gives (90 - 10) / 160 = half of 0.3. The
    // sign of the deviation picks the side, and turning to the other side shifts nothing.
    struct Case {
        const char* name;
        float deviation, offsetX, shift;
    } cases[] = {
        {"full right", 0.3f, 5, 0.3f},         {"ten degrees", 0.3f, 10.0f / 150, 0},
        {"five degrees", 0.3f, 5.0f / 150, 0}, {"halfway", 0.3f, 90.0f / 150, 0.15f},
        {"the other side", 0.3f, -5, 0},       {"mirrored, full left", -0.3f, -5, -0.3f},
        {"mirrored, right", -0.3f, 5, 0},
    };
    FollowCams* rig = Rig();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CamViews* views = Body(PhysTypeSystem::Aircraft, c.name);
        CamPivot* seat = Pivot(views, F::Cockpit_Captain, C::Interior, {60, 0, c.deviation},
                               G::AircraftDefault, {-0.5f, 1.3f, 9});
        rig->ResetCamViews(views, F::Cockpit_Captain, G::Any);
        rig->OnPaning(Drag(c.offsetX, 0, 0, 0, Flag::Normal));  // 150 degrees per unit at 60 degrees
        Frames(1);
        const Vector3 offset = Cam()->position() - seat->Position();
        EXPECT_NEAR(Vector3::Dot(offset, seat->LateralAxis()), c.shift, 1e-4f);
        // The length equals the lateral part, so the eye moves along the seat's lateral axis and
        // in no other direction.
        EXPECT_NEAR(offset.magnitude(), std::fabs(c.shift), 1e-4f);
    }
}

TEST_F(FollowRigTest, TheRigidAttachedViewAddsThePlayersOffsets) {
    CamPivot* p = View(F::Forward_Attached, C::Attached, {60, 0}, {0, 4, -20});
    Frames(1);  // the drag turns by at most a rate per frame time
    for (int i = 0; i < 10; ++i) cams->OnPaning(Drag(0, 0, 0.01f, 0.005f, Flag::Normal));
    // Without these two checks the comparison below would also pass if the drags had done nothing.
    ASSERT_NE(cams->HeadingOffset(), 0);
    ASSERT_NE(cams->PitchOffset(), 0);
    Frames(1);
    // The offsets are applied in the pivot's own frame, hence on the right of its rotation. The
    // pitch is negated because a positive offset looks up, while a positive Euler x turns down.
    const Quaternion expected =
        p->Rotation() * Quaternion::Euler(-cams->PitchOffset(), cams->HeadingOffset(), 0);
    EXPECT_LT(Quaternion::Angle(Cam()->rotation(), expected), 0.01f);
    EXPECT_EQ(Cam()->position(), p->Position());
    cams->OnPaning(Drag(0, 0, 0, 0, Flag::EndedReset));
    // The attached view drops its offsets at once, with no frame in between, whereas the interior
    // look eases back.
    EXPECT_FLOAT_EQ(cams->HeadingOffset(), 0);
    EXPECT_FLOAT_EQ(cams->PitchOffset(), 0);
}

TEST_F(FollowRigTest, TheElasticChaseTrailsThePivotAndTurnsRigidLookingBack) {
    // The negative second parameter selects the elastic chase here; the rigid view of the test
    // above uses 0.
    CamPivot* p = View(F::Forward_Attached, C::Attached, {60, -0.5f}, {0, 4, -20});
    Frames(1, 0.1f);
    // A sudden climb of the body: the elastic view lags it.
    body->transform()->SetPosition({0, 5, 0});
    Frames(1, 1.0f / 60);
    EXPECT_GT(Quaternion::Angle(Cam()->rotation(), p->Rotation()), 1);
    Frames(300, 1.0f / 60);
    EXPECT_LT(Quaternion::Angle(Cam()->rotation(), p->Rotation()), 0.05f);

    // Looking back past 140 degrees the view is rigid at once.
    while (std::fabs(cams->HeadingOffset()) < 140) cams->OnPaning(Drag(0, 0, 0.05f, 0, Flag::Normal));
    // The body swings 60 degrees in a single frame. An elastic view would trail well behind that,
    // so matching within 0.05 degrees shows that the lag is off.
    body->transform()->SetEulerAngles({0, 60, 0});
    Frames(1, 1.0f / 60);
    const Quaternion rigid =
        Quaternion::AngleAxis(cams->HeadingOffset(), body->transform()->up()) * p->Rotation();
    EXPECT_LT(Quaternion::Angle(Cam()->rotation(), rigid), 0.05f);
}

TEST_F(FollowRigTest, ShakeActsOnlyBetweenTheElasticLimitsAndLagsTheAcceleration) {
    // An elasticity of 0 in the seat and 5 on the wing both give a coefficient of 5, the stiff
    // end, where nothing shakes. The softer coefficients 0.1 and 1 let the camera move.
    struct Case {
        const char* name;
        F flavour;
        C category;
        float elasticity;
        float coef;
        bool shakes;
    } cases[] = {
        {"stiff seat", F::Cockpit_Captain, C::Interior, 0, 5, false},
        {"soft seat", F::Cockpit_Captain, C::Interior, 1, 0.1f, true},
        {"wing camera", F::Left_Attached, C::Attached, 1, 1, true},
        {"wing camera at the stiff end", F::Left_Attached, C::Attached, 5, 5, false},
    };
    FollowCams* rig = Rig();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CamViews* views = Body(PhysTypeSystem::Aircraft, c.name);
        CamPivot* p = Pivot(views, c.flavour, c.category, {60, c.elasticity, 0});
        rig->ResetCamViews(views, c.flavour, G::Any);
        EXPECT_NEAR(rig->ElastCoef(), c.coef, 1e-5f);
        views->Body()->SetAcceleration({0, 0, 20});  // surging forward
        Frames(10);
        const Vector3 offset = Cam()->position() - p->Position();
        if (c.shakes) {
            // The body accelerates along +Z, so a lagging camera must sit behind its pivot, at a
            // negative z.
            EXPECT_LT(offset.z, -1e-4f) << "the head is left behind";
        } else {
            EXPECT_LT(offset.magnitude(), 1e-6f);
        }
    }
}

TEST_F(FollowRigTest, APivotTornOffWhileCurrentLeavesTheCameraWhereItWasReportedOnce) {
    CamPivot* p = View(F::Forward_Floating, C::Floating, {60, 20, 5});
    Frames(3);
    const Vector3 pos = Cam()->position();
    const Quaternion rot = Cam()->rotation();
    // Opened just before the pivot is destroyed, so it catches the report. The missing pivot is
    // met in each of the five frames, yet exactly one message may mention it.
    LogCapture log;
    world.Destroy(p->gameObject());
    Frames(5);
    EXPECT_EQ(Cam()->position(), pos);
    EXPECT_LT(Quaternion::Angle(Cam()->rotation(), rot), 1e-4f);
    int reports = 0;
    for (const auto& e : log.entries()) reports += e.text.find("pivot was destroyed") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

}  // namespace
