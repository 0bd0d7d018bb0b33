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
    int CrtWeapon = 0;  // the gun the forward turret fires now
    bool IsInOrbit = false;

    // The rounds left in the forward turret's current gun; 0 without one.
    int CrtGunAmmo() const {
        return CrtWeapon >= 0 && CrtWeapon < static_cast<int>(WeaponsData.size())
                   ? WeaponsData[static_cast<size_t>(CrtWeapon)].Gun.AmmoCount
                   : 0;
    }

    template <class V>
    void Fields(V& v) {
        AimController::Fields(v);
        v("WeaponsData", WeaponsData);
        v("CrtWeapon", CrtWeapon);
        v("IsInOrbit", IsInOrbit);
    }
};
