// Generated clips rendered through the audio system and the mixdown into a buffer, as the sound
// device's callback would pull them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AudioTestWorld.h"
#include "engine/audio/AudioMixdown.h"
#include "engine/audio/ClipRecipe.h"

namespace audiotest {

namespace {

// Output frames per second. The clips below are made at 24000 samples a second, so at pitch 1 the
// mixdown has to move half a clip sample per output frame, and the level and pitch tests cover
// that resampling too.
constexpr int kRate = 48000;

struct Energy {
    double left = 0, right = 0;  // RMS per channel
};

// Takes interleaved stereo: frame i has its left sample at 2 * i and its right one at 2 * i + 1.
// An empty buffer gives zeros, because the division is skipped.
Energy Rms(const std::vector<float>& stereo) {
    Energy e;
    size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        e.left += stereo[2 * i] * stereo[2 * i];
        e.right += stereo[2 * i + 1] * stereo[2 * i + 1];
    }
    if (frames) e.left = std::sqrt(e.left / frames), e.right = std::sqrt(e.right / frames);
    return e;
}

// The clip must have samples, as the sum is divided by their count.
double ClipRms(const AudioClip& clip) {
    double sum = 0;
    for (float s : clip.data()) sum += s * s;
    return std::sqrt(sum / clip.data().size());
}

// Steps by two, so it reads the left channel alone. A tone crosses zero twice a cycle; a sample of
// exactly 0 counts as positive, so touching zero from above adds nothing.
int ZeroCrossings(const std::vector<float>& stereo) {
    int n = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) n += (stereo[i - 2] < 0) != (stereo[i] < 0);
    return n;
}

// Renders the recipe at once into a mono clip. The loop flag only shapes the samples so that the
// end runs into the start; whether playback repeats is the source's own loop setting.
std::unique_ptr<AudioClip> Generated(const char* name, ClipRecipe::Layer layer, float length, bool loop) {
    ClipRecipe r;
    r.length = length;
    r.loop = loop;
    r.frequency = 24000;
    r.layers = {layer};
    return AudioClip::FromSamples(name, r.Render(), 1, r.frequency);
}

// With no attack or release the amplitude is constant, so the RMS over whole cycles is gain / root
// two, and a short window measures the same level as the whole clip.
ClipRecipe::Layer Tone(float hz, float gain) {
    ClipRecipe::Layer l;
    l.kind = ClipRecipe::LayerKind::Tone;
    l.hz = hz;
    l.gain = gain;
    l.attack = l.release = 0;
    return l;
}

}  // namespace

class MixdownTest : public AudioWorld {
protected:
    // The test and the audio system work with the same mixdown: world frames pass it the state of
    // the sources, and Pull reads the sound out.
    MixdownTest() {
        mixdown = std::make_shared<AudioMixdown>(kRate);
        audio().SetMixdown(mixdown);
    }

    // A 2D source of the tone, set up by `setup`, playing.
    template <class Setup>
    AudioSource* Playing(AudioClip& clip, Setup setup) {
        // The clip is assigned before setup runs, so setup can still replace it.
        AudioSource* s = MakeSource({}, [&](AudioSource& src) {
            src.clip = &clip;
            setup(src);
        });
        s->Play();
        // The frame carries the new voice to the mixdown. Pull does not advance the world, so a
        // test that changes a source must run another frame before it listens.
        world.Frame(0.02);
        return s;
    }

    // Seconds of output, pulled in device-sized buffers.
    std::vector<float> Pull(double seconds) {
        std::vector<float> out;
        const int buffer = 1024;
        int frames = static_cast<int>(seconds * kRate);
        std::vector<float> chunk(buffer * 2);
        for (int done = 0; done < frames; done += buffer) {
            // The last buffer is usually shorter: 0.05 s is 2400 frames, pulled as 1024, 1024 and
            // 352. Only 2 * n floats are copied, because the rest of the chunk still holds the
            // buffer before it.
            int n = std::min(buffer, frames - done);
            mixdown->Render(chunk.data(), n);
            out.insert(out.end(), chunk.begin(), chunk.begin() + 2 * n);
        }
        return out;
    }

