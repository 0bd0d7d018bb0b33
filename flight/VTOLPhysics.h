// The flight model of an aircraft with thrust vectoring: the thrust swivels from forward (0 degrees) to
// straight up (the hover angle) at a fixed rate, an automatic hover thrust can hold the vertical speed,
// braking and drift tilt the thrust a little more, and jet-borne thrust adds control authority.
#pragma once
#include "flight/AircraftPhysics.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class VTOLPhysics : public AircraftPhysics {
public:
    // Below it the thrust counts as mostly forward; above the other the aircraft hovers.
    static constexpr float VTOLModeNormalizedThrustAng = 0.4f;
    static constexpr float HoverModeNormalizedThrustAng = 0.94f;

    // ---- Authored (angles in degrees, speeds in km/h converted to m/s at initialisation).
    float ThrustHoverRealAngle = -90;
    float ThrustHoverItemsAngle = -90;   // the visible tilting items at full hover
    float ThrustDirChangeAngSpeed = 20;  // degrees per second
    float ResponsiveAboveThrustAcc = 3;  // m/s²: jet-borne control starts
    float FullyResponsiveAboveThrustAcc = 6;
    float PitchResponsiveness = 1;
    float RollResponsiveness = 0.45f;
    float YawResponsiveness = 1.5f;
    float BendVelocityVectorSpeed = 42;
    float AutoThrustLimitVerticalSpeed = 40;
    float AutoThrustMinCorrection = 0.01f;
    float AutoThrustMaxCorrection = 1;
    float AutoThrustLowThrustBelowStall = 0.78f;
    float AutoThrustLowThrustAboveStall = 0.4f;
    float AutoThrustLowestThrust = 0.35f;
    float BrakesThrustDeflectionAng = 15;
    float BrakesThrustLateralDeflAng = 6;
    engine::Ref<engine::AudioClip> ThrustDirChangeAudioClip;
    float ThrustDirChangeAudioVolume = 0.5f;
    float ThrustDirChangeAudioPitch = 1;

    template <class V>
    void Fields(V& v) {
        AircraftPhysics::Fields(v);
        v("ThrustHoverRealAngle", ThrustHoverRealAngle);
        v("ThrustHoverItemsAngle", ThrustHoverItemsAngle);
        v("ThrustDirChangeAngSpeed", ThrustDirChangeAngSpeed);
        v("ResponsiveAboveThrustAcc", ResponsiveAboveThrustAcc);
        v("FullyResponsiveAboveThrustAcc", FullyResponsiveAboveThrustAcc);
        v("PitchResponsiveness", PitchResponsiveness);
        v("RollResponsiveness", RollResponsiveness);
        v("YawResponsiveness", YawResponsiveness);
        v("BendVelocityVectorSpeed", BendVelocityVectorSpeed);
        v("AutoThrustLimitVerticalSpeed", AutoThrustLimitVerticalSpeed);
        v("AutoThrustMinCorrection", AutoThrustMinCorrection);
        v("AutoThrustMaxCorrection", AutoThrustMaxCorrection);
        v("AutoThrustLowThrustBelowStall", AutoThrustLowThrustBelowStall);
        v("AutoThrustLowThrustAboveStall", AutoThrustLowThrustAboveStall);
        v("AutoThrustLowestThrust", AutoThrustLowestThrust);
        v("BrakesThrustDeflectionAng", BrakesThrustDeflectionAng);
        v("BrakesThrustLateralDeflAng", BrakesThrustLateralDeflAng);
        v("ThrustDirChangeAudioClip", ThrustDirChangeAudioClip);
        v("ThrustDirChangeAudioVolume", ThrustDirChangeAudioVolume);
        v("ThrustDirChangeAudioPitch", ThrustDirChangeAudioPitch);
    }
    static void Messages(engine::MessageTable<VTOLPhysics>& m);

    // ---- The pilot's controls (the thrust-angle slider, the auto-hover button, the AI).
    // y from 0 (forward) down to -1 (hover) sets the target angle; a mostly destroyed aircraft ignores it.
    void ReceiveThrustAngleInput(engine::Vector2 input);
    void ReceiveVTOLThrustInput();
    bool VTOLAutoThrust() const { return vtolAutoThrust; }
    void SetVTOLAutoThrust(bool value) { vtolAutoThrust = value; }
    // 0 off, 1 on but not acting (thrust mostly forward or on the ground), 2 holding the vertical speed.
    int VTOLAutoThrustState() const;
    float BiasVerticalVelocity = 0;  // m/s added to the measured vertical speed (the AI climbs with it)

    // ---- State.
    float NormalizedCrtThrustAng() const { return normalizedCrtThrustAng; }
    float NormalizedTgtThrustAng() const { return normalizedTgtThrustAng; }
    float NormalizedThrustDeflAng() const { return normalizedThrustDeflAng; }
    float CrtThrustAngle() const { return crtThrustAngle; }
    float TargetThrustAngle() const { return targetThrustAngle; }
    float VtolFactor() const { return vtolFactor; }
    engine::Vector3 ThrustAxis() const { return axisThrust; }
    engine::AudioSource* ThrustDirChangeSource() const;

    // ---- Overridden properties.
    bool ThrustAngMostlyForward() const override {
        return normalizedCrtThrustAng < VTOLModeNormalizedThrustAng;
    }
    float LandingSpeedRequiredNow() const override;
    bool IsAirborne() const override;
    bool IsStalling() const override;
    bool IsVectorVisible() const override;
    float AutoBrakesThrottleLimit() const override;
    ModeAutoBrakes AutoBrakesMode() const override;

    // ---- Lifecycle.
    void ExplicitInit() override;
    void OnDestroy() override;

    // ---- Step operations.
    void CalculateTargetSpeed() override;
    void CalculateGeneralValues(float dt) override;
    void CalculateForwardSpeed() override;
    void CalculateThrust(float dt, bool throttleAbsolute, bool throttleNewInput) override;
    float GetYawInputInAbsoluteElevationMode(float pitch, float yaw) override;
    float GetFactorBendVelocityVector() const override;
    bool CalculateWind(float dt) override;
    float GetTorqueFactor(float aeroFactor) const override;
    float GetPitchTorqueFactor(float base) const override;
    float GetRollTorqueFactor(float base) const override;
    float GetYawTorqueFactor(float base) const override;

    // ---- Added virtual operations.
    virtual void SetInitialVTOLElements(float normalizedState);
    // True when the angle was already at its target.
    virtual bool ChangeThrustAngle(float dt);
    virtual void ComputeThrustLerpFactors();

protected:
    void StartThrustDirSound();
    void StopThrustDirSound();

    float normalizedCrtThrustAng = 0;
    float normalizedTgtThrustAng = 0;
    float normalizedThrustDeflAng = 0;
    float crtThrustAngle = 0, targetThrustAngle = 0;
    float thrustHoverRealAngleInv = 0;  // 0: no vectoring
    float vtolFactor = 0;
    float lerpThrustDir = 1, lerpThrustFull = 1;
    bool vtolAutoThrust = false;
    bool autoThrustActing = false;
    float brakesThrustDeflAngInv = 0;  // 0: no braking deflection
    engine::Ref<engine::AudioSource> thrustDirChangeAudioSrc;
};
