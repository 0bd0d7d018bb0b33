// Lightning in stormy weather: where and when strikes fall, the flash of the sun, and the thunder that
// follows once its sound has travelled, with clips taking turns and fitted to the strike.
#include <cmath>
#include <iostream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Mathf.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/RealDTUpdate.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "tests/support/TempSettingsStore.h"
#include "tests/world/WorldFixture.h"
#include "world/Thunder.h"

namespace worldtest {
namespace {

// Drives TWM's lightning by hand or by frames and checks what one strike leaves behind: a flash
// particle, a changed sun, a redrawn cool-off and a waiting thunder object. The fixture builds the
// small scene a strike needs, and most tests pin the random ranges, start the storm and force a
// strike, then read the newest particle and the newest Thunder. Others let frames run, to check
// real-time flicker, intervals and the travel of sound. World randomness is shared, so tests that
// depend on particular draws seed it first. The last test leaves the fixture aside and runs a
// minute of storm in the main scene.
class LightningTest : public WorldTest {
protected:
    // The base fixture has to run first, since env and container are used here straight away. The
    // thunder prefab is an asset carrying just a Thunder component, and the mission root hangs
    // under the world container, where thunder objects are expected to be parented.
    void SetUp() override {
        WorldTest::SetUp();
        world.Create("RealDT")->AddComponent<RealDTUpdate>();
        sfx = world.Create("SFX")->AddComponent<CommonSFXManager>();
        GameObject* flashes = world.Create("Lightning", env->transform());
        flashes->SetActive(false);
        lightning = flashes->AddComponent<ParticleSystem>();
        lightning->main.playOnAwake = false;
        lightning->main.simulationSpace = ParticleSimulationSpace::World;
        lightning->main.startColor = MinMaxColor(Color(0.8f, 0.85f, 1, 1));
        lightning->emission.enabled = false;
        env->Lightning = lightning;
        missions = world.Create("Missions")->AddComponent<MissionsManager>();
        missionRoot = world.Create("MissionObjects", container->transform());
        missions->TempMissionObject = missionRoot;
        GameObject* prefab = world.CreateAsset("Thunder");
        prefab->AddComponent<Thunder>();
        env->ThunderPrefab = prefab;
        // One clip for a near strike straight ahead with no build-up, so by default any strike has
        // something to play and its delay is the bare travel time.
        env->ThunderSounds = {Sound(&nearClip, 0, 0, 0)};
        // Fixed draws where a test needs one fixed.
        env->LgtnPartSizeMin = env->LgtnPartSizeMax = 5000;
        env->LgtnPartLifetimeMin = env->LgtnPartLifetimeMax = 0.3f;
    }
    // The mission manager pointer outlives the fixture, so it is cleared here; otherwise the next
    // test could reach a manager from a world that is gone.
    void TearDown() override { Useful::UseMissionsMng = nullptr; }

    // Side is -1, 0 or 1 for left, ahead and right; dist is 0, 1 or 2 for near, middle and far.
    // NumPlays keeps its default, so a fresh clip counts as unplayed.
    static TWM::ThunderSound Sound(AudioClip* clip, int side, int dist, float buildup, float volume = 1) {
        TWM::ThunderSound s;
        s.Clip = clip;
        s.SideFactor = side;
        s.DistFactor = dist;
        s.BuildupTime = buildup;
        s.Volume = volume;
        return s;
    }
    // Storm weather, then a strike at once: the cool-off of the weather is spent in one call.
    void StartStorm() {
        Begin();
        env->ApplyWeatherPreset(kStorm, true);
    }
    // The first call passes the whole remaining cool-off as elapsed time, which runs the timer
    // out; the second, with no time passing, makes the strike and draws the next cool-off. No
    // frame runs in between, so objects from earlier strikes are still there afterwards.
    void StrikeNow() {
        env->UpdateLightning(env->CoolOffLightningTimer());
        env->UpdateLightning(0);
    }
    // Equal bounds fix the result but not the random sequence: the angle, and the spread of the
    // cool-off, still vary from strike to strike.
    void FixRange(float r) { env->LgtnMinRange = env->LgtnMaxRange = r; }
    std::vector<Thunder*> Thunders() const { return world.FindObjectsOfType<Thunder>(); }
    // Relies on the search listing the newest object last. Null when no thunder exists, so callers
    // assert before they use it.
    Thunder* LastThunder() const {
        auto all = Thunders();
        return all.empty() ? nullptr : all.back();
    }
    // Like LastThunder, takes the last entry as the newest. With no live particle it returns a
    // default one, whose position would give a meaningless angle or range.
    Particle LastFlash() const {
        std::vector<Particle> all(static_cast<size_t>(lightning->particleCount()));
        lightning->GetParticles(all);
        return all.empty() ? Particle{} : all.back();
    }
    // The angle of the last flash from the camera's heading, clockwise seen from above.
    float LastFlashAngle() const {
        // The result is signed: with the camera heading 70 degrees and a flash at heading 20 it is
        // -50, a strike to the left. Only headings are compared, so the pitch of the camera and
        // the height of the flash drop out.
        Vector3 d = LastFlash().position - camera->transform()->position();
        return Mathf::DeltaAngle(Useful::GetVectorHeading(camera->transform()->forward()),
                                 Useful::GetVectorHeading(d));
    }

