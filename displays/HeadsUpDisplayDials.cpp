/*
 * Turns the linked aircraft's speed, altitude and heading into label texts, needle angles and the
 * heading tape. StartUp derives the tape's travel before the base's start-up runs, and
 * LinkToAircraft makes the unit labels due for rewriting. The update methods then read the
 * aircraft and share one text builder, so a text is copied to its label before the builder is used
 * again. They dereference the aircraft unchecked, so one must be linked first.
 */
#include "displays/HeadsUpDisplayDials.h"

#include <cmath>

#include "displays/InstrumentTapes.h"
#include "displays/ScreenPFDTape.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(HeadsUpDisplayDials);

namespace {

// fmod keeps the sign of x, so a negative remainder is raised by m: -30 with m = 100 gives 70.
float Modulo(float x, float m) {
    const float r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

void SetScaleX(engine::Transform* t, float x) {
    engine::Vector3 s = t->localScale();
    s.x = x;
    t->SetLocalScale(s);
}

}  // namespace

std::string HeadsUpDisplayDials::GetSpecialCharacter() const {
    return SpecialCharacter ? SpecialCharacter->text : "";
}

void HeadsUpDisplayDials::StartUp() {
    if (isStarted) return;
    maxValHeadingTape = HeadingTapeMaxMoveIntervals * static_cast<float>(HeadingTapeValPerInterval);
    const engine::UILabel* first = HeadingValLabels.empty() ? nullptr : HeadingValLabels.front().get();
    factorHeadingTape = InstrumentTapes::Factor(first ? first->transform()->localScale().y : 0,
                                                HeadingTapeMaxMoveIntervals, 2, maxValHeadingTape);
    // Must be read before UpdateAltDisplay first narrows the label, or the narrowed width would
    // become the default.
    defaultAltTextScaleX = AltLabel ? AltLabel->transform()->localScale().x : 0;
    StartUpBase();
}

void HeadsUpDisplayDials::LinkToAircraft(AircraftPhysics* a) {
    HeadsUpDisplayBase::LinkToAircraft(a);
    // A factor of 0 differs from any real conversion, so the next update rewrites the unit label.
    prevSpeedConversionFactor = 0;
    prevAltConversionFactor = 0;
}

void HeadsUpDisplayDials::UpdateSpeedDisplay() {
    const float conv = Useful::GetSpeedConversion();
    sb.Clear().Append(conv * aircraft->FwdAndBackSpeed, "F0");
    if (SpeedLabel) SpeedLabel->text.assign(sb.View());
    if (conv != prevSpeedConversionFactor) {
        prevSpeedConversionFactor = conv;
        if (SpeedUnitLabel) SpeedUnitLabel->SetText(Useful::GetSpeedUnitString(Useful::UnitsMeasureStandard));
    }
    // The dial is in knots whatever the player's units.
    const float k = aircraft->ForwardSpeed() * Useful::MStoKN;
    if (SpeedNeedle) SpeedNeedle->SetLocalEulerAngles({0, 0, -Modulo(k, 100) * ToSpeedNeedleAng});
    // The dial repeats every 100 kn, so a far pointer would mislead: with the needle at 130 kn, a
    // speed of 170 shows at 70 x 3.6 = 252 degrees, while 180 is 50 kn off and hidden.
    auto pointer = [&](engine::Transform* t, float speed, bool exists) {
        if (!t) return;
        const float p = speed * Useful::MStoKN;
        const bool show = exists && std::fabs(k - p) < PointerShownKnots;
        engine::GameObject* go = t->gameObject();
        if (go->activeSelf() != show) go->SetActive(show);
        if (show) t->SetLocalEulerAngles({0, 0, -Modulo(p, 100) * ToSpeedNeedleAng});
    };
    pointer(PointerStallSpeed.get(), aircraft->StallSpeed, true);
    pointer(PointerTakeOffSpeed.get(), aircraft->TakeOffSpeed, true);
    pointer(PointerCriticalSpeed.get(), aircraft->CriticalSpeed, true);
    // A negative target speed means none is set; 0 still counts as one.
    pointer(PointerWantedSpeed.get(), aircraft->TargetSpeed, aircraft->TargetSpeed >= 0);
}

void HeadsUpDisplayDials::UpdateAltDisplay() {
    const float conv = Useful::GetAltitudeConversion();
    sb.Clear().Append(conv * aircraft->Altitude, "F0");
    if (AltLabel) {
        AltLabel->text.assign(sb.View());
        engine::Transform* t = AltLabel->transform();
        const float x = t->localScale().x;
        const size_t n = sb.Length();
        const float want = n < 4    ? defaultAltTextScaleX
                           : n == 4 ? defaultAltTextScaleX - SmallerAltTextDecrease
                                    : defaultAltTextScaleX - 2 * SmallerAltTextDecrease;
        // Below four characters the label is only widened, from four on only narrowed. Falling
        // from 10000 to 9999 therefore keeps the five-character width until the text drops under
        // four characters.
        if (n < 4 ? x < want : x > want) SetScaleX(t, want);
    }
    if (conv != prevAltConversionFactor) {
        prevAltConversionFactor = conv;
        if (AltUnitLabel) AltUnitLabel->SetText(Useful::GetAltitudeUnitString());
    }
    if (AltNeedle)
        AltNeedle->SetLocalEulerAngles(
            {0, 0, -Modulo(aircraft->Altitude * Useful::MtoFT, 1000) * ToAltNeedleAng});
}

void HeadsUpDisplayDials::UpdateCompassDisplay() {
    const float heading = aircraft->Heading();
    if (HeadingLabel) {
        // The label must take its text before the same builder goes to the heading tape.
        sb.Clear().Append(heading, "000");
        HeadingLabel->text.assign(sb.View());
    }
    ScreenPFDTape::UpdateHeadingTape(sb, heading, HeadingTape.get(), HeadingValLabels, maxValHeadingTape,
                                     factorHeadingTape, HeadingTapeValPerInterval);
}
