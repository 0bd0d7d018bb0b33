/*
 * Checks how position and movement turn into gain, pan and pitch, first through the plain
 * functions with tables of numbers, then through sources in a world. A world frame computes each
 * source's output(), so the tests run one after a change and before reading it; several read it
 * without ever calling Play. Speeds come from the change in position between frames unless a
 * velocity provider answers for the transform, so a movement test needs one frame to set the
 * starting point.
 */
#include <gtest/gtest.h>

#include "AudioTestWorld.h"

using namespace engine;
using audiotest::AudioWorld;

// Logarithmic gain is minD / distance, with the distance held between minD and maxD: 5000 m counts
// as 500 and gives 1 / 500 = 0.002. Linear gain is (maxD - distance) / (maxD - minD), so 60 in
// 10..110 gives 50 / 100; equal limits would divide by zero and give 1 instead.
TEST(AudioMathTest, DistanceAttenuationTable) {
    struct Case {
        AudioRolloffMode mode;
        float distance, minD, maxD, gain;
    };
    const auto Log = AudioRolloffMode::Logarithmic;
    const auto Lin = AudioRolloffMode::Linear;
    const Case cases[] = {
        {Log, 0, 1, 500, 1},        {Log, 1, 1, 500, 1},
        {Log, 2, 1, 500, 0.5f},     {Log, 10, 1, 500, 0.1f},
        {Log, 500, 1, 500, 0.002f}, {Log, 5000, 1, 500, 0.002f},  // no change past max
        {Log, 30, 15, 500, 0.5f},   {Lin, 5, 10, 110, 1},
        {Lin, 10, 10, 110, 1},      {Lin, 60, 10, 110, 0.5f},
        {Lin, 110, 10, 110, 0},     {Lin, 500, 10, 110, 0},
        {Lin, 20, 10, 10, 1},  // max not beyond min: no fall-off
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DistanceAttenuation(c.mode, c.distance, c.minD, c.maxD), c.gain, 1e-6f)
            << (c.mode == Log ? "log" : "linear") << " at " << c.distance;
}

