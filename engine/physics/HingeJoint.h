// A door hinge: free (or limited, or motor-driven) rotation about `axis`, all else locked.
#pragma once
#include "engine/physics/Joint.h"

namespace engine {

struct JointLimits {
    float min = 0.0f, max = 0.0f;  // degrees
    float bounciness = 0.0f;
    template <class V>
    void Fields(V& v) {
        v("min", min);
        v("max", max);
        v("bounciness", bounciness);
    }
};

struct JointMotor {
    float targetVelocity = 0.0f;  // degrees per second
    float force = 0.0f;
    bool freeSpin = false;
    template <class V>
    void Fields(V& v) {
        v("targetVelocity", targetVelocity);
        v("force", force);
        v("freeSpin", freeSpin);
    }
};

class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useMotor = false;
    JointMotor motor;

    template <class V>
    void Fields(V& v) {
        Joint::Fields(v);
        v("useLimits", useLimits);
        v("limits", limits);
        v("useMotor", useMotor);
        v("motor", motor);
    }

    JointLayout Layout() const override;
};

}  // namespace engine
