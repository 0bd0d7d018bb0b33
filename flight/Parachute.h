// A canopy that brakes a falling body to a steady descent: the person glides and steers under it, dropped
// cargo only comes down slowly. Its owner steps it once per fixed step; it deflates once the body stops
// falling or touches the ground, the water, a structure or a runway.
#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "foundation/ExplicitInitBehaviour.h"

namespace engine {
class Animation;
class GameObject;
class Rigidbody;
}  // namespace engine

class Parachute : public ExplicitInitBehaviour {
public:
    enum class State : int {
        Idle = 0,
        Active = 1,
        PrepDeploy = 2,
        Deploying = 3,
        Gliding = 4,
        Deflating = 5,
        Finished = 6
    };

    engine::Ref<engine::GameObject> ParaContainer;  // the canopy, hidden until deployed
    float HeightApplyForce = 0;    // m above the canopy's origin where the braking acts once open
    float TerminalVelocity = 35;   // km/h authored, m/s once set up: no braking below it
    float VelocityMaxDecel = 100;  // km/h authored, m/s once set up: full braking from it
    float MaxDeceleration = 40;    // m/s²
    float MaxLinearDrag = 0.4f;
    float AngularDrag = 2;
    float MinFallSpeedForDeploy = 10;  // km/h authored, m/s once set up
    float MinUpYForDeploy = 0.5f;      // the canopy's up axis must rise at least this much to open
    engine::Ref<engine::Animation> Anim;
    std::string DeployClipName;
    std::string DeflateClipName;
    std::string SfxParams = "Parachute";

    template <class V>
    void Fields(V& v) {
        v("ParaContainer", ParaContainer);
        v("HeightApplyForce", HeightApplyForce);
        v("TerminalVelocity", TerminalVelocity);
        v("VelocityMaxDecel", VelocityMaxDecel);
        v("MaxDeceleration", MaxDeceleration);
        v("MaxLinearDrag", MaxLinearDrag);
        v("AngularDrag", AngularDrag);
        v("MinFallSpeedForDeploy", MinFallSpeedForDeploy);
        v("MinUpYForDeploy", MinUpYForDeploy);
        v("Anim", Anim);
        v("DeployClipName", DeployClipName);
        v("DeflateClipName", DeflateClipName);
        v("SfxParams", SfxParams);
    }

    static constexpr float TurnSpeedRad = 1.2217305f;  // 70 degrees per second
    // Not falling for this long ends the flight.
    static constexpr float TimeStoppedFalling = 1;
    static constexpr float MinFallSpeed = 0.5f;         // m/s
    static constexpr float MinSpeedSqForForces = 0.1f;  // m²/s²
    static constexpr float ForwardAccPerPitch = 2;      // g at full pitch
    static constexpr float RollAccPerInput = -200;      // rad/s² about the body's forward
    static constexpr float MinTurnInput = 0.01f;

    void ExplicitInit() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void Deploy();
    // One step of the flight; true once it is over (or deflating).
    bool UpdateState(float dt, float pitchInput, float rollInput, float turnInput);
    // The braking and steering; false once the body has not been falling for a second.
    bool Glide(float dt, float deploymentFactor, float pitchInput, float rollInput, float turnInput);
    void DeflateCleanup(bool forced);

    State CrtState() const { return crtState; }
    bool IsPerson() const { return constraintsStored && rigidConstraints != 0; }
    engine::Vector3 DebugSpeed() const { return debugSpeed; }

private:
    void StartDeflate();
    bool ClipPlaying(const std::string& clip) const;
    void PlayClip(const std::string& clip);

    engine::Ref<engine::Rigidbody> ownRigid;
    int rigidConstraints = 0;
    bool constraintsStored = false;
    State crtState = State::Idle;
    float timerSpeedZero = 0;
    bool ownerTold = false;  // UpdateState has said the flight is over since the deflate began
    float originalDrag = 0, originalAngularDrag = 0;
    engine::Vector3 defaultLocalPosParaContainer;
    engine::Vector3 debugSpeed;  // km/h, written in each glide step
};

ENGINE_ENUM(Parachute::State, {"Idle", 0}, {"Active", 1}, {"PrepDeploy", 2}, {"Deploying", 3}, {"Gliding", 4},
            {"Deflating", 5}, {"Finished", 6});
