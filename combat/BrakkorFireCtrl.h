#pragma once
#include "combat/AimController.h"

// The gun aircraft's aiming controller: the weapons the aim module fires. So far only its kind, which the
// panel offers as the aircraft's weapon mode.
class BrakkorFireCtrl : public AimController {
public:
    bool IsInOrbit = false;

    template <class V>
    void Fields(V& v) {
        AimController::Fields(v);
        v("IsInOrbit", IsInOrbit);
    }
};
