// The chase camera through the whole demo flight: from 2 s on, every rendered frame has the camera its
// chase distance behind the pivot (within 10 %), looking at it (within 5 degrees), with a finite pose;
// after the flight the camera button steps through the aircraft's views in the player's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "displays/MarkersDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "flight/DemoFlight.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "tests/displays/ArrowMarkers.h"
#include "tests/displays/CamRigFixture.h"

using namespace engine;

namespace {

using F = CamPivot::Flavour;

// Looks at the camera, the aircraft and a marker right after each render of the main camera.
class ChaseWatcher : public Behaviour {
public:
    FollowCams* Cams = nullptr;
    AircraftPhysics* Aircraft = nullptr;
    Transform* Marked = nullptr;
    Transform* Arrow = nullptr;
    int Frames = 0, Checked = 0, Far = 0, Behind = 0, OffAim = 0, NotFinite = 0;
    float WorstDistanceError = 0, WorstAim = 0;
    int Shifts = 0, MarkerMisplaced = 0, MarkerOnEdge = 0;
    float LastTimer = 0, LastAltitude = -1, LastSpeed = -1, WorstAltitudeStep = 0, WorstSpeedStep = 0;

    void OnPostRender() override {
        ++Frames;
        CheckShiftAndSteps();
        CheckMarker();
        if (Time::time() < 2) return;
        CamPivot* pivot = Cams->CrtCamPivot();
        if (!pivot || pivot->Flavo != F::Forward_Floating) return;
        ++Checked;
        const Transform* cam = Cams->transform();
        const Vector3 p = cam->position();
        const Vector3 f = cam->forward();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(f.x)) {
            ++NotFinite;
            return;
        }
        const Vector3 toPivot = pivot->Position() - p;
        const float chase = Cams->DistanceReduced();
        const float error = std::fabs(toPivot.magnitude() - chase) / chase;
        WorstDistanceError = std::max(WorstDistanceError, error);
        Far += error > 0.1f;
        Vector3 heading = Aircraft->transform()->forward();
        heading.y = 0;
        Behind += Vector3::Dot(Vector3(toPivot.x, 0, toPivot.z), heading) > 0;
        const float aim = Vector3::Angle(f, toPivot);
        WorstAim = std::max(WorstAim, aim);
        OffAim += aim > 5;
    }

    // Altitude and speed go on smoothly across a shift of the world.
    void CheckShiftAndSteps() {
        const float timer = Cams->ReposTimer();
        Shifts += timer > LastTimer && timer > 0;
        LastTimer = timer;
        if (LastAltitude >= 0) {
            WorstAltitudeStep = std::max(WorstAltitudeStep, std::fabs(Aircraft->Altitude - LastAltitude));
            WorstSpeedStep = std::max(WorstSpeedStep, std::fabs(Aircraft->ForwardSpeed() - LastSpeed));
        }
        LastAltitude = Aircraft->Altitude;
        LastSpeed = Aircraft->ForwardSpeed();
    }

    // The marker's arrow is over its checkpoint, or on the screen's edge.
    void CheckMarker() {
        if (!Arrow || !Arrow->gameObject()->activeInHierarchy()) return;
        const float h2 = Useful::UseUIScreenHeight / 2, w2 = Useful::UseScreenAspect * h2;
        const Vector3 v = Cams->MainCamera()->WorldToViewportPoint(Marked->position());
        const Vector3 at = Arrow->localPosition();
        const bool onEdge = std::fabs(std::fabs(at.x) - w2) < 0.5f || std::fabs(std::fabs(at.y) - h2) < 0.5f;
        const bool over = v.z > 0 && std::fabs(at.x - (2 * v.x - 1) * w2) < 0.5f &&
                          std::fabs(at.y - (2 * v.y - 1) * h2) < 0.5f;
        MarkerOnEdge += onEdge && !over;
        MarkerMisplaced += !onEdge && !over;
    }
};

TEST(DemoFlightCamera, TheChaseCameraFollowsTheWholeFlight) {
    World world;
    AircraftPhysics* aircraft = SetUpDemoFlight(world);
    ASSERT_NE(aircraft, nullptr);
    FollowCams* cams = Useful::UseFollowCams.get();
    ASSERT_NE(cams, nullptr);
    ASSERT_EQ(cams->CrtCamPivot()->Flavo, F::Forward_Floating);
    auto* watcher = cams->gameObject()->AddComponent<ChaseWatcher>();
    watcher->Cams = cams;
    watcher->Aircraft = aircraft;
    // The screen the UI manager would report: 16:9, 720 UI units high.
    const float savedAspect = Useful::UseScreenAspect, savedHeight = Useful::UseUIScreenHeight;
    Useful::UseScreenAspect = cams->MainCamera()->aspect();
    Useful::UseUIScreenHeight = 720;
    // A checkpoint at the runway's far end, on the world's root so that it moves with every shift.
    Transform* worldRoot = world.Find("World")->transform();
    GameObject* cpGo = world.Create("FarEnd", worldRoot);
    cpGo->transform()->SetLocalPosition({0, 0, 2000});
    auto* cp = cpGo->AddComponent<CheckpointNormal>();
    MarkersDisplay* markers = MakeArrowMarkers(world);
    const int id = markers->AddMarker(cp, 0, MarkersDisplay::Relation::Own);
    watcher->Marked = cp->FocalTrans();
    watcher->Arrow = markers->GetMarker(id)->InstArrow->transform();

    ASSERT_TRUE(RunDemoFlight(world, *aircraft, nullptr));
    EXPECT_GE(watcher->Shifts, 3) << "the world shifted several times";
    EXPECT_LT(watcher->WorstAltitudeStep, 1.0f) << "m in one frame";
    EXPECT_LT(watcher->WorstSpeedStep, 0.5f) << "m/s in one frame";
    EXPECT_EQ(watcher->MarkerMisplaced, 0);
    EXPECT_GT(watcher->MarkerOnEdge, 0) << "after the turn the far end is off to the side";
    Useful::UseScreenAspect = savedAspect;
    Useful::UseUIScreenHeight = savedHeight;
    EXPECT_GT(watcher->Checked, 5000) << "take-off, climb and turn are all watched";
    EXPECT_EQ(watcher->NotFinite, 0);
    EXPECT_EQ(watcher->Far, 0) << "worst " << watcher->WorstDistanceError * 100 << " %";
    EXPECT_EQ(watcher->OffAim, 0) << "worst " << watcher->WorstAim << " degrees";
    EXPECT_EQ(watcher->Behind, watcher->Checked);

    // The camera button, in the test ground's flavour order, back to the chase.
    const F order[] = {F::Forward_Attached, F::Left_Attached,       F::Front_HUD,  F::Cockpit_Captain,
                       F::Cockpit_Copilot,  F::Cockpit_Instruments, F::Free_Orbit, F::Forward_Floating};
    for (F f : order) {
        SCOPED_TRACE(CamPivot::GetCamPivotNameFromFlavour(f, false));
        EXPECT_EQ(cams->SelectNextCamPivot(true), f);
        for (int i = 0; i < 10; ++i) world.Frame(0.02);
        const Vector3 p = cams->transform()->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LT((p - aircraft->transform()->position()).magnitude(), 120)
            << "the view stays with the aircraft";
    }
}

}  // namespace
