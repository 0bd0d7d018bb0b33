// The primary flight display with a heading tape: tens of degrees under a scrolling scale.
#pragma once
#include <vector>

#include "displays/ScreenPFD.h"

class ScreenPFDTape : public ScreenPFD {
public:
    engine::Ref<engine::UILabel> HeadingTape;
    std::vector<engine::Ref<engine::UILabel>> HeadingValLabels;
    float HeadingTapeMaxMoveIntervals = 1;
    int HeadingTapeValPerInterval = 1;

    template <class V>
    void Fields(V& v) {
        ScreenPFD::Fields(v);
        v("HeadingTape", HeadingTape);
        v("HeadingValLabels", HeadingValLabels);
        v("HeadingTapeMaxMoveIntervals", HeadingTapeMaxMoveIntervals);
        v("HeadingTapeValPerInterval", HeadingTapeValPerInterval);
    }

    void ExplicitInit(PhysSystem* body) override;
    void UpdateHeadingDisplay() override;

    // Moves the tape's parent and rewrites the labels for a heading in degrees; the head-up display's
    // heading tape works the same way.
    static void UpdateHeadingTape(engine::StringBuilder& b, float heading, engine::UILabel* tape,
                                  const std::vector<engine::Ref<engine::UILabel>>& labels, float maxVal,
                                  float factor, int step);

private:
    float maxValHeadingTape = 0, factorHeadingTape = 0;
};
