// A world with a listener at the origin and sources made with chosen settings before they wake.
#pragma once
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace audiotest {

using namespace engine;

class AudioWorld : public ::testing::Test {
protected:
    AudioWorld() {
        listenerObject = world.Create("Listener");
        listener = listenerObject->AddComponent<AudioListener>();
    }

    template <class Setup>
    AudioSource* MakeSource(const Vector3& position, Setup setup) {
        GameObject* go = world.Create("Source");
        go->transform()->SetPosition(position);
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = &oneSecond;
        setup(*s);
        go->SetActive(true);
        return s;
    }
    AudioSource* MakeSource() {
        return MakeSource({}, [](AudioSource&) {});
    }

    // Frames of dt real seconds until `seconds` have passed.
    void Run(double seconds, double dt = 0.05) {
        int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }

    AudioSystem& audio() { return world.GetSystem<AudioSystem>(); }

    AudioClip oneSecond{"one", 1.0f};
    AudioClip twoSeconds{"two", 2.0f};
    World world;
    GameObject* listenerObject;
    AudioListener* listener;
};

}  // namespace audiotest
