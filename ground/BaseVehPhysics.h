// What every ground vehicle's body shares: its warnings and how it is let go of. A vehicle nobody drives
// settles for a moment and is then held at rest, so parked vehicles cost no physics and never creep.
#pragma once
#include <vector>

#include "foundation/PhysSystem.h"
#include "foundation/UsefulEventReceivers.h"

class BaseVehPhysics : public PhysSystem {
public:
    static constexpr float SettleTime = 1.5f;       // s of rest before it is immobilised
    static constexpr float SettleRetryTime = 0.5f;  // s until the next try where it may not be left

    std::vector<UsefulEventReceivers> WarningEventReceivers;

    template <class V>
    void Fields(V& v) {
        PhysSystem::Fields(v);
        v("WarningEventReceivers", WarningEventReceivers);
    }

    // true: an immobilised vehicle is mobile again (a mobile one starts its settling over). false: a
    // mobile vehicle settles and is then immobilised where it may be left; an immobile one is kept still.
    void EnableDisableMovement(bool enable, float dt);
    void RefreshOwnProxyColliders(float dt);
    void SendWarningEventMessage(int warning) override;

    // Its own stand-on colliders, when it has them.
    engine::Ref<ProxyColliders> OwnProxyColliders;
    ProxyColliders* ProxyColl() const override;

protected:
    // Mobile again: the body moves under physics.
    virtual void OnMadeMobile();
    // Immobilised: the body is held still.
    virtual void OnImmobilized();
    void HoldAtRest();

    float settleTimer = SettleTime;
};
