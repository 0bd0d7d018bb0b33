/*
 * Particle systems are run frame by frame with fixed time steps, and their counts, lifetimes,
 * positions and colours are compared with values worked out by hand. The fixture makes systems
 * whose particles lie still and live long, so each test turns on just the behaviour it checks.
 * Particles enter by playing, by Emit or by SetParticles, change only while World::Frame runs, and
 * are read back as copies. The last test is the strictest: it repeats the simulation step beside
 * the system and compares the floats bit by bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    // The object stays inactive until its settings are in place, because waking it is what starts
    // a system that plays on awake; set later, the flag would come too late. Zero speed and no
    // shape leave particles at rest where they are emitted, and a lifetime of 100 s outlasts the
    // short runs here.
    ParticleSystem* Make(const char* name, bool play, Transform* parent = nullptr) {
        GameObject* go = world.Create(name, parent);
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = play;
        ps->main.startSpeed = 0;
        ps->main.startLifetime = 100;
        ps->shape.enabled = false;
        go->SetActive(true);
        return ps;
    }
    // At the default step ten frames make one second, which is the base of the counts expected
    // below.
    void Run(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    // The buffer is sized to the live count so that none is cut off. The result is a copy, so it
    // stays as a snapshot while the system runs on.
    std::vector<Particle> Read(const ParticleSystem& ps) {
        std::vector<Particle> buf(ps.particleCount());
        ps.GetParticles(buf);
        return buf;
    }
    World world;
};

// After 1 s the looping system has emitted 10. The delayed one has had 0.5 s at 20 per second,
// also 10; by 2 s its full second of emitting is over and it stops at 20. The capped one would
// have reached 20 as well but is held at 15.
TEST_F(ParticleTest, EmittedCountFollowsTheRateDurationAndCap) {
    ParticleSystem* looping = Make("Loop", true);
    ParticleSystem* once = Make("Once", false);
    once->main.loop = false;
    once->main.duration = 1;
    once->main.startDelay = 0.5f;
    once->emission.rateOverTime = 20;
    once->Play();
    ParticleSystem* capped = Make("Capped", true);
    capped->main.maxParticles = 15;
    Run(10);
    EXPECT_EQ(looping->particleCount(), 10);
    EXPECT_EQ(once->particleCount(), 10);  // 0.5 s of emitting after the delay
    Run(10);
    EXPECT_EQ(looping->particleCount(), 20);
    EXPECT_EQ(once->particleCount(), 20);
    EXPECT_EQ(capped->particleCount(), 15);
    EXPECT_FALSE(once->isEmitting());
    EXPECT_TRUE(once->isPlaying());  // its particles still live
    once->main.startLifetime = 0.05f;
    once->Clear();
    // Emission is over and Clear has removed the particles that kept the system playing, so the
    // next frame ends it.
    Run(1);
    EXPECT_FALSE(once->isPlaying());
}

TEST_F(ParticleTest, RateOverDistanceEmitsAsTheNodeMoves) {
    ParticleSystem* ps = Make("Trail", true);
    ps->emission.rateOverTime = 0;
    ps->emission.rateOverDistance = 2;
    // This frame passes before any move, so the distance counted is the five steps of 1 m below: 5
    // x 2 = 10 particles.
    Run(1);
    for (int i = 1; i <= 5; ++i) {
        ps->transform()->SetPosition({0, 0, i * 1.0f});
        Run(1);
    }
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* ps = Make("Burst", false);
    ps->main.startLifetime = MinMaxFloat(0.45f, 0.75f);
    // Emit works without Play: the system does not count as playing, yet its particles age and
    // die.
    ps->Emit(50);
    EXPECT_FALSE(ps->isPlaying());
    for (const Particle& p : Read(*ps)) {
        EXPECT_GE(p.startLifetime, 0.45f);
        EXPECT_LE(p.startLifetime, 0.75f);
        EXPECT_EQ(p.remainingLifetime, p.startLifetime);
    }
    // After 0.4 s even the shortest lifetime of 0.45 s has not run out; after 0.8 s even the
    // longest of 0.75 s has. The tolerance covers the rounding of repeated subtraction.
    Run(4);
    EXPECT_EQ(ps->particleCount(), 50);
    for (const Particle& p : Read(*ps)) EXPECT_NEAR(p.remainingLifetime, p.startLifetime - 0.4f, 1e-5f);
    Run(4);
    EXPECT_EQ(ps->particleCount(), 0);

    // Values set in the parameters override the system's own, so this particle outlives the range
    // of 0.45 to 0.75 s still set in main.
    ParticleSystem::EmitParams params;
    params.SetStartLifetime(1e6f);
    params.SetStartColor(Color32(10, 20, 30, 40));
    ps->Emit(params, 1);
    Run(10);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_EQ(Read(*ps)[0].startColor, Color32(10, 20, 30, 40));
}

TEST_F(ParticleTest, LocalAndCustomParticlesFollowTheirTransformWorldOnesStay) {
    GameObject* carrier = world.Create("Carrier");
    ParticleSystem* local = Make("Local", false, carrier->transform());
    ParticleSystem* inWorld = Make("World", false, carrier->transform());
    inWorld->main.simulationSpace = ParticleSimulationSpace::World;
    GameObject* anchor = world.Create("Anchor");
    ParticleSystem* custom = Make("Custom", false, carrier->transform());
    custom->main.simulationSpace = ParticleSimulationSpace::Custom;
    custom->main.customSimulationSpace = anchor->transform();
    carrier->transform()->SetPosition({10, 0, 0});
    // All three emit at the carrier's place, (10, 0, 0), but store it relative to different
    // things: the carrier, the world and the anchor. The anchor is still at the origin, so its
    // later move of 7 along z shows up unchanged in the custom particle.
    for (ParticleSystem* ps : {local, inWorld, custom}) ps->Emit(1);
    auto worldPos = [&](ParticleSystem* ps) {
        return ps->simulationToWorld().MultiplyPoint3x4(Read(*ps)[0].position);
    };
    for (ParticleSystem* ps : {local, inWorld, custom}) EXPECT_EQ(worldPos(ps), Vector3(10, 0, 0));
    // A move of the carrier (as a world shift does to every root).
    carrier->transform()->SetPosition({-90, 5, 0});
    anchor->transform()->SetPosition({0, 0, 7});
    Run(1);
    EXPECT_EQ(worldPos(local), Vector3(-90, 5, 0));
    EXPECT_EQ(worldPos(inWorld), Vector3(10, 0, 0));
    EXPECT_EQ(worldPos(custom), Vector3(10, 0, 7));
}

TEST_F(ParticleTest, DeadParticlesLeaveAndSurvivorsKeepTheirEmissionOrder) {
    ParticleSystem* ps = Make("Decoys", false);
    std::vector<Particle> in(6);
    // The step is 0.1 s, so the particles with 0.05 s, numbers 1 and 4, die in the first frame.
    // The start size carries each one's original number, which shows the survivors' order
    // afterwards.
    const float lifetimes[] = {5, 0.05f, 5, 5, 0.05f, 5};
    for (int i = 0; i < 6; ++i) {
        in[i].startSize = static_cast<float>(i);
        in[i].startLifetime = in[i].remainingLifetime = lifetimes[i];
        in[i].velocity = Vector3(0, 0, 1);
    }
    ps->SetParticles(in, 6);
    Run(1);
    std::vector<Particle> out(10);
    ASSERT_EQ(ps->GetParticles(out), 4);
    const float expected[] = {0, 2, 3, 5};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i].startSize, expected[i]);
    EXPECT_EQ(out[0].position, Vector3(0, 0, 0.1f));
    // New particles go after the survivors; a short buffer takes the oldest.
    ps->Emit(2);
    // There are now six particles, four survivors and two new ones. The three that fit are 0, 2
    // and 3, so the last one read has size 3.
    std::vector<Particle> shortBuf(3);
    EXPECT_EQ(ps->GetParticles(shortBuf), 3);
    EXPECT_EQ(shortBuf[2].startSize, 3);
}

TEST_F(ParticleTest, TimeScaleZeroFreezesTheSimulation) {
    ParticleSystem* ps = Make("Smoke", true);
    // The particles need a speed here: at rest, their positions would stay equal even if the
    // simulation were not frozen.
    ps->main.startSpeed = 3;
    Run(5);
    std::vector<Particle> before = Read(*ps);
    Time::SetTimeScale(0);
    Run(10);
    std::vector<Particle> after = Read(*ps);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].position, before[i].position);
        EXPECT_EQ(after[i].remainingLifetime, before[i].remainingLifetime);
    }
    // Five frames of 0.1 s came before the freeze; the ten after it must add nothing to the
    // system's clock either.
    EXPECT_EQ(ps->time(), 0.5f);
}

TEST_F(ParticleTest, PlayStopAndClearReachChildrenAndAFixedSeedReplays) {
    ParticleSystem* parent = Make("Parent", false);
    ParticleSystem* child = Make("Child", false, parent->transform());
    ASSERT_EQ(parent->children().size(), 1u);
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    // A shape and a range of speeds make the velocities depend on random numbers. Without them
    // every velocity would be zero and the comparison of parent and child below would prove
    // nothing.
    parent->shape.enabled = child->shape.enabled = true;
    parent->main.startSpeed = child->main.startSpeed = MinMaxFloat(1, 4);
    Run(3);
    std::vector<Particle> a = Read(*parent), b = Read(*child);
    ASSERT_EQ(a.size(), 3u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].randomSeed, b[i].randomSeed);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
    }
    // With false the stop leaves the children alone. A stopped system no longer counts as playing
    // even while its particles live, unlike one that merely ran past its duration.
    parent->Stop(false);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_TRUE(child->isPlaying());
    Run(1);
    EXPECT_EQ(parent->particleCount(), 3);  // stopped emitting, particles go on
    // The parent is already stopped, but the call must still clear its particles and reach the
    // child.
    parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_TRUE(child->isStopped());
}

TEST_F(ParticleTest, ColourOverLifetimeTintsByAge) {
    ParticleSystem* ps = Make("Flare", false);
    ps->main.startLifetime = 1;
    ps->main.startColor = Color(1, 1, 1, 1);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.SetKeys({{Color::white, 0}, {Color::red, 1}}, {{1, 0}, {0, 1}});
    ps->Emit(1);
    // Half of the 1 s lifetime has passed. Midway from white to red is (1, 0.5, 0.5), midway from
    // alpha 1 to 0 is 0.5, and the white start colour leaves the gradient's values as they are.
    Run(5);
    Color c = ps->CurrentColor(Read(*ps)[0]);
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    EXPECT_NEAR(c.r, 1.0f, 1e-4f);
}

// An idle system's particles at rest may skip the steps that would change nothing; every other step must
// still move and age them exactly as the step does, to the bit, whatever changes partway through.
TEST_F(ParticleTest, IdleParticlesMoveAndAgeAsEveryStepWouldToTheBit) {
    struct Case {
        const char* name;
        Vector3 position, velocity;
        float lifetime;
        // From frame 50 on:
        float gravity = 0;
        double dt = 0.02;
        bool pushed = false;  // a velocity set where the particle lies
        bool played = false;  // emits for ten frames, then stops
    };
    // Near 1e6 neighbouring floats lie 0.0625 apart, so taking away 0.02 rounds back to the same
    // value, and a particle at rest does not change at all. A step of 0.1 is more than half that
    // gap and does shorten the life, as does 0.02 from 1000. The cases at -0 matter because adding
    // +0 turns -0 into +0, a change of bits in a particle that seems to rest.
    const Case cases[] = {
        {"long-lived at rest", {1, 2, 3}, {}, 1e6f},
        {"then falling", {1, 2, 3}, {}, 1e6f, 1},
        {"then a long frame ages it", {1, 2, 3}, {}, 1e6f, 0, 0.1},
        {"then pushed", {1, 2, 3}, {}, 1e6f, 0, 0.02, true},
        {"then played and stopped", {1, 2, 3}, {}, 1e6f, 0, 0.02, false, true},
        {"a lifetime each step shortens", {1, 2, 3}, {}, 1000},
        {"at -0", {-0.0f, 2, -0.0f}, {}, 1e6f},
        {"still at -0", {1, 2, 3}, {-0.0f, 0, -0.0f}, 1e6f},
        {"drifting", {1, 2, 3}, {0, 0, 0.5f}, 1e6f},
    };
    // Compared as integers because -0 and +0 are equal as floats.
    auto bits = [](const Particle& p) {
        return std::vector<uint32_t>{
            std::bit_cast<uint32_t>(p.position.x),       std::bit_cast<uint32_t>(p.position.y),
            std::bit_cast<uint32_t>(p.position.z),       std::bit_cast<uint32_t>(p.velocity.x),
            std::bit_cast<uint32_t>(p.velocity.y),       std::bit_cast<uint32_t>(p.velocity.z),
            std::bit_cast<uint32_t>(p.remainingLifetime)};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = Make(c.name, false);
        ps->main.gravityModifier = 0;
        // The tilt keeps gravity off the local axes, so the step has to turn it into the
        // particles' own space correctly.
        ps->transform()->SetEulerAngles({30, 60, 0});
        Particle start;
        start.position = c.position;
        start.velocity = c.velocity;
        start.startLifetime = start.remainingLifetime = c.lifetime;
        ps->SetParticles(std::vector<Particle>{start}, 1);
        Particle expected = start;
        for (int frame = 0; frame < 100; ++frame) {
            double dt = 0.02;
            // Changes come only after 50 frames at rest, when any skipping of steps is well under
            // way. The push goes to the system's particle and to the expected one alike.
            if (frame == 50) {
                ps->main.gravityModifier = c.gravity;
                if (c.pushed) ps->EditParticles()[0].velocity = expected.velocity = Vector3(0, 1, 0);
                if (c.played) ps->Play();
            }
            // Ten frames of 0.02 s at the default 10 per second add about two particles. They go
            // behind the first, so index 0 still reads the one being followed.
            if (frame == 60 && c.played) ps->Stop(false);
            if (frame >= 50) dt = c.dt;
            world.Frame(dt);
            const float step = Time::deltaTime();
            const Vector3 g =
                ps->transform()->InverseTransformDirection(Vector3(0, -9.81f, 0) * ps->main.gravityModifier);
            // The order counts to the bit: velocity takes up gravity first, and the position then
            // moves by the new velocity. The step is the float that Time gives for this frame, so
            // it is rounded as in the simulation.
            expected.remainingLifetime -= step;
            expected.velocity += g * step;
            expected.position += expected.velocity * step;
            ASSERT_GE(ps->particleCount(), 1) << "frame " << frame;
            ASSERT_EQ(bits(Read(*ps)[0]), bits(expected)) << "frame " << frame;
        }
        if (c.played) {
            EXPECT_GT(ps->particleCount(), 1) << "it emitted";
        }
        // Takes this system out of the frames run for the following cases, which share the same
        // world.
        ps->gameObject()->SetActive(false);
    }
}

}  // namespace
