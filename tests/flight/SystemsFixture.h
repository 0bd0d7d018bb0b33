// An aircraft for the systems tests: two engines with hubs and blades, three wheel colliders on gear legs
// with wheel models beside them, the gear clip from the content, and a recorder of warnings and messages.
// Its body is frozen where it is built, so the wheels touch only the pads a test lays under them.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Resources.h"
#include "tests/support/AircraftTestSupport.h"

namespace flighttest {

class SystemsRecorder : public Behaviour {
public:
    std::vector<int> warnings;
    std::vector<int> groundRolls;
    std::vector<GameObject*> skids;
    int gearMoves = 0;
    void OnWarn(int w) { warnings.push_back(w); }
    void OnGroundRoll(int n) { groundRolls.push_back(n); }
    void OnTireSkid(GameObject* smoke) { skids.push_back(smoke); }
    void OnGearMove() { ++gearMoves; }
    static void Messages(MessageTable<SystemsRecorder>& m) {
        m.On("OnWarn", &SystemsRecorder::OnWarn);
        m.On("OnGroundRoll", &SystemsRecorder::OnGroundRoll);
        m.On("OnTireSkid", &SystemsRecorder::OnTireSkid);
        m.On("OnGearMove", &SystemsRecorder::OnGearMove);
    }
};

struct SystemsAircraft {
    Built b;
    AircraftPhysics* ap = nullptr;
    SystemsRecorder* rec = nullptr;
    std::vector<WheelCollider*> wheels;  // nose, left, right
    std::array<GameObject*, 3> pads{};   // the ground under each wheel, if any
    std::vector<GameObject*> legs;
    std::vector<Transform*> tyres;  // wheel models: nose, left, right
    std::vector<ParticleSystem*> smoke;
};

inline GameObject* Child(GameObject* parent, const char* name, const Vector3& local = Vector3::zero) {
    GameObject* g = parent->world().Create(name, parent->transform());
    g->transform()->SetLocalPosition(local);
    return g;
}

// Idle 700 and full 2400 RPM, throttle change rate 0.5, flaps in 3 steps; gear legs at z 6 (nose) and -2
// (mains, x -/+2.5), wheels 1 m below the legs with radius 0.6 and 0.5 m of travel.
// The aircraft has woken and started (one frame) unless `beforeStart` is given: it runs before that frame.
inline SystemsAircraft MakeSystemsAircraft(World& world, bool withGearClip = true,
                                           const std::function<void(AircraftPhysics&)>& beforeStart = {}) {
    SystemsAircraft s;
    s.b = MakeAircraft(
        world,
        [&](AircraftPhysics& ap, Rigidbody& body) {
            body.constraints = FreezeAll;
            ap.EngineIdleRPM = 700;
            ap.EngineFullRPM = 2400;
            ap.ThrottleChangeRate = 0.5f;
            ap.IdxFlapsTakeOff = 1;
            ap.IdxFlapsLanding = 2;
            ap.IdxFlapsFull = 3;
            ap.GearDownLimitSpeed = 300;  // km/h
            ap.FlapsWarningSpeed = 250;
            ap.GearSpeedBrakesEffect = {{0, 1000}, {400, 1000}};
            ap.BladeAngleIdle = 10;
            ap.BladeAngleForward = 45;
            ap.BladeAngleReverse = 130;
            ap.GroundRollCallbackFunction = "OnGroundRoll";
            ap.TireSkidCallbackFunction = "OnTireSkid";
            ap.WarningEventReceivers = {{{}, "OnWarn"}};
            ap.GearEventReceivers = {{{}, "OnGearMove"}};
        },
        [&](GameObject& root, AircraftPhysics& ap) {
            for (float x : {-4.0f, 4.0f}) {
                GameObject* hub = Child(Child(&root, "Engine", {x, 1, 2}), "Hub");
                AircraftPhysics::EnginePropFan e;
                e.Trans = hub->transform();
                e.SpinDir = x < 0 ? AircraftPhysics::EnginePropFan::Spin::CW
                                  : AircraftPhysics::EnginePropFan::Spin::CCW;
                for (int i = 0; i < 3; ++i) e.Blades.push_back(Child(hub, "Blade")->transform());
                ap.Engines.push_back(e);
            }
            GameObject* gear = Child(&root, "Gear");
            const char* legNames[] = {"NoseLeg", "LeftLeg", "RightLeg"};
            const Vector3 legPos[] = {{0, -0.4f, 6}, {-2.5f, -0.4f, -2}, {2.5f, -0.4f, -2}};
            for (int i = 0; i < 3; ++i) {
                GameObject* leg = Child(gear, legNames[i], legPos[i]);
                s.legs.push_back(leg);
                ap.GearParentObjects.push_back(leg);
                s.wheels.push_back(AddWheel(leg, "Wheel", {0, -1, 0}));
                GameObject* axle = Child(leg, "Axle", {0, -1, 0});
                GameObject* tyre = Child(axle, "Tyre");
                s.tyres.push_back(tyre->transform());
                AircraftPhysics::GearWheelsModels m;
                m.Trans = {tyre->transform()};
                m.Radius = 0.6f;
                m.LongitudinalPos = i == 0 ? AircraftPhysics::GearWheelsModels::Longitudinal::Steer
                                           : AircraftPhysics::GearWheelsModels::Longitudinal::Aft;
                m.TransversalPos = i == 1   ? AircraftPhysics::GearWheelsModels::Transversal::Left
                                   : i == 2 ? AircraftPhysics::GearWheelsModels::Transversal::Right
                                            : AircraftPhysics::GearWheelsModels::Transversal::Center;
                ParticleSystem* ps = Child(axle, "Smoke")->AddComponent<ParticleSystem>();
                ps->main.playOnAwake = false;
                ps->main.loop = false;
                s.smoke.push_back(ps);
                m.TiresSmoke = ps;
                ap.WheelsModels.push_back(m);
            }
            ap.SteerableWheel = s.wheels[0];
            if (withGearClip) {
                auto* clip = dynamic_cast<AnimationClip*>(
                    world.GetSystem<ResourceCache>().Load("Animations/GearTwinTurboprop"));
                Animation* anim = root.AddComponent<Animation>();
                anim->playAutomatically = false;
                if (clip) anim->clips.push_back(clip);
                ap.GearAnimClipName = "GearTwinTurboprop";
            }
        });
    s.ap = s.b.ap;
    s.rec = s.b.root->AddComponent<SystemsRecorder>();
    Wake(s.b);
    if (beforeStart) beforeStart(*s.ap);
    world.Frame(0.02);
    return s;
}

// Steps the world once so the wheel colliders find what lies under them.
inline void Settle(World& world, SystemsAircraft& s) {
    s.b.body->WakeUp();
    world.Frame(0.02);
}

// Lays a static pad under wheel i, square to its down axis, whose top reaches `compression` into the
// wheel's travel; a negative compression takes the pad away. Settle() lets the wheel find it.
inline void Pad(SystemsAircraft& s, int i, float compression) {
    if (s.pads[i]) s.pads[i]->SetActive(false);
    s.pads[i] = nullptr;
    if (compression < 0) return;
    WheelCollider* w = s.wheels[i];
    Transform* t = w->transform();
    const float thickness = 0.2f;
    GameObject* pad = w->world().Create("Pad");
    pad->SetLayer(Layers::NameToLayer("Runway"));
    pad->transform()->SetRotation(t->rotation());
    pad->transform()->SetPosition(
        t->position() - t->up() * (w->radius + w->suspensionDistance - compression + thickness / 2));
    pad->AddComponent<BoxCollider>()->SetSize(Vector3(1, thickness, 1));
    s.pads[i] = pad;
}

}  // namespace flighttest
