// What the flight tests fly on: the test ground loaded into the world (its static colliders for the
// wheels, the rays and any crash), and a pilot that holds inputs every fixed step.
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"

namespace flighttest {

using namespace engine;

// Land from x -4000 to 2000 with the runway along +Z over z 0..2000, sea from x 2000 to 6000.
inline bool LoadTestGround(World& world) {
    world.MakeCurrent();
    std::string text;
    if (!ReadTextFile(Paths::ContentRoot() + "/Scenes/TestGround.json", text)) return false;
    ObjectFile file(world, "Scenes/TestGround.json", text, ObjectFile::Mode::Scene, 1);
    file.Build();
    file.Resolve();
    file.Activate();
    return file.errorCount() == 0;
}

// Flies the aircraft every fixed step with the inputs it holds; a pitch target (radians, negative nose
// up) turns the pitch input into a simple hold.
class TestPilot : public Behaviour {
public:
    Ref<AircraftPhysics> aircraft;
    float roll = 0, pitch = 0, yaw = 0, throttle = 0, brakes = 0;
    bool holdPitch = false;
    float pitchTarget = 0;
    void FixedUpdate() override {
        if (!aircraft) return;
        float p = pitch;
        if (holdPitch) p = Mathf::Clamp(4 * (pitchTarget - aircraft->PitchAngle), -1.0f, 1.0f);
        aircraft->Move(0.02f, {.roll = roll,
                               .pitch = p,
                               .yaw = yaw,
                               .throttle = throttle,
                               .brakes = brakes,
                               .rollAbsolute = false,
                               .pitchAbsolute = FlightControls::PitchMode::Rate,
                               .throttleState = FlightControls::ThrottleState::AbsoluteMoved});
    }
};

}  // namespace flighttest
