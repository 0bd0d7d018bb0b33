/*
 * Steps a world in fixed frames and checks a source's playback state: its position, its end,
 * loops, scheduled starts, one-shots and pauses. No mixdown is attached, so the state moves only
 * through world frames and direct calls. Ends are checked from both sides, still playing one frame
 * before and stopped on the frame itself, which is why the durations are multiples of the frame
 * time.
 */
#include <gtest/gtest.h>

#include "AudioTestWorld.h"

using namespace engine;
using audiotest::AudioWorld;

using PlaybackTest = AudioWorld;

TEST_F(PlaybackTest, NonLoopingClipEndsAfterRemainingLengthOverPitchInRealTime) {
    // Here seconds is (clip length - startTime) / |pitch|. The last case is (2 - 0.5) / 0.5 = 3,
    // and pitch -2 takes as long as pitch 2.
    struct Case {
        bool longClip;
        float startTime, pitch;
        double seconds;
    };
    const Case cases[] = {
        {false, 0, 1, 1.0},  {false, 0.25f, 1, 0.75}, {false, 0, 2, 0.5},
        {false, 0, -2, 0.5}, {true, 0.5f, 0.5f, 3.0},
    };
    Time::SetTimeScale(0);  // game time stands; sound goes on
    for (const Case& c : cases) {
        AudioSource* s = MakeSource({}, [&](AudioSource& src) {
            src.clip = c.longClip ? &twoSeconds : &oneSecond;
            src.pitch = c.pitch;
        });
        // A position set while stopped is where Play begins; Play on a source that is already
        // playing goes back to 0 instead, as the next test shows.
        s->SetTime(c.startTime);
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        Run(c.seconds - 0.05);
        EXPECT_TRUE(s->isPlaying()) << "pitch " << c.pitch << " from " << c.startTime;
        Run(0.05);
        EXPECT_FALSE(s->isPlaying()) << "pitch " << c.pitch << " from " << c.startTime;
        // Reaching the end also rewinds the position.
        EXPECT_FLOAT_EQ(s->time(), 0);
    }
}

TEST_F(PlaybackTest, LoopingClipWrapsAndPlayRestartsAPlayingSource) {
    AudioSource* s = MakeSource({}, [](AudioSource& src) { src.loop = true; });
    s->Play();
    Run(2.5);
    EXPECT_TRUE(s->isPlaying());
    // 2.5 s into a one-second clip is two wraps and 0.5 s.
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0);
    Run(0.2);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
}

TEST_F(PlaybackTest, ScheduledStartCountsAsPlayingAndStartsWithinTheFrame) {
    AudioSource* s = MakeSource();
    double start = AudioSettings::dspTime() + 0.25;
    s->PlayScheduled(start);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->isScheduled());
    // Two frames bring the clock to 0.2, short of the start at 0.25, so the source counts as
    // playing while its position stays at 0.
    Run(0.2, 0.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);
    Run(0.1, 0.1);  // the clock passed the start 0.05 s ago
    EXPECT_FALSE(s->isScheduled());
    // The third frame ends at 0.3. The source must be credited with the 0.05 s since its start,
    // not with the whole frame or none of it.
    EXPECT_NEAR(s->time(), 0.05f, 1e-5f);
    EXPECT_NEAR(AudioSettings::dspTime(), start + 0.05, 1e-9);
}

namespace {
// The game's pattern: "if not playing, play again later".
struct Rescheduler : Behaviour {
    AudioSource* source = nullptr;
    int schedules = 0;
    // This works only because a pending start counts as playing. Otherwise every frame would push
    // the start another second away and nothing would sound.
    void Update() override {
        if (!source->isPlaying()) {
            source->PlayDelayed(1.0f);
            ++schedules;
        }
    }
};
ENGINE_COMPONENT(Rescheduler);
}  // namespace

