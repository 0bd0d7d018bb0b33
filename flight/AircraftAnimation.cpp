// What the player sees of the controls and wheels: control surfaces following the control values, and
// wheel models that spin, steer, follow the suspension and smoke at touch-down.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/SameBits.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// Turns the node (a pure function of its local rotation and `by`) unless the last turn, from this same
// rotation by this same value, left it as it was. A parked nose wheel is steered to the angle it has.
template <class Turn>
void TurnUnlessSettled(Transform& node, float by, AircraftPhysics::GearWheelsModels::SettledTurn& settled,
                       Turn turn) {
    const Quaternion before = node.localRotation();
    if (settled.valid && SameBits(before, settled.rotation) && SameBits(by, settled.by)) return;
    turn();
    settled = {SameBits(node.localRotation(), before), before, by};
}

constexpr float kSettledDegrees = 1e-4f;
}  // namespace

void AircraftPhysics::ControlSurface::Rotate(float dt, float input, uint32_t tally, bool untouched) {
    Transform* t = Trans.get();
    if (!t) return;
    // A live node behind the same key is the node once put on the tally.
    const void* key = Trans.key();
    // A surface turns about its one axis: a slerp between two turns about the same axis eases the angle
    // alone, so the angle eases and the node gets that one rotation.
    bool asShown;
    if (untouched && Shown && onTally.key == key) {
        // Nobody wrote it since: it shows what was written, and a settled surface costs no read of it.
        asShown = true;
    } else {
        const Quaternion& now = t->localRotation();
        asShown = Shown && SameBits(now, ShownRotation);
        if (!asShown && !(now == ShownRotation)) {
            // Turned by someone else since: go on from where the node is.
            const Vector3 axis = Axis == TypeAxis::X   ? Vector3::right
                                 : Axis == TypeAxis::Y ? Vector3::up
                                                       : Vector3::forward;
            Quaternion turn = Quaternion::Inverse(DefaultLocalRotation) * now;
            float along = Vector3::Dot(Vector3(turn.x, turn.y, turn.z), axis);
            CrtAngle = Mathf::DeltaAngle(0, 2 * std::atan2(along, turn.w) * Mathf::Rad2Deg);
        }
        onTally.key = t->PutOnTally(tally) ? key : nullptr;
    }
    // Within a ten-thousandth of a degree of its goal, and still as written, a surface has settled: easing
    // on would only creep through ever smaller angles nobody can see (a control trimmed to a hair off zero,
    // flaps fading towards it).
    const float goal = Angle * input;
    if (asShown && std::fabs(goal - CrtAngle) < kSettledDegrees) return;
    const float angle = Mathf::Lerp(CrtAngle, goal, SlerpFactor * dt);
    if (asShown && SameBits(angle, CrtAngle)) return;
    CrtAngle = angle;
    t->SetLocalRotation(Quaternion::TurnedAboutAxis(DefaultLocalRotation, static_cast<int>(Axis), CrtAngle));
    ShownRotation = t->localRotation();
    Shown = true;
}

void AircraftPhysics::UpdateControlSurfaces(float dt) {
    if (ActiveLOD > 2) return;
    const float spoiler = SpoilerBrakeIntensity();
    const float k = Mathf::InverseLerp(MaxSpeed, TakeOffSpeed, ForwardSpeed());
    const float rudder = YawInput * 0.5f * (k + 1);
    // The surfaces' nodes are on a tally of their own: while it shows no write since the last pass, a
    // settled surface's node is not read.
    if (surfacesTally == 0) surfacesTally = Transform::NewTally();
    const bool untouched = Transform::TallyCount(surfacesTally) == surfacesTallySeen;
    for (ControlSurface& s : ControlSurfaces) {
        float by = dt, input = 0;
        switch (s.Surface) {
            case ControlSurface::TypeSurf::Flaps:
                input = FlapsPosition;
                break;
            case ControlSurface::TypeSurf::Aileron:
                input = RollInput;
                break;
            case ControlSurface::TypeSurf::Rudder:
                input = rudder;
                break;
            case ControlSurface::TypeSurf::Elevator:
                input = PitchInput;
                break;
            case ControlSurface::TypeSurf::Spoiler:
                by = dt * 0.5f, input = spoiler;
                break;
            case ControlSurface::TypeSurf::Reverser:
                by = dt * 0.5f, input = reverserState == 1 ? 1.0f : 0.0f;
                break;
            case ControlSurface::TypeSurf::Ruddervator:
                // The authored angle's sine is taken as if it were radians, as the surfaces were tuned.
                input = Mathf::Clamp(PitchInput + rudder * std::sin(s.Angle), -1.0f, 1.0f);
                break;
            default:
                continue;
        }
        // Rotate's own settled test, made here for a node known to show its write: nothing to do, and no
        // call. The key is compared, not the node: a handle whose node has gone turns nothing either way,
        // and the handle's target is not read.
        if (untouched && s.Shown && s.onTally.key == s.Trans.key() &&
            std::fabs(s.Angle * input - s.CrtAngle) < kSettledDegrees)
            continue;
        s.Rotate(by, input, surfacesTally, untouched);
    }
    // This pass's own writes are counted as seen.
    surfacesTallySeen = Transform::TallyCount(surfacesTally);
}

