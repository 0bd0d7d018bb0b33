#pragma once
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "ground/ProxyColliders.h"

class PhysSystem;

// Ties one body (a walking person, a hoisted load) to a point on another body's proxy colliders.
class PhysAttachement {
public:
    PhysAttachement(PhysSystem* physAttached, PhysSystem* physAttachedTo,
                    const ProxyColliders::ProxyLink* linkAttachedTo, float horizontalOffset,
                    float verticalOffset);

    engine::Ref<PhysSystem> PhysAttached;
    engine::Ref<PhysSystem> PhysAttachedTo;
    const ProxyColliders::ProxyLink* ProxyLinkAttachedTo = nullptr;
    engine::Vector3 PosAttached;  // in the link collider's local space
    int CurrentPhase = 0;         // 0 on the link's collider, 1 on the carrier's own proxy colliders

    engine::Vector3 GetDesiredPosWS() const;
    engine::Transform* GetLinkTransform() const;
};
