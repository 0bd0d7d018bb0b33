// A sound emitter on an object. Playback runs on the audio (real) clock, immune to the time scale; the
// audio system works out the 3D gain, pan and Doppler pitch once per frame into output().
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

// What the output would play this frame; the null output keeps it for tests.
struct AudioSourceOutput {
    float gain = 0;         // volume × distance attenuation × listener volume, 0 when muted
    float attenuation = 1;  // distance part alone, blended by spatialBlend
    float pan = 0;          // -1 left .. 1 right
    float doppler = 1;      // pitch factor of the 3D part
    float pitch = 1;        // pitch with Doppler
    float distance = 0;     // to the listener
    Vector3 velocity;       // used for Doppler
    bool audible = false;   // playing, not paused, heard by a listener
};

class AudioSource : public Behaviour {
    // What the audio system reads every frame comes first, together on as few cache lines as it fits:
    // a fleet's sources are each met once a frame, long after their last use.
    friend class AudioSystem;
    enum class State { Stopped, Pending, Playing };
    struct Voice {
        Ref<AudioClip> clip;
        float volumeScale;
        double position;
        double lastDsp;
        uint32_t serial;  // tells one-shots of the same source apart in the mix
    };

public:
    Ref<AudioClip> clip;

private:
    Transform* transform_ = nullptr;  // kept by the audio system while registered
    double position_ = 0;
    double lastDsp_ = 0;
    std::vector<Voice> voices_;

public:
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;  // 0 2D, 1 3D
    float panStereo = 0;
    float dopplerLevel = 1;
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    bool loop = false;
    bool mute = false;
    bool ignoreListenerPause = false;

private:
    bool paused_ = false;
    bool hasLastPosition_ = false;
    State state_ = State::Stopped;
    AudioSourceOutput output_;
    Vector3 lastPosition_;  // kept by the audio system

public:
    bool playOnAwake = true;  // plays whenever it becomes enabled and active
    int priority = 128;       // 0 most important .. 256
    Ref<AudioMixerGroup> outputAudioMixerGroup;

    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("spatialBlend", spatialBlend);
        v("panStereo", panStereo);
        v("dopplerLevel", dopplerLevel);
        v("minDistance", minDistance);
        v("maxDistance", maxDistance);
        v("rolloffMode", rolloffMode);
        v("priority", priority);
        v("mute", mute);
        v("ignoreListenerPause", ignoreListenerPause);
        v("outputAudioMixerGroup", outputAudioMixerGroup);
    }

    // From the current time (0 after a stop); a playing source starts over.
    void Play();
    void PlayDelayed(float seconds);
    // Starts at that value of the audio clock; counts as playing while it waits.
    void PlayScheduled(double dspTime);
    // A separate voice at this volume scale: not part of isPlaying, ended by Stop.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();

    // True from Play (and while a start is pending) until the clip ends or the source stops or pauses.
    bool isPlaying() const { return state_ != State::Stopped && !paused_; }
    bool isPaused() const { return paused_; }
    bool isScheduled() const { return state_ == State::Pending; }
    float time() const { return static_cast<float>(position_); }
    void SetTime(float seconds);
    int oneShotCount() const { return static_cast<int>(voices_.size()); }
    const AudioSourceOutput& output() const { return output_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    double Now() const;
    // Moves the clocks to `dsp`; frozen (paused) time does not count.
    void Advance(double dsp, bool frozen);

    double startAt_ = 0;
    uint32_t voiceSerial_ = 0;
    // Bumped by every start, stop and seek: the mix restarts the sound from time() then.
    uint32_t playSerial_ = 0;
    int slot_ = -1;  // kept by the audio system
};

}  // namespace engine

ENGINE_ENUM(engine::AudioRolloffMode, {"Logarithmic", 0}, {"Linear", 1});
