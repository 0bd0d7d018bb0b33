// The primary flight display with a compass rose and the landing-path deviation bar.
#pragma once
#include "displays/ScreenPFD.h"

class ScreenPFDCompass : public ScreenPFD {
public:
    engine::Ref<engine::Transform> Compass, PathContainer, PathAlignment, PathDeviation;
    float PathDevPointsPerDeg = 1;
    float MaxPathDevPoints = 20;

    template <class V>
    void Fields(V& v) {
        ScreenPFD::Fields(v);
        v("Compass", Compass);
        v("PathContainer", PathContainer);
        v("PathAlignment", PathAlignment);
        v("PathDeviation", PathDeviation);
        v("PathDevPointsPerDeg", PathDevPointsPerDeg);
        v("MaxPathDevPoints", MaxPathDevPoints);
    }

    void UpdateHeadingDisplay() override;
};
