// Every axis locked, limited or free, with a soft linear limit: the trailer pin and the rope.
#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// CharacterJoint builds these as SoftJointLimit{-120.0f}, which fills the first member and leaves
// the rest at zero. So `limit` must stay first and the struct an aggregate.
struct SoftJointLimit {
    float limit = 0.0f;  // metres for the linear limit, degrees for angular ones
    float bounciness = 0.0f;
    float contactDistance = 0.0f;
    template <class V>
    void Fields(V& v) {
        // The visitor gets the members themselves, not copies, so one list serves both reading and
        // writing.
        v("limit", limit);
        v("bounciness", bounciness);
        v("contactDistance", contactDistance);
    }
};

struct SoftJointLimitSpring {
    float spring = 0.0f;  // 0: a hard limit
    float damper = 0.0f;
    template <class V>
    void Fields(V& v) {
        v("spring", spring);
        v("damper", damper);
    }
};

// Each motion starts Free, so a limit value set below does not by itself make its axis limited:
// the motion is a separate field.
class ConfigurableJoint : public Joint {
public:
    Vector3 secondaryAxis = Vector3::up;
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    // One distance in metres serves x, y and z together, while the angular x axis has separate low
    // and high ends in degrees.
    SoftJointLimit linearLimit;
    SoftJointLimitSpring linearLimitSpring;
    SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;

    template <class V>
    void Fields(V& v) {
        // The base's fields go first. A member added to this class must be listed here too, or
        // whatever works through the visitor passes it over.
        Joint::Fields(v);
        v("secondaryAxis", secondaryAxis);
        v("xMotion", xMotion);
        v("yMotion", yMotion);
        v("zMotion", zMotion);
        v("angularXMotion", angularXMotion);
        v("angularYMotion", angularYMotion);
        v("angularZMotion", angularZMotion);
        v("linearLimit", linearLimit);
        v("linearLimitSpring", linearLimitSpring);
        v("lowAngularXLimit", lowAngularXLimit);
        v("highAngularXLimit", highAngularXLimit);
        v("angularYLimit", angularYLimit);
        v("angularZLimit", angularZLimit);
    }

    JointLayout Layout() const override;
};

}  // namespace engine
