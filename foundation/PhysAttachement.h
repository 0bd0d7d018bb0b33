#pragma once
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "ground/ProxyColliders.h"

class PhysSystem;

// Ties one body (a walking person, a hoisted load) to a point on another body's proxy colliders. The link
// is kept as its proxy colliders and its index there: it reads as none once they are gone, and stays
// right when their list of links grows.
class PhysAttachement {
public:
    PhysAttachement(PhysSystem* physAttached, PhysSystem* physAttachedTo, ProxyColliders* linkOwner,
                    int linkIndex, float horizontalOffset, float verticalOffset);

    engine::Ref<PhysSystem> PhysAttached;
    engine::Ref<PhysSystem> PhysAttachedTo;
    engine::Ref<ProxyColliders> ProxyLinkOwner;
    int ProxyLinkIndex = -1;
    engine::Vector3 PosAttached;  // in the link collider's local space
    int CurrentPhase = 0;         // 0 on the link's collider, 1 on the carrier's own proxy colliders

    // The link attached to, or null.
    const ProxyColliders::ProxyLink* ProxyLinkAttachedTo() const;
    engine::Vector3 GetDesiredPosWS() const;
    engine::Transform* GetLinkTransform() const;
};
