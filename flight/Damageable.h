// The damage model of a body: only what the flight model calls of it so far.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "foundation/UsefulEventReceivers.h"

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

    // What a damaged body tells its listeners; they use it during the call only.
    class DamageData {
    public:
        Damageable::DamageType DamageType = Damageable::DamageType::None;
        float HPRemaining = 1;  // 0..1
        Damageable::DamageMsgParam PartMsgParam = Damageable::DamageMsgParam::None;
        Damageable::DamageMsgParam EnvMsgParam = Damageable::DamageMsgParam::None;
        engine::Ref<Damageable> Dmgable;
        int WarnType = 0;  // a WarningsDisplay::WarnType number

        DamageData() = default;
        DamageData(Damageable::DamageType damageType, float hpRemaining,
                   Damageable::DamageMsgParam partMsgParam, Damageable::DamageMsgParam envMsgParam,
                   Damageable* dmgable);

        bool IsNoneOrMinimal() const {
            return DamageType == Damageable::DamageType::None ||
                   DamageType == Damageable::DamageType::OutRunway;
        }
        // Whether this damage also breaks what sits on the other part (a wing its tip, the back its tail).
        bool IsAffectingOther(Damageable::DamageType otherType) const {
            return IsAffectingSecondary(DamageType, otherType);
        }
        static bool IsAffectingSecondary(Damageable::DamageType primary, Damageable::DamageType secondary);
    };

    float BellyLandingSpeed = 0;  // km/h; 0 or less: the aircraft's own landing speed
    std::vector<UsefulEventReceivers> DamageEventReceivers;

    template <class V>
    void Fields(V& v) {
        v("BellyLandingSpeed", BellyLandingSpeed);
        v("DamageEventReceivers", DamageEventReceivers);
    }

    float GetBellyLandingSpeed() const { return BellyLandingSpeed; }
    // Applies a damage kind once; false when it was applied before.
    bool ApplyDamage(DamageType type, DamageMsgParam envMsgParam, bool dependOnVelo);
    bool WasApplied(DamageType type) const;
    // 0..1, 1 while undamaged; so far without projectile damage: 0 once applied.
    float GetNormProjectileHealth(DamageType type) const { return WasApplied(type) ? 0.0f : 1.0f; }
    // Tells every damage listener, in list order, with this object as the sender.
    void SendDamageEventMessage(DamageType dmgType, DamageMsgParam partMsgParam, DamageMsgParam envMsgParam);

private:
    std::vector<DamageType> applied_;
};

ENGINE_ENUM(Damageable::DamageType, {"None", 0}, {"Full", 1}, {"Partial", 2}, {"PartialButDead", 3},
            {"OutRunway", 5}, {"LeftWing", 10}, {"RightWing", 11}, {"LeftWingTip", 12}, {"RightWingTip", 13},
            {"Engine1", 14}, {"OutOfFuel", 23}, {"Tail", 28}, {"Nose", 29}, {"Back", 30}, {"Wheel01", 40});
