// A compass rose with the landing-path deviation bar, for any body. The compass flight display and the
// head-up display turn their own roses the same way.
#pragma once
#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

class Checkpoint;

class ScreenHSI : public ScreenCockpit {
public:
    engine::Ref<engine::Transform> Compass, PathContainer, PathAlignment, PathDeviation;
    float PathDevPointsPerDeg = 3;
    float MaxPathDevPoints = 60;

    template <class V>
    void Fields(V& v) {
        v("Compass", Compass);
        v("PathContainer", PathContainer);
        v("PathAlignment", PathAlignment);
        v("PathDeviation", PathDeviation);
        v("PathDevPointsPerDeg", PathDevPointsPerDeg);
        v("MaxPathDevPoints", MaxPathDevPoints);
    }

    void Update() override;

    // The rose turns with the body's heading; the deviation group shows only toward the mission's next
    // checkpoint when that is a landing the body can make.
    struct CompassParts {
        engine::Transform* Compass = nullptr;
        engine::Transform* PathContainer = nullptr;
        engine::Transform* PathAlignment = nullptr;
        engine::Transform* PathDeviation = nullptr;
        float PathDevPointsPerDeg = 1;
        float MaxPathDevPoints = 20;
    };
    static void UpdateCompassAndPath(const PhysSystem& body, const CompassParts& parts);
    // The running mission's first current checkpoint when it is a landing usable by the body; none else.
    static Checkpoint* LandingCheckpointFor(const PhysSystem& body);
};
