// A gun turret: so far only what it aims at.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

class Turret : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> CrtTarget;
};
