// What the aircraft reads of its damage model: the wheels' contacts reported every fifth of a second, and
// the belly-landing speed taken from the records that destroy the whole body.
#include <gtest/gtest.h>

#include "tests/flight/DamageFixture.h"
#include "tests/flight/SystemsFixture.h"

using namespace flighttest;
using damagetest::DamageListener;
using DT = Damageable::DamageType;
using P = Damageable::DamageMsgParam;

namespace {

// Checks the link between an aircraft and its damage model from both ends: contact events that
// reach a listener while the aircraft stands on pads, and a landing speed read from a template's
// damage records. The first test assembles its aircraft by hand, so it attaches the damage model
// through this struct, then lets a pilot component drive the physics while events are counted.
struct DamagePeek : AircraftPhysics {
    // Naming the member through the derived class satisfies protected access, while the resulting
    // pointer belongs to the base class and so applies to a plain AircraftPhysics.
    static void Link(AircraftPhysics& a, Damageable* d) { a.*(&DamagePeek::damageable) = d; }
};

// Holds the aircraft still on its pads, engines off, brakes off.
class StillPilot : public Behaviour {
public:
    Ref<AircraftPhysics> aircraft;
    void FixedUpdate() override {
        // The reference is assigned only after the component has been added, so a step without an
        // aircraft does nothing.
        if (aircraft)
            aircraft->Move(0.02f, {.rollAbsolute = false, .pitchAbsolute = FlightControls::PitchMode::Rate});
    }
};

TEST(AircraftDamageTest, TheWheelsTellTheirContactsEveryFifthOfASecondAndOnlyOffTheRunway) {
    struct Case {
        const char* name;
        const char* layer;
        int perWheelPerSecond;
    } cases[] = {{"on the grass", "Terrains", 5}, {"on the runway", "Runway", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SystemsAircraft s = MakeSystemsAircraft(world);
        auto* damage = s.b.root->AddComponent<Damageable>();
        damage->Model = s.b.root;
        damage->DamageEventReceivers = {{nullptr, "OnApplyDamageEffect"}};
        Damageable::WreckDetails gear;
        gear.Name = "gear";
        gear.DamageType = DT::AllLandingGear;
        gear.Damage = 5;
        gear.ImpactMinSpeed = 20;
        for (WheelCollider* w : s.wheels) gear.ImpactColliders.push_back(w);
        damage->WreckTypes = {gear};
        auto* listener = s.b.root->AddComponent<DamageListener>();
        DamagePeek::Link(*s.ap, damage);
        for (int i = 0; i < 3; ++i) {
            Pad(s, i, 0.2f);
            s.pads[i]->SetLayer(Layers::NameToLayer(c.layer));
        }
        Settle(world, s);
        s.b.root->AddComponent<StillPilot>()->aircraft = s.ap;
        // Drops whatever was reported while the wheels settled, leaving only the measured second.
        listener->events.clear();
        // 50 frames of 0.02 s make one second, so three wheels at 5 reports each should give about
        // 15 on grass.
        for (int i = 0; i < 50; ++i) world.Frame(0.02);
        int told = 0;
        for (const auto& e : listener->events) {
            EXPECT_EQ(e.type, DT::OutRunway);
            EXPECT_EQ(e.part, P::the_landing_gear);
            EXPECT_EQ(e.env, P::the_ground);
            ++told;
        }
        EXPECT_NEAR(told, 3 * c.perWheelPerSecond, 3);
        EXPECT_FALSE(damage->WasApplied(DT::AllLandingGear)) << "standing still breaks nothing";
    }
}

TEST(AircraftDamageTest, TheBellyLandingSpeedIsTheWholeBodyRecordsUnsafeSpeedInMetresPerSecond) {
    World world;
    Built b = LoadTemplate(world, {0, 100, 0});
    ASSERT_NE(b.ap, nullptr);
    Wake(b);
    auto* damage = b.root->GetComponent<Damageable>();
    ASSERT_NE(damage, nullptr);
    EXPECT_NEAR(damage->GetBellyLandingSpeed(), 170 / 3.6f, 0.05f);
    // The aircraft keeps its limit 1 m/s under the damage model's: 170 km/h is 47.2 m/s, which
    // leaves 46.2.
    EXPECT_NEAR(b.ap->BellyLandingSpeed, 170 / 3.6f - 1, 0.05f);
}

}  // namespace
