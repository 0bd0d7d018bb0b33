/*
 * Runs a parachute as a state machine that its owner steps through UpdateState, where true means
 * the flight is over. Deploy arms it; the steps then store the body's drag, wait for a fit moment,
 * play the opening clip and glide. Glide applies the forces and overwrites the drag, so the
 * storing has to come first. A landing contact or a stopped fall leads to StartDeflate, and
 * DeflateCleanup gives the body its own values back. Update hides the canopy after the closing
 * clip.
 */
#include "flight/Parachute.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(Parachute);

void Parachute::ExplicitInit() {
    // The speeds are converted from km/h in place, so a second run would scale them twice: 36
    // becomes 10 m/s, then about 2.8.
    if (initialized) return;
    initialized = true;
    TerminalVelocity *= Useful::KMHtoMS;
    VelocityMaxDecel *= Useful::KMHtoMS;
    MinFallSpeedForDeploy *= Useful::KMHtoMS;
    // Kept because DeflateCleanup may hang the canopy on the mission's transform; the next flight
    // puts it back here.
    if (GameObject* c = ParaContainer.get()) defaultLocalPosParaContainer = c->transform()->localPosition();
}

bool Parachute::ClipPlaying(const std::string& clip) const {
    const Animation* a = Anim.get();
    return a && !clip.empty() && a->IsPlaying(clip);
}

void Parachute::PlayClip(const std::string& clip) {
    if (Animation* a = Anim.get(); a && !clip.empty()) a->Play(clip);
}

void Parachute::Deploy() {
    if (crtState == State::Idle) crtState = State::Active;
}

bool Parachute::UpdateState(float dt, float pitchInput, float rollInput, float turnInput) {
    switch (crtState) {
        case State::Idle:
            return false;
        case State::Active: {
            ownRigid = GetComponentInParent<Rigidbody>();
            if (const Rigidbody* rb = ownRigid.get()) {
                originalDrag = rb->drag;
                originalAngularDrag = rb->angularDrag;
            }
            if (GameObject* c = ParaContainer.get()) {
                c->transform()->SetParent(transform(), false);
                c->transform()->SetLocalPositionAndRotation(defaultLocalPosParaContainer,
                                                            Quaternion::identity);
            }
            constraintsStored = false;
            crtState = State::PrepDeploy;
            return false;
        }
        case State::PrepDeploy: {
            Rigidbody* rb = ownRigid.get();
            GameObject* c = ParaContainer.get();
            if (!rb) return false;
            const Vector3 up = c ? c->transform()->up() : transform()->up();
            // Stays armed and tries again next step until both hold. Falling is negative y, hence
            // the minus.
            if (up.y < MinUpYForDeploy || -rb->velocity().y < MinFallSpeedForDeploy) return false;
            rigidConstraints = rb->constraints;
            constraintsStored = true;
            // Frozen axes would keep the body from swinging under the canopy.
            if (rigidConstraints != 0) rb->constraints = RigidbodyConstraintsNone;
            if (c) c->SetActive(true);
            if (CommonSFXManager* sfx = Useful::UseSFXManager.get())
                sfx->PlaySoundEffect(SfxParams, c ? c : gameObject(), Vector3::up * HeightApplyForce);
            PlayClip(DeployClipName);
            crtState = State::Deploying;
            return false;
        }
        case State::Deploying: {
            if (ClipPlaying(DeployClipName)) {
                Animation* a = Anim.get();
                const AnimationState* st = a ? a->GetState(DeployClipName) : nullptr;
                // The clip's progress scales the forces: halfway through, the push acts at half
                // the height with half the braking. The result is ignored, so a stopped fall does
                // not end the flight yet.
                Glide(dt, st ? st->normalizedTime() : 1, 0, 0, 0);
                return false;
            }
            // Reached on the first step when there is no clip to play.
            if (Rigidbody* rb = ownRigid.get()) rb->angularDrag = AngularDrag;
            Glide(dt, 1, 0, 0, 0);
            crtState = State::Gliding;
            return false;
        }
        case State::Gliding:
            if (Glide(dt, 1, pitchInput, rollInput, turnInput)) return false;
            StartDeflate();
            return true;
        case State::Deflating:
            ownerTold = true;
            return true;
        case State::Finished:
            crtState = State::Idle;
            return true;
    }
    return false;
}

