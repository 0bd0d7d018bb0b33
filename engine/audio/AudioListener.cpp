/*
 * Holds no state itself: volume and pause live in the current world's AudioSystem, while each
 * listener registers with its own world's.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace engine {

ENGINE_COMPONENT(AudioListener);

float AudioListener::volume() {
    return World::Current().GetSystem<AudioSystem>().masterVolume;
}
void AudioListener::SetVolume(float volume) {
    // Negative volumes become 0; values above 1 are kept.
    World::Current().GetSystem<AudioSystem>().masterVolume = std::max(0.0f, volume);
}
bool AudioListener::pause() {
    return World::Current().GetSystem<AudioSystem>().listenerPaused;
}
void AudioListener::SetPause(bool paused) {
    World::Current().GetSystem<AudioSystem>().listenerPaused = paused;
}

void AudioListener::OnEnable() {
    world().GetSystem<AudioSystem>().Register(*this);
}
void AudioListener::OnDisable() {
    // Looks the system up without requiring it, since there may be none left.
    if (AudioSystem* sys = world().FindSystem<AudioSystem>()) sys->Unregister(*this);
}

}  // namespace engine
