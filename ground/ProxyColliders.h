#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

class CargoBay;

// The stand-on and park-on colliders of a vehicle, on their own object.
class ProxyColliders : public engine::Behaviour {
public:
    struct ProxyLink {
        engine::Ref<engine::Transform> CollTrans;    // the link's collider
        engine::Ref<engine::Transform> LinkedTrans;  // what the link follows
    };

    engine::Ref<engine::Component> LinkedRigid;  // the rigid body whose colliders this copies
    engine::Ref<CargoBay> LinkedCargoBay;
    std::vector<ProxyLink> Links;
    // The carrier's hold triggers: what it carries is darkened inside them, the carrier itself is not.
    std::vector<engine::Ref<engine::BoxCollider>> Occluders;

    template <class V>
    void Fields(V& v) {
        v("Occluders", Occluders);
    }

    // The first link that follows linkedTrans, or null; its collider node is switched off with disable,
    // else on with enable.
    ProxyLink* FindProxyLink(const engine::Transform* linkedTrans, bool disable, bool enable);
    // Follows the carrier: to where its body will be after dt (dt < 0: where it is now). Nothing while
    // its object is inactive.
    void Refresh(float dt);
};
