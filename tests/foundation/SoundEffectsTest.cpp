/*
 * Drives a sound manager through simulated frames and checks what its requests do to real audio
 * sources, a registration table and a mixer. A shared fixture builds a small world with three
 * clips in two catalogues. Tests then issue text requests or direct calls, advance the frames and
 * call RefreshAudio, which stands in for the camera rig. The recurring rule is that a registered
 * source has its own volume and plays at that volume times the master volume of its kind. Other
 * tests cover timed loops on game time, one-shot objects, held look-ups, destroyed sources and the
 * low-pass cut-off used inside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/RealDTUpdate.h"
#include "foundation/Useful.h"
#include "tests/support/UsefulSettingsGuard.h"

using namespace engine;

namespace {

// A handle counts as gone as soon as its object is queued for destruction, not only once it is
// empty. Tests can therefore check a removal in the same frame. The order matters, since the empty
// handle must be ruled out before it is followed.
template <class T>
bool Gone(const Ref<T>& r) {
    return !r || r->destroyPending();
}

// Volumes start at master 1, so a playing volume equals the own volume until a test lowers the
// master. Boom and Click are one-shots while Engine is in the looped catalogue only, which lets
// tests show that the two lists are searched separately.
class SoundEffectsTest : public ::testing::Test {
protected:
    SoundEffectsTest() {
        Useful::SoundMasterVolume = 1;
        Useful::MusicMasterVolume = 1;
        world.Create("Listener")->AddComponent<AudioListener>();
        world.Create("RealDT")->AddComponent<RealDTUpdate>();
        master = mixer.AddGroup("Master");
        mixer.AddGroup("Master/Music");
        mixer.ExposeParameter("LowPassFreq", 22000);
        sfx = world.Create("SFX")->AddComponent<CommonSFXManager>();
        sfx->SoundEffects = {Entry(boom, 0.6f, 1.1f), Entry(click, 1, 1)};
        sfx->LoopedSoundEffects = {Entry(engineLoop, 0.7f, 0.9f)};
        // The mixer is handed over after the component was created, so the manager cannot rely on
        // having it at creation.
        sfx->InsideAttenuationMixer = &mixer;
        owner = world.Create("Owner");
        world.Frame(0.02);
    }
    // The entry keeps a pointer to the clip, so the clip must outlive the manager. The distances
    // 15 and 300 are the ones the one-shot test expects to find on the source.
    static CommonSFXManager::SFX Entry(AudioClip& clip, float volume, float pitch) {
        CommonSFXManager::SFX e;
        e.Clip = &clip;
        e.Volume = volume;
        e.Pitch = pitch;
        e.MinDist = 15;
        e.MaxDist = 300;
        return e;
    }
    // The temporary one-shot objects under a parent.
    static std::vector<GameObject*> TempsUnder(GameObject* parent) {
        // Objects already queued for destruction are left out, so the count is that of live
        // one-shots even before the frame that frees them.
        std::vector<GameObject*> out;
        for (Transform* t : parent->transform()->children())
            if (t->gameObject()->name() == "TempSFX" && !t->gameObject()->destroyPending())
                out.push_back(t->gameObject());
        return out;
    }
    // Frames of dt, the camera rig's refresh after each; stops early when `until` holds.
    template <class F>
    float RunUntil(float seconds, F until, double dt = 0.05) {
        // Returns the game time of the frame in which the condition first held, or -1 at the
        // timeout. The condition is tested after the refresh, never before the first frame. The
        // loop counts dt itself rather than reading the game clock, so it also ends while time is
        // paused. Rounding can add a frame: 0.1f is slightly more than 0.1, so 0.1f seconds in
        // steps of 0.05 take three frames.
        for (double t = 0; t < seconds; t += dt) {
            world.Frame(dt);
            sfx->RefreshAudio();
            if (until()) return Time::time();
        }
        return -1;
    }
    void Run(float seconds, double dt = 0.05) {
        RunUntil(
            seconds, [] { return false; }, dt);
    }

    // First, so that it puts the settings back after the world (and its quitting flag) is gone.
    testsupport::UsefulSettingsGuard settings;
    // The clips and the mixer are declared before the world and are therefore destroyed after it.
    // The manager and its sources hold pointers to them and must not outlive them.
    AudioClip boom{"Boom", 1.5f};
    AudioClip click{"Click", 0.2f};
    AudioClip engineLoop{"Engine", 3.0f};
    AudioClip other{"Other", 1.0f};
    AudioMixer mixer;
    AudioMixerGroup* master;
    World world;
    CommonSFXManager* sfx;
    GameObject* owner;
};

TEST_F(SoundEffectsTest, RegistersItselfWhenCreated) {
    EXPECT_EQ(Useful::UseSFXManager.get(), sfx);
    // The fixture passes only the mixer, so this shows that the manager finds the group "Master"
    // in it by itself.
    EXPECT_EQ(sfx->InsideMixerGroup(), master);
}

// One request string and the numbers expected from it. Volume is the own volume before the master
// is applied. Where plays is false, the remaining numbers are not looked at.
struct OneShotCase {
    const char* name;
    const char* request;
    bool plays;
    float volume, pitch, delay;
};

class OneShotRequestTest : public SoundEffectsTest, public ::testing::WithParamInterface<OneShotCase> {};

// Each case runs on a fresh fixture, so the objects under the owner come from this request alone.
// With the master at 0.5, a bare "Boom" must play at 0.5 x 0.6 = 0.3.
TEST_P(OneShotRequestTest, PlaysTheEntryWithTheRequestedNumbers) {
    const OneShotCase& c = GetParam();
    Useful::SoundMasterVolume = 0.5f;
    sfx->PlaySoundEffect(c.request, owner, {1, 2, 3});
    auto temps = TempsUnder(owner);
    if (!c.plays) {
        EXPECT_TRUE(temps.empty());
        return;
    }
    ASSERT_EQ(temps.size(), 1u);
    // The position in the request is relative to the parent, so it shows up as the local position.
    EXPECT_EQ(temps[0]->transform()->localPosition(), Vector3(1, 2, 3));
    auto* src = temps[0]->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->clip.get(), &boom);
    EXPECT_FALSE(src->loop);
    EXPECT_FLOAT_EQ(src->volume, 0.5f * c.volume);
    EXPECT_FLOAT_EQ(src->pitch, c.pitch);
    // Always 3D without Doppler, through the inside group.
    EXPECT_EQ(src->spatialBlend, 1);
    EXPECT_EQ(src->dopplerLevel, 0);
    EXPECT_EQ(src->minDistance, 15);
    EXPECT_EQ(src->maxDistance, 300);
    EXPECT_EQ(src->outputAudioMixerGroup.get(), master);
    EXPECT_TRUE(src->isPlaying());
    // A delayed one-shot gets priority 10 and an undelayed one 128. The delay itself is measured
    // on the audio clock in a later test.
    EXPECT_EQ(src->priority, c.delay != 0 ? 10 : 128);
    // One-shots never enter the registration table, so a later change of the master volume has no
    // registration through which to reach them.
    EXPECT_TRUE(sfx->Registrations().empty());
}

// The fields are name, volume, pitch and delay. A missing or negative volume or pitch falls back
// to the entry's own, while text that is no number reads as 0, hence the silent case. Runs of
// separators count as one, so leading and doubled ones create no empty fields. The names become
// part of the test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    SoundEffects, OneShotRequestTest,
    ::testing::Values(OneShotCase{"NameOnly", "Boom", true, 0.6f, 1.1f, 0},
                      OneShotCase{"NegativeVolumeIsTheEntrys", "Boom -1 1.2", true, 0.6f, 1.2f, 0},
                      OneShotCase{"NegativePitchIsTheEntrys", "Boom 0.3 -2", true, 0.3f, 1.1f, 0},
                      OneShotCase{"Blanks", "Boom 0.4 0.8 0.25", true, 0.4f, 0.8f, 0.25f},
                      OneShotCase{"Semicolons", "Boom;0.4;0.8;0.25", true, 0.4f, 0.8f, 0.25f},
                      OneShotCase{"Commas", "Boom,0.4,0.8,0.25", true, 0.4f, 0.8f, 0.25f},
                      OneShotCase{"Bars", "Boom|0.4|0.8|0.25", true, 0.4f, 0.8f, 0.25f},
                      OneShotCase{"MixedAndRepeated", ";;Boom |, 0.4\n\n0.8 ;0.25|", true, 0.4f, 0.8f, 0.25f},
                      OneShotCase{"FifthFieldIgnored", "Boom 0.4 0.8 0.25 99", true, 0.4f, 0.8f, 0.25f},
                      OneShotCase{"ExponentNumbers", "Boom 4e-1 +8E-1", true, 0.4f, 0.8f, 0},
                      OneShotCase{"VolumeNotANumberIsSilent", "Boom x", true, 0, 1.1f, 0},
                      OneShotCase{"NameIsCaseSensitive", "boom", false, 0, 0, 0},
                      OneShotCase{"LoopedNamesAreNotOneShots", "Engine", false, 0, 0, 0},
                      OneShotCase{"UnknownName", "Bang 1 1", false, 0, 0, 0},
                      OneShotCase{"Empty", " ;, ", false, 0, 0, 0}),
    [](const ::testing::TestParamInfo<OneShotCase>& info) { return std::string(info.param.name); });

TEST_F(SoundEffectsTest, OneShotObjectsLiveForTheClipAndTheDelay) {
    sfx->PlaySoundEffect("Boom", nullptr, {});
    sfx->PlaySoundEffect("Boom 1 1 0.25", owner, {});
    float t0 = Time::time();
    ASSERT_EQ(TempsUnder(sfx->gameObject()).size(), 1u);  // no parent: under the manager's object
    Ref<GameObject> plain = TempsUnder(sfx->gameObject())[0];
    Ref<GameObject> delayed = TempsUnder(owner)[0];
    float plainGone = RunUntil(3, [&] { return !plain; });
    float delayedGone = RunUntil(3, [&] { return !delayed; });
    EXPECT_NEAR(plainGone - t0, 1.6f, 0.051f);
    EXPECT_NEAR(delayedGone - t0, 1.85f, 0.051f);
}

TEST_F(SoundEffectsTest, OneShotStartsOnTheAudioClockAfterItsDelay) {
    // The clip lasts 0.2 s, so the object lives for about 0.2 + 0.3 + 0.1 = 0.6 s. That keeps src
    // valid through the last check, which comes at about 0.4 s.
    sfx->PlaySoundEffect("Click 1 1 0.3", owner, {});
    auto* src = TempsUnder(owner)[0]->GetComponent<AudioSource>();
    double start = world.GetSystem<AudioSystem>().dspTime();
    Run(0.25f);
    EXPECT_TRUE(src->isScheduled());
    Run(0.1f);
    EXPECT_FALSE(src->isScheduled());
    EXPECT_GT(world.GetSystem<AudioSystem>().dspTime() - start, 0.3);
}

TEST_F(SoundEffectsTest, LoopedRequestOfOnlyANamePlaysUntilRemoved) {
    // An unknown name yields null, so callers have to check the result before using it.
    EXPECT_EQ(sfx->PlayLoopedSoundEffect("Nope 1 2", owner), nullptr);
    AudioSource* src = sfx->PlayLoopedSoundEffect("Engine", owner);
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->loop);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->volume, 0.7f);
    EXPECT_FLOAT_EQ(src->pitch, 0.9f);
    // With no times in the request there is nothing to schedule. The sound starts at once, and its
    // owner has to remove it.
    EXPECT_TRUE(sfx->TimedEntries().empty());
    EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(src), 0.7f);
    Run(10);
    EXPECT_TRUE(src->isPlaying());
    Ref<AudioSource> h = src;
    Useful::RemoveSoundSource(src, nullptr);
    EXPECT_TRUE(Gone(h));
    EXPECT_TRUE(sfx->Registrations().empty());
}

// In looped requests the numbers after the name are the start delay and the playing time, not
// volume and pitch. "Engine 2 5" therefore starts at t0 + 2 and stops at t0 + 2 + 5 = t0 + 7, both
// stored as absolute game times.
TEST_F(SoundEffectsTest, TimedLoopStartsAndStopsOnGameTimeWithTheLatenessOfItsStart) {
    Run(9.98f);
    float t0 = Time::time();
    Ref<AudioSource> src = sfx->PlayLoopedSoundEffect("Engine 2 5", owner);
    ASSERT_TRUE(src);
    EXPECT_FALSE(src->isPlaying());
    ASSERT_EQ(sfx->TimedEntries().size(), 1u);
    EXPECT_FLOAT_EQ(sfx->TimedEntries()[0].TimeStart, t0 + 2);
    EXPECT_FLOAT_EQ(sfx->TimedEntries()[0].TimeStopAndRemove, t0 + 7);

    // Refreshes every 0.15 s: the start comes late, and the stop moves with it.
    float started = RunUntil(
        5, [&] { return src->isPlaying(); }, 0.15);
    EXPECT_GE(started, t0 + 2);
    EXPECT_LT(started, t0 + 2.15f + 1e-4f);
    float late = started - (t0 + 2);
    EXPECT_NEAR(sfx->TimedEntries()[0].TimeStopAndRemove, t0 + 7 + late, 1e-4f);
    float removed = RunUntil(
        8, [&] { return Gone(src); }, 0.15);
    EXPECT_GE(removed, t0 + 7 + late - 1e-4f);
    EXPECT_LT(removed, t0 + 7 + late + 0.15f + 1e-4f);
    EXPECT_TRUE(sfx->TimedEntries().empty());
    EXPECT_TRUE(sfx->Registrations().empty());
    // Both counters must return to zero, which shows that no timed entry or registration was left
    // behind.
    EXPECT_EQ(sfx->DebugNumTimedSoundDataInst, 0);
    EXPECT_EQ(sfx->DebugNumSoundDataInst, 0);
}

TEST_F(SoundEffectsTest, DelayedLoopWithoutStopTimeStartsAndPlaysOn) {
    float t0 = Time::time();
    Ref<AudioSource> src = sfx->PlayLoopedSoundEffect("Engine;1.5", owner);
    ASSERT_TRUE(src);
    EXPECT_FALSE(src->isPlaying());
    float started = RunUntil(3, [&] { return src->isPlaying(); });
    EXPECT_NEAR(started, t0 + 1.5f, 0.051f);
    EXPECT_TRUE(sfx->TimedEntries().empty());  // its entry only had to start it
    Run(20);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(sfx->Registrations().size(), 1u);
    // Clear works through the timed entries. This sound's entry was dropped when it started, so
    // nothing leads Clear to it any more, although it is still registered.
    sfx->Clear();  // a mission clean-up leaves a started sound to its owner
    EXPECT_FALSE(Gone(src));
}

// Ten paused seconds must not count toward either sound. Once time runs again, the first starts at
// 1 s and would stop at 1 + 3 = 4 s, while the second stops at 2 s. After a little over 2 s, only
// the second is gone.
TEST_F(SoundEffectsTest, TimedSoundsStandStillWhilePaused) {
    Ref<AudioSource> late = sfx->PlayLoopedSoundEffect("Engine 1 3", owner);
    Ref<AudioSource> playing = sfx->PlayLoopedSoundEffect("Engine 0 2", owner);
    Time::SetTimeScale(0);
    Run(10);
    EXPECT_FALSE(late->isPlaying());
    EXPECT_FALSE(Gone(playing));
    Time::SetTimeScale(1);
    Run(1.1f);
    EXPECT_TRUE(late->isPlaying());
    Run(1);
    EXPECT_TRUE(Gone(playing));
    EXPECT_FALSE(Gone(late));
}

// The stop is 30 s away, yet the next look is set no more than 2 s ahead. Until then refreshes
// leave the entries alone, so the stored time stays the same over the following second.
TEST_F(SoundEffectsTest, TimedEntriesAreExaminedOnlyWhenDue) {
    sfx->PlayLoopedSoundEffect("Engine 0 30", owner);
    Run(0.1f);
    float next = sfx->TimeNextTimedSound();
    EXPECT_NEAR(next, Time::time() + 2 - 0.05f, 0.051f);  // at most 2 s after the last look
    Run(1);
    EXPECT_EQ(sfx->TimeNextTimedSound(), next);
}

TEST_F(SoundEffectsTest, MasterVolumeWalkByKind) {
    Useful::SoundMasterVolume = 0.8f;
    Useful::MusicMasterVolume = 0.6f;
    AudioSource* fx =
        Useful::AddSoundEffect(owner, &boom, false, 0.5f, 1, false, Useful::Not2DSound, 1, 5, 50);
    AudioSource* music = Useful::AddMusicSource(owner, &other, 0.5f);
    EXPECT_FLOAT_EQ(fx->volume, 0.4f);
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->spatialBlend, 0);
    EXPECT_FALSE(music->isPlaying());

    // The flag false picks the effects, so fx becomes 0.5 x 0.5 = 0.25 and the music stays at 0.3.
    sfx->ChangeAllSoundSourcesMasterVolume(0.5f, false);
    EXPECT_FLOAT_EQ(fx->volume, 0.25f);
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    Useful::ChangeMusicMasterVolume(1);
    EXPECT_FLOAT_EQ(Useful::MusicMasterVolume, 1);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_FLOAT_EQ(fx->volume, 0.25f);
    Useful::ChangeSoundMasterVolume(0.2f);
    EXPECT_FLOAT_EQ(Useful::SoundMasterVolume, 0.2f);
    EXPECT_FLOAT_EQ(fx->volume, 0.1f);

    // Own volumes: registered ones store it, unregistered ones take sound master x value only.
    Useful::ChangeSoundSourceVolumeSelf(music, 0.9f);
    EXPECT_FLOAT_EQ(music->volume, 0.9f);
    EXPECT_FLOAT_EQ(Useful::GetSoundSourceVolumeSelf(music), 0.9f);
    // Addressed by clip, this sets the own volume to the 0.5 it already had, so fx still plays at
    // 0.2 x 0.5 = 0.1.
    Useful::ChangeSoundSourceVolumeSelf(&boom, 0.5f);
    EXPECT_FLOAT_EQ(fx->volume, 0.1f);
    AudioSource* loose = owner->AddComponent<AudioSource>();
    Useful::ChangeSoundSourceVolumeSelf(loose, 0.5f);
    EXPECT_FLOAT_EQ(loose->volume, 0.1f);
    EXPECT_EQ(Useful::GetSoundSourceVolumeSelf(loose), 0);
    // Registering takes the source's present volume of 0.1 as its own and then applies the master,
    // so it drops to 0.2 x 0.1 = 0.02. Whoever registers a source should set the unscaled volume
    // first.
    sfx->RegisterSoundSource(loose);
    EXPECT_FLOAT_EQ(Useful::GetSoundSourceVolumeSelf(loose), 0.1f);
    EXPECT_FLOAT_EQ(loose->volume, 0.02f);
}

TEST_F(SoundEffectsTest, SourceSetUp2DAnd3D) {
    AudioSource* flat =
        Useful::AddSoundEffect(owner, &boom, true, 1, 1.3f, true, -0.5f, Useful::Not3DSound, 5, 50);
    EXPECT_EQ(flat->spatialBlend, 0);
    EXPECT_FLOAT_EQ(flat->panStereo, -0.5f);
    // A 2D source bypasses the inside group, so the inside low-pass does not touch it. The 3D
    // source below is routed through it.
    EXPECT_FALSE(flat->outputAudioMixerGroup);
    EXPECT_TRUE(flat->playOnAwake);
    EXPECT_FALSE(flat->isPlaying());  // added, not started
    AudioSource* noPan =
        Useful::AddSoundEffect(owner, &boom, true, 1, 1, false, Useful::Not2DSound, 99, 5, 50);
    EXPECT_EQ(noPan->panStereo, 0);
    // Given both a pan of 0.7 and a Doppler level of 0.5, the source becomes 3D and the pan is
    // dropped.
    AudioSource* spatial = Useful::AddSoundEffect(owner, &boom, false, 1, 1, false, 0.7f, 0.5f, 5, 50);
    EXPECT_EQ(spatial->spatialBlend, 1);
    EXPECT_EQ(spatial->dopplerLevel, 0.5f);
    EXPECT_EQ(spatial->panStereo, 0);
    EXPECT_EQ(spatial->outputAudioMixerGroup.get(), master);

    AudioSource* shots = Useful::SetSoundSourceForOneShotClips(owner, true, 1.2f, 3, 30);
    EXPECT_EQ(shots->spatialBlend, 1);
    EXPECT_EQ(shots->dopplerLevel, 0);
    EXPECT_EQ(shots->minDistance, 3);
    EXPECT_EQ(shots->outputAudioMixerGroup.get(), master);
    EXPECT_FALSE(shots->playOnAwake);
    EXPECT_EQ(Useful::GetSoundSourceVolumeSelf(shots), 0);  // not registered
    // Only the three sources from AddSoundEffect are in the table. The one for one-shot clips is
    // not, which is why its own volume reads as 0 above.
    EXPECT_EQ(sfx->Registrations().size(), 3u);
}

// The factor is the share taken away, so 0.5 halves the volume at each call. At 0.0625 the source
// still plays, and at 0.03125 it is below the limit of 0.05 and is stopped. Stopping does not
// unregister it, so the owner still has to remove it.
TEST_F(SoundEffectsTest, FadingStopsBelowFiveHundredths) {
    AudioSource* src = sfx->AddSoundEffect(owner, &boom, true, 1, 1, false, -99, 0, 5, 50);
    src->Play();
    for (float want : {0.5f, 0.25f, 0.125f, 0.0625f}) {
        Useful::FadeOutSoundSourceVolumeSelf(src, 0.5f);
        EXPECT_FLOAT_EQ(src->volume, want);
        EXPECT_TRUE(src->isPlaying()) << want;
    }
    Useful::FadeOutSoundSourceVolumeSelf(src, 0.5f);
    EXPECT_FLOAT_EQ(src->volume, 0.03125f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(src), 0.03125f);  // still registered

    AudioSource* loose = owner->AddComponent<AudioSource>();
    loose->volume = 0.8f;
    sfx->FadeOutSoundSourceVolumeSelf(loose, 2);  // clamped to 1
    EXPECT_EQ(loose->volume, 0);
}

TEST_F(SoundEffectsTest, RemovingSources) {
    AudioSource* a = sfx->AddSoundEffect(owner, &boom, false, 1, 1, false, -99, 0, 5, 50);
    AudioSource* loose = owner->AddComponent<AudioSource>();
    Ref<AudioSource> looseRef = loose;
    // None of these three calls finds a registration: no source and no clip, a source never
    // registered, and a clip no registered source uses. They must change nothing, and the
    // unregistered source in particular must survive.
    sfx->RemoveSoundSource(nullptr, nullptr);
    sfx->RemoveSoundSource(loose, nullptr);
    sfx->RemoveSoundSource(nullptr, &other);
    EXPECT_FALSE(Gone(looseRef));
    EXPECT_EQ(sfx->Registrations().size(), 1u);
    Ref<AudioSource> aRef = a;
    sfx->RemoveSoundSource(nullptr, &boom);
    EXPECT_TRUE(Gone(aRef));
    EXPECT_TRUE(sfx->Registrations().empty());

    AudioSource* b = sfx->AddSoundEffect(owner, &boom, false, 1, 1, false, -99, 0, 5, 50);
    // Unregistering only takes the source out of the table. The source itself lives on and is left
    // to its owner.
    sfx->UnregisterSoundSource(b);
    EXPECT_TRUE(sfx->Registrations().empty());
    EXPECT_FALSE(b->destroyPending());
}

// A source registered twice answers by its first registration until that one goes, then by the next.
TEST_F(SoundEffectsTest, ASourceRegisteredTwiceAnswersByItsFirstRegistration) {
    Useful::SoundMasterVolume = 0.5f;
    AudioSource* src = owner->AddComponent<AudioSource>();
    src->volume = 0.4f;
    sfx->RegisterSoundSource(src);  // own volume 0.4, now playing at 0.2
    sfx->RegisterSoundSource(src);  // takes the 0.2 as its own
    EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(src), 0.4f);

    // One call removes one registration, the first. The second then answers with the 0.2 it took
    // over, and setting 0.6 gives a playing volume of 0.5 x 0.6 = 0.3.
    sfx->UnregisterSoundSource(src);
    EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(src), 0.2f);
    sfx->ChangeSoundSourceVolumeSelf(src, 0.6f);
    EXPECT_FLOAT_EQ(src->volume, 0.3f);
    EXPECT_FLOAT_EQ(sfx->Registrations().front()->VolumeSelf, 0.6f);

    sfx->UnregisterSoundSource(src);
    EXPECT_TRUE(sfx->Registrations().empty());
    EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(src), 0.0f);
    sfx->ChangeSoundSourceVolumeSelf(src, 1);  // no longer registered: the master volume alone
    EXPECT_FLOAT_EQ(src->volume, 0.5f);
    EXPECT_TRUE(sfx->Registrations().empty());
}

// A caller's hold answers as the look-up does through every change of the table: a second registration,
// the first one's removal, another source asked through the same hold, a new registration, the source's
// destruction, and another manager.
TEST_F(SoundEffectsTest, AHeldRegistrationAnswersAsTheLookUp) {
    Useful::SoundMasterVolume = 0.5f;
    // The hold is kept by the caller and reused across calls to remember a registration. It must
    // notice when that no longer fits the source, the table or the manager asking, so this one
    // hold is used for the whole test.
    CommonSFXManager::SourceHold hold;
    AudioSource* src = owner->AddComponent<AudioSource>();
    AudioSource* next = sfx->AddSoundEffect(owner, &boom, false, 0.9f, 1, false, -99, 0, 5, 50);
    auto expectVolumeSelf = [&](AudioSource* s, float expected, const char* step) {
        // The hold is asked before the plain look-up, so it has to cope with the table just as the
        // previous step left it.
        EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(hold, s), expected) << step;
        EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(s), expected) << step;
    };

    src->volume = 0.4f;
    sfx->RegisterSoundSource(src);  // own 0.4, playing at 0.2
    expectVolumeSelf(src, 0.4f, "first registration");
    sfx->RegisterSoundSource(src);  // own 0.2
    expectVolumeSelf(src, 0.4f, "a second registration leaves the first in charge");
    sfx->UnregisterSoundSource(src);
    expectVolumeSelf(src, 0.2f, "the first gone, the second answers");
    sfx->ChangeSoundSourceVolumeSelf(hold, src, 0.6f);
    EXPECT_FLOAT_EQ(src->volume, 0.3f);
    EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(src), 0.6f);

    expectVolumeSelf(next, 0.9f, "another source through the same hold");
    // The share of 0.5 leaves an own volume of 0.9 x 0.5 = 0.45, which plays at 0.5 x 0.45 =
    // 0.225.
    sfx->FadeOutSoundSourceVolumeSelf(hold, next, 0.5f);
    EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(next), 0.45f);
    EXPECT_FLOAT_EQ(next->volume, 0.225f);
    expectVolumeSelf(src, 0.6f, "and back");

    sfx->UnregisterSoundSource(src);
    expectVolumeSelf(src, 0, "no registration left");
    sfx->ChangeSoundSourceVolumeSelf(hold, src, 1);  // the master volume alone
    EXPECT_FLOAT_EQ(src->volume, 0.5f);
    src->volume = 0.8f;
    sfx->RegisterSoundSource(src);
    expectVolumeSelf(src, 0.8f, "registered again");

    // This makes the hold refer to next's registration, so that the destruction below happens
    // while it is held.
    expectVolumeSelf(next, 0.45f, "held before its source goes");
    world.DestroyImmediate(next);  // its owner forgot to remove it
    expectVolumeSelf(next, 0, "a dead source's registration answers nothing");

    CommonSFXManager* second = world.Create("SFX2")->AddComponent<CommonSFXManager>();
    EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(hold, src), 0.8f);
    EXPECT_FLOAT_EQ(second->GetSoundSourceVolumeSelf(hold, src), 0) << "another manager's table";
    // The first manager left src playing at 0.5 x 0.8 = 0.4, and the second takes that as the own
    // volume. The two tables stay independent, so the same hold must give 0.4 from one and 0.8
    // from the other.
    second->RegisterSoundSource(src);  // own 0.4 there
    EXPECT_FLOAT_EQ(second->GetSoundSourceVolumeSelf(hold, src), 0.4f);
    EXPECT_FLOAT_EQ(sfx->GetSoundSourceVolumeSelf(hold, src), 0.8f);
}

TEST_F(SoundEffectsTest, DestroyedRegisteredSourcesAreSkippedAndDropped) {
    Useful::SoundMasterVolume = 0.5f;
    // The source to be destroyed is registered first, so a search by clip meets its dead
    // registration before the live one.
    AudioSource* dead = sfx->AddSoundEffect(owner, &boom, false, 1, 1, false, -99, 0, 5, 50);
    AudioSource* live = sfx->AddSoundEffect(owner, &boom, false, 1, 1, false, -99, 0, 5, 50);
    Ref<AudioSource> liveRef = live;
    world.DestroyImmediate(dead);  // its owner forgot to remove it

    EXPECT_EQ(sfx->FindSoundSourceByClip(&boom), live);
    sfx->ChangeAllSoundSourcesMasterVolume(0.8f, false);
    EXPECT_FLOAT_EQ(live->volume, 0.8f);
    sfx->ChangeSoundSourceVolumeSelf(&boom, 0.5f);
    // The walk above rescaled the playing volume but left the stored master at 0.5, so the result
    // is 0.5 x 0.5 = 0.25 and not 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(live->volume, 0.25f);
    EXPECT_EQ(sfx->Registrations().size(), 1u);
    EXPECT_EQ(sfx->DebugNumSoundDataInst, 1);

    AudioSource* dead2 = sfx->AddSoundEffect(owner, &boom, false, 1, 1, false, -99, 0, 5, 50);
    world.DestroyImmediate(dead2);
    sfx->RemoveSoundSource(nullptr, &boom);  // skips the dead one, removes the live one
    EXPECT_TRUE(Gone(liveRef));

    // A timed source destroyed by its owner: the entry and its registration go, nothing else.
    AudioSource* keep = sfx->AddSoundEffect(owner, &other, false, 1, 1, false, -99, 0, 5, 50);
    AudioSource* timed = sfx->PlayLoopedSoundEffect("Engine 0 5", owner);
    world.DestroyImmediate(timed);
    // The stop time of 5 s has not come yet. The entry goes because the timed entries are looked
    // at again within 2 s, which is why the run lasts a little longer than that.
    Run(2.1f);
    EXPECT_TRUE(sfx->TimedEntries().empty());
    EXPECT_FALSE(keep->destroyPending());
    EXPECT_EQ(sfx->FindSoundSourceByClip(&other), keep);
}

TEST_F(SoundEffectsTest, ClearRemovesTimedSoundsOnly) {
    AudioSource* kept = sfx->AddSoundEffect(owner, &boom, false, 1, 1, false, -99, 0, 5, 50);
    sfx->Clear();
    EXPECT_EQ(sfx->TimeNextTimedSound(), 0);
    Ref<AudioSource> waiting = sfx->PlayLoopedSoundEffect("Engine 3 4", owner);
    Ref<AudioSource> running = sfx->PlayLoopedSoundEffect("Engine 0 4", owner);
    // This loop has no stop time, but at 0.2 s it is still waiting for its start at 5 s. Its timed
    // entry therefore exists, and Clear removes it along with the other two.
    Ref<AudioSource> endless = sfx->PlayLoopedSoundEffect("Engine 5", owner);
    Run(0.2f);
    EXPECT_GT(sfx->TimeNextTimedSound(), 0);
    sfx->Clear();
    EXPECT_TRUE(Gone(waiting));
    EXPECT_TRUE(Gone(running));
    EXPECT_TRUE(Gone(endless));
    EXPECT_FALSE(kept->destroyPending());
    EXPECT_EQ(sfx->Registrations().size(), 1u);
    EXPECT_EQ(sfx->TimeNextTimedSound(), 0);
    EXPECT_EQ(sfx->DebugNumTimedSoundDataInst, 0);
}

// The inside factor runs from 0 (outside) to 1 (inside) and moves the cut-off in a straight line
// from 22000 down to InsideLowPassFreq, 1000 unless changed. Requests only record a target and a
// rate, and RefreshAudio applies them using the real frame time.
class InsideAttenuationTest : public SoundEffectsTest {
protected:
    float Freq() {
        // The start value of -1 shows up in the comparisons if the parameter cannot be read.
        float f = -1;
        mixer.GetFloat("LowPassFreq", f);
        return f;
    }
    // A frame of 0.1 s of real time, then the rig's refresh.
    void Step() {
        world.Frame(0.1);
        sfx->RefreshAudio();
    }
    void SetUp() override {
        world.Frame(0.1);  // the real frame time is known from the second frame on
        world.Frame(0.1);
        ASSERT_NEAR(Useful::RealDT(), 0.1f, 1e-4f);
    }
};

TEST_F(InsideAttenuationTest, ImmediateRequestsSetTheCutOff) {
    sfx->TrySetInsideAttenuation(true);
    sfx->RefreshAudio();
    EXPECT_FLOAT_EQ(Freq(), 1000);
    // A marker value that the manager would not write itself. If it is still there after a step,
    // the refresh did not write the cut-off while the factor stood still.
    mixer.SetFloat("LowPassFreq", 5);  // written only while the factor changes
    Step();
    EXPECT_FLOAT_EQ(Freq(), 5);
    sfx->TrySetInsideAttenuation(false);
    sfx->RefreshAudio();
    EXPECT_FLOAT_EQ(Freq(), 22000);
    sfx->InsideLowPassFreq = 4000;
    // A rate of 0 means at once. Halfway between 22000 and 4000 is 22000 - 0.5 x 18000 = 13000.
    sfx->TrySetInsideAttenuation(0.5f, 0);
    sfx->RefreshAudio();
    EXPECT_FLOAT_EQ(Freq(), 13000);
}

// At a rate of 1.5 per second, a frame of 0.1 s moves the factor by 0.15. It goes 0.15, 0.30,
// 0.45, 0.60 and then stops at the target 0.7 instead of overshooting to 0.75.
TEST_F(InsideAttenuationTest, TheLargestRequestWinsAndMovesAtItsRate) {
    sfx->TrySetInsideAttenuation(0.3f, 1.5f);
    sfx->TrySetInsideAttenuation(0.7f, 1.5f);
    sfx->TrySetInsideAttenuation(0.5f, 1.5f);  // smaller than pending: ignored
    sfx->RefreshAudio();
    EXPECT_NEAR(sfx->InsideFactor(), 0.15f, 1e-4f);
    EXPECT_NEAR(Freq(), 22000 - 21000 * 0.15f, 0.5f);
    Step();
    EXPECT_NEAR(sfx->InsideFactor(), 0.30f, 1e-4f);
    // The ignored request must not pass on its rate either. At 10 per second the factor would
    // reach 0.7 in the next step, but two steps later it is only at 0.60.
    sfx->TrySetInsideAttenuation(0.5f, 10);  // still below the pending 0.7
    Step();
    Step();
    EXPECT_NEAR(sfx->InsideFactor(), 0.60f, 1e-4f);
    Step();
    EXPECT_FLOAT_EQ(sfx->InsideFactor(), 0.7f);
    EXPECT_NEAR(Freq(), 22000 - 21000 * 0.7f, 0.5f);
    // Once there, a smaller request is taken again.
    sfx->TrySetInsideAttenuation(0.5f, 1.5f);
    Step();
    EXPECT_NEAR(sfx->InsideFactor(), 0.55f, 1e-4f);
}

// The larger value 0.6 replaces the pending target, but the pending immediate change is not slowed
// to the new rate. One refresh therefore reaches 0.6 rather than 0.15, and the cut-off is 22000 -
// 12600 = 9400.
TEST_F(InsideAttenuationTest, APendingImmediateRequestStaysImmediate) {
    sfx->TrySetInsideAttenuation(false);
    sfx->TrySetInsideAttenuation(0.6f, 1.5f);
    sfx->RefreshAudio();
    EXPECT_FLOAT_EQ(sfx->InsideFactor(), 0.6f);
    EXPECT_FLOAT_EQ(Freq(), 22000 - 21000 * 0.6f);
}

}  // namespace
