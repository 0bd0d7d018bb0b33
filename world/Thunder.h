// One thunder clap: a short-lived object made from the environment's thunder template for one strike. It
// hangs under the mission's objects so that it goes with the mission, waits for the sound to travel from
// the strike, plays its clip once and removes itself.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "world/TimeWeatherManager.h"

class Thunder : public engine::Behaviour {
public:
    // Sound travels at 4000 m/s here: a real 340 m/s would keep a far strike silent for a minute.
    static constexpr float ArcadeSpeedOfSoundInv = 0.00025f;  // s per metre
    // Each distance class or side of difference between a clip and its strike.
    static constexpr float VolumePerDistClass = 0.1f;
    static constexpr float PitchPerDistClass = 0.25f;
    static constexpr float PanPerSide = 0.25f;
    static constexpr float MinDistance = 1, MaxDistance = 500;  // m

    template <class V>
    void Fields(V&) {}

    // Sets up a thunder just made from the template: a strike of that distance class and side (-1 left,
    // 0 ahead, 1 right) `range` metres away.
    void InitThunder(const TimeWeatherManager::ThunderSound& thunderSound, int distFactor, int sideFactor,
                     float range);

    engine::AudioSource* Source() const { return audioSource.get(); }
    // Seconds until the clap starts; negative once it has.
    float Delay() const { return delay; }

    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::AudioSource> audioSource;
    float delay = 0;
};
