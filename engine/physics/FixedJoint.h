// Holds two bodies together as they were when the joint was made.
#pragma once
#include "engine/physics/Joint.h"

namespace engine {

class FixedJoint : public Joint {
public:
    JointLayout Layout() const override { return {}; }
};

}  // namespace engine
