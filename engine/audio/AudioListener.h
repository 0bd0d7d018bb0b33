// Where the world is heard from (the main camera's object). The master volume and pause are global, as
// the static members say.
#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    static float volume();
    static void SetVolume(float volume);
    // Freezes every source except those that ignore the listener pause.
    static bool pause();
    static void SetPause(bool paused);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
