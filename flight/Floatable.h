// What floats a body on water: for now only the states other systems read (the buoyancy itself comes
// with its own work).
#pragma once
#include "foundation/ExplicitInitBehaviour.h"

class Floatable : public ExplicitInitBehaviour {
public:
    void ExplicitInit() override { initialized = true; }

    // Touching the water and carried by it.
    bool InWater() const { return inWater; }
    void SetInWater(bool value) { inWater = value; }
    // Full of water: sinking, its systems drowned.
    bool IsFlooded() const { return isFlooded; }
    void SetIsFlooded(bool value) { isFlooded = value; }

protected:
    bool inWater = false;
    bool isFlooded = false;
};
