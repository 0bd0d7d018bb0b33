// Holds two bodies together as they were when the joint was made.
#pragma once
#include "engine/physics/Joint.h"

namespace engine {

class FixedJoint : public Joint {
public:
    JointSpec Spec() const override { return {}; }
};

}  // namespace engine
