// The scripted flights repeat bit for bit: each run twice in a fresh world ends in the same state, and in
// the state recorded here. A change that is meant to leave the game's behaviour alone must keep these
// hashes; one that changes behaviour on purpose records them again and says why.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/physics/Rigidbody.h"
#include "flight/DemoFlight.h"
#include "foundation/Useful.h"
#include "tests/support/CircuitPilot.h"
#include "tests/support/UsefulSettingsGuard.h"

using namespace flighttest;

namespace {

// Recorded with the default build (RelWithDebInfo, g++, no fused multiply-add). The demo flight's was
// recorded again when the floating origin came: the world now moves back near zero as the flight goes.
// Both again when rays against boxes became an exact slab test: the wheels' ground rays had moved by
// Bullet's convex-cast error. The demo flight's again when its pilot began to raise the gear in the climb.
// Both once more when a pose write that changes nothing stopped marking the node: the gear legs, set every
// step to the rotation they had, made the body re-read its wheel nodes and rebuild its compound from
// rounding noise (49 extra rebuilds over the circuit).
// Both again when the first aircraft's colliders became its breakable parts: the back of the fuselage is
// raised and no longer scrapes the runway at the rotation and in the flare.
// Both again when the test ground got its hangar: its static colliders change the order in which Bullet
// meets the pairs in contact, though no flight comes near it.
// The circuit's again when its pilot learned to fly the pitch smoothly. Both again when the gear clip
// began to play at a ground start, free-rolling tyres stopped gripping along their track, the demo pilot
// began to fly smoothly, degrees became 180 / pi rounded once and the aircraft's size, measured at
// creation, stopped being 0.
constexpr uint64_t kDemoFlightHash = 0xd3e5f1da213b690bull;
constexpr uint64_t kCircuitFlightHash = 0x66a1518d1ac90744ull;

// FNV-1a over the bits of every body's pose and velocities, in the world's object order.
class StateHash {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    }
    void Add(float f) { Add(&f, sizeof f); }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Quaternion& q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;
};

uint64_t HashBodies(const World& world) {
    StateHash hash;
    const std::vector<Rigidbody*> bodies = world.FindObjectsOfType<Rigidbody>();
    const uint64_t count = bodies.size();
    hash.Add(&count, sizeof count);
    for (const Rigidbody* body : bodies) {
        hash.Add(body->position());
        hash.Add(body->rotation());
        hash.Add(body->velocity());
        hash.Add(body->angularVelocity());
    }
    return hash.value();
}

uint64_t DemoFlightHash() {
    testsupport::UsefulSettingsGuard settings;
    World world;
    Useful::UseTouchControls = false;
    AircraftPhysics* ap = SetUpDemoFlight(world);
    if (!ap) return 0;
    EXPECT_TRUE(RunDemoFlight(world, *ap, {}));
    return HashBodies(world);
}

uint64_t CircuitFlightHash() {
    testsupport::UsefulSettingsGuard settings;
    World world;
    Useful::UseTouchControls = false;
    CircuitFlight flight;
    if (!FlyCircuit(world, flight)) return 0;
    EXPECT_EQ(flight.phase, CircuitPilot::Phase::Stopped);
    return HashBodies(world);
}

void ExpectRepeats(uint64_t (*fly)(), uint64_t recorded) {
    const uint64_t first = fly();
    const uint64_t second = fly();
    ASSERT_NE(first, 0u) << "the flight could not be set up";
    EXPECT_EQ(first, second) << "two runs in fresh worlds differ";
    EXPECT_EQ(first, recorded) << "the final state moved: 0x" << std::hex << first;
}

TEST(DeterminismTest, DemoFlightEndsInTheRecordedState) {
    ExpectRepeats(DemoFlightHash, kDemoFlightHash);
}

TEST(DeterminismTest, CircuitFlightEndsInTheRecordedState) {
    ExpectRepeats(CircuitFlightHash, kCircuitFlightHash);
}

}  // namespace
