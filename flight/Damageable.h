// The damage model of a body: only what the flight model calls of it so far.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class Damageable : public engine::Behaviour {
public:
    enum class DamageType : int {
        None = 0,
        Full = 1,
        Partial = 2,
        PartialButDead = 3,
        OutRunway = 5,
        LeftWing = 10,
        RightWing = 11,
        LeftWingTip = 12,
        RightWingTip = 13,
        Engine1 = 14,
        OutOfFuel = 23,
        Tail = 28,
        Nose = 29,
        Back = 30,
        Wheel01 = 40,
    };
    enum class DamageMsgParam : int { Malfunction = 97, Silent = 98, None = 99 };

    float BellyLandingSpeed = 0;  // km/h; 0 or less: the aircraft's own landing speed

    template <class V>
    void Fields(V& v) {
        v("BellyLandingSpeed", BellyLandingSpeed);
    }

    float GetBellyLandingSpeed() const { return BellyLandingSpeed; }
    // Applies a damage kind once; false when it was applied before.
    bool ApplyDamage(DamageType type, DamageMsgParam envMsgParam, bool dependOnVelo);
    bool WasApplied(DamageType type) const;

private:
    std::vector<DamageType> applied_;
};

ENGINE_ENUM(Damageable::DamageType, {"None", 0}, {"Full", 1}, {"Partial", 2}, {"PartialButDead", 3},
            {"OutRunway", 5}, {"LeftWing", 10}, {"RightWing", 11}, {"LeftWingTip", 12}, {"RightWingTip", 13},
            {"Engine1", 14}, {"OutOfFuel", 23}, {"Tail", 28}, {"Nose", 29}, {"Back", 30}, {"Wheel01", 40});