bool Parachute::Glide(float dt, float k, float pitch, float roll, float turn) {
    Rigidbody* rb = ownRigid.get();
    if (!rb) return false;
    const Vector3 v = rb->velocity();
    const Vector3 w = -v;  // the airflow
    if (w.y < MinFallSpeed) {
        timerSpeedZero += dt;
        // A slow fall ends the glide only after lasting this long without a break, so a brief lift
        // does not.
        if (timerSpeedZero >= TimeStoppedFalling) return false;
        // Keeps the division by s below away from a speed near zero.
        if (w.sqrMagnitude() < MinSpeedSqForForces) return true;
    } else {
        timerSpeedZero = 0;
    }
    const float s = w.magnitude();
    const Vector3 n = w / s;
    const Transform* c = ParaContainer ? ParaContainer->transform() : transform();
    const Vector3 up = c->up();
    const Vector3 at = c->position() + up * (HeightApplyForce * k);
    // 0 at TerminalVelocity, 1 at VelocityMaxDecel. Halfway between, drag is a quarter of its
    // maximum and the braking of an open canopy half of its own.
    const float f = Mathf::InverseLerp(TerminalVelocity, VelocityMaxDecel, s);
    rb->drag = f * f * MaxLinearDrag;
    // The push below opposes the motion and weakens as the canopy tilts away from it, down to half
    // at 60 degrees and beyond.
    const float braking = Mathf::Lerp(0, MaxDeceleration, f * k);
    // As a push of the whole body's mass at the canopy, so that it swings under it as a pendulum.
    rb->AddForceAtPosition(n * (std::max(0.5f, Vector3::Dot(n, up)) * braking * rb->mass), at);
    if (k >= 1 && IsPerson()) {
        Vector3 fwd = transform()->forward();
        fwd.y = 0;
        rb->AddForceAtPosition(fwd * (ForwardAccPerPitch * Useful::Gravity * pitch * rb->mass), at);
        // Replaces the spin outright, so a person without turn input stops turning; the roll
        // torque is added afterwards.
        rb->SetAngularVelocity(std::fabs(turn) < MinTurnInput ? Vector3::zero
                                                              : Vector3(0, turn * TurnSpeedRad, 0));
        rb->AddTorque(transform()->forward() * (roll * RollAccPerInput), ForceMode::Acceleration);
    }
    debugSpeed = v * 3.6f;
    return true;
}

void Parachute::StartDeflate() {
    if (crtState != State::Gliding) {
        // The cleanup may leave Idle, which Finished then replaces so that the next UpdateState
        // still returns true.
        DeflateCleanup(true);
        crtState = State::Finished;
        return;
    }
    // Leaves the canopy visible for its closing clip.
    DeflateCleanup(false);
    PlayClip(DeflateClipName);
    crtState = State::Deflating;
    ownerTold = false;
}

// Back to idle once the clip is over and the owner has heard that the flight ended: a deflate begun by a
// contact would otherwise be over before the owner's next step, which would never learn of it.
void Parachute::Update() {
    if (crtState != State::Deflating || !ownerTold || ClipPlaying(DeflateClipName)) return;
    if (GameObject* c = ParaContainer.get()) c->SetActive(false);
    crtState = State::Idle;
}

void Parachute::DeflateCleanup(bool forced) {
    if (crtState == State::Idle) return;
    if (Rigidbody* rb = ownRigid.get()) {
        rb->drag = originalDrag;
        rb->angularDrag = originalAngularDrag;
        // Constraints that freeze rotation would hold the body tilted, so it is also stilled and
        // set level along its heading.
        if (constraintsStored && rigidConstraints != 0) {
            rb->constraints = rigidConstraints;
            rb->SetAngularVelocity(Vector3::zero);
            Vector3 fwd = transform()->forward();
            fwd.y = 0;
            // A body pointing straight up or down has no level heading and keeps its rotation.
            if (fwd.sqrMagnitude() > 1e-8f)
                transform()->SetRotation(Quaternion::LookRotation(fwd.normalized()));
        }
    }
    constraintsStored = false;
    // The canopy keeps its world pose, so it stays where it is while the body moves on.
    if (GameObject* c = ParaContainer.get())
        if (Transform* mission = Useful::UseTempMissionTransform()) c->transform()->SetParent(mission, true);
    timerSpeedZero = 0;
    if (!forced) return;
    if (GameObject* c = ParaContainer.get()) c->SetActive(false);
    crtState = State::Idle;
}

void Parachute::OnCollisionEnter(const Collision& collision) {
    // A contact before the opening ends in Finished, one while gliding in Deflating.
    if (crtState != State::Gliding && crtState != State::PrepDeploy) return;
    const GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (!other) return;
    const int layer = other->layer();
    if (layer == Useful::TerrainsLayer() || layer == Useful::WaterLayer() ||
        layer == Useful::StructuresLayer() || layer == Useful::RunwayLayer())
        StartDeflate();
}
