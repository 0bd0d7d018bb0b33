// Vehicles in the water: the engine drowns deep under at once, an amphibian's only when it stays deep;
// an amphibian's propellers push by their shares, half as hard backwards. No world container: the water
// lies at height 0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "flight/VehicleAmphibious.h"
#include "foundation/Useful.h"
#include "ground/VehiclePhysics.h"

namespace {

using namespace engine;
using Engine = VehiclePhysics::EngineState;

// At this step the 75 steps between two looks of an amphibian are 1.5 s, and the 50 steps used for
// measuring a push are exactly one second.
constexpr float kDt = 0.02f;

// A vehicle held where it is put (its position and turning frozen), its origin at `y`.
class VehicleRig {
public:
    // The world holds the objects behind the pointers below, so they are of use for as long as the
    // rig exists.
    World world;
    GameObject* root = nullptr;
    Rigidbody* rb = nullptr;
    VehiclePhysics* vehicle = nullptr;

    VehicleRig() { world.MakeCurrent(); }

    // The object is built inactive and switched on last. `before` runs when root, rb and vehicle
    // are already set, so it may call Part and change the vehicle's values ahead of the start.
    template <class T>
    T* Make(float y, int constraints, const std::function<void(T&)>& before = {}) {
        root = world.Create("Vehicle");
        root->SetActive(false);
        root->transform()->SetPosition({0, y, 0});
        rb = root->AddComponent<Rigidbody>();
        rb->mass = 3000;
        rb->useGravity = false;
        rb->constraints = constraints;
        // The box is 2 high around the origin, so the body reaches 1 m below `y`; with `y` at -0.8
        // its top is still above the water.
        world.Create("Body", root->transform())->AddComponent<BoxCollider>()->SetSize({2.5f, 2, 6});
        vehicle = root->AddComponent<VehiclePhysics>();
        T* f = root->AddComponent<T>();
        if (before) before(*f);
        root->SetActive(true);
        return f;
    }

    // Hangs the part on the current root, so it can be called from within Make's `before` or
    // later, but not earlier. Without a tag the object keeps its default one.
    Transform* Part(const char* name, const char* tag = nullptr) {
        GameObject* g = world.Create(name, root->transform());
        if (tag) g->SetTag(tag);
        return g->transform();
    }

