/*
 * Turns an effect description into a live object under a wreck part: the template is looked up by
 * name in the world's resource cache, then instantiated and placed relative to the part.
 */
#include "flight/DamagedEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"

using namespace engine;

GameObject* DamagedEffect::AttachDamagedEffect(Transform* damagedPartTrans, bool zeroPosEulers) const {
    if (!damagedPartTrans) return nullptr;
    World& world = damagedPartTrans->gameObject()->world();
    auto* tpl = dynamic_cast<GameObject*>(world.GetSystem<ResourceCache>().Load(ParticlePrefabName));
    if (!tpl) {
        Log::Debug("Damaged effect: no template {}", ParticlePrefabName);
        return nullptr;
    }
    GameObject* fx = world.Instantiate(*tpl, damagedPartTrans);
    // With zeroPosEulers the effect sits at the part's origin, unrotated, whatever the description
    // holds.
    fx->transform()->SetLocalPosition(zeroPosEulers ? Vector3::zero : LocalPosition);
    fx->transform()->SetLocalEulerAngles(zeroPosEulers ? Vector3::zero : LocalEulers);
    fx->transform()->SetLocalScale(Vector3::one);
    return fx;
}
