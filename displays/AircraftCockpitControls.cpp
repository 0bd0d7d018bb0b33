// The aircraft cockpit's controls: set at once on entering, then following the aircraft each frame while
// the view is inside. Display only: nothing goes back to the simulation.
#include <algorithm>
#include <cmath>

#include "displays/AircraftCockpit.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "flight/VTOLPhysics.h"

using engine::Mathf;
using engine::Transform;
using engine::Vector3;

namespace {

// Below this an engine counts as stopped for its lever.
constexpr float EngineStoppedRPM = 0.01f;
// While the speed hold brakes, the lever shows at least this share.
constexpr float AutoBrakesMinShare = 0.5f;
// Pedal braking alone takes the lever to three quarters of its travel at most for an input of 1;
// the last quarter is left to the parking brake, which gives 1.
constexpr float BrakeInputShare = 0.75f;

using Axis = Useful::ElemName;

// Reads t without a check, so callers rule out null first. An axis other than X and Y reads Z.
float AngleOf(const Transform* t, Axis axis) {
    const Vector3 e = t->localEulerAngles();
    return axis == Axis::X ? e.x : (axis == Axis::Y ? e.y : e.z);
}

// Sets one local angle or the local Z, leaving the other two as they are.
void SetAngle(Transform* t, Axis axis, float angle) {
    // The one-element span points at the parameter, so it is valid just for the length of this
    // call.
    Useful::ChangeTransformLocalEulers(t, axis, {&angle, 1});
}
void SetZ(Transform* t, float z) {
    Useful::ChangeTransformLocalPos(t, Axis::Z, {&z, 1});
}

// Switches the component's whole game object. An absent component is skipped, and comparing first
// means that the calls made every frame touch the object only when its state changes.
void Show(engine::Component* c, bool on) {
    if (c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}

// The angle of t about an axis moved toward target at speed, along the shorter arc.
float Toward(const Transform* t, Axis axis, float target, float step) {
    // step is the largest change in degrees for this call, so callers pass speed times dt. With a
    // step of 5, an angle of 350 heading for 10 goes to 355, not down to 345.
    return Mathf::MoveTowardsAngle(AngleOf(t, axis), target, step);
}

}  // namespace

// Derives the layout flags that the update methods rely on, so it has to run before them.
void AircraftCockpit::InitControls() {
    Show(GearDownLight.get(), false);
    Show(GearUnlockLight.get(), false);
    // A negative stick speed marks a stick that slides along local Z for pitch instead of tilting;
    // UpdateHandles flips the sign back when it works out the step.
    hasLinearPitch = StickAngSpeedX < 0;
    hasTandemControls = !TandemGearBrakesFlapsLevers.empty();
    const size_t seats = hasTandemControls ? 2 : 1;
    // True when several engines share one lever per seat. Four engines with two levers in a tandem
    // cockpit count as single; four engines with four levers and no tandem controls do not.
    singleThrustLever = aircraft && aircraft->Engines.size() > 1 && ThrustLevers.size() == seats;
    // UpdatePedals offsets both pedals from this rest position, so it must be read before they
    // have been moved.
    defaultPedalsZPos = !Pedals.empty() && Pedals[0] ? Pedals[0]->localPosition().z : 0;
}

// The second seat's levers follow the first seat's in the same list, one per engine: with 4
// engines, the partner of lever 1 is element 5. Gives null without tandem controls or an aircraft,
// or when the list is too short.
Transform* AircraftCockpit::Tandem(const std::vector<engine::Ref<Transform>>& list, size_t i) const {
    if (!hasTandemControls || !aircraft) return nullptr;
    const size_t k = aircraft->Engines.size() + i;
    return k < list.size() ? list[k].get() : nullptr;
}

void AircraftCockpit::PrepareForInsideView(bool inside) {
    Cockpit::PrepareForInsideView(inside);
    if (inside && aircraft) {
        // The per-frame animation starts from where the running aircraft has its controls.
        const size_t n = aircraft->Engines.size();
        // Levers jump straight to their positions here, with no limit on the step, so the player
        // doesn't see them sweep on entering.
        for (size_t i = 0; i < n; ++i) {
            const bool running = aircraft->Engines[i].RPM > 0;
            // A running engine's lever keeps its place and is moved on by the frame updates. A
            // shared lever is left out because UpdateThrustAndEngineLevers sets it directly from
            // the throttle anyway.
            if (!running && !singleThrustLever)
                for (Transform* lever :
                     {i < ThrustLevers.size() ? ThrustLevers[i].get() : nullptr, Tandem(ThrustLevers, i)}) {
                    // With linear motion the thrust "angle" fields hold local Z positions, so the
                    // same field feeds either setter.
                    if (ThrustLeversMotion == LeverMotion::LinearZ)
                        SetZ(lever, ThrustIdleAngleX);
                    else
                        SetAngle(lever, Axis::X, ThrustIdleAngleX);
                }
            // Only on and off are told apart here; the in-between positions of EngineLeverTarget
            // are reached by the frame updates.
            const float angle = running ? EngineOnAngle : EngineOffAngle;
            for (Transform* lever : {i < EngineButtonLevers.size() ? EngineButtonLevers[i].get() : nullptr,
                                     Tandem(EngineButtonLevers, i)}) {
                // The axis must match engineAxis in UpdateThrustAndEngineLevers, or the lever
                // would be posed about one axis and animated about another.
                if (EnginesSequence == EngineSequence::C130Sequence)
                    SetAngle(lever, Axis::Y, angle);
                else
                    SetAngle(lever, Axis::X, angle);
            }
        }
        // The same choice of angle as the target in UpdateGear, so the lever is already at rest
        // there unless the gear state changes.
        const float gear = IsGearLeverDown(aircraft->GearStateByAnimation()) ? GearDownAngleX : GearUpAngleX;
        SetAngle(GearLever.get(), Axis::X, gear);
        if (!TandemGearBrakesFlapsLevers.empty())
            SetAngle(TandemGearBrakesFlapsLevers[0].get(), Axis::X, gear);
    }
    // On entering, both lights go on whatever the gear state, and UpdateGear then picks the right
    // one if there is a gear lever. On leaving, they go off.
    Show(GearDownLight.get(), inside);
    Show(GearUnlockLight.get(), inside);
    for (const auto& light : TandemGearDownUnlockLights) Show(light.get(), inside);
    if (VariousButtons && VariousButtons->activeSelf() != inside) VariousButtons->SetActive(inside);
}

// Works out pitch and roll once, from the current pose of the first handle, and writes them to all
// handles, so both seats stay in step.
void AircraftCockpit::UpdateHandles(float dt) {
    if (Sticks.empty() || !Sticks[0]) return;
    // A yoke's list alternates column and wheel: even entries take only pitch, odd ones only roll.
    // Other handles take both on the same transform.
    const bool yoke = RollPitchHandleType == RollPitchHandle::Yoke;
    const Transform* first = Sticks[0].get();
    const float p = aircraft->PitchInputRaw * StickMaxAngleX;
    // In the sliding case StickMaxAngleX is a distance: an input of 0.5 with a maximum of 0.2 aims
    // at Z -0.1. A speed of -0.4 and a dt of 0.02 give a step of 0.008.
    const float pitch = hasLinearPitch
                            ? Mathf::MoveTowards(first->localPosition().z, -p, -StickAngSpeedX * dt)
                            : Toward(first, Axis::X, p, StickAngSpeedX * dt);
    // Roll is read from the wheel because the column's Z angle is never written; starting from the
    // column each frame, the roll would stay stuck at its first step.
    const Transform* rollFrom = yoke && Sticks.size() > 1 && Sticks[1] ? Sticks[1].get() : first;
    const float roll =
        Toward(rollFrom, Axis::Z, -(aircraft->RollInputRaw * StickMaxAngleZ), StickAngSpeedZ * dt);
    for (size_t i = 0; i < Sticks.size(); ++i) {
        Transform* t = Sticks[i].get();
        if (!t) continue;
        const bool wheel = yoke && i % 2 == 1;
        const bool column = yoke && i % 2 == 0;
        if (!column) SetAngle(t, Axis::Z, roll);
        if (wheel) continue;
        if (hasLinearPitch)
            SetZ(t, pitch);
        else
            SetAngle(t, Axis::X, pitch);
    }
}

// The pedals move in opposite directions around the rest position: a yaw of 1 with a distance of
// 0.1 aims the first at rest - 0.1 and the second at rest + 0.1. Nothing moves unless both exist.
void AircraftCockpit::UpdatePedals(float dt) {
    if (Pedals.size() < 2 || !Pedals[0] || !Pedals[1]) return;
    const float y = aircraft->YawInput * PedalsMaxDistZ;
    const float step = PedalsSpeed * dt;
    SetZ(Pedals[0].get(), Mathf::MoveTowards(Pedals[0]->localPosition().z, defaultPedalsZPos - y, step));
    SetZ(Pedals[1].get(), Mathf::MoveTowards(Pedals[1]->localPosition().z, defaultPedalsZPos + y, step));
    // Only a positive full-brake angle turns on the tilt. Both pedals get the angle computed from
    // the first, so they tilt together.
    if (PedalsFullBrakeAngleX > 0) {
        const float a = Toward(Pedals[0].get(), Axis::X, aircraft->BrakesInput * PedalsFullBrakeAngleX,
                               LeversAngSpeed * dt);
        SetAngle(Pedals[0].get(), Axis::X, a);
        SetAngle(Pedals[1].get(), Axis::X, a);
    }
}

// On the ground the tillers follow the steering angle directly. In the air with the gear down they
// ease back to 0, and with the gear up they stay where they are.
void AircraftCockpit::UpdateTillers(float dt) {
    if (Tillers.empty() || !Tillers[0]) return;
    float angle;
    if (aircraft->IsGrounded)
        angle = aircraft->SteerAngle * TillerAngleMultiplicationFactor;
    else if (aircraft->GearDown)
        angle = Toward(Tillers[0].get(), Axis::Y, 0, LeversAngSpeed * dt);
    else
        return;
    for (const auto& t : Tillers) SetAngle(t.get(), Axis::Y, angle);
}

// The lever shows the smaller of the engine's RPM share and the throttle, so it lags with an
// engine that is still spooling up. With idle 20, full 100, RPM 60 and throttle 0.8, the share is
// 0.5 and the lever stands halfway. i must be a valid engine index.
float AircraftCockpit::ThrustLeverTarget(size_t i) const {
    const AircraftPhysics::EnginePropFan& e = aircraft->Engines[i];
    if (e.RPM <= 0) return ThrustIdleAngleX;
    const float idle = aircraft->EngineIdleRPM;
    // In reverse the throttle counts backwards: 0 allows full reverse, and 0.25 limits the lever
    // to 0.75 of the reverse travel.
    if (aircraft->ReverserState() == 1) {
        const float f =
            std::min(Mathf::InverseLerp(idle, aircraft->EngineReverserRPM(), e.RPM), 1 - aircraft->Throttle);
        return Mathf::Lerp(ThrustIdleAngleX, ThrustReverseAngleX, f);
    }
    const float f = std::min(Mathf::InverseLerp(idle, aircraft->EngineFullRPM, e.RPM), aircraft->Throttle);
    return Mathf::Lerp(ThrustIdleAngleX, ThrustFullAngleX, f);
}

float AircraftCockpit::EngineLeverTarget(size_t i) const {
    const float rpm = aircraft->Engines[i].RPM;
    const float on = EngineOnAngle, off = EngineOffAngle;
    switch (EnginesSequence) {
        case EngineSequence::SimpleOnOff:
            return rpm > 0 ? on : off;
        case EngineSequence::ConditionLever:
            // Positions are spaced evenly by on - off. With off 0 and on 20, the lever aims at 20
            // up to idle, 40 between idle and full RPM, and 60 from full RPM.
            if (rpm <= EngineStoppedRPM) return off;
            if (rpm <= aircraft->EngineIdleRPM) return on;
            return rpm < aircraft->EngineFullRPM ? on + (on - off) : on + 2 * (on - off);
        case EngineSequence::C130Sequence:
            // While the engine turns below idle the lever goes to twice the on angle, then falls
            // back to on: with on 30, first 60, then 30.
            if (rpm <= EngineStoppedRPM) return off;
            return rpm < aircraft->EngineIdleRPM ? 2 * on : on;
    }
    return off;
}

void AircraftCockpit::UpdateThrustAndEngineLevers(float dt) {
    const size_t n = aircraft->Engines.size();
    const bool linear = ThrustLeversMotion == LeverMotion::LinearZ;
    // target is a local Z or an X angle depending on the lever motion. With smooth off it is
    // applied at once.
    auto applyThrust = [&](Transform* t, float target, bool smooth) {
        if (!t) return;
        if (linear)
            SetZ(t,
                 smooth ? Mathf::MoveTowards(t->localPosition().z, target, LeversLinearSpeed * dt) : target);
        else
            SetAngle(t, Axis::X, smooth ? Toward(t, Axis::X, target, LeversAngSpeed * dt) : target);
    };
    const Axis engineAxis = EnginesSequence == EngineSequence::C130Sequence ? Axis::Y : Axis::X;
    for (size_t i = 0; i < n; ++i) {
        if (!singleThrustLever) {
            Transform* lever = i < ThrustLevers.size() ? ThrustLevers[i].get() : nullptr;
            if (lever) {
                const float value = ThrustLeverTarget(i);
                applyThrust(lever, value, true);
                // The second seat copies the pose its partner has just reached, so this must come
                // after the partner's move, and the two cannot drift apart.
                applyThrust(Tandem(ThrustLevers, i),
                            linear ? lever->localPosition().z : AngleOf(lever, Axis::X), false);
            }
        }
        Transform* engineLever = i < EngineButtonLevers.size() ? EngineButtonLevers[i].get() : nullptr;
        if (engineLever) {
            const float a = Toward(engineLever, engineAxis, EngineLeverTarget(i), LeversAngSpeed * dt);
            SetAngle(engineLever, engineAxis, a);
            SetAngle(Tandem(EngineButtonLevers, i), engineAxis, a);
        }
    }
    // A shared lever stands for no single engine, so it shows the throttle alone, without RPM or
    // smoothing.
    if (singleThrustLever) {
        const float throttle = aircraft->Throttle;
        const float target = aircraft->ReverserState() == 1
                                 ? Mathf::Lerp(ThrustIdleAngleX, ThrustReverseAngleX, 1 - throttle)
                                 : Mathf::Lerp(ThrustIdleAngleX, ThrustFullAngleX, throttle);
        for (size_t k = 0; k < ThrustLevers.size() && k < (hasTandemControls ? 2u : 1u); ++k)
            applyThrust(ThrustLevers[k].get(), target, false);
    }
}

// Without a gear lever nothing here is updated, the lights included. State 1 lights the down
// light, and negative states the unlock light.
void AircraftCockpit::UpdateGear(float dt) {
    if (!GearLever) return;
    const int s = aircraft->GearStateByAnimation();
    Show(GearDownLight.get(), s == 1);
    if (GearUnlockLight) {
        Show(GearUnlockLight.get(), s < 0);
    } else {
        // A cockpit without an unlock light swaps two lever objects instead: the lit one shows for
        // negative states, the default one otherwise.
        if (GearDefaultLever && GearDefaultLever->activeSelf() != (s >= 0))
            GearDefaultLever->SetActive(s >= 0);
        if (GearUnlockLitLever && GearUnlockLitLever->activeSelf() != (s < 0))
            GearUnlockLitLever->SetActive(s < 0);
    }
    const float target = IsGearLeverDown(s) ? GearDownAngleX : GearUpAngleX;
    const float a = Toward(GearLever.get(), Axis::X, target, LeversAngSpeed * dt);
    SetAngle(GearLever.get(), Axis::X, a);
    // The tandem list has a fixed order: gear at 0, brakes at 1, flaps at 2. Each takes the angle
    // just given to the main lever.
    if (!TandemGearBrakesFlapsLevers.empty()) SetAngle(TandemGearBrakesFlapsLevers[0].get(), Axis::X, a);
    if (!TandemGearDownUnlockLights.empty()) Show(TandemGearDownUnlockLights[0].get(), s == 1);
    if (TandemGearDownUnlockLights.size() > 1) Show(TandemGearDownUnlockLights[1].get(), s < 0);
}

// The parking brake wins outright. Otherwise a brake input of 0.4 gives 0.3, which active auto
// brakes raise to 0.5; an input of 1 gives 0.75 either way.
float AircraftCockpit::ParkingBrakeShare() const {
    if (aircraft->ParkingBrakes()) return 1;
    float c = aircraft->BrakesInput * BrakeInputShare;
    if (aircraft->AutoBrakes) c = std::max(c, AutoBrakesMinShare);
    return c;
}

void AircraftCockpit::UpdateParkingBrake(float dt) {
    if (!BrakesLever) return;
    const float target = Mathf::Lerp(BrakesOffAngle, BrakesOnAngle, ParkingBrakeShare());
    // Read where it is written: a lever about Z read about X would never get past its first step.
    const Axis axis = BrakesAngleType == Axis::Y ? Axis::Y : (BrakesAngleType == Axis::Z ? Axis::Z : Axis::X);
    const float a = Mathf::MoveTowardsAngle(AngleOf(BrakesLever.get(), axis), target, BrakesAngSpeed * dt);
    SetAngle(BrakesLever.get(), axis, a);
    if (TandemGearBrakesFlapsLevers.size() > 1) SetAngle(TandemGearBrakesFlapsLevers[1].get(), axis, a);
}

// With thrust vectoring on the flaps lever and a VTOL component present, the lever shows the
// target thrust angle; in other cases it shows the flaps position.
void AircraftCockpit::UpdateFlaps(float dt) {
    if (!FlapsLever) return;
    const VTOLPhysics* v = vtol.get();
    const float share =
        UseFlapsLeverThurstVectoring && v ? v->NormalizedTgtThrustAng() : aircraft->FlapsPosition;
    const float target = Mathf::Lerp(FlapsNoneAngleX, FlapsFullAngleX, share);
    const float a = Toward(FlapsLever.get(), Axis::X, target, LeversAngSpeed * dt);
    SetAngle(FlapsLever.get(), Axis::X, a);
    if (TandemGearBrakesFlapsLevers.size() > 2) SetAngle(TandemGearBrakesFlapsLevers[2].get(), Axis::X, a);
}
