#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

// A point the player aims at with a view or a weapon; its kind is the icon of its marker.
class AimPoint : public engine::Behaviour {
public:
    enum class TypeAim : int {
        View = 0,
        Weapon01 = 1,
        Weapon02 = 2,
        Weapon03 = 3,
        Weapon04 = 4,
        Weapon05 = 5,
        Orbit = 6
    };

    TypeAim TypeAimPoint = TypeAim::View;

    template <class V>
    void Fields(V& v) {
        v("TypeAimPoint", TypeAimPoint);
    }
};

ENGINE_ENUM(AimPoint::TypeAim, {"View", 0}, {"Weapon01", 1}, {"Weapon02", 2}, {"Weapon03", 3},
            {"Weapon04", 4}, {"Weapon05", 5}, {"Orbit", 6});
