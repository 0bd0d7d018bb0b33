// A fuel station on an airfield: a supplier that serves what stands within its reach.
#pragma once
#include "cargo/FuelSupplier.h"

class FuelStation : public FuelSupplier {
public:
    float MaxRange = 30;  // m from the station to the receiver's intake

    template <class V>
    void Fields(V& v) {
        FuelSupplier::Fields(v);
        v("MaxRange", MaxRange);
    }

    bool IsCloseEnough(float distSq) const override { return distSq <= MaxRange * MaxRange; }
};
