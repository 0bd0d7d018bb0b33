#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

// The root of the static world; its position is where the world's zero lies after origin shifts.
class WorldContainer : public engine::Behaviour {
public:
    void Awake() override;

    engine::Vector3 Origin() const;
    float OriginY() const;
};
