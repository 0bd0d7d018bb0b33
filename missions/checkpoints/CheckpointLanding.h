// A landing zone on the ground: so far its kind and the bodies that can use it. Its transform gives the
// landing direction (forward) and the touchdown point. Settled from outside until its landing test exists.
#pragma once
#include "missions/checkpoints/Checkpoint.h"

class CheckpointLanding : public Checkpoint {
public:
    PhysTypeSystem RestrictedTo = PhysTypeSystem::Aircraft;  // None is read as Aircraft

    template <class V>
    void Fields(V& v) {
        Checkpoint::Fields(v);
        v("RestrictedTo", RestrictedTo);
    }

    CheckpointLanding() { TypeCheckpoint = CheckType::Landing; }

    float Scale() const override { return 1; }
    void CalculateExtents() override { SetExtents(transform()->localScale() * 0.5f); }
    bool IsUsableBy(PhysTypeSystem type) const override {
        const PhysTypeSystem allowed =
            RestrictedTo == PhysTypeSystem::None ? PhysTypeSystem::Aircraft : RestrictedTo;
        return Any(type & allowed);
    }
    Collected CheckCollected(std::span<PhysSystem* const>, int) override { return IsCollected(); }
    void SetNextState(bool reset) override { StepState(reset); }
    void ChangeVisibility(bool trySetVisible) override { isVisibleNow = trySetVisible && Visible; }
};
