// A landing zone on the ground: so far its kind and the bodies that can use it. Its transform gives the
// landing direction (forward) and the touchdown point.
#pragma once
#include "missions/Checkpoint.h"

class CheckpointLanding : public Checkpoint {
public:
    PhysTypeSystem RestrictedTo = PhysTypeSystem::Aircraft;  // None is read as Aircraft

    template <class V>
    void Fields(V& v) {
        Checkpoint::Fields(v);
        v("RestrictedTo", RestrictedTo);
    }

    CheckpointLanding() { TypeCheckpoint = CheckType::Landing; }

    bool IsUsableBy(PhysTypeSystem type) const override {
        const PhysTypeSystem allowed =
            RestrictedTo == PhysTypeSystem::None ? PhysTypeSystem::Aircraft : RestrictedTo;
        return Any(type & allowed);
    }
};
