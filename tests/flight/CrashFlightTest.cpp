// The first aircraft flown hands off into a terrain wall over the test ground: its wreck records tear it
// apart, the parts fly off as wreck bodies kept by the scene's damaged parts manager, the events reach the
// aircraft's listeners, and the wrecks go when their time is over.
#include <gtest/gtest.h>

#include <set>

#include "displays/WarningsDisplay.h"
#include "engine/physics/BoxCollider.h"
#include "flight/ObjectLights.h"
#include "tests/flight/AssistTestSupport.h"
#include "tests/flight/DamageFixture.h"

using namespace flighttest;
using damagetest::DamageListener;
using DT = Damageable::DamageType;

namespace {

TEST(CrashFlightTest, TheAircraftFlownIntoAWallIsTornApartAndItsWrecksGoInTime) {
    MissionWorld mw;
    World& world = mw.world;
    ASSERT_TRUE(LoadTestGround(world));
    DamagedPartsManager* parts = Useful::UseDamagedPartsMng.get();
    ASSERT_NE(parts, nullptr) << "the test ground keeps the torn parts";
    parts->PartsDefaultTimeAlive = 6;
    parts->PartsRandomAddedTimeAlive = 0;

    Built b = LoadTemplate(world, {0, 150, 500});
    ASSERT_NE(b.ap, nullptr);
    auto* listener = b.root->AddComponent<DamageListener>();
    float throttle = b.ap->SetInFlight(300, -1);
    Wake(b);
    TestPilot* pilot = b.root->AddComponent<TestPilot>();
    pilot->aircraft = b.ap;
    pilot->throttle = throttle;
    pilot->holdPitch = true;

    const float wallZ = 1500;
    GameObject* wall = world.Create("Wall");
    wall->SetLayer(Layers::NameToLayer("Terrains"));
    wall->transform()->SetPosition({0, 150, wallZ + 50});
    wall->AddComponent<BoxCollider>()->SetSize({4000, 300, 100});
    world.Frame(0.02);
    const size_t bodiesBefore = world.FindObjectsOfType<Rigidbody>().size();

    auto* damage = b.root->GetComponent<Damageable>();
    for (int i = 0; i < 1500 && !damage->IsFullyDestroyed(); ++i) world.Frame(0.02);
    ASSERT_TRUE(damage->IsFullyDestroyed()) << "the fuselage met the wall far above its belly-landing speed";
    EXPECT_GT(b.root->transform()->position().z, wallZ - 40);
    for (int i = 0; i < 10; ++i) world.Frame(0.02);

    // The whole body broke with the ground as the cause, and the listeners heard it.
    bool toldFull = false;
    for (const auto& e : listener->events)
        if (e.type == DT::Full) {
            toldFull = true;
            EXPECT_EQ(e.env, Damageable::DamageMsgParam::the_ground);
            EXPECT_FLOAT_EQ(e.hp, 0);
            EXPECT_EQ(e.warn, static_cast<int>(WarningsDisplay::WarnType::SystemsDamaged));
        }
    EXPECT_TRUE(toldFull);
    auto* lights = b.root->GetComponent<ObjectLights>();
    ASSERT_NE(lights, nullptr);
    for (const auto& bulb : lights->Bulbs) EXPECT_TRUE(bulb.IsBroken()) << "the lights heard it too";

    // The wings, the back, the tail, the engines and the gear fly as wreck bodies of their own.
    GameObject* wrecks = parts->WrecksParent.get();
    ASSERT_NE(wrecks, nullptr);
    std::set<std::string> names;
    for (Transform* t : wrecks->transform()->children()) {
        names.insert(t->gameObject()->name());
        EXPECT_NE(t->GetComponent<Rigidbody>(), nullptr) << t->gameObject()->name();
        EXPECT_EQ(t->gameObject()->layer(), Useful::WrecksLayer());
    }
    for (const char* n : {"LeftWing", "RightWing", "Back", "EngineLeft", "EngineRight", "NoseLeg"})
        EXPECT_EQ(names.count(n), 1u) << n;
    EXPECT_GT(world.FindObjectsOfType<Rigidbody>().size(), bodiesBefore + 5);

    // Their time over, nothing of them is left.
    for (int i = 0; i < 450; ++i) world.Frame(0.02);
    EXPECT_EQ(world.FindObjectsOfType<DamagedPart>(true).size(), 0u);
    EXPECT_EQ(wrecks->transform()->childCount(), 0);
    EXPECT_EQ(world.FindObjectsOfType<Rigidbody>().size(), bodiesBefore);
}

}  // namespace
