/*
 * Adds a scrolling heading scale to the flight display: setup derives a range and a factor, and
 * each refresh moves the tape's parent and renumbers the labels.
 */
#include "displays/ScreenPFDTape.h"

#include <cmath>

#include "displays/InstrumentTapes.h"
#include "flight/AircraftPhysics.h"

ENGINE_COMPONENT(ScreenPFDTape);

void ScreenPFDTape::ExplicitInit(PhysSystem* body) {
    ScreenPFD::ExplicitInit(body);
    maxValHeadingTape = HeadingTapeMaxMoveIntervals * static_cast<float>(HeadingTapeValPerInterval);
    // Only the first label is measured, so the others are taken to be of the same height; with no
    // label the height is 0.
    const engine::UILabel* first = HeadingValLabels.empty() ? nullptr : HeadingValLabels.front().get();
    const float lineHeight = first ? first->transform()->localScale().y : 0;
    factorHeadingTape =
        InstrumentTapes::Factor(lineHeight, HeadingTapeMaxMoveIntervals, 2, maxValHeadingTape);
}

void ScreenPFDTape::UpdateHeadingDisplay() {
    UpdateHeadingTape(Builder(), aircraft->Heading(), HeadingTape.get(), HeadingValLabels, maxValHeadingTape,
                      factorHeadingTape, HeadingTapeValPerInterval);
}

void ScreenPFDTape::UpdateHeadingTape(engine::StringBuilder& b, float heading, engine::UILabel* tape,
                                      const std::vector<engine::Ref<engine::UILabel>>& labels, float maxVal,
                                      float factor, int step) {
    // Counted in tens of degrees: heading 273 gives 27.3, and with a range of 1 the remainder 0.3
    // shifts the parent by -0.3 times the factor. A range of 0 skips fmod, which would return NaN.
    const float t = heading / 10;
    const float r = maxVal > 0 ? std::fmod(t, maxVal) : 0;
    if (tape)
        if (engine::Transform* parent = tape->transform()->parent()) {
            engine::Vector3 p = parent->localPosition();
            p.x = -r * factor;
            parent->SetLocalPosition(p);
        }
    const int n = static_cast<int>(labels.size());
    for (int i = 0; i < n; ++i) {
        engine::UILabel* label = labels[static_cast<size_t>(i)].get();
        if (!label) continue;
        b.Clear().Append(InstrumentTapes::HeadingTapeLabel(t, maxVal, step, i, n), "00");
        label->text.assign(b.View());
    }
}