    CommonSFXManager* sfx = nullptr;
    ParticleSystem* lightning = nullptr;
    MissionsManager* missions = nullptr;
    GameObject* missionRoot = nullptr;
    AudioClip nearClip{"Near", 2}, otherClip{"Other", 2}, farClip{"Far", 3};
};

// Repeats the strike's random draws on a separate source started from the same state, then
// compares every derived value. Adding, removing or reordering a draw in the strike shifts all
// later numbers and fails this test.
TEST_F(LightningTest, AStrikeDrawsRangeAngleSizeAndLifetimeInThatOrderInFrontOfTheCamera) {
    env->LgtnPartSizeMin = 4000;
    env->LgtnPartSizeMax = 6000;
    env->LgtnPartLifetimeMin = 0.2f;
    env->LgtnPartLifetimeMax = 0.4f;
    camera->transform()->SetRotation(Quaternion::Euler(-10, 70, 0));  // looking up a little, to the east
    container->transform()->SetPosition(Vector3(300, -40, 0));        // the world's zero after shifts
    StartStorm();
    // StrikeNow is split in two here so that the seed can be set between running out the timer and
    // the strike, which is where the draws are made.
    env->UpdateLightning(env->CoolOffLightningTimer());
    Random::InitState(1234);
    RandomSource draws(0);
    // Copying the state lets the test read the coming numbers without using them up in the world's
    // own source.
    draws.setState(world.random().state());
    // Declarators are evaluated from left to right, so this one statement fixes the order: range,
    // angle, size, lifetime, then the spread of the next cool-off. The angle limits are the full
    // arc of 160 degrees, as no strike has narrowed it yet.
    const float r = draws.Range(2000.0f, 20000.0f), a = draws.Range(-160.0f, 160.0f),
                s = draws.Range(4000.0f, 6000.0f), l = draws.Range(0.2f, 0.4f), v = draws.Range(-0.9f, 0.9f);
    env->UpdateLightning(0);

    ASSERT_EQ(lightning->particleCount(), 1);
    Particle flash = LastFlash();
    // Built from the camera's heading of 70 degrees alone: the upward tilt must not shorten the
    // range or lift the flash.
    Vector3 ahead = Useful::RotateVectorInPlane(
        Vector3(std::sin(70 * Mathf::Deg2Rad), 0, std::cos(70 * Mathf::Deg2Rad)), a);
    Vector3 expected = camera->transform()->position() + ahead * r;
    // Height counts from the shifted container, not from the camera. A size of 5000 would put the
    // centre at -40 + 2250 = 2210.
    expected.y = -40 + 0.45f * s;
    EXPECT_NEAR((flash.position - expected).magnitude(), 0, 0.05f);
    EXPECT_EQ(flash.velocity, Vector3::zero);
    EXPECT_FLOAT_EQ(flash.startSize, s);
    EXPECT_FLOAT_EQ(flash.startLifetime, l);
    EXPECT_EQ(flash.startColor, Color32(lightning->main.startColor.color())) << "the system's start colour";
    // The light effect outlasts the particle by 0.05 s, so a lifetime of 0.3 s gives 0.35 s of
    // flicker.
    EXPECT_FLOAT_EQ(env->FlashLightningTimer(), l + 0.05f);
    // Frequency 0.6 between the longest 10 s and the shortest 1 s, then the spread.
    EXPECT_NEAR(env->CoolOffLightningTimer(), 10 - 9 * 0.6f + v, 1e-4f);
}

TEST_F(LightningTest, TheSunShinesFromTheStrikeAndItsShadowDirectionStaysAbove25Degrees) {
    FixRange(12000);
    StartStorm();
    const int before = env->LightModificationCount();
    StrikeNow();
    // The light runs from the flash towards the manager's own position, not towards the camera.
    Vector3 toManager = (env->transform()->position() - LastFlash().position).normalized();
    Light* sun = env->MainLight.get();
    EXPECT_NEAR((sun->transform()->forward() - toManager).magnitude(), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(sun->transform()->position(),
                                  sun->transform()->parent()->position() - toManager * TWM::MaxRadius),
                0, 1);
    EXPECT_EQ(sun->intensity, 2);
    EXPECT_EQ(sun->color, Color(1, 1, 1, 1));
    EXPECT_EQ(sun->shadowStrength, 1);
    EXPECT_EQ(sun->renderMode, LightRenderMode::ForcePixel);
    EXPECT_EQ(shadowOnWater.GetColor("_ShadowColor"), Color(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(shadowOnWater.GetFloat("_ShadowIntens"), 0.8f);
    // A strike counts as a single change of light, however many light properties it sets.
    EXPECT_EQ(env->LightModificationCount(), before + 1);
    // The flash comes from low over the horizon (about 11 degrees): the shadows keep 25.
    Vector3 limited = env->LimitedLightDir->forward();
    // The direction points downwards, so its y is negated to give a positive elevation. The limit
    // raises the angle only; the heading checked next stays that of the strike.
    float elevation = std::asin(-limited.y) * Mathf::Rad2Deg;
    EXPECT_NEAR(elevation, 25, 1e-3f);
    EXPECT_NEAR(Useful::GetVectorHeading(limited), Useful::GetVectorHeading(toManager), 1e-3f)
        << "from the strike's side";

    // A strike near and high gives a steep flash, which the shadows follow.
    FixRange(2000);
    // The size sets the height: 0.45 * 6000 = 2700 m up at 2000 m away is roughly 53 degrees, well
    // over the limit of 25.
    env->LgtnPartSizeMin = env->LgtnPartSizeMax = 6000;
    StrikeNow();
    toManager = (env->transform()->position() - LastFlash().position).normalized();
    float steep = std::asin(-toManager.y) * Mathf::Rad2Deg;
    ASSERT_GT(steep, 25);
    EXPECT_NEAR(std::asin(-env->LimitedLightDir->forward().y) * Mathf::Rad2Deg, steep, 1e-2f);
}

// Saves the sun as the preset left it, strikes, and checks that the same intensity and direction
// return once the flash timer has run out.
TEST_F(LightningTest, TheFlashFlickersOnRealTimeAndTheTimeOfDayComesBack) {
    FixRange(9000);
    StartStorm();
    const float presetIntensity = env->MainLight->intensity;
    const Vector3 presetSun = env->MainLight->transform()->forward();
    const int before = env->LightModificationCount();
    StrikeNow();
    // The game stands still (paused): the flash still ends on real time.
    Time::SetTimeScale(0);
    int flickers = 0;
    std::vector<float> seen;
    // The cap of 40 frames, 0.8 s, is more than twice the flash, so a timer that stood still under
    // the pause fails the check below instead of hanging the test.
    for (int i = 0; i < 40 && env->FlashLightningTimer() > 0; ++i) {
        world.Frame(0.02);
        // Tested again after the frame, because the frame that ends the flash already restores the
        // preset; its intensity would not belong among the flickers.
        if (env->FlashLightningTimer() > 0) {
            ++flickers;
            seen.push_back(env->MainLight->intensity);
        }
    }
    EXPECT_LE(env->FlashLightningTimer(), 0);
    // 0.35 s of flash in frames of 0.02 s (the real time reaches the flash one frame late).
    EXPECT_GE(flickers, 15);
    EXPECT_LE(flickers, 19);
    for (float f : seen) {
        EXPECT_GE(f, 1.2f);
        EXPECT_LE(f, 2);
    }
    EXPECT_NE(seen.front(), seen.back()) << "a new intensity every frame";
    EXPECT_FLOAT_EQ(env->MainLight->intensity, presetIntensity);
    EXPECT_NEAR((env->MainLight->transform()->forward() - presetSun).magnitude(), 0, 1e-5f);
    // The new intensity of each flicker frame is not counted as a light change; only the strike
    // and the restoring of the preset are.
    EXPECT_EQ(env->LightModificationCount(), before + 2) << "the flash and the return";
    EXPECT_FLOAT_EQ(shadowOnWater.GetFloat("_ShadowIntens"), env->CrtTimeOfDayPreset().WaterShadowIntensity);
}

// The mean interval is 10 - 9 * frequency seconds: 1 s at frequency 1 and 5.5 s at 0.5. A uniform
// spread of up to 0.9 s either way is added.
TEST_F(LightningTest, StrikesComeAtIntervalsSetByTheFrequency) {
    struct Case {
        const char* name;
        float frequency;
        float mean;
    } cases[] = {{"frequency 1", 1, 1}, {"frequency 0.5", 0.5f, 5.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env->WeatherPresets[kStorm].Lightning = c.frequency;
        StartStorm();
        Random::InitState(99);
        float lo = 1e9f, hi = -1e9f;
        // With 300 draws it is all but certain that some land in the outer 0.1 s at each end,
        // which the checks on the use of the spread need.
        for (int i = 0; i < 300; ++i) {
            StrikeNow();
            lo = std::min(lo, env->CoolOffLightningTimer());
            hi = std::max(hi, env->CoolOffLightningTimer());
        }
        EXPECT_GE(lo, c.mean - 0.9f - 1e-5f);
        EXPECT_LE(hi, c.mean + 0.9f + 1e-5f);
        EXPECT_LT(lo, c.mean - 0.8f) << "the spread is used";
        EXPECT_GT(hi, c.mean + 0.8f);
    }
    // In frames: a minute at frequency 1 gives about sixty strikes, the first about 1 s in.
    env->WeatherPresets[kStorm].Lightning = 1;
    // Without clips the minute of frames creates no thunder objects, and just the timing is
    // measured.
    env->ThunderSounds.clear();
    // Applying the weather again puts the cool-off back to 1 s, in place of whatever the last
    // forced strike drew.
    env->ApplyWeatherPreset(kStorm, true);
    lightning->Clear();
    std::vector<float> strikes;
    for (int i = 0; i < 3000; ++i) {
        const float timer = env->CoolOffLightningTimer();
        world.Frame(0.02);
        // The timer falls in every frame except the one that strikes. By then it has run down, and
        // the new value is at least 1 - 0.9 = 0.1 s, so a rise marks a strike.
        if (env->CoolOffLightningTimer() > timer) strikes.push_back(Time::time());
    }
    ASSERT_FALSE(strikes.empty());
    // 3000 frames of 0.02 s are 60 s, so Time::time() - 60 is the start of the run. The first
    // strike comes one frame after the 1 s has been used up.
    EXPECT_NEAR(strikes.front() - (Time::time() - 60), 1.02f, 0.03f);
    EXPECT_GE(strikes.size(), 48u);
    EXPECT_LE(strikes.size(), 66u);
}

// Follows the arc from strike to strike: a flash more than 45 degrees off to a side takes 60
// degrees off the half range, any other restores it to 160.
TEST_F(LightningTest, TheArcNarrowsAfterStrikesToTheSidesAndOpensAfterOneAhead) {
    StartStorm();
    Random::InitState(7);
    float arc = env->AngHalfRangeLightning();
    ASSERT_EQ(arc, 160);
    int narrowedTwice = 0;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        StrikeNow();
        const float a = LastFlashAngle();
        ASSERT_LE(std::abs(a), arc + 1e-3f) << "within the arc of the strike before";
        // The arc goes 160, 100, 40 at the narrowest. At 40 no angle can pass 45, so the next
        // strike is bound to count as ahead and open it again; that is why it cannot fall below
        // 40.
        const float next = std::abs(a) > 45 ? arc - 60 : 160;
        ASSERT_EQ(env->AngHalfRangeLightning(), next);
        if (next == 40) ++narrowedTwice;
        ASSERT_GE(next, 40);
        arc = next;
    }
    EXPECT_GT(narrowedTwice, 5) << "160, 100, 40 and back seen";
}

TEST_F(LightningTest, TheFewestPlaysWinALaterClipWinningTies) {
    FixRange(3000);  // near
    env->ThunderSounds = {Sound(&nearClip, 0, 0, 0), Sound(&otherClip, 0, 0, 0)};
    StartStorm();
    // Both clips start at 0 plays, so the tie gives the second; the first then has fewer and
    // plays; at 1 each the tie goes to the second again.
    const AudioClip* expected[] = {&otherClip, &nearClip, &otherClip, &nearClip};
    for (const AudioClip* clip : expected) {
        StrikeNow();
        ASSERT_NE(LastThunder(), nullptr);
        ASSERT_NE(LastThunder()->Source(), nullptr);
        EXPECT_EQ(LastThunder()->Source()->clip.get(), clip);
    }
    EXPECT_EQ(env->ThunderSounds[0].NumPlays, 2);
    EXPECT_EQ(env->ThunderSounds[1].NumPlays, 2);

    // Clips made for farther strikes wait for one; the first entry is always a candidate.
    struct Case {
        const char* name;
        float range;
        int firstDist;
        const AudioClip* played;
    } cases[] = {{"a near strike skips the far clip", 4999, 0, &nearClip},
                 {"a middle strike skips the far clip", 5000, 0, &nearClip},
                 {"a far strike takes the far clip", 10000, 0, &farClip},
                 {"the first entry plays even for a nearer strike", 2000, 2, &farClip}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env->ThunderSounds = {Sound(c.firstDist == 0 ? &nearClip : &farClip, 0, c.firstDist, 0),
                              Sound(&farClip, 0, 2, 0)};
        if (c.firstDist != 0) env->ThunderSounds.resize(1);
        // Five plays put the first entry at a disadvantage. If it still plays, the unplayed far
        // clip was ruled out by distance and not by the count.
        env->ThunderSounds[0].NumPlays = 5;
        FixRange(c.range);
        StrikeNow();
        ASSERT_NE(LastThunder(), nullptr);
        EXPECT_EQ(LastThunder()->Source()->clip.get(), c.played);
    }
}

// Leaves range and angle random and works out the distance and side classes again from the flash
// itself, to compare them with the volume, pitch and pan of the source.
TEST_F(LightningTest, AClipForAnotherDistanceOrSideIsTunedAndPannedToTheStrike) {
    env->ThunderSounds = {Sound(&nearClip, 0, 0, 0, 0.9f)};
    StartStorm();
    Random::InitState(3);
    struct Seen {
        bool near = false, middle = false, far = false, left = false, ahead = false, right = false;
    } seen;
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        StrikeNow();
        Thunder* t = LastThunder();
        ASSERT_NE(t, nullptr);
        AudioSource* src = t->Source();
        ASSERT_NE(src, nullptr);
        // Height is removed from both points first; the flash hangs over 2 km up, which would
        // otherwise push strikes near a limit into the next class.
        const float r = Vector3::Distance(Useful::GetPlanarVector(LastFlash().position),
                                          Useful::GetPlanarVector(camera->transform()->position()));
        const float a = LastFlashAngle();
        const int dist = r < 5000 ? 0 : r < 10000 ? 1 : 2;
        const int side = a < -45 ? -1 : a > 45 ? 1 : 0;
        (dist == 0 ? seen.near : dist == 1 ? seen.middle : seen.far) = true;
        (side < 0 ? seen.left : side == 0 ? seen.ahead : seen.right) = true;
        // A clip one class nearer loses a tenth of its volume and a quarter of its pitch per class.
        EXPECT_NEAR(sfx->GetSoundSourceVolumeSelf(src), 0.9f * (1 - 0.1f * dist), 1e-5f);
        EXPECT_NEAR(src->pitch, 1 - 0.25f * dist, 1e-6f);
        EXPECT_NEAR(src->panStereo, 0.25f * side, 1e-6f);
        EXPECT_EQ(src->spatialBlend, 0) << "flat: the pan places it";
        EXPECT_FALSE(src->loop);
        EXPECT_EQ(src->minDistance, 1);
        EXPECT_EQ(src->maxDistance, 500);
        EXPECT_EQ(src->outputAudioMixerGroup.get(), sfx->InsideMixerGroup());
        world.Frame(0.02);
    }
    // Guards the loop above: its checks prove little unless each distance and each side has come
    // up under this seed.
    EXPECT_TRUE(seen.near && seen.middle && seen.far && seen.left && seen.ahead && seen.right);

    // A near clip for a far strike: 80 % of its volume at half its pitch.
    FixRange(15000);
    StrikeNow();
    EXPECT_NEAR(sfx->GetSoundSourceVolumeSelf(LastThunder()->Source()), 0.72f, 1e-5f);
    EXPECT_NEAR(LastThunder()->Source()->pitch, 0.5f, 1e-6f);
}

TEST_F(LightningTest, ThunderWaitsForItsSoundThenPlaysOnceAndGoes) {
    // 8,000 m at 4,000 m/s is 2 s, less the clip's 0.5 s of build-up.
    FixRange(8000);
    env->ThunderSounds = {Sound(&nearClip, 0, 1, 0.5f)};  // a middle clip, at its own pitch
    StartStorm();
    StrikeNow();
    Thunder* t = LastThunder();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transform()->parent(), missionRoot->transform()) << "it goes with the mission";
    EXPECT_FLOAT_EQ(t->Delay(), 1.5f);
    // Both objects are destroyed during the loop. A Ref then tests false, where a raw pointer
    // would dangle.
    Ref<Thunder> thunder = t;
    Ref<AudioSource> source = t->Source();
    const float struck = Time::time();
    float started = -1, gone = -1;
    // The cap is 8 s for an expected 1.5 + 2 = 3.5 s; if the thunder stays, gone remains -1 and
    // the check below fails.
    for (int i = 0; i < 400 && gone < 0; ++i) {
        world.Frame(0.02);
        // The source is tested before it is asked, since it may already have gone with its
        // thunder.
        if (started < 0 && source && source->isPlaying()) started = Time::time() - struck;
        if (!thunder) gone = Time::time() - struck;
    }
    EXPECT_NEAR(started, 1.5f, 0.021f);
    // The clip lasts 2 s; the clap goes in the frame after it ends.
    EXPECT_NEAR(gone, started + 2, 0.05f);
    EXPECT_FALSE(source) << "its source went with it";
    for (const auto& reg : sfx->Registrations()) EXPECT_NE(reg->Source.get(), source.get());

    // A strike nearer than its clip's build-up: the thunder starts at once.
    FixRange(2000);
    // 2000 m takes 0.5 s, less 0.6 s of build-up gives -0.1 s, which must be held at zero.
    env->ThunderSounds[0].BuildupTime = 0.6f;
    StrikeNow();
    EXPECT_FLOAT_EQ(LastThunder()->Delay(), 0);
    world.Frame(0.02);
    EXPECT_TRUE(LastThunder()->Source()->isPlaying());
}

TEST_F(LightningTest, WithoutAMissionRootOrClipsThereIsNoThunderObject) {
    StartStorm();
    {
        LogCapture log;
        missions->TempMissionObject = nullptr;
        StrikeNow();
        // The strike still creates the thunder; it takes this frame for it to find no parent, log
        // that and remove itself.
        world.Frame(0.02);
        EXPECT_TRUE(log.Contains("NoTempParent"));
        EXPECT_TRUE(Thunders().empty()) << "it destroyed itself";
        EXPECT_EQ(env->ThunderSounds[0].NumPlays, 1) << "the clip was chosen all the same";
    }
    missions->TempMissionObject = missionRoot;
    env->ThunderSounds.clear();
    // The count can be compared because flashes live 0.3 s: the one from the strike before has
    // aged only a frame or two and is still alive when the new one is added.
    const int flashes = lightning->particleCount();
    StrikeNow();
    world.Frame(0.02);
    EXPECT_TRUE(Thunders().empty());
    EXPECT_EQ(lightning->particleCount(), flashes + 1) << "the strike itself still flashes";

    // A clip missing from the content: nothing to play, so nothing waits for the mission's end.
    env->ThunderSounds = {Sound(nullptr, 0, 0, 0)};
    StrikeNow();
    world.Frame(0.02);
    EXPECT_TRUE(Thunders().empty());

    // Thunder still waiting when the mission's objects go, goes with them.
    env->ThunderSounds = {Sound(&nearClip, 0, 0, 0)};
    // 20000 m at 4000 m/s is a wait of 5 s, so the thunder is certainly still silent when its
    // parent is destroyed.
    FixRange(20000);
    StrikeNow();
    ASSERT_EQ(Thunders().size(), 1u);
    world.Destroy(missionRoot);
    world.Frame(0.02);
    EXPECT_TRUE(Thunders().empty());
}

TEST_F(LightningTest, WeatherWithoutLightningStrikesNothingAndANewWeatherRestartsTheTimers) {
    Begin();
    env->ApplyWeatherPreset(kClear, true);
    const int lightChanges = env->LightModificationCount();
    const float intensity = env->MainLight->intensity;
    Seconds(30);
    EXPECT_EQ(lightning->particleCount(), 0);
    EXPECT_TRUE(Thunders().empty());
    EXPECT_EQ(env->CoolOffLightningTimer(), 1) << "untouched";
    EXPECT_EQ(env->FlashLightningTimer(), 0);
    EXPECT_EQ(env->LightModificationCount(), lightChanges);
    EXPECT_EQ(env->MainLight->intensity, intensity);
    EXPECT_EQ(env->ThunderSounds[0].NumPlays, 0);

    // The storm: the first strike about a second later.
    env->ApplyWeatherPreset(kStorm, true);
    // Brackets the first strike between 0.98 and 1.04 s, as it is due one frame after the cool-off
    // of 1 s.
    Seconds(0.98f);
    EXPECT_EQ(env->ThunderSounds[0].NumPlays, 0);
    Seconds(0.06f);
    EXPECT_EQ(env->ThunderSounds[0].NumPlays, 1);
}

TEST_F(LightningTest, AWeatherAppliedDuringAFlashGivesTheSunBackAtOnce) {
    StartStorm();
    const float intensity = env->MainLight->intensity;
    const Vector3 sun = env->MainLight->transform()->forward();
    StrikeNow();
    world.Frame(0.02);
    ASSERT_GT(env->FlashLightningTimer(), 0);
    // The flash is cut short here, so the weather change itself has to restore the sun; the saved
    // values still apply because both weathers share one time of day.
    env->ApplyWeatherPreset(kClear, true);
    EXPECT_FLOAT_EQ(env->MainLight->intensity, intensity);
    EXPECT_NEAR((env->MainLight->transform()->forward() - sun).magnitude(), 0, 1e-5f);
    // One second is well past the 0.35 s of the flash, so a flicker still running or a late
    // restore would show.
    Seconds(1);
    EXPECT_FLOAT_EQ(env->MainLight->intensity, intensity) << "no flicker left behind";
}

// A minute of the main scene's menu mission in the storm.
TEST(StormInTheMainSceneTest, AMinuteOfStormStrikesAndThundersAndEveryThunderGoesWithItsClip) {
    World world;
    testsupport::TempSettingsStore store{world};
    // Capturing starts before the scene loads, so the error count at the end covers loading as
    // well as the storm.
    LogCapture log;
    ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Main"));
    WorldContainer* container = Useful::UseWorldContainer.get();
    TWM* env = Useful::UseTimeWeatherMng.get();
    ASSERT_NE(container, nullptr);
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(env->ThunderSounds.size(), 9u);
    for (const auto& s : env->ThunderSounds) ASSERT_NE(s.Clip.get(), nullptr);
    // The menu mission starts behind the main menu and makes the root of its objects; its preparation
    // applies its own presets, so the storm is set after it (once its parked aircraft exist).
    MissionsManager* missions = Useful::UseMissionsMng.get();
    ASSERT_NE(missions, nullptr);
    // Waits at most 100 frames, 2 s, until the mission, its root under the container and its first
    // object exist. The asserts after the loop tell a timeout from success.
    for (int i = 0;
         i < 100 && !(missions->CrtMission && missions->TempMissionObject &&
                      missions->TempMissionObject->transform()->parent() == container->transform() &&
                      missions->CrtMission->GetMissionGameObject(0));
         ++i)
        world.Frame(0.02);
    ASSERT_NE(missions->CrtMission.get(), nullptr);
    ASSERT_EQ(missions->CrtMission->MissionCode, "MENU");
    ASSERT_NE(missions->TempMissionObject.get(), nullptr);

    Random::InitState(2024);
    env->ApplyTimeOfDayPreset(0);
    env->ApplyWeatherPreset(4, true);
    ASSERT_GT(env->CrtWeatherPreset().Lightning, 0) << "the storm";

    // One record per thunder seen, kept after the object is gone so that the totals can be taken
    // at the end.
    struct Tracked {
        Ref<Thunder> thunder;
        float born = 0, due = 0;  // the latest its clip may end
        bool started = false;
    };
    std::vector<Tracked> tracked;
    int started = 0, gone = 0, flickerFrames = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        world.Frame(0.02);
        const float now = Time::time();
        for (Thunder* t : world.FindObjectsOfType<Thunder>()) {
            bool known = false;
            for (const Tracked& k : tracked) known = known || k.thunder.get() == t;
            if (known) continue;
            ASSERT_NE(t->Source(), nullptr);
            ASSERT_EQ(t->transform()->parent(), missions->TempMissionObject->transform());
            // A lowered pitch stretches the clip: at 0.5 it lasts twice its length, and the
            // deadline has to allow for that.
            const float clip = t->Source()->clip->length() / t->Source()->pitch;
            // The deadline is the birth, the wait for the sound and the stretched clip, plus 0.1
            // s, or five frames, for starting and removal.
            tracked.push_back({t, now, now + t->Delay() + clip + 0.1f, false});
        }
        for (Tracked& k : tracked) {
            if (!k.thunder) continue;
            if (!k.started && k.thunder->Source()->isPlaying()) {
                k.started = true;
                ++started;
            }
            ASSERT_LE(now, k.due) << "a thunder outlived its clip";
        }
        // Counted afresh each frame over every record, so the value left after the loop is the
        // state at the end of the minute.
        gone = 0;
        for (const Tracked& k : tracked) gone += k.thunder ? 0 : 1;
        const Light* sun = env->MainLight.get();
        ASSERT_TRUE(std::isfinite(sun->intensity));
        const Vector3 f = sun->transform()->forward();
        ASSERT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
        ASSERT_NEAR(f.magnitude(), 1, 1e-4f);
        if (env->FlashLightningTimer() > 0) ++flickerFrames;
    }
    int strikes = 0;
    // Each strike with a clip to play raises one clip's NumPlays, so the sum over the clips is the
    // number of strikes.
    for (const auto& s : env->ThunderSounds) strikes += s.NumPlays;
    // Frequency 0.7: one strike every 3.7 s on average.
    EXPECT_GE(strikes, 12);
    EXPECT_LE(strikes, 20);
    EXPECT_EQ(static_cast<int>(tracked.size()), strikes) << "one thunder per strike";
    EXPECT_GE(started, strikes - 1) << "all but perhaps the last have sounded";
    // Looser than the check on starting: near the end of the minute a thunder may still be waiting
    // up to 5 s for its sound, or be playing its clip.
    EXPECT_GE(gone, strikes - 2);
    // Over ten frames, 0.2 s, of flash per strike on average shows that flashes run on over frames
    // and are not cut off at once.
    EXPECT_GT(flickerFrames, strikes * 10);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    std::cout << "storm minute: " << strikes << " strikes, " << started << " thunders heard, " << gone
              << " gone, " << flickerFrames << " flash frames, " << env->LightModificationCount()
              << " light changes\n";
}

}  // namespace
}  // namespace worldtest
