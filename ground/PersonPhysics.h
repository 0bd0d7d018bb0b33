#pragma once
#include "foundation/PhysSystem.h"

// The walking person's body. So far its kind, where it is put when it steps out, and the carrier under it.
class PersonPhysics : public PhysSystem {
public:
    void ExplicitInit() override;
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Person; }
    engine::Vector3 Dimensions() const override { return {0.5f, 1.8f, 0.3f}; }
    ProxyColliders* IsOnProxyCollider() const override { return CheckOnProxy(); }

    // Standing at the place, upright, facing its way, at rest.
    void ResetPos(engine::Transform* location);
    // Inside another body: at its position, riding with it.
    void ResetPosInside(PhysSystem* other, bool useDefaultPersonPivot, bool movePersonTransform);
    PhysSystem* InsideOf() const { return insideOf.get(); }

private:
    engine::Ref<PhysSystem> insideOf;
};
