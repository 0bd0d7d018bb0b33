#include "flight/Damageable.h"

#include <algorithm>

#include "displays/WarningsDisplay.h"
#include "engine/math/Mathf.h"

ENGINE_COMPONENT(Damageable);

Damageable::DamageData::DamageData(Damageable::DamageType damageType, float hpRemaining,
                                   Damageable::DamageMsgParam partMsgParam,
                                   Damageable::DamageMsgParam envMsgParam, Damageable* dmgable)
    : DamageType(damageType),
      HPRemaining(engine::Mathf::Clamp01(hpRemaining)),
      PartMsgParam(partMsgParam),
      EnvMsgParam(envMsgParam),
      Dmgable(dmgable) {
    using W = WarningsDisplay::WarnType;
    W w = envMsgParam == Damageable::DamageMsgParam::Silent        ? W::None
          : envMsgParam == Damageable::DamageMsgParam::Malfunction ? W::Malfunction
                                                                   : W::SystemsDamaged;
    WarnType = static_cast<int>(w);
}

bool Damageable::DamageData::IsAffectingSecondary(Damageable::DamageType primary,
                                                  Damageable::DamageType secondary) {
    using T = Damageable::DamageType;
    return primary == T::Full || primary == secondary ||
           (primary == T::LeftWing && secondary == T::LeftWingTip) ||
           (primary == T::RightWing && secondary == T::RightWingTip) ||
           (primary == T::Back && secondary == T::Tail);
}

void Damageable::SendDamageEventMessage(DamageType dmgType, DamageMsgParam partMsgParam,
                                        DamageMsgParam envMsgParam) {
    // Health comes with the damage model; until then a body reports itself whole.
    DamageData data(dmgType, 1, partMsgParam, envMsgParam, this);
    for (const UsefulEventReceivers& r : DamageEventReceivers) r.SendMessage(data, gameObject());
}

bool Damageable::ApplyDamage(DamageType type, DamageMsgParam, bool) {
    if (WasApplied(type)) return false;
    applied_.push_back(type);
    return true;
}

bool Damageable::WasApplied(DamageType type) const {
    return std::find(applied_.begin(), applied_.end(), type) != applied_.end();
}
