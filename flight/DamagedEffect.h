// One smoke, fire or sound effect a wreck part can carry, as the damaged parts manager's table lists it.
#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

struct DamagedEffect {
    engine::Vector3 LocalPosition;
    engine::Vector3 LocalEulers;  // degrees
    std::string ParticlePrefabName;
    std::string SFXParams;
    bool SFXIsLooped = false;
    float MinFuelQtyNormalized = 0;  // above 0: needs at least this share of fuel left in the parent's tank
    float MinDuration = 0, MaxDuration = 0;  // s
    float StartDelay = 0;                    // s

    template <class V>
    void Fields(V& v) {
        v("LocalPosition", LocalPosition);
        v("LocalEulers", LocalEulers);
        v("ParticlePrefabName", ParticlePrefabName);
        v("SFXParams", SFXParams);
        v("SFXIsLooped", SFXIsLooped);
        v("MinFuelQtyNormalized", MinFuelQtyNormalized);
        v("MinDuration", MinDuration);
        v("MaxDuration", MaxDuration);
        v("StartDelay", StartDelay);
    }

    // Creates the effect's template under the part; null when the template is missing.
    engine::GameObject* AttachDamagedEffect(engine::Transform* damagedPartTrans, bool zeroPosEulers) const;
};
