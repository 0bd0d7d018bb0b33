// A seaplane on the water: a water rudder turns it by the pedals at low speed, and its hull floater rises
// with speed as the hull lifts onto the step.
#pragma once
#include "flight/AircraftFloatable.h"

class SeaplaneFloatable : public AircraftFloatable {
public:
    WaterDevice Rudder;
    float MaxAngleRudder = 40;            // degrees
    float MinAccForceRudder = 0.5f;       // m/s², with the engines running
    float MaxAccForceRudder = 3;          // m/s²
    float MaxAccForceRudderAtSpeed = 50;  // km/h authored, m/s once created
    int IdxFloaterLiftHull = -1;
    float FloaterLiftedHullY = -1;       // local height of the lifted hull floater
    float StartLiftHullAtSpeed = 40;     // km/h authored, m/s once created
    float FullyLiftedHullAtSpeed = 120;  // km/h authored, m/s once created

    template <class V>
    void Fields(V& v) {
        AircraftFloatable::Fields(v);
        v("Rudder", Rudder);
        v("MaxAngleRudder", MaxAngleRudder);
        v("MinAccForceRudder", MinAccForceRudder);
        v("MaxAccForceRudder", MaxAccForceRudder);
        v("MaxAccForceRudderAtSpeed", MaxAccForceRudderAtSpeed);
        v("IdxFloaterLiftHull", IdxFloaterLiftHull);
        v("FloaterLiftedHullY", FloaterLiftedHullY);
        v("StartLiftHullAtSpeed", StartLiftHullAtSpeed);
        v("FullyLiftedHullAtSpeed", FullyLiftedHullAtSpeed);
    }

    // Above this share of running engines the rudder pushes at least its least acceleration.
    static constexpr float EnginesRatioMinRudderForce = 0.7f;
    // The rudder follows the pedals at this rate per second.
    static constexpr float RudderFollowRate = 5;

    void Awake() override;
    void FixedUpdate() override;
    void OnApplyDamageEffect(Damageable::DamageData dmgData) override;

    float CrtRudderAngle() const { return crtRudderAngle; }
    Floater* HullFloater();

private:
    float crtRudderAngle = 0;
    float originalFloaterLiftedHullY = 0;
};
