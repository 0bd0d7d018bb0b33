// The chase camera through the whole demo flight: from 2 s on, every rendered frame has the camera its
// chase distance behind the pivot (within 10 %), looking at it (within 5 degrees), with a finite pose;
// after the flight the camera button steps through the aircraft's views in the player's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "flight/AircraftPhysics.h"
#include "flight/DemoFlight.h"
#include "tests/displays/CamRigFixture.h"

using namespace engine;

namespace {

using F = CamPivot::Flavour;

// Looks at the camera right after each render of its object's camera.
class ChaseWatcher : public Behaviour {
public:
    FollowCams* Cams = nullptr;
    Transform* Aircraft = nullptr;
    int Frames = 0, Checked = 0, Far = 0, Behind = 0, OffAim = 0, NotFinite = 0;
    float WorstDistanceError = 0, WorstAim = 0;

    void OnPostRender() override {
        ++Frames;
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
        Vector3 heading = Aircraft->forward();
        heading.y = 0;
        Behind += Vector3::Dot(Vector3(toPivot.x, 0, toPivot.z), heading) > 0;
        const float aim = Vector3::Angle(f, toPivot);
        WorstAim = std::max(WorstAim, aim);
        OffAim += aim > 5;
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
    watcher->Aircraft = aircraft->transform();

    ASSERT_TRUE(RunDemoFlight(world, *aircraft, nullptr));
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
