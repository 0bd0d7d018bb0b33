// A vehicle that also sails: in the water its propellers push it, its rudders steer it, the water
// resists its turning, and a clip shows it going in and out. Its engine drowns only when it stays deep.
#pragma once
#include <string>
#include <vector>

#include "flight/VehicleFloatable.h"

class VehicleAmphibious : public VehicleFloatable {
public:
    float ViscousEffect = 0.2f;
    float RudderMaxAngle = 25;  // degrees
    float PropMinRPM = 59;
    float PropMaxRPM = 317;
    engine::Vector3 ThrusterLocalPos;       // body axes
    std::vector<WaterDevice> WaterDevices;  // propellers first, rudders and thrusters last
    std::string AnimEnterWaterClipName;

    template <class V>
    void Fields(V& v) {
        VehicleFloatable::Fields(v);
        v("ViscousEffect", ViscousEffect);
        v("RudderMaxAngle", RudderMaxAngle);
        v("PropMinRPM", PropMinRPM);
        v("PropMaxRPM", PropMaxRPM);
        v("ThrusterLocalPos", ThrusterLocalPos);
        v("WaterDevices", WaterDevices);
        v("AnimEnterWaterClipName", AnimEnterWaterClipName);
    }

    // Backwards the propellers push with this share of the throttle.
    static constexpr float ReverseThrustShare = 0.5f;
    static constexpr float RudderFollowRate = 5;  // per second

    void Awake() override;
    void OnApplyDamageEffect(Damageable::DamageData dmgData) override;

    float PropulsionSum() const { return propulsionSum; }
    float PropulsionCoef() const { return propulsionCoef; }
    float CrtRudderAngle() const { return crtRudderAngle; }
    bool DangerEngineStop() const { return dangerEngineStop; }

protected:
    void InWaterFixedUpdate() override;

private:
    void PlayEnterWaterClip(bool entering);
    void Propel(float dt);
    void LoseDevice(WaterDevice& device);

    float propulsionSum = 1;
    float propulsionCoef = 1;
    float originalAngularDrag = 0;
    float radiusApplyForce = 0;
    float crtRudderAngle = 0;
    bool animInWater = false;
    bool dangerEngineStop = false;
};
