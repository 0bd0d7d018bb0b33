// Engine sounds: the Doppler switch by camera distance, the loops' pitch and volume from the engines and the
// thrust, spool-up and fade-out, the ground roll, the gear sound and tyre skids, the blade-driven third loop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "flight/AircraftSounds.h"
#include "flight/AircraftSoundsPlus.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/Useful.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

// Aircraft engine, gear, skid and ground-roll sounds are checked against a real world with a
// camera and listener, but without the flight model's step. Build assembles a frozen two-engine
// aircraft, sets its clips and levels, wakes it and runs one frame. A test then writes the flight
// state straight into the physics component, advances the world by whole frames and reads pitch,
// volume and play state from the audio sources. The fixture's current aircraft is shared state
// that each Build replaces. Unless a test passes its own step, a frame lasts 0.02 s, so 25 frames
// make half a second.
constexpr float kDt = 0.02f;

class AircraftSoundsTest : public ::testing::Test {
protected:
    AircraftSoundsTest() {
        // The master volume is a global shared with other tests, so the fixture raises it for its
        // own lifetime and the destructor puts it at 0.
        Useful::SoundMasterVolume = 1;
        world.MakeCurrent();
        GameObject* cam = world.Create("MainCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->AddComponent<AudioListener>();
        world.Create("SFX")->AddComponent<CommonSFXManager>();
    }
    ~AircraftSoundsTest() override { Useful::SoundMasterVolume = 0; }

    // A two-engine aircraft (idle 700, full 2400 RPM) with the sounds; `plus` gives the third loop.
    template <class S = AircraftSounds>
    S* Build(const Vector3& pos = {0, 0, 50}, const std::function<void(S&)>& edit = {}) {
        // Filled by the second callback through its reference capture, then returned to the test
        // once the aircraft is awake and has run a frame.
        S* sounds = nullptr;
        b = MakeAircraft(
            world,
            [](AircraftPhysics& ap, Rigidbody& body) {
                // With every axis frozen and gravity off, the aircraft stays where the test puts
                // it, so the distance to the camera changes only by an explicit move.
                body.constraints = FreezeAll;
                body.useGravity = false;
                ap.EngineIdleRPM = 700;
                ap.EngineFullRPM = 2400;
                ap.Engines.resize(2);
            },
            [&](GameObject& root, AircraftPhysics&) {
                sounds = root.AddComponent<S>();
                sounds->EngineClip = &engineClip;
                sounds->EngineVolume = 0.6f;
                sounds->EngineMinThrottlePitch = 0.5f;
                sounds->EngineMaxThrottlePitch = 1.1f;
                sounds->EngineIdleVolumeFraction = 0.2f;
                sounds->EngineClip2 = &engineClip2;
                sounds->EngineVolume2 = 0.4f;
                sounds->EngineMinThrottlePitch2 = 0.7f;
                sounds->EngineMaxThrottlePitch2 = 1.3f;
                sounds->EngineIdleVolumeFraction2 = 0.5f;
                sounds->GearClip = &gearClip;
                sounds->TireSkidClip = &skidClip;
                sounds->GroundRollClip = &rollClip;
                sounds->GroundRollVolume = 0.5f;
                // The test's edits come after the common values and before Wake, so they override
                // them. The check is needed because calling an empty std::function throws.
                if (edit) edit(*sounds);
            });
        b.holder->transform()->SetPosition(pos);
        Wake(b);
        // Must be set before Running, which writes through this pointer.
        ap = b.ap;
        // The flight model's step would say so; none runs here.
        Running(1, 0);
        world.Frame(kDt);
        return sounds;
    }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    static float Volume(AudioSource* s) { return Useful::GetSoundSourceVolumeSelf(s); }
    // Stands in for the flight step. The ratio is 1 with all engines running, 0.5 with one of two,
    // 0 with none running yet and -1 once all are stopped. A thrust of 4.5 gives the loops their
    // full settings.
    void Running(float ratio, float thrustAcc) {
        ap->EnginesActiveRatioWithShutdown = ratio;
        ap->ThrustAcc = thrustAcc;
    }

    World world;
    Camera* camera = nullptr;
    Built b;
    AircraftPhysics* ap = nullptr;
    AudioClip engineClip{"Engine", 2}, engineClip2{"Engine2", 2}, engineClip3{"Engine3", 2};
    AudioClip gearClip{"Gear", 2.5f}, skidClip{"Skid", 0.6f}, rollClip{"Roll", 2};
};

TEST_F(AircraftSoundsTest, DopplerSwitchesByCameraDistanceWithHysteresis) {
    struct Case {
        const char* name;
        float maxDist, maxDist2;
        float onWithin, offBeyond;  // m
    } cases[] = {
        {"default distances: D 1000 m", 1000, 1000, 707.1f, 774.6f},
        {"larger distances stop D at 1500 m", 3000, 1000, 1060.7f, 1161.9f},
        {"the second loop's distance counts too", 800, 1200, 848.5f, 929.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting 5 m inside the switch-on distance makes the first decision come out as on.
        AircraftSounds* s = Build<AircraftSounds>({0, 0, c.onWithin - 5}, [&](AircraftSounds& snd) {
            snd.EngineVolumeMaxDist = c.maxDist;
            snd.EngineVolumeMaxDist2 = c.maxDist2;
        });
        EXPECT_NEAR(std::sqrt(s->DopplerEnableDistSq()), c.onWithin, 0.2f);
        EXPECT_NEAR(std::sqrt(s->DopplerDisableDistSq()), c.offBeyond, 0.2f);
        AudioSource* loop0 = s->EngineSource(0);
        AudioSource* loop1 = s->EngineSource(1);
        ASSERT_NE(loop0, nullptr);
        EXPECT_EQ(loop0->dopplerLevel, 0) << "no Doppler until managed";
        // The wait counts from this call, so the frame already run by Build is not part of it: six
        // frames leave the state undecided and the seventh settles it.
        s->EnableDisableDoppler(true);
        Frames(6);
        // While waiting, the state may hold any value from DopplerDecide upwards, hence the
        // comparison instead of equality.
        EXPECT_GE(s->DopplerEnabled(), AircraftSounds::DopplerDecide) << "no decision before seven frames";
        EXPECT_EQ(loop0->dopplerLevel, 0);
        Frames(1);
        EXPECT_EQ(s->DopplerEnabled(), AircraftSounds::DopplerOn);
        EXPECT_EQ(loop0->dopplerLevel, AircraftSounds::DopplerLevelEngines);
        EXPECT_EQ(loop1->dopplerLevel, AircraftSounds::DopplerLevelEngines);

        // One frame per move is enough here, because the seven-frame wait applies only to the
        // first decision.
        auto at = [&](float z) {
            b.holder->transform()->SetPosition({0, 0, z});
            Frames(1);
            return s->DopplerEnabled();
        };
        // For D = 1000 m this is about 741 m. The same place is visited once coming from inside
        // and once from outside, and must give a different answer each time.
        float between = (c.onWithin + c.offBeyond) / 2;
        EXPECT_EQ(at(between), AircraftSounds::DopplerOn) << "between the two distances it stays on";
        EXPECT_EQ(at(c.offBeyond + 5), AircraftSounds::DopplerOff);
        EXPECT_EQ(loop0->dopplerLevel, 0);
        EXPECT_EQ(at(between), AircraftSounds::DopplerOff) << "and off";
        EXPECT_EQ(at(c.onWithin - 5), AircraftSounds::DopplerOn);
        // Ending the management takes effect at once: no frame runs before the state and the level
        // are checked.
        s->EnableDisableDoppler(false);
        EXPECT_EQ(s->DopplerEnabled(), AircraftSounds::DopplerUnmanaged);
        EXPECT_EQ(loop0->dopplerLevel, 0);
        // The world outlives the pass, so the old aircraft is switched off before the next Build
        // adds another one.
        b.holder->SetActive(false);
    }
}

TEST_F(AircraftSoundsTest, LoopsFollowEnginesThrustAndBrakes) {
    AircraftSounds* s = Build();
    AudioSource* loop0 = s->EngineSource(0);
    AudioSource* loop1 = s->EngineSource(1);
    ASSERT_NE(loop1, nullptr);
    EXPECT_TRUE(loop0->isPlaying());
    EXPECT_TRUE(loop1->isPlaying());
    // Every row sets all of its inputs, so no row depends on the one before. Half thrust on loop 0
    // gives a volume share of 0.2 + 0.8 * 0.5 = 0.6 and a pitch of 0.5 + 0.6 * 0.25 = 0.65. Half
    // brakes give 1 - 0.3 * 0.5 = 0.85; the same line would give 0.97 at a brake input of 0.1, but
    // there the volume must stay whole.
    struct Case {
        const char* name;
        float ratio, thrust, brakes;
        int reverser;
        float vol0, vol1, pitch0, pitch1;
    } cases[] = {
        // Idle without thrust: the idle share of the volume at the lowest pitch.
        {"both engines at idle", 1, 0, 0, 0, 0.6f * 0.2f, 0.4f * 0.5f, 0.5f, 0.7f},
        {"one of two engines runs: factor 0.75", 0.5f, 0, 0, 0, 0.6f * 0.75f * 0.2f, 0.4f * 0.75f * 0.5f,
         0.5f, 0.7f},
        {"full thrust", 1, 4.5f, 0, 0, 0.6f, 0.4f, 1.1f, 1.3f},
        // Half thrust: the pitch goes with its square, the volume linearly.
        {"half thrust", 1, 2.25f, 0, 0, 0.6f * 0.6f, 0.4f * 0.75f, 0.65f, 0.85f},
        {"full brakes lower loop 0 to 70 %", 1, 4.5f, 1, 0, 0.6f * 0.7f, 0.4f, 1.1f, 1.3f},
        {"light brakes below 0.1 change nothing", 1, 4.5f, 0.1f, 0, 0.6f, 0.4f, 1.1f, 1.3f},
        {"half brakes", 1, 4.5f, 0.5f, 0, 0.6f * 0.85f, 0.4f, 1.1f, 1.3f},
        // The reversers' own noise is not braking.
        {"full brakes with reversers engaged", 1, 4.5f, 1, 1, 0.6f, 0.4f, 1.1f, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap->IsGrounded = true;
        ap->GearDown = true;
        // The call flips the state, so it is made only when the row wants the other one; the
        // assertion then confirms where it ended.
        if ((ap->ReverserState() == 1) != (c.reverser == 1)) ap->ToggleReverserState(false);
        ASSERT_EQ(ap->ReverserState(), c.reverser);
        Running(c.ratio, c.thrust);
        ap->BrakesInput = c.brakes;
        // A single frame must bring pitch and volume all the way to their targets, with no
        // smoothing left over from the previous row.
        Frames(1);
        EXPECT_NEAR(Volume(loop0), c.vol0, 1e-4f);
        EXPECT_NEAR(Volume(loop1), c.vol1, 1e-4f);
        EXPECT_NEAR(loop0->pitch, c.pitch0, 1e-4f);
        EXPECT_NEAR(loop1->pitch, c.pitch1, 1e-4f);
    }
}

TEST_F(AircraftSoundsTest, StartFromRestWhinesOnLoop1AndShutDownFadesEveryLoop) {
    AircraftSounds* s = Build();
    AudioSource* loop0 = s->EngineSource(0);
    AudioSource* loop1 = s->EngineSource(1);
    // Half thrust puts loop 0 at pitch 0.65 and volume 0.36, away from its idle values of 0.5 and
    // 0.12, so that keeping the last setting can be told from falling back to idle.
    Running(1, 2.25f);
    Frames(1);
    const float pitch0 = loop0->pitch, volume0 = Volume(loop0);

    // Spooling up from rest: nothing runs yet, the fastest engine turns at a growing share of idle.
    std::vector<float> pitch1;
    // By the sine rule a share of 0.0625 gives 0.7 + 0.6 * 0.707, about 1.12, and 0.125 gives the
    // full 1.3. The last two shares lie where the sine is back at zero, hence the lowest pitch
    // again.
    for (float share : {0.0f, 0.03125f, 0.0625f, 0.125f, 0.1875f, 0.25f, 0.5f}) {
        ap->EnginesActiveRatioWithShutdown = 0;
        ap->Engines[0].RPM = share * ap->EngineIdleRPM;
        // Keeping the second engine still shows that the fastest engine counts: an average would
        // halve the share of 0.125 and miss the top pitch.
        ap->Engines[1].RPM = 0;
        Frames(1);
        pitch1.push_back(loop1->pitch);
        EXPECT_EQ(loop0->pitch, pitch0) << "loop 0 keeps its last setting";
        EXPECT_EQ(Volume(loop0), volume0);
        EXPECT_TRUE(loop1->isPlaying());
    }
    // sin(4 r pi): the top at an eighth of idle, back down by a quarter.
    EXPECT_NEAR(pitch1[0], 0.7f, 1e-4f);
    EXPECT_LT(pitch1[1], pitch1[2]);
    EXPECT_LT(pitch1[2], pitch1[3]);
    EXPECT_NEAR(pitch1[3], 1.3f, 1e-4f);
    EXPECT_GT(pitch1[3], pitch1[4]);
    EXPECT_NEAR(pitch1[5], 0.7f, 1e-4f);
    EXPECT_NEAR(pitch1[6], 0.7f, 1e-4f);
    EXPECT_NEAR(Volume(loop1), 0.4f * 0.5f, 1e-4f) << "full spool volume from 5 % of idle on";

    // All stopped: each loop loses the frame time's share of its volume per frame until below 0.01.
    ap->Engines[0].RPM = 0;
    // The ratio of -1 is what separates a shutdown from the spool-up above, which had a ratio of 0
    // and kept loop 1 playing.
    Running(-1, 0);
    const float dt = 0.05f;
    // Each pass runs a frame that fades both loops, so the volume is read again right before it.
    // Loop 0 has therefore faded twice when the loop ends.
    for (AudioSource* src : {loop0, loop1}) {
        float before = Volume(src);
        Frames(1, dt);
        EXPECT_NEAR(Volume(src), before * (1 - dt), 1e-5f);
    }
    const float start = Volume(loop0);
    // Loop 0 starts the count at 0.36 * 0.95 * 0.95, about 0.325, which needs 68 frames to pass
    // 0.01 and one more to stop, 69 in all. Loop 1 starts lower and is silent by then. The limit
    // of 1000 keeps a fade that never ends from hanging the test.
    int frames = 0;
    while (loop0->isPlaying() && frames < 1000) Frames(1, dt), ++frames;
    EXPECT_FALSE(loop0->isPlaying());
    EXPECT_FALSE(loop1->isPlaying());
    EXPECT_LT(Volume(loop0), 0.01f);
    // Down to 0.01 at 0.95 a frame, then one more frame to stop.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(std::log(0.01f / start) / std::log(1 - dt))) + 1);
}

TEST_F(AircraftSoundsTest, GroundRollPlaysOnTwoWheelsAtSpeedAndFadesOtherwise) {
    AircraftSounds* s = Build();
    AudioSource* roll = s->GroundRollSource();
    ASSERT_NE(roll, nullptr);
    ap->TakeOffSpeed = 50;
    // The steps form one sequence on the same source: each starts from the state its predecessor
    // left, so their order matters. A single wheel is the neutral case, which neither starts,
    // stops nor revives the sound.
    struct Step {
        const char* name;
        int wheels;
        float speed;
        bool playing, fading;
    } steps[] = {
        {"one wheel alone does not start it", 1, 10, false, false},
        {"two wheels below 4 m/s fade it", 2, 3.9f, false, true},
        {"two wheels at 4 m/s play it", 2, 4, true, false},
        {"three wheels keep it", 3, 20, true, false},
        {"one wheel changes nothing", 1, 20, true, false},
        {"no wheel fades it", 0, 20, true, true},
        {"no wheel again leaves it fading", 0, 20, true, true},
        {"one wheel leaves it fading", 1, 20, true, true},
        {"two wheels stop the fade", 2, 20, true, false},
        {"slowing below 4 m/s fades it", 3, 3, true, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        // The speed goes in first because the wheel call decides by it straight away.
        ap->SetForwardSpeed(st.speed);
        s->ToggleGroundRollSound(st.wheels);
        EXPECT_EQ(roll->isPlaying(), st.playing);
        EXPECT_EQ(s->IsGroundRollFading(), st.fading);
        // Frames run only while the sound plays unfaded. A frame during a fading step would lower
        // the volume and could end the sound before the later steps need it. At 20 m/s the
        // expected volume is 0.5 * 20 / 50 = 0.2.
        if (st.playing && !st.fading) {
            Frames(1);
            EXPECT_NEAR(Volume(roll), 0.5f * std::min(1.0f, st.speed / 50), 1e-4f) << "by the take-off speed";
        }
    }
    // Fading: a tenth per frame until the manager stops it.
    float before = Volume(roll);
    Frames(1);
    EXPECT_NEAR(Volume(roll), before * 0.9f, 1e-4f);
    Frames(100);
    EXPECT_FALSE(roll->isPlaying());
}

TEST_F(AircraftSoundsTest, GearSoundNeverRestartsAndASkidPlaysOnceAtItsWheel) {
    AircraftSounds* s = Build();
    AudioSource* gear = s->GearSource();
    ASSERT_NE(gear, nullptr);
    EXPECT_FALSE(gear->isPlaying());
    // Sent by name to the root, so the test also covers the method being reachable as a message.
    b.root->SendMessage("PlayGearSound");
    EXPECT_TRUE(gear->isPlaying());
    Frames(25);  // half a second of real time
    float t = gear->time();
    EXPECT_GT(t, 0.4f);
    // No frame lies between the two time readings, so a restart would show as a time back near
    // zero.
    b.root->SendMessage("PlayGearSound");
    EXPECT_GE(gear->time(), t) << "a second call while it plays does not start it over";
    // Together with the earlier 25 this makes 3.5 s, more than the 2.5 s clip. A restart at half a
    // second would also be over by now, so this checks that the clip does not loop, not that it
    // was left alone.
    Frames(150);
    EXPECT_FALSE(gear->isPlaying()) << "the clip ends once";

    GameObject* smoke = world.Create("Smoke", b.root->transform());
    b.root->SendMessage("PlayTireSkidSound", smoke);
    int temps = 0;
    // Each matching name adds one. Counting by name leaves other children of the smoke object out
    // of the result.
    for (Transform* c : smoke->transform()->children()) temps += c->gameObject()->name() == "TempSFX";
    EXPECT_EQ(temps, 1);

    s->TireSkidClip = nullptr;
    GameObject* smoke2 = world.Create("Smoke2", b.root->transform());
    // A missing clip must leave the object without any child at all, not merely without a playing
    // one.
    s->PlayTireSkidSound(smoke2);
    EXPECT_EQ(smoke2->transform()->childCount(), 0) << "no clip, no skid";
}

TEST_F(AircraftSoundsTest, ThirdLoopFollowsTheBladesAndKeepsNoDoppler) {
    AircraftSoundsPlus* s = Build<AircraftSoundsPlus>({0, 0, 50}, [&](AircraftSoundsPlus& p) {
        p.EngineClip3 = &engineClip3;
        p.EngineVolume3 = 0.8f;
        p.EngineIdleVolumeFraction3 = 0.2f;
    });
    AudioSource* loop2 = s->EngineSource(2);
    ASSERT_NE(loop2, nullptr);
    EXPECT_EQ(s->EngineSource(3), nullptr);
    EXPECT_TRUE(loop2->isPlaying());
    // At full thrust the idle share of 0.2 drops out, leaving the blade length as the only factor:
    // half extended gives 0.8 * 0.5 = 0.4.
    Running(1, 4.5f);
    struct Case {
        const char* name;
        float blades, volume;
    } cases[] = {
        {"retracted blades: silent", 0, 0},
        {"half extended", 0.5f, 0.4f},
        {"fully extended: the loop's own volume", 1, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.root->SendMessage("OnBladesLengthChanged", c.blades);
        Frames(1);
        EXPECT_NEAR(Volume(loop2), c.volume, 1e-4f);
    }
    // The effect source changes before the message, so a blade length of 0, which silenced the
    // loop above, must now leave the coefficient at 1.
    s->SourceOfEffect = AircraftSoundsPlus::EffectSource::ThurstAbove90;
    b.root->SendMessage("OnBladesLengthChanged", 0.0f);
    EXPECT_EQ(s->CoefEngineVolume3(), 1) << "only a blade-driven loop follows the blades";

    s->EnableDisableDoppler(true);
    // Seven frames complete the first decision, and 50 m is well within the switch-on distance.
    // Asserting that Doppler is on gives the zero level of the third loop its meaning.
    Frames(7);
    ASSERT_EQ(s->DopplerEnabled(), AircraftSounds::DopplerOn);
    EXPECT_EQ(s->EngineSource(0)->dopplerLevel, AircraftSounds::DopplerLevelEngines);
    EXPECT_EQ(loop2->dopplerLevel, 0);
}

}  // namespace