TEST_F(PlaybackTest, PendingDelayedStartIsNeverRescheduled) {
    AudioClip half("half", 0.5f);
    AudioSource* s = MakeSource({}, [&](AudioSource& src) { src.clip = &half; });
    auto* r = world.Create("R")->AddComponent<Rescheduler>();
    r->source = s;
    // Scheduled at 0.1 for 1.1, ends at 1.6; scheduled at 1.7 for 2.7.
    Run(2.9, 0.1);
    // If pending starts did not count, this would be 29, one for each frame.
    EXPECT_EQ(r->schedules, 2);
}

TEST_F(PlaybackTest, OneShotsAreSeparateVoicesEndedByTheirLengthOrStop) {
    // At pitch 2 the one-second clip lasts 0.5 s, so it is still there after 0.45 s.
    AudioSource* s = MakeSource({}, [](AudioSource& src) { src.pitch = 2; });
    s->PlayOneShot(&oneSecond, 0.5f);
    // isPlaying speaks for the source's own clip alone; one-shots are counted separately.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 1);
    Run(0.45);
    EXPECT_EQ(s->oneShotCount(), 1);
    EXPECT_TRUE(s->output().audible);
    Run(0.05);
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_FALSE(s->output().audible);

    s->Play();
    s->PlayOneShot(&twoSeconds);
    s->PlayOneShot(&oneSecond);
    // At pitch 2 these one-shots would last 1 s and 0.5 s, so after 0.1 s it is Stop that ends
    // them.
    Run(0.1);
    EXPECT_EQ(s->oneShotCount(), 2);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
}

TEST_F(PlaybackTest, PauseFreezesTheClockUntilUnPause) {
    AudioSource* s = MakeSource();
    s->Play();
    Run(0.3);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Run(1.0);
    EXPECT_NEAR(s->time(), 0.3f, 1e-5f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // 0.3 s before the pause and 0.65 s after it make 0.95 s of a one-second clip; the paused
    // second does not count.
    Run(0.65);
    EXPECT_TRUE(s->isPlaying());
    Run(0.05);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(PlaybackTest, ListenerPauseFreezesAllButSourcesThatIgnoreIt) {
    AudioSource* world3D = MakeSource();
    AudioSource* menu = MakeSource({}, [](AudioSource& src) { src.ignoreListenerPause = true; });
    world3D->Play();
    menu->Play();
    AudioListener::SetPause(true);
    Run(0.5);
    EXPECT_FLOAT_EQ(world3D->time(), 0);
    EXPECT_FALSE(world3D->output().audible);
    EXPECT_NEAR(menu->time(), 0.5f, 1e-5f);
    AudioListener::SetPause(false);
    Run(0.5);
    EXPECT_NEAR(world3D->time(), 0.5f, 1e-5f);
}

TEST_F(PlaybackTest, DeactivationStopsAndPlayOnAwakePlaysOnEveryEnable) {
    // MakeSource activates the object after setup has run, so playOnAwake is already set when the
    // source first wakes.
    AudioSource* s = MakeSource({}, [](AudioSource& src) { src.playOnAwake = true; });
    EXPECT_TRUE(s->isPlaying());
    Run(0.3);
    s->PlayOneShot(&oneSecond);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_FLOAT_EQ(s->time(), 0);
    s->Play();  // inactive: refused
    EXPECT_FALSE(s->isPlaying());
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Playing on wake needs both the object active and the component enabled, so neither change
    // alone may start the sound.
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);  // active again but disabled: silent
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(PlaybackTest, ADestroyedClipStopsItsSource) {
    // The clip is five seconds long, so within this test only its destruction can end the voices.
    auto clip = std::make_unique<AudioClip>("gone", 5.0f);
    AudioSource* s = MakeSource({}, [&](AudioSource& src) { src.clip = clip.get(); });
    s->Play();
    s->PlayOneShot(clip.get());
    Run(0.1);
    clip.reset();
    Run(0.1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
}
