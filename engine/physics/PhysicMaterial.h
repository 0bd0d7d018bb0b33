// Friction and bounce of a surface, shared by colliders and swappable at run time.
#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace engine {

// When two surfaces meet, the later mode of the pair wins: Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

class PhysicMaterial : public Object {
public:
    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string name_) : name(std::move(name_)) {}

    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    template <class V>
    void Fields(V& v) {
        v("dynamicFriction", dynamicFriction);
        v("staticFriction", staticFriction);
        v("bounciness", bounciness);
        v("frictionCombine", frictionCombine);
        v("bounceCombine", bounceCombine);
    }

    static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);
};

}  // namespace engine

ENGINE_ENUM(engine::PhysicMaterialCombine, {"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3});