// The factor is (343 + listener's speed toward the source) / (343 - source's speed toward the
// listener). Only movement along the line between them counts, so crossing gives 1, and equal
// velocities cancel out.
TEST(AudioMathTest, DopplerTable) {
    // Listener at the origin, source 100 m ahead on +z; 34.3 m/s is a tenth of the speed of sound.
    const Vector3 L(0, 0, 0), S(0, 0, 100);
    struct Case {
        const char* what;
        Vector3 listenerV, sourceV;
        float doppler, factor;
    };
    // dopplerLevel scales the speed, not the resulting factor: level 2 turns 34.3 into 68.6. At
    // 1000 m/s the divisor would be negative, so the result is held at 10.
    const Case cases[] = {
        {"at rest", {}, {}, 1, 1},
        {"source approaching", {}, {0, 0, -34.3f}, 1, 343 / (343 - 34.3f)},
        {"source receding", {}, {0, 0, 34.3f}, 1, 343 / (343 + 34.3f)},
        {"listener approaching", {0, 0, 34.3f}, {}, 1, (343 + 34.3f) / 343},
        {"listener receding", {0, 0, -34.3f}, {}, 1, (343 - 34.3f) / 343},
        {"crossing", {}, {34.3f, 0, 0}, 1, 1},
        {"moving together", {0, 0, 34.3f}, {0, 0, 34.3f}, 1, 1},
        {"dopplerLevel 0", {}, {0, 0, -34.3f}, 0, 1},
        {"dopplerLevel 2", {}, {0, 0, -34.3f}, 2, 343 / (343 - 68.6f)},
        {"faster than sound stays finite", {}, {0, 0, -1000}, 1, 10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DopplerPitch(L, c.listenerV, S, c.sourceV, 343, c.doppler), c.factor, 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(DopplerPitch(L, {}, L, {0, 0, 50}, 343, 1), 1);  // same place: no direction
}

using SpatialTest = AudioWorld;

// Expected gain is volume * (1 + blend * (attenuation - 1)) * master, with attenuation 5 / 20 =
// 0.25. Blend 0.5 gives 0.5 * 0.625, and mute gives 0 whatever the rest.
TEST_F(SpatialTest, GainBlendsDistanceByTheSpatialBlendAndScalesByTheListenerVolume) {
    struct Case {
        float blend;
        bool mute;
        float master, gain;
    };
    const Case cases[] = {
        {1, false, 1, 0.5f * 0.25f}, {0, false, 1, 0.5f}, {0.5f, false, 1, 0.5f * 0.625f},
        {1, false, 0.5f, 0.0625f},   {1, true, 1, 0},
    };
    for (const Case& c : cases) {
        AudioSource* s = MakeSource({0, 0, 20}, [&](AudioSource& src) {
            src.volume = 0.5f;
            src.minDistance = 5;
            src.spatialBlend = c.blend;
            src.mute = c.mute;
        });
        s->Play();
        // Set in every case, since the listener's volume belongs to no single source and would
        // carry over from the case before.
        AudioListener::SetVolume(c.master);
        world.Frame(0.02);
        EXPECT_NEAR(s->output().gain, c.gain, 1e-6f) << "blend " << c.blend << " master " << c.master;
        // The distance is reported even at blend 0, where it has no effect on the gain.
        EXPECT_FLOAT_EQ(s->output().distance, 20);
        EXPECT_EQ(s->output().audible, c.gain > 0);
        s->gameObject()->SetActive(false);
    }
}

TEST_F(SpatialTest, PanFollowsTheListenersRightForThe3DPart) {
    AudioSource* right = MakeSource({10, 0, 0}, [](AudioSource& s) { s.spatialBlend = 1; });
    AudioSource* flat = MakeSource({10, 0, 0}, [](AudioSource& s) { s.panStereo = -0.4f; });
    world.Frame(0.02);
    EXPECT_NEAR(right->output().pan, 1, 1e-6f);
    EXPECT_NEAR(flat->output().pan, -0.4f, 1e-6f);
    // Half a turn about the y axis points the listener's right at -x, so the source that has not
    // moved changes sides.
    listenerObject->transform()->SetEulerAngles({0, 180, 0});
    world.Frame(0.02);
    EXPECT_NEAR(right->output().pan, -1, 1e-5f);
}

TEST_F(SpatialTest, NothingIsHeardWithoutAListener) {
    AudioSource* s = MakeSource();
    s->Play();
    listenerObject->SetActive(false);
    world.Frame(0.02);
    // Having no listener silences the output but does not stop playback.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->output().gain, 0);
    EXPECT_FALSE(s->output().audible);
}

TEST_F(SpatialTest, DopplerFromFrameMovementIgnoresANotifiedOriginShift) {
    // The source closes in at a tenth of the speed of sound.
    AudioSource* s = MakeSource({0, 0, 100}, [](AudioSource& src) {
        // The own pitch of 0.5 shows that the output pitch is the product of both, not the Doppler
        // factor alone.
        src.spatialBlend = 1;
        src.pitch = 0.5f;
    });
    Transform* st = s->transform();
    Transform* lt = listenerObject->transform();
    const float expected = 343 / (343 - 34.3f);
    // Gives the later frames a position to measure movement from.
    world.Frame(0.02);
    for (int i = 0; i < 3; ++i) {
        // 0.686 m in a 0.02 s frame is 34.3 m/s.
        st->SetPosition(st->position() + Vector3(0, 0, -34.3f * 0.02f));
        world.Frame(0.02);
    }
    EXPECT_NEAR(s->output().velocity.z, -34.3f, 1e-2f);
    EXPECT_NEAR(s->output().doppler, expected, 1e-4f);
    EXPECT_NEAR(s->output().pitch, 0.5f * expected, 1e-4f);

    // The floating origin moves everything by 5 km in one frame: no spike.
    const Vector3 shift(-5000, 0, 0);
    // The source makes its usual step on top of the shift, so the frame must yield the same speed
    // as before rather than no movement.
    st->SetPosition(st->position() + shift + Vector3(0, 0, -34.3f * 0.02f));
    lt->SetPosition(lt->position() + shift);
    // Must come before the frame that sees the new positions. Unannounced, 5000 m in 0.02 s would
    // read as 250000 m/s.
    world.NotifyOriginShift(shift);
    world.Frame(0.02);
    EXPECT_NEAR(s->output().velocity.x, 0, 0.05f);
    EXPECT_NEAR(s->output().doppler, expected, 1e-3f);
    EXPECT_NEAR(audio().listenerVelocity().magnitude(), 0, 0.05f);

    // The shift is forgotten once used.
    world.Frame(0.02);
    // Nothing moves in this frame. A shift subtracted a second time would show up as a huge speed
    // the other way.
    EXPECT_NEAR(s->output().doppler, 1, 1e-4f);
}

TEST_F(SpatialTest, ABodysOwnVelocityWinsOverFrameMovement) {
    AudioSource* carried = MakeSource({0, 0, 100}, [](AudioSource& src) { src.spatialBlend = 1; });
    Transform* body = carried->transform();
    audio().SetVelocityProvider([body](const Transform& t, Vector3& v) {
        // Returning false means the provider has no velocity for that transform; v is then left
        // unset.
        if (&t != body) return false;
        v = Vector3(0, 0, -34.3f);
        return true;
    });
    world.Frame(0.02);
    world.Frame(0.02);  // not moved at all
    // The positions never change, so movement alone would give 1; the factor can only come from
    // the provider.
    EXPECT_NEAR(carried->output().doppler, 343 / (343 - 34.3f), 1e-4f);
}

TEST_F(SpatialTest, TwoDimensionalSourcesKeepTheirPitch) {
    AudioSource* s = MakeSource({0, 0, 100}, [](AudioSource& src) { src.pitch = 1.5f; });
    world.Frame(0.02);
    s->transform()->SetPosition({0, 0, 50});
    world.Frame(0.02);
    EXPECT_GT(s->output().doppler, 1.5f);  // 2500 m/s toward the listener
    // The Doppler factor is still worked out at blend 0 but not applied; applied, it would push
    // the pitch above 1.5 * 1.5 = 2.25.
    EXPECT_FLOAT_EQ(s->output().pitch, 1.5f);
}