    // Fixed steps, whatever the frames' rounding of the clock does.
    void Steps(int n) {
        // Counts the world's own fixed steps instead of frames, since one frame may hold none or
        // several. If the last frame holds several, slightly more than n are run.
        const long long target = world.clock().fixedStepCount + n;
        while (world.clock().fixedStepCount < target) world.Frame(kDt);
    }
};

TEST(VehicleFloatableTest, DeepUnderWaterTheEngineDrownsAtTheFirstStep) {
    VehicleRig rig;
    rig.Make<VehicleFloatable>(-3, FreezeAll);
    rig.Steps(1);
    EXPECT_TRUE(rig.vehicle->InWater);
    EXPECT_EQ(rig.vehicle->CrtEngineState(), Engine::DEFECTIVE);
    // The attempt to switch the engine on again is ignored: a drowned engine stays defective.
    rig.vehicle->SetCrtEngineState(Engine::ON);
    EXPECT_EQ(rig.vehicle->CrtEngineState(), Engine::DEFECTIVE) << "for good";
}

TEST(VehicleFloatableTest, WadingAtLessThanItsDepthKeepsTheEngine) {
    VehicleRig rig;
    rig.Make<VehicleFloatable>(-0.8f, FreezeAll);
    // Two seconds, longer than the 1.5 s an amphibian waits between looks, so a late drowning
    // would show here too.
    rig.Steps(100);
    EXPECT_TRUE(rig.vehicle->InWater);
    EXPECT_EQ(rig.vehicle->CrtEngineState(), Engine::ON);
}

TEST(VehicleFloatableTest, AnAmphibianDrownsOnlyAfterTwoLooksDeepUnder) {
    VehicleRig rig;
    VehicleAmphibious* a = rig.Make<VehicleAmphibious>(-3, FreezeAll);
    // Unlike the plain floatable above, at the same depth the amphibian's engine survives the
    // first step.
    rig.Steps(1);
    EXPECT_EQ(rig.vehicle->CrtEngineState(), Engine::ON);
    rig.Steps(74);  // 1.5 s: the first look
    EXPECT_EQ(rig.vehicle->CrtEngineState(), Engine::ON);
    // 77 steps in all, just past 1.5 s. The first look has now been made and has done no more than
    // raise the warning flag.
    rig.Steps(2);
    EXPECT_TRUE(a->DangerEngineStop());
    EXPECT_EQ(rig.vehicle->CrtEngineState(), Engine::ON);
    // 152 steps are 3.04 s, just past the second look at 3 s, which finds the flag raised and the
    // vehicle still deep.
    rig.Steps(75);  // the second look, 1.5 s later
    EXPECT_EQ(rig.vehicle->CrtEngineState(), Engine::DEFECTIVE);
}

TEST(VehicleFloatableTest, AnAmphibianComingUpBetweenLooksKeepsItsEngine) {
    VehicleRig rig;
    VehicleAmphibious* a = rig.Make<VehicleAmphibious>(-3, FreezeAll);
    rig.Steps(77);
    ASSERT_TRUE(a->DangerEngineStop());
    // Moved up after the first look has raised the flag and before the second is due. The 80 steps
    // that follow cover the second look, which takes the flag back instead of stopping the engine.
    rig.root->transform()->SetPosition({0, -0.5f, 0});
    rig.Steps(80);
    EXPECT_FALSE(a->DangerEngineStop());
    EXPECT_EQ(rig.vehicle->CrtEngineState(), Engine::ON);
}

TEST(VehicleFloatableTest, AmphibianThrustFollowsItsPropellersThrottleAndGear) {
    // Two propellers of half the thrust each, 3 m/s² at full throttle; no floaters, so the push alone
    // moves it (its origin is 0.5 m under, in the water but not deep enough to drown).
    struct Case {
        const char* name;
        float throttle;
        bool reverse;
        bool tornOff;        // the first propeller
        bool startsOff;      // the second one, as authored
        // Expected values are 3 * throttle * the sum of the working fractions, halved and negative
        // in reverse: one propeller of 0.5 astern gives -3 * 0.5 * 0.5 = -0.75.
        float acceleration;  // m/s² along its forward
    } cases[] = {
        {"full ahead", 1, false, false, false, 3},
        {"half ahead", 0.5f, false, false, false, 1.5f},
        {"full astern", 1, true, false, false, -1.5f},
        {"a propeller torn off", 1, false, true, false, 1.5f},
        {"a propeller authored off", 1, false, false, true, 1.5f},
        {"torn off, astern", 1, true, true, false, -0.75f},
        {"idle", 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleRig rig;
        VehicleAmphibious* a = rig.Make<VehicleAmphibious>(
            -0.5f, FreezeRotation | FreezePositionY,
            std::function<void(VehicleAmphibious&)>([&](VehicleAmphibious& am) {
                for (int i = 0; i < 2; ++i) {
                    Floatable::WaterDevice d;
                    d.DeviceType = Floatable::WaterDeviceType::Propeller;
                    d.Trans =
                        rig.Part("Propeller", i == 1 && c.startsOff ? Useful::TagStartsOff.data() : nullptr);
                    d.Fraction = 0.5f;
                    d.Param = 1;
                    am.WaterDevices.push_back(d);
                }
                rig.vehicle->MaxAcceleration = 3;
            }));
        rig.vehicle->ThrottleInput = c.throttle;
        rig.vehicle->Reverse = c.reverse;
        if (c.tornOff) {
            // The part is on the wrecks' layer before the damage is reported, so the amphibian
            // finds it torn off when it handles the report.
            a->WaterDevices[0].Trans->gameObject()->SetLayer(Useful::WrecksLayer());
            a->OnApplyDamageEffect(Damageable::DamageData(Damageable::DamageType::Partial, 0.5f,
                                                          Damageable::DamageMsgParam::None,
                                                          Damageable::DamageMsgParam::projectiles, nullptr));
        }
        // Two steps let the drive get going; the speed gained over the following second is then
        // the acceleration itself.
        rig.Steps(2);
        const float v0 = rig.rb->velocity().z;
        rig.Steps(50);
        EXPECT_NEAR((rig.rb->velocity().z - v0) / (50 * kDt), c.acceleration, 0.01f);
        EXPECT_NEAR(rig.rb->velocity().x, 0, 1e-4f);
    }
}

TEST(VehicleFloatableTest, TheAmphibianRudderTurnsWithTheSteeringAndTurnsItsPush) {
    VehicleRig rig;
    VehicleAmphibious* a =
        rig.Make<VehicleAmphibious>(-0.5f, FreezeRotation | FreezePositionY,
                                    std::function<void(VehicleAmphibious&)>([&](VehicleAmphibious& am) {
                                        Floatable::WaterDevice prop;
                                        prop.DeviceType = Floatable::WaterDeviceType::Propeller;
                                        prop.Trans = rig.Part("Propeller");
                                        prop.Fraction = 1;
                                        Floatable::WaterDevice rudder;
                                        rudder.DeviceType = Floatable::WaterDeviceType::Rudder;
                                        rudder.Trans = rig.Part("Rudder");
                                        // The rudder's fraction is no share of the push: the total
                                        // checked at the end is the propeller's 3 m/s² alone.
                                        rudder.Fraction = 5;
                                        am.WaterDevices = {prop, rudder};
                                        rig.vehicle->MaxAcceleration = 3;
                                    }));
    rig.vehicle->ThrottleInput = 1;
    rig.vehicle->SteerInput = 1;
    rig.Steps(150);
    // Hard over the rudder settles at its full angle, and the push follows it.
    EXPECT_NEAR(a->CrtRudderAngle(), -25, 0.01f);
    EXPECT_NEAR(a->WaterDevices[1].Trans->localEulerAngles().y, 360 - 25, 0.01f);
    const Vector3 v0 = rig.rb->velocity();
    rig.Steps(50);
    const Vector3 dv = rig.rb->velocity() - v0;
    // The angle runs from forward toward the right, so -25 is a push to the left. The turning is
    // frozen, so world x and z are also the vehicle's own axes.
    EXPECT_NEAR(std::atan2(dv.x, dv.z) * Mathf::Rad2Deg, -25, 0.1f);
    EXPECT_NEAR(dv.magnitude() / (50 * kDt), 3, 0.01f);
}

}  // namespace
