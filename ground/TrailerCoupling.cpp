/*
 * Makes one call act as a toggle: with a trailer coupled it tries to let go, otherwise it searches
 * a sphere around the hitch. A refusal returns -1 and is sent as a warning through the vehicle's
 * own body, if there is one.
 */
#include "ground/TrailerCoupling.h"

#include "displays/WarningsDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "foundation/PhysSystem.h"

ENGINE_COMPONENT(TrailerCoupling);

namespace {
using W = WarningsDisplay::WarnType;
}

int TrailerCoupling::ExecuteCoupling() {
    PhysSystem* own = GetComponentInParent<PhysSystem>();
    auto warn = [own](W w) {
        if (own) own->SendWarningEventMessage(static_cast<int>(w));
        return -1;
    };
    if (PhysSystem* t = trailer.get()) {
        if (!t->CanBeLeftHere()) return warn(W::CantDecoupleHere);
        trailer = nullptr;
        return 0;
    }
    bool nearButAskew = false;
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform()->position(), CouplingReach)) {
        PhysSystem* p = c->GetComponentInParent<PhysSystem>();
        if (!p || p == own || p->PhysType() != PhysTypeSystem::Trailer || p->IsMostlyDestroyed) continue;
        if (engine::Vector3::Angle(p->Forward(), transform()->forward()) > MaxCouplingAngle) {
            // Only noted here, since a later collider may belong to an aligned trailer; it decides
            // the warning if none does.
            nearButAskew = true;
            continue;
        }
        trailer = p;
        return 1;
    }
    return warn(nearButAskew ? W::CantCoupleNotClose : W::CantCoupleNoTrailer);
}
