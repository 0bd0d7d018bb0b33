// A ball joint with a twist limit about `axis` and swing limits about `swingAxis` and the third axis.
#pragma once
#include "engine/physics/ConfigurableJoint.h"

namespace engine {

class CharacterJoint : public Joint {
public:
    Vector3 swingAxis = Vector3::up;
    SoftJointLimit lowTwistLimit{-120.0f};
    SoftJointLimit highTwistLimit{120.0f};
    SoftJointLimit swing1Limit{120.0f};
    SoftJointLimit swing2Limit{120.0f};

    template <class V>
    void Fields(V& v) {
        Joint::Fields(v);
        v("swingAxis", swingAxis);
        v("lowTwistLimit", lowTwistLimit);
        v("highTwistLimit", highTwistLimit);
        v("swing1Limit", swing1Limit);
        v("swing2Limit", swing2Limit);
    }

    JointLayout Layout() const override;
};

}  // namespace engine
