// A trailer: a body pulled by a tractor vehicle once coupled. So far who pulls it.
#pragma once
#include "engine/core/Fields.h"
#include "foundation/PhysSystem.h"

class TrailerPhysics : public PhysSystem {
public:
    engine::Ref<PhysSystem> TractorVehicle;  // none while uncoupled
    engine::Vector3 Size{2.5f, 3, 12};       // m: width, height, length

    template <class V>
    void Fields(V& v) {
        PhysSystem::Fields(v);
        v("Size", Size);
    }

    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Trailer; }
    engine::Vector3 Dimensions() const override { return Size; }
    bool IsCoupled() const { return TractorVehicle.object() != nullptr; }
};
