#include "flight/Damageable.h"

#include <algorithm>

ENGINE_COMPONENT(Damageable);

bool Damageable::ApplyDamage(DamageType type, DamageMsgParam, bool) {
    if (WasApplied(type)) return false;
    applied_.push_back(type);
    return true;
}

bool Damageable::WasApplied(DamageType type) const {
    return std::find(applied_.begin(), applied_.end(), type) != applied_.end();
}
