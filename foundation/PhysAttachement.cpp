/*
 * Works out where an attached body belongs on its carrier. The constructor fixes a local point
 * once, and GetDesiredPosWS turns it into world space through the link's collider or the carrier's
 * proxy colliders, depending on CurrentPhase.
 */
#include "foundation/PhysAttachement.h"

#include "foundation/PhysSystem.h"

using namespace engine;

PhysAttachement::PhysAttachement(PhysSystem* physAttached, PhysSystem* physAttachedTo,
                                 ProxyColliders* linkOwner, int linkIndex, float horizontalOffset,
                                 float verticalOffset)
    : PhysAttached(physAttached),
      PhysAttachedTo(physAttachedTo),
      ProxyLinkOwner(linkOwner),
      ProxyLinkIndex(linkIndex) {
    Vector3 n;
    const ProxyColliders::ProxyLink* link = ProxyLinkAttachedTo();
    if (physAttached && link && link->CollTrans) {
        Vector3 local = link->CollTrans->InverseTransformPoint(physAttached->Position());
        // Height is dropped so that only the side the body stands on counts: local (3, 1, 4) gives
        // (0.6, 0, 0.8), and offsets of 10 and 2 then place the point at (6, 2, 8).
        n = Vector3(local.x, 0, local.z).normalized();
    }
    PosAttached = Vector3(0, verticalOffset, 0) + n * horizontalOffset;
}

const ProxyColliders::ProxyLink* PhysAttachement::ProxyLinkAttachedTo() const {
    const ProxyColliders* owner = ProxyLinkOwner.get();
    if (!owner || ProxyLinkIndex < 0 || ProxyLinkIndex >= static_cast<int>(owner->Links.size()))
        return nullptr;
    return &owner->Links[ProxyLinkIndex];
}

// The world origin doubles as the answer when the phase is neither 0 nor 1 or its collider is
// gone.
Vector3 PhysAttachement::GetDesiredPosWS() const {
    if (CurrentPhase == 1) {
        ProxyColliders* proxy = PhysAttachedTo ? PhysAttachedTo->ProxyColl() : nullptr;
        return proxy ? proxy->transform()->TransformPoint(PosAttached) : Vector3::zero;
    }
    const ProxyColliders::ProxyLink* link = ProxyLinkAttachedTo();
    if (CurrentPhase == 0 && link && link->CollTrans) return link->CollTrans->TransformPoint(PosAttached);
    return Vector3::zero;
}

Transform* PhysAttachement::GetLinkTransform() const {
    const ProxyColliders::ProxyLink* link = ProxyLinkAttachedTo();
    return link ? link->LinkedTrans.get() : nullptr;
}
