// The first aircraft taxied through the player's keys into the test ground's hangar: it darkens with its
// depth along the occluder and its shadow fades with it; backed out through the entrance it is lit again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/DemoFlight.h"
#include "foundation/CommonMatManager.h"
#include "foundation/MatIllumOcc.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// The hangar's occluder lies 120 m behind the runway's threshold, 40 m long along +Z.
constexpr float kHangarZ = -120;
constexpr float kStartZ = -200;

class HangarTaxiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Useful::UseTouchControls = false;
        ap = SetUpDemoFlight(world);
        ASSERT_NE(ap, nullptr);
        plane = ap->gameObject();
        // Lined up with the hangar, short of its entrance; the reversers on their key.
        plane->transform()->SetPosition(Vector3(0, 2.16f, kStartZ));
        auto* input = plane->GetComponent<AircraftUserInput>();
        Controllable::AuxCommand reversers;
        reversers.AxisName = "Reversers";
        reversers.CommandReceiver.SetObjectAndFunc(nullptr, "ReceiveReverserInput");
        input->AuxiliaryCommands.push_back(reversers);
        occ = plane->GetComponent<MatIllumOcc>();
        ASSERT_NE(occ, nullptr);
        body = plane->transform()->Find("Body")->gameObject()->GetComponent<Renderer>();
        ASSERT_NE(body, nullptr);
        Run(2);
    }

    InputSystem& Keys() { return world.GetSystem<InputSystem>(); }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) world.Frame(0.02);
    }
    // Runs frames until the condition holds or the time is up; false on time out.
    bool RunUntil(const std::function<bool()>& done, float limit) {
        for (float t = 0; t < limit; t += 0.02f) {
            if (done()) return true;
            world.Frame(0.02);
        }
        return done();
    }
    // Presses one key for a frame.
    void Tap(KeyCode key) {
        Keys().SetKey(key, true);
        world.Frame(0.02);
        Keys().SetKey(key, false);
        world.Frame(0.02);
    }
    void SetThrottle(float target) {
        KeyCode key = ap->Throttle < target ? KeyCode::LeftShift : KeyCode::LeftControl;
        Keys().SetKey(key, true);
        RunUntil([&] { return key == KeyCode::LeftShift ? ap->Throttle >= target : ap->Throttle <= target; },
                 10);
        Keys().SetKey(key, false);
    }
    void BrakeToAStop() {
        SetThrottle(0);
        Keys().SetKey(KeyCode::B, true);
        RunUntil([&] { return std::fabs(ap->FwdAndBackSpeed) < 0.05f; }, 30);
        Keys().SetKey(KeyCode::B, false);
        Run(0.5f);
    }
    float Z() const { return plane->transform()->position().z; }
    // The light factor the livery shows.
    float LiveryLight() const {
        for (Material* m : body->sharedMaterials())
            if (m && m->name() == "AircraftLivery") {
                Vector4 v = m->GetVector(CommonMatManager::OccVectorName);
                return m->HasProperty(CommonMatManager::OccVectorName) ? v.x : 1.0f;
            }
        return -1;
    }
    float ShadowAlpha() const {
        Mesh* mesh = occ->ShadowMesh() ? occ->ShadowMesh()->sharedMesh() : nullptr;
        return mesh && !mesh->colors().empty() ? mesh->colors()[0].a : -1;
    }

    World world;
    AircraftPhysics* ap = nullptr;
    GameObject* plane = nullptr;
    MatIllumOcc* occ = nullptr;
    Renderer* body = nullptr;
};

TEST_F(HangarTaxiTest, DarkensHalfWayInAndIsLitAgainWhenBackedOut) {
    ASSERT_NEAR(LiveryLight(), 1, 1e-6) << "lit outside";
    EXPECT_NEAR(ShadowAlpha(), 1, 1e-6);
    ASSERT_TRUE(occ->ShadowObject() && occ->ShadowObject()->activeSelf()) << "the shadow lies on the grass";

    // Roll in at a walking pace and stop with the aircraft's centre half-way along the hangar: the brakes
    // take about 3 m/s2 off.
    SetThrottle(0.2f);
    ASSERT_TRUE(RunUntil([&] { return ap->FwdAndBackSpeed > 4; }, 60)) << "never got rolling";
    SetThrottle(0);
    auto stoppingDistance = [&] { return ap->FwdAndBackSpeed * ap->FwdAndBackSpeed / (2 * 3.0f); };
    ASSERT_TRUE(RunUntil([&] { return Z() + stoppingDistance() > kHangarZ; }, 120))
        << "stopped short: z " << Z();
    BrakeToAStop();
    ASSERT_NEAR(Z(), kHangarZ, 3) << "should stand about half-way in";
    ASSERT_NE(occ->TriggerOcc(), nullptr) << "the hangar's occluder was met";
    EXPECT_EQ(occ->LevelOcclusion(), 4);
    // t runs over 40 m plus 11 m each side: within 3 m of the middle it is 0.5 +- 0.05.
    const float depth = 0.5f + (Z() - kHangarZ) / 62;
    EXPECT_NEAR(occ->CrtOcclusion(), depth, MatIllumOcc::MinDepthChange + 1e-3f);
    EXPECT_NEAR(LiveryLight(), Mathf::Lerp(1, 0.2f, occ->CrtOcclusion()), 1e-5);
    EXPECT_NEAR(LiveryLight(), 0.6f, 0.1f) << "about 0.6 half-way";
    EXPECT_NEAR(ShadowAlpha(), 1 - 0.9f * occ->CrtOcclusion(), 1e-5) << "the shadow fades with it";
    EXPECT_NE(occ->OccludedParts[0].OccMaterial.get(), nullptr) << "still in the box: a private copy";

    // Reversers on at idle push it back out through the entrance.
    Tap(KeyCode::R);
    ASSERT_TRUE(ap->Reversers());
    ASSERT_TRUE(RunUntil([&] { return Z() < kHangarZ - 20 - 11 - 2; }, 120)) << "never backed out: z " << Z();
    Tap(KeyCode::R);
    BrakeToAStop();
    EXPECT_EQ(occ->TriggerOcc(), nullptr);
    EXPECT_EQ(occ->LevelOcclusion(), 0);
    EXPECT_EQ(occ->CrtOcclusion(), 0);
    EXPECT_NEAR(LiveryLight(), 1, 1e-6) << "lit again";
    EXPECT_NEAR(ShadowAlpha(), 1, 1e-6);
    EXPECT_EQ(occ->OccludedParts[0].OccMaterial.get(), nullptr);
}

}  // namespace
