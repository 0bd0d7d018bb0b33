/*
 * Gives a thunder object its sound and ends its life. InitThunder has to run first: it fits the
 * clip to the strike and works out the delay that Update counts down before playing. A failed
 * set-up and a finished clip both destroy the object, and OnDestroy then removes the source.
 */
#include "world/Thunder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"

ENGINE_COMPONENT(Thunder);

namespace {

// Doppler level 99 asks the sound manager for a flat (two-dimensional) source.
constexpr float kFlatSound = Useful::Not3DSound;

}  // namespace

void Thunder::InitThunder(const TimeWeatherManager::ThunderSound& thunderSound, int distFactor,
                          int sideFactor, float range) {
    engine::GameObject* root = Useful::UseMissionsMng ? Useful::UseTempMissionObject() : nullptr;
    if (!root) {
        engine::Log::Debug("NoTempParent");
        world().Destroy(gameObject());
        return;
    }
    transform()->SetParent(root->transform(), false);

    // Strike minus clip: a clip of class 0 used for a strike of class 2 gives dd = 2, so volume
    // falls to 0.8 of the clip's own and pitch to 0.5.
    const float dd = static_cast<float>(distFactor - thunderSound.DistFactor);
    const float ds = static_cast<float>(sideFactor - thunderSound.SideFactor);
    audioSource = Useful::AddSoundEffect(
        gameObject(), thunderSound.Clip.get(), false, thunderSound.Volume * (1 - VolumePerDistClass * dd),
        1 - PitchPerDistClass * dd, false, PanPerSide * ds, kFlatSound, MinDistance, MaxDistance);
    engine::AudioSource* source = audioSource.get();
    if (!source || !source->clip) {
        // Nothing to play would leave the object waiting until the mission ends.
        engine::Log::Debug("Thunder {}: no clip or no sound manager; removed", name());
        world().Destroy(gameObject());
        return;
    }
    source->minDistance = MinDistance;
    source->maxDistance = MaxDistance;
    if (CommonSFXManager* sfx = Useful::UseSFXManager.get())
        source->outputAudioMixerGroup = sfx->InsideMixerGroup();

    // From 8000 m the sound needs 2 s, so a BuildupTime of 0.5 leaves 1.5. A negative start would
    // read as already played, and Update would destroy the object unheard.
    delay = std::max(0.0f, range * ArcadeSpeedOfSoundInv - thunderSound.BuildupTime);
}

void Thunder::Update() {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    if (delay >= 0) {
        delay -= engine::Time::deltaTime();
        if (delay < 0) source->Play();
        return;
    }
    if (!source->isPlaying()) world().Destroy(gameObject());
}

void Thunder::OnDestroy() {
    if (engine::AudioSource* source = audioSource.get()) Useful::RemoveSoundSource(source, nullptr);
}
