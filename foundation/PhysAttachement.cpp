#include "foundation/PhysAttachement.h"

#include "foundation/PhysSystem.h"

using namespace engine;

PhysAttachement::PhysAttachement(PhysSystem* physAttached, PhysSystem* physAttachedTo,
                                 const ProxyColliders::ProxyLink* linkAttachedTo, float horizontalOffset,
                                 float verticalOffset)
    : PhysAttached(physAttached), PhysAttachedTo(physAttachedTo), ProxyLinkAttachedTo(linkAttachedTo) {
    Vector3 n;
    if (physAttached && linkAttachedTo && linkAttachedTo->CollTrans) {
        Vector3 local = linkAttachedTo->CollTrans->InverseTransformPoint(physAttached->Position());
        n = Vector3(local.x, 0, local.z).normalized();
    }
    PosAttached = Vector3(0, verticalOffset, 0) + n * horizontalOffset;
}

Vector3 PhysAttachement::GetDesiredPosWS() const {
    if (CurrentPhase == 1) {
        ProxyColliders* proxy = PhysAttachedTo ? PhysAttachedTo->ProxyColl() : nullptr;
        return proxy ? proxy->transform()->TransformPoint(PosAttached) : Vector3::zero;
    }
    if (CurrentPhase == 0 && ProxyLinkAttachedTo && ProxyLinkAttachedTo->CollTrans)
        return ProxyLinkAttachedTo->CollTrans->TransformPoint(PosAttached);
    return Vector3::zero;
}

Transform* PhysAttachement::GetLinkTransform() const {
    return ProxyLinkAttachedTo ? ProxyLinkAttachedTo->LinkedTrans.get() : nullptr;
}