    // 440 Hz for 2 s is 880 whole cycles, so the loop has no step at its seam. As a member of the
    // derived fixture it is destroyed before the base's world and the sources in it.
    std::unique_ptr<AudioClip> tone = Generated("tone", Tone(440, 0.5f), 2.0f, true);
    std::shared_ptr<AudioMixdown> mixdown;
};

TEST_F(MixdownTest, RmsIsTheVolumeTimesTheClipsOnBothChannels) {
    const double clipRms = ClipRms(*tone);
    ASSERT_NEAR(clipRms, 0.5 / std::sqrt(2.0), 0.005);  // a sine of amplitude 0.5
    struct Case {
        const char* name;
        float volume;
    } cases[] = {{"full", 1.0f}, {"half", 0.5f}, {"quiet", 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = Playing(*tone, [&](AudioSource& src) { src.volume = c.volume; });
        Energy e = Rms(Pull(0.5));
        EXPECT_NEAR(e.left, c.volume * clipRms, 0.01 * clipRms);
        EXPECT_NEAR(e.right, c.volume * clipRms, 0.01 * clipRms);
        // The voice must be gone before the next case, or its level would add to that case's RMS.
        s->Stop();
        world.Frame(0.02);
    }
}

TEST_F(MixdownTest, PanMovesEnergyBetweenChannels) {
    AudioSource* s = Playing(*tone, [](AudioSource& src) { src.panStereo = -1; });
    Pull(0.05);  // past the ramp from the previous pan
    Energy hardLeft = Rms(Pull(0.2));
    EXPECT_GT(hardLeft.left, 0.3);
    EXPECT_LT(hardLeft.right, 1e-4);

    s->panStereo = 0.5f;
    world.Frame(0.02);
    Pull(0.05);
    Energy halfRight = Rms(Pull(0.2));
    // Pan acts as a balance: at 0.5 to the right the right channel keeps its full level and the
    // left falls to 1 - 0.5. An equal-power law would give other numbers and fail here.
    EXPECT_NEAR(halfRight.right, ClipRms(*tone), 0.01);
    EXPECT_NEAR(halfRight.left, 0.5 * ClipRms(*tone), 0.01);
}

TEST_F(MixdownTest, PausedSourceWritesSilenceAndResumesWhereItWas) {
    AudioSource* s = Playing(*tone, [](AudioSource&) {});
    EXPECT_GT(Rms(Pull(0.1)).left, 0.3);
    s->Pause();
    world.Frame(0.02);
    std::vector<float> paused = Pull(0.2);
    // Exactly zero over the whole 0.2 s, so a fade-out after the pause would fail this.
    EXPECT_EQ(Rms(paused).left, 0.0);
    EXPECT_EQ(Rms(paused).right, 0.0);
    s->UnPause();
    world.Frame(0.02);
    EXPECT_GT(Rms(Pull(0.1)).left, 0.3);

    // The listener's pause silences every source that does not ignore it.
    audio().listenerPaused = true;
    world.Frame(0.02);
    EXPECT_EQ(Rms(Pull(0.1)).left, 0.0);
}

TEST_F(MixdownTest, DistanceAttenuatesA3DSource) {
    // Logarithmic roll-off: minDistance / distance, here 2 / 10.
    MakeSource({0, 0, 10}, [&](AudioSource& src) {
        src.clip = tone.get();
        src.spatialBlend = 1;
        src.minDistance = 2;
        // Without Doppler the tone keeps its pitch, and roll-off is all that sets its level.
        src.dopplerLevel = 0;
    })->Play();
    world.Frame(0.02);
    Energy e = Rms(Pull(0.3));
    // Straight ahead: both channels alike.
    EXPECT_NEAR(e.left, 0.2 * ClipRms(*tone), 0.01 * ClipRms(*tone));
    EXPECT_NEAR(e.right, e.left, 1e-3);
}

TEST_F(MixdownTest, PitchScalesTheFrequency) {
    AudioSource* s = Playing(*tone, [](AudioSource&) {});
    int base = ZeroCrossings(Pull(0.5));
    EXPECT_NEAR(base, 440, 4);  // two crossings a cycle, half a second
    s->pitch = 1.5f;
    world.Frame(0.02);
    // 440 Hz at pitch 1.5 is 660 Hz, which crosses zero 660 times in half a second.
    EXPECT_NEAR(ZeroCrossings(Pull(0.5)), 660, 6);
}

TEST_F(MixdownTest, OneShotEndsAtItsClipsEndAndALoopGoesOn) {
    auto beep = Generated("beep", Tone(1000, 0.5f), 0.1f, false);
    // The looping tone is assigned but not started, so the first part hears the one-shot alone.
    AudioSource* s = MakeSource({}, [&](AudioSource& src) {
        src.clip = tone.get();
        src.loop = true;
    });
    s->PlayOneShot(beep.get(), 1);
    world.Frame(0.02);
    std::vector<float> out = Pull(0.3);
    std::vector<float> during(out.begin(), out.begin() + 2 * kRate / 20);   // its first 50 ms
    // The offset is in floats: 48000 * 3 / 20 is 7200 frames, times two channels. The beep lasts
    // 100 ms, so the stretch from 50 to 150 ms is left unchecked and its exact end may fall
    // anywhere in it.
    std::vector<float> after(out.begin() + 2 * kRate * 3 / 20, out.end());  // from 150 ms on
    EXPECT_GT(Rms(during).left, 0.3);
    EXPECT_EQ(Rms(after).left, 0.0);

    // The looping clip keeps sounding past its two seconds.
    s->Play();
    world.Frame(0.02);
    // All 2.5 s are pulled after a single world frame, so the wrap at 2 s has to happen inside the
    // mixdown.
    Pull(2.5);
    EXPECT_GT(Rms(Pull(0.2)).left, 0.3);
}

TEST_F(MixdownTest, MixerGroupsLowPassDullsHighTones) {
    AudioMixer mixer;
    // The group's filter follows this exposed parameter. At 22000 it barely touches a 4 kHz tone,
    // which makes the first measurement the reference for the second.
    mixer.ExposeParameter("LowPassFreq", 22000);
    AudioMixerGroup* inside = mixer.AddGroup("Master/Inside");
    auto high = Generated("high", Tone(4000, 0.5f), 1.0f, true);
    AudioSource* s = Playing(*high, [&](AudioSource& src) { src.outputAudioMixerGroup = inside; });
    double open = Rms(Pull(0.2)).left;
    mixer.SetFloat("LowPassFreq", 500);
    world.Frame(0.02);
    Pull(0.05);
    double muffled = Rms(Pull(0.2)).left;
    // A one-pole filter at 500 Hz passes about 500 / 4000 of a 4 kHz tone's amplitude.
    EXPECT_LT(muffled, 0.2 * open);
    // The expected ratio is 0.125. This lower bound tells a dulled tone from a silenced one.
    EXPECT_GT(muffled, 0.05 * open);
    (void)s;
}

TEST_F(MixdownTest, LoudVoicesClipInsteadOfWrapping) {
    auto loud = Generated("loud", Tone(200, 1.0f), 1.0f, true);
    for (int i = 0; i < 4; ++i) Playing(*loud, [](AudioSource&) {});
    // Four tones of amplitude 1 can add up to 4. ASSERT stops at the first bad sample instead of
    // reporting up to 9600 of them.
    for (float v : Pull(0.1)) {
        ASSERT_LE(v, 1.0f);
        ASSERT_GE(v, -1.0f);
    }
    // The limit must not be met by dropping voices: all four are still mixed.
    EXPECT_EQ(mixdown->voiceCount(), 4);
}

}  // namespace audiotest
