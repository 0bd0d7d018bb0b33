#pragma once
#include <vector>

#include "combat/AimController.h"

// The gun aircraft's aiming controller: its weapons with their ammunition, and whether it flies its orbit
// around the aim point or a straight line. The firing itself comes with the weapons.
class BrakkorFireCtrl : public AimController {
public:
    struct GunState {
        int AmmoCount = 0;
        template <class V>
        void Fields(V& v) {
            v("AmmoCount", AmmoCount);
        }
    };
    struct WeaponData {
        GunState Gun;
        template <class V>
        void Fields(V& v) {
            v("Gun", Gun);
        }
    };

    std::vector<WeaponData> WeaponsData;
    bool IsInOrbit = false;

    template <class V>
    void Fields(V& v) {
        AimController::Fields(v);
        v("WeaponsData", WeaponsData);
        v("IsInOrbit", IsInOrbit);
    }
};
