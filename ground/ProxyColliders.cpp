/*
 * Keeps a vehicle's stand-on colliders, which sit on their own object, in line with the body they
 * copy, and looks up the link for a given transform, switching its collider node if asked.
 */
#include "ground/ProxyColliders.h"

#include "cargo/CargoBay.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

ENGINE_COMPONENT(ProxyColliders);

ProxyColliders::ProxyLink* ProxyColliders::FindProxyLink(const engine::Transform* linkedTrans, bool disable,
                                                         bool enable) {
    for (ProxyLink& link : Links) {
        if (link.LinkedTrans.get() != linkedTrans) continue;
        if (engine::Transform* coll = link.CollTrans.get()) {
            if (disable)
                coll->gameObject()->SetActive(false);
            else if (enable)
                coll->gameObject()->SetActive(true);
        }
        return &link;
    }
    return nullptr;
}

void ProxyColliders::Refresh(float dt) {
    engine::Component* linked = LinkedRigid.get();
    if (!linked || !gameObject()->activeInHierarchy()) return;
    engine::Transform* source = linked->transform();
    engine::Vector3 position = source->position();
    // Leads a moving body by its velocity: at 10 m/s and a dt of 0.02 s the colliders go 0.2 m
    // ahead. The rotation is not predicted.
    if (dt > 0)
        if (auto* rb = linked->As<engine::Rigidbody>()) position += rb->velocity() * dt;
    transform()->SetPositionAndRotation(position, source->rotation());
}
