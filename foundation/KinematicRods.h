#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

// Keeps linkage rods (gear struts, actuators) aimed at their attachment points every frame.
class KinematicRods : public engine::Behaviour {
public:
    struct KineRod {
        engine::Ref<engine::Transform> RodPivot;
        engine::Ref<engine::Transform> AlignPos;
        // +-1: the rod's Z axis aims along (or away from) the target; other values aim its Y axis,
        // turning the rod about its right axis.
        float SignZAxis = 1;
        engine::Ref<engine::GameObject> ActiveMarker;
        engine::Ref<engine::Transform> StableUpAxis;

        template <class V>
        void Fields(V& v) {
            v("RodPivot", RodPivot);
            v("AlignPos", AlignPos);
            v("SignZAxis", SignZAxis);
            v("ActiveMarker", ActiveMarker);
            v("StableUpAxis", StableUpAxis);
        }

        void Actuate();

    private:
        float invSign = 0;
    };

    std::vector<KineRod> Rods;

    template <class V>
    void Fields(V& v) {
        v("Rods", Rods);
    }

    void Update() override;
};
