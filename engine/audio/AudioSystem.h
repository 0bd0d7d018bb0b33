// Sound state of one world. Once per frame, in the audio stage, it runs every source's playback clock on
// real time and works out the 3D maths against the active listener; a null output keeps the result.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixdown.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

// Gain of the distance alone: 1 up to minDistance; logarithmic min/d, linear down to 0, until maxDistance
// (no further change past it).
float DistanceAttenuation(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);
// Pitch factor from both velocities (m/s) projected on the line between them; speeds toward each other
// raise it. `doppler` is the global factor times the source's dopplerLevel (0: no effect).
float DopplerPitch(const Vector3& listenerPosition, const Vector3& listenerVelocity,
                   const Vector3& sourcePosition, const Vector3& sourceVelocity, float speedOfSound,
                   float doppler);

class AudioSystem final : public WorldSystem {
public:
    // Velocity of what carries a transform (its rigid body), when there is one.
    using VelocityProvider = std::function<bool(const Transform&, Vector3& velocity)>;

    explicit AudioSystem(World& world);

    double dspTime() const { return dsp_; }
    float speedOfSound = 343;
    float dopplerFactor = 1;
    float masterVolume = 1;  // the listener's volume
    bool listenerPaused = false;

    // The physics sets this so that bodies report their own velocity instead of their frame movement.
    void SetVelocityProvider(VelocityProvider provider) { velocityProvider_ = std::move(provider); }

    // A sound device's mix, fed at every audio stage; none (the null output) keeps the state only.
    void SetMixdown(std::shared_ptr<AudioMixdown> mixdown) { mixdown_ = std::move(mixdown); }
    AudioMixdown* mixdown() const { return mixdown_.get(); }
    // What the mix plays now: each playing source's clip and one-shots, paused ones holding their place.
    std::vector<MixVoice> HeardVoices() const;

    AudioListener* listener() const;
    Vector3 listenerVelocity() const { return listenerVelocity_; }
    const std::vector<AudioSource*>& sources() const { return sources_; }

    void BeginFrame() override;
    void Audio(float realDt) override;
    void OnOriginShift(const Vector3& delta) override { pendingShift_ += delta; }
    void Shutdown() override;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);

private:
    Vector3 VelocityOf(const Transform& t, Vector3& lastPosition, bool& hasLast, double dt) const;
    void UpdateOutput(AudioSource& s, const Vector3& listenerPos, const Vector3& listenerRight, bool heard);

    World& world_;
    double dsp_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // the last enabled one hears
    VelocityProvider velocityProvider_;
    Vector3 pendingShift_;
    Vector3 listenerLast_, listenerVelocity_;
    bool listenerHasLast_ = false;
    const AudioListener* lastListener_ = nullptr;
    std::shared_ptr<AudioMixdown> mixdown_;
};

// The audio clock and global settings of the current world.
class AudioSettings {
public:
    static double dspTime() { return World::Current().GetSystem<AudioSystem>().dspTime(); }
    static float speedOfSound() { return World::Current().GetSystem<AudioSystem>().speedOfSound; }
    static float dopplerFactor() { return World::Current().GetSystem<AudioSystem>().dopplerFactor; }
};

}  // namespace engine