void AircraftPhysics::AnimateWheelModels(float dt, const Vector3& groundPoint) {
    const BodyPose& body = Pose();
    const WheelAnimInput& steer = wheelAnim[0];
    const WheelAnimInput& left = wheelAnim[1];
    const WheelAnimInput& right = wheelAnim[2];

    // Keep the difference between the sides, but let the mean follow the ground below the centre.
    float leftAdj = left.compression, rightAdj = right.compression;
    if (body.up.y > 0.707f && wheelColliders.size() > 1) {
        // Unless a pose was written since (damage to the gear), the wheel is where the gear read it.
        const bool asRead = leftWheelPose.valid && leftWheelPose.poses == Transform::latestPoseVersion();
        float w = asRead ? SuspensionCompression(groundPoint, *wheelColliders[1], leftWheelPose)
                         : ComputeSuspensionCompression(groundPoint, *wheelColliders[1]);
        leftAdj = std::max(0.0f, left.compression - right.compression + w);
        rightAdj = std::max(0.0f, right.compression - left.compression + w);
    }
    const float centreSpeed = (left.speed + right.speed) * 0.5f;
    const float centreRaw = (left.compression + right.compression) * 0.5f;
    const float centreAdj = (leftAdj + rightAdj) * 0.5f;
    const float dot = groundPointDot;
    const Vector3 pos = body.position, fwd = body.forward;

    for (GearWheelsModels& m : WheelsModels) {
        if (m.Trans.empty() || !m.Trans[0] || m.Radius <= 0) continue;
        float c;
        if (m.LongitudinalPos != GearWheelsModels::Longitudinal::Steer) {
            float F, d, G;
            switch (m.TransversalPos) {
                case GearWheelsModels::Transversal::Left:
                    F = leftAdj, d = left.compression, G = left.speed;
                    break;
                case GearWheelsModels::Transversal::Right:
                    F = rightAdj, d = right.compression, G = right.speed;
                    break;
                default:
                    F = centreAdj, d = centreRaw, G = centreSpeed;
                    break;
            }
            c = G / m.Radius;
            float span = backWheelCollidersLocalZ - dot;
            float s = std::fabs(span) > 1e-4f ? (d - F) / span : 0.0f;
            Transform* done = nullptr;
            for (auto& wt : m.Trans) {
                Transform* parent = wt ? wt->parent() : nullptr;
                if (!parent || parent == done) continue;
                done = parent;
                float z = Vector3::Dot(parent->position() - pos, fwd);
                if (m.SuspensionType == GearWheelsModels::Suspension::Axial) {
                    float L = F + s * (z - dot);
                    Vector3 lp = parent->localPosition();
                    lp.y = L > 0 ? m.InitialSuspensionPos + std::min(L, backWheelCollidersSuspDist)
                                 : Mathf::Lerp(lp.y, m.InitialSuspensionPos, 0.1f);
                    parent->SetLocalPosition(lp);
                } else {
                    float h = std::fabs(m.Trans[0]->localPosition().y);
                    float N = F + s * (z - 0.5f * h - dot);
                    float angle = N > 0 && h > 0
                                      ? m.InitialSuspensionPos +
                                            std::min(N, backWheelCollidersSuspDist) / h * Mathf::Rad2Deg
                                      : Mathf::Lerp(Mathf::DeltaAngle(0, parent->localEulerAngles().x),
                                                    m.InitialSuspensionPos, 0.1f);
                    parent->SetLocalEulerAngles({angle, 0, 0});
                }
            }
        } else {
            Transform* parent = m.Trans[0]->parent();
            if (parent) {
                const float y[] = {steer.steer};
                TurnUnlessSettled(*parent, steer.steer, m.steerSettled, [&] {
                    Useful::ChangeTransformLocalEulers(parent, Useful::ElemName::Y, y);
                });
                if (m.SuspensionType == GearWheelsModels::Suspension::Axial) {
                    Vector3 lp = parent->localPosition();
                    lp.y = steer.compression + m.InitialSuspensionPos;
                    parent->SetLocalPosition(lp);
                }
            }
            c = steer.speed / m.Radius;
        }

        // The spin about the tyre's own x axis. A turn too small to see (a parked aircraft creeping on its
        // springs) waits until what has gathered is worth showing; a rolling wheel turns every step.
        m.spinPending.resize(m.Trans.size());
        const float spin = c * dt;
        for (size_t k = 0; k < m.Trans.size(); ++k) {
            Transform* wt = m.Trans[k].get();
            if (!wt) continue;
            float& pending = m.spinPending[k];
            pending += spin;
            if (std::fabs(pending) < kSettledDegrees) continue;
            wt->SetLocalRotation(Quaternion::TurnedAboutAxis(wt->localRotation(), 0, pending));
            pending = 0;
        }

        if (c > 90 && m.CrtAngVelocity <= 1 && m.TiresSmoke && !m.TiresSmoke->isPlaying()) {
            m.TiresSmoke->Play();
            if (!TireSkidCallbackFunction.empty())
                gameObject()->SendMessage(TireSkidCallbackFunction, m.TiresSmoke->gameObject());
        }
        m.CrtAngVelocity = c;
    }
}
