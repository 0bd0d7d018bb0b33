/*
 * Draws the speed, altitude and compass parts of the display from the linked aircraft's state.
 * StartUp derives the tape scales and records the original label scale and clip height; after that
 * the base's Refresh calls the three Update methods, which rely on its check that an aircraft is
 * set. Both tapes work alike: the text is rebuilt around a base value and the label is shifted by
 * the remainder, so the tape appears to scroll. The methods share the text builder sb, so each
 * text must be copied out before the next one is built.
 */
#include "displays/HeadsUpDisplay.h"

#include <algorithm>
#include <cmath>
#include "displays/TransformWrites.h"

#include "displays/InstrumentTapes.h"
#include "displays/ScreenHSI.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using engine::Vector3;

ENGINE_COMPONENT(HeadsUpDisplay);

namespace {

// From this many characters the altitude is printed narrower so that it fits its box.
constexpr size_t AltLongTextLength = 5;
constexpr float WindFullStrength = 9;  // m/s: the wind arrow's full length from here on
constexpr float TrendSeconds = 6;      // the trend arrow shows the climb of the next seconds

void SetScaleX(engine::Transform* t, float x) {
    Vector3 s = t->localScale();
    s.x = x;
    t->SetLocalScale(s);
}

float LineHeight(const engine::UILabel* label) {
    return label ? label->transform()->localScale().y : 0;
}

}  // namespace

// Takes the first character of the altitude tape's initial text as the tick mark. It has to be
// read before UpdateAltDisplay overwrites that text; StartUpBase puts a dash in place of an empty
// result.
std::string HeadsUpDisplay::GetSpecialCharacter() const {
    const std::string& text = AltTape ? AltTape->text : std::string();
    return text.empty() ? std::string() : text.substr(0, 1);
}

// StartUpBase comes last because it sets isStarted and calls the virtual SetGyroParams, which
// already needs defaultClippingHeight. Called earlier, it would set the compass clip height to 0.
void HeadsUpDisplay::StartUp() {
    if (isStarted) return;
    maxValSpeedTape = SpeedTapeMaxMoveIntervals * static_cast<float>(SpeedTapeValPerInterval);
    // The factor turns a speed in displayed units into a local y distance on the tape; the bars
    // use it too, so that they stay in line with the tape.
    factorSpeedTape =
        InstrumentTapes::Factor(LineHeight(SpeedTape.get()), SpeedTapeMaxMoveIntervals, 1, maxValSpeedTape);
    maxValAltTape = AltTapeMaxMoveIntervals * static_cast<float>(AltTapeValPerInterval);
    factorAltTape =
        InstrumentTapes::Factor(LineHeight(AltTape.get()), AltTapeMaxMoveIntervals, 1, maxValAltTape);
    defaultAltTextScaleX = AltLabel ? AltLabel->transform()->localScale().x : 0;
    smallerAltTextScaleX = defaultAltTextScaleX - 1;
    defaultClippingHeight = CompassPanel ? CompassPanel->clipRange.w : 0;
    StartUpBase();
}

void HeadsUpDisplay::LinkToAircraft(AircraftPhysics* a) {
    HeadsUpDisplayBase::LinkToAircraft(a);
    // Clearing the stored factors makes the next update see a change of units, which resizes the
    // speed bars for the new aircraft even if the units are the same as before.
    prevSpeedConversionFactor = 0;
    prevAltConversionFactor = 0;
}

void HeadsUpDisplay::SetGyroParams(float intervals, int step, int mid, float compassClipFactor) {
    HeadsUpDisplayBase::SetGyroParams(intervals, step, mid, compassClipFactor);
    // Scales the recorded height rather than the current one, so repeated calls do not add up.
    if (CompassPanel) CompassPanel->clipRange.w = defaultClippingHeight * compassClipFactor;
}

void HeadsUpDisplay::UpdateSpeedDisplay() {
    const float conv = Useful::GetSpeedConversion();
    const float v = conv * aircraft->FwdAndBackSpeed;
    sb.Clear().Append(v, "F0");
    if (SpeedLabel) SpeedLabel->text.assign(sb.View());
    // The label may show a negative speed when moving backwards, but the tape and the bars stop at
    // zero.
    const float w = std::max(0.0f, v);
    const InstrumentTapes::TapePos pos = InstrumentTapes::Position(w, maxValSpeedTape);
    if (SpeedTape) {
        SetLocalY(SpeedTape->transform(), -pos.Remainder * factorSpeedTape);
        sb.Clear();
        const std::string suffix = " " + specialCharTape;
        InstrumentTapes::BuildTape(sb, pos.Base, SpeedTapeValPerInterval, SpeedTapeTextMidLineIdx, "", suffix,
                                   specialCharTape);
        SpeedTape->text.assign(sb.View());
    }
    // Bar lengths depend only on the aircraft's limits and the units, so they are set again only
    // after a change of units or a new link. Their positions depend on the speed and are set at
    // every update.
    if (conv != prevSpeedConversionFactor) {
        SetLocalScaleY(StallSpeedBar.get(), aircraft->StallSpeed * conv * factorSpeedTape);
        SetLocalScaleY(TakeOffSpeedBar.get(),
                       (aircraft->TakeOffSpeed - aircraft->StallSpeed) * conv * factorSpeedTape + 1);
        SetLocalScaleY(CriticalSpeedBar.get(), maxValSpeedTape * 4 * factorSpeedTape);
        prevSpeedConversionFactor = conv;
        if (SpeedUnitLabel) SpeedUnitLabel->SetText(Useful::GetSpeedUnitString(Useful::UnitsMeasureStandard));
    }
    // Each bar's y is 0 when flying exactly at its speed. With a stall speed of 100 and a speed of
    // 120 in displayed units, the stall bar lies at -20 times the factor.
    SetLocalY(StallSpeedBar.get(), (aircraft->StallSpeed * conv - w) * factorSpeedTape);
    SetLocalY(TakeOffSpeedBar.get(), (aircraft->TakeOffSpeed * conv - w) * factorSpeedTape);
    SetLocalY(CriticalSpeedBar.get(), (aircraft->CriticalSpeed * conv - w) * factorSpeedTape);
    if (WantedSpeedBox) {
        // A negative target speed means that none is set, and the box is hidden.
        const bool wanted = aircraft->TargetSpeed >= 0;
        engine::GameObject* go = WantedSpeedBox->gameObject();
        if (go->activeSelf() != wanted) go->SetActive(wanted);
        if (wanted) SetLocalY(WantedSpeedBox.get(), (aircraft->TargetSpeed * conv - w) * factorSpeedTape);
    }
}

void HeadsUpDisplay::UpdateAltDisplay() {
    const float conv = Useful::GetAltitudeConversion();
    const float h = conv * aircraft->Altitude;
    sb.Clear().Append(h, "F0");
    if (AltLabel) {
        AltLabel->text.assign(sb.View());
        engine::Transform* t = AltLabel->transform();
        const float x = t->localScale().x;
        // The length includes a minus sign: 9999 keeps the normal width, while 10000 and -1000 are
        // narrowed. The scale is written only when it has to change.
        if (sb.Length() < AltLongTextLength) {
            if (x < defaultAltTextScaleX) SetScaleX(t, defaultAltTextScaleX);
        } else if (x > smallerAltTextScaleX) {
            SetScaleX(t, smallerAltTextScaleX);
        }
    }
    const InstrumentTapes::TapePos pos = InstrumentTapes::Position(std::max(0.0f, h), maxValAltTape);
    if (AltTape) {
        SetLocalY(AltTape->transform(), -pos.Remainder * factorAltTape);
        sb.Clear();
        InstrumentTapes::BuildTape(sb, pos.Base, AltTapeValPerInterval, AltTapeTextMidLineIdx,
                                   specialCharTape, "", "--");
        AltTape->text.assign(sb.View());
    }
    if (conv != prevAltConversionFactor) {
        prevAltConversionFactor = conv;
        if (AltUnitLabel) AltUnitLabel->SetText(Useful::GetAltitudeUnitString());
    }
    if (AltTrendVector) {
        const float z = aircraft->Velocity().y;
        const float sigma = z >= 0 ? 1.0f : -1.0f;
        // The length is capped at AltTrendLimitHeight, so a steep climb or dive cannot push the
        // arrow further out.
        const float l = std::min(std::fabs(z) * TrendSeconds * factorAltTape, AltTrendLimitHeight);
        engine::Transform* t = AltTrendVector->transform();
        SetLocalY(t, sigma * l);
        // The same sprite serves both directions: above the centre as it is for a climb, below it
        // and turned by 180 degrees for a descent.
        t->SetLocalEulerAngles({0, 0, sigma >= 0 ? 0.0f : 180.0f});
        AltTrendVector->SetFillAmount(l * AltTrendRegularHeightInv);
    }
}

void HeadsUpDisplay::UpdateCompassDisplay() {
    ScreenHSI::UpdateCompassAndPath(*aircraft, {Compass.get(), PathContainer.get(), PathAlignment.get(),
                                                PathDeviation.get(), PathDevPointsPerDeg, MaxPathDevPoints});
    // The wind display is optional; without its container the compass and path are still updated
    // above.
    if (!WindContainer) return;
    engine::GameObject* go = WindContainer->gameObject();
    const bool windy = aircraft->TotalWind > 0;
    if (go->activeSelf() != windy) go->SetActive(windy);
    if (!windy) return;
    WindContainer->SetLocalEulerAngles(
        {0, 0, aircraft->Heading() - Useful::GetVectorHeading(aircraft->WindForce)});
    // With the default sizes a wind of 4.5 gives q = 0.5, so the arrow lies at 0.5 * 24 - 38 = -26
    // and is filled to 12 / 30 = 0.4.
    const float q = engine::Mathf::InverseLerp(0, WindFullStrength, aircraft->TotalWind);
    if (WindVectors) {
        SetLocalY(WindVectors->transform(), q * WindVectorsMaxLen + WindVectorsBaseY);
        WindVectors->SetFillAmount(q * WindVectorsMaxLen * WindVectorsRegularLenInv);
    }
}
