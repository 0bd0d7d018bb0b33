/*
 * Turns an aircraft's state into text instruments. ExplicitInit has to run first: it casts the
 * body to AircraftPhysics and works out the tape ranges, scale factors and ladder strings that the
 * per-frame code reuses. Update then calls Refresh once the screen is ready, and Refresh runs
 * speed, altitude, attitude and heading in that order. The tapes share one method: a small local
 * move carries the remainder, while rewritten text carries the base value.
 */
#include "displays/ScreenPFD.h"

#include <algorithm>
#include <cmath>
#include "displays/TransformWrites.h"

#include "displays/InstrumentTapes.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using engine::Vector3;

ENGINE_COMPONENT(ScreenPFD);

namespace {

// Above this height the ground is too far to matter and the box goes.
constexpr float MaxShownGroundDist = 1500.5f;

float LineHeight(const engine::UILabel* label) {
    return label ? label->transform()->localScale().y : 0;
}

}  // namespace

bool ScreenPFD::SuitsBody(PhysSystem* body) const {
    return dynamic_cast<AircraftPhysics*>(body) != nullptr;
}

void ScreenPFD::ExplicitInit(PhysSystem* body) {
    ScreenCockpit::ExplicitInit(body);
    aircraft = dynamic_cast<AircraftPhysics*>(body);
    const std::string& alt = AltTape ? AltTape->text : std::string();
    // Has to be read before the first UpdateAltDisplay, which overwrites the tape's text; an empty
    // or missing tape falls back to a hyphen.
    specialCharTape = alt.empty() ? std::string("-") : alt.substr(0, 1);

    // The value range handed to Position, in the displayed unit: 6 intervals of 25 give 150.
    maxValSpeedTape = SpeedTapeMaxMoveIntervals * static_cast<float>(SpeedTapeValPerInterval);
    factorSpeedTape =
        InstrumentTapes::Factor(LineHeight(SpeedTape.get()), SpeedTapeMaxMoveIntervals, 1, maxValSpeedTape);
    maxValAltTape = AltTapeMaxMoveIntervals * static_cast<float>(AltTapeValPerInterval);
    factorAltTape =
        InstrumentTapes::Factor(LineHeight(AltTape.get()), AltTapeMaxMoveIntervals, 1, maxValAltTape);
    maxValGyroTape = GyroTapeMaxMoveIntervals * static_cast<float>(GyroTapeValPerInterval);
    factorGyroTape = InstrumentTapes::Factor(LineHeight(GyroTape.get()), GyroTapeMaxMoveIntervals,
                                             static_cast<float>(GyroSpaceEmptyLines + 1), maxValGyroTape);
    maxDispGyroGround = GyroGround ? GyroGround->localScale().y * 0.5f : 0;

    const std::string& s = specialCharTape;
    // A negative count is taken as 0. With one line and "-" as the character, the plus string has
    // a single dash at each side and the minus string a double one.
    const int n = std::max(0, GyroSideLinesNum);
    std::string side, dashes;
    for (int i = 0; i < n; ++i) {
        side += s;
        dashes += "--";
    }
    charSequenceGyroTapePlus = side + "      " + side;
    charSequenceGyroTapeMinus = dashes + "      " + dashes;
    charSequenceGyroHorizon.clear();
    if (GyroHorizonScheme == 1) {
        for (int i = 0; i < 10; ++i) charSequenceGyroHorizon += s;
    } else {
        for (int i = 0; i < 6; ++i) charSequenceGyroHorizon += (i ? " " : "") + s;
    }
    // One newline ends a line and each further one leaves an empty line, so GyroSpaceEmptyLines 1
    // gives two, the same step as the count passed to Factor above.
    gyroSeparator.assign(static_cast<size_t>(1 + std::max(0, GyroSpaceEmptyLines)), '\n');
}

void ScreenPFD::Update() {
    // The display methods use aircraft unchecked, so this test guards them all.
    if (initialized != StateReady || !aircraft) return;
    Refresh();
}

void ScreenPFD::Refresh() {
    UpdateSpeedDisplay();
    UpdateAltDisplay();
    UpdateGyroDisplay();
    UpdateHeadingDisplay();
    // Lifts the icon's depth by one per refresh until it is above 0: from -2 it reaches 1 after
    // three.
    if (engine::UIWidget* icon = PitchAngIcon.get())
        if (icon->depth <= 0) ++icon->depth;
}

void ScreenPFD::UpdateSpeedDisplay() {
    engine::StringBuilder& b = Builder();
    const float conv = Useful::GetSpeedConversion();
    const float v = conv * aircraft->FwdAndBackSpeed;
    b.Clear().Append(v, "F0");
    SetLabelFromBuilder(SpeedLabel.get());

    // The label keeps a negative speed, but the tape stops at 0.
    const float w = std::max(0.0f, v);
    const InstrumentTapes::TapePos pos = InstrumentTapes::Position(w, maxValSpeedTape);
    if (SpeedTape) {
        SetLocalY(SpeedTape->transform(), -pos.Remainder * factorSpeedTape);
        b.Clear();
        InstrumentTapes::BuildTape(b, pos.Base, SpeedTapeValPerInterval, SpeedTapeTextMidLineIdx, "", "-",
                                   "-");
        SetLabelFromBuilder(SpeedTape.get());
    }
    // The stored factor starts at 0, so the first nonzero one writes the unit; later it is
    // rewritten just on a change of factor.
    if (conv != prevSpeedConversionFactor) {
        prevSpeedConversionFactor = conv;
        if (SpeedUnitLabel) SpeedUnitLabel->SetText(Useful::GetSpeedUnitString(Useful::UnitsMeasureStandard));
    }
}

void ScreenPFD::UpdateAltDisplay() {
    engine::StringBuilder& b = Builder();
    const float conv = Useful::GetAltitudeConversion();
    const float h = conv * aircraft->Altitude;
    b.Clear().Append(h, "F0");
    SetLabelFromBuilder(AltLabel.get());

    const InstrumentTapes::TapePos pos = InstrumentTapes::Position(std::max(0.0f, h), maxValAltTape);
    if (AltTape) {
        SetLocalY(AltTape->transform(), -pos.Remainder * factorAltTape);
        b.Clear();
        InstrumentTapes::BuildTape(b, pos.Base, AltTapeValPerInterval, AltTapeTextMidLineIdx, "-", "", "--");
        SetLabelFromBuilder(AltTape.get());
    }
    if (conv != prevAltConversionFactor) {
        prevAltConversionFactor = conv;
        if (AltUnitLabel) AltUnitLabel->SetText(Useful::GetAltitudeUnitString());
    }

    const float ground = aircraft->GroundDist();
    // Compared before conversion, so the limit doesn't move with the units. With a factor of 1,
    // 1500.4 still prints as 1500.
    if (ground < MaxShownGroundDist) {
        b.Clear().Append(conv * std::max(0.0f, ground), "F0");
        SetLabelFromBuilder(DistGndLabel.get());
        if (DistGndBox) DistGndBox->SetActive(true);
    } else if (DistGndLabel && !DistGndLabel->text.empty()) {
        // Runs once on leaving the range: the emptied text is also the mark that the box is
        // already hidden.
        DistGndLabel->text.clear();
        if (DistGndBox) DistGndBox->SetActive(false);
    }
}

void ScreenPFD::UpdateGyroDisplay() {
    const float a = -aircraft->PitchAngle * engine::Mathf::Rad2Deg;
    const float bank = aircraft->RollAngle * engine::Mathf::Rad2Deg;
    const InstrumentTapes::LadderPos ladder = InstrumentTapes::Ladder(a, maxValGyroTape);
    if (GyroTape) {
        SetLocalY(GyroTape->transform(), -ladder.Offset * factorGyroTape);
        engine::StringBuilder& b = Builder();
        b.Clear();
        InstrumentTapes::BuildLadder(b, ladder.Centre, GyroTapeValPerInterval, GyroTapeTextMidLineIdx,
                                     charSequenceGyroTapePlus, charSequenceGyroTapeMinus,
                                     charSequenceGyroHorizon, gyroSeparator);
        SetLabelFromBuilder(GyroTape.get());
    }
    if (VectorIcon) {
        Vector3 p = VectorIcon->localPosition();
        p.x = aircraft->AngleDeflection * factorGyroTape;
        p.y = -aircraft->AngleOfAttack * factorGyroTape;
        VectorIcon->SetLocalPosition(p);
    }
    SetLocalZAngle(Gyro.get(), bank);
    // Held to half the ground's height: with a factor of 4 and a limit of 50, an a of 20 asks for
    // -80 and gets -50.
    SetLocalY(GyroGround.get(), std::clamp(-a * factorGyroTape, -maxDispGyroGround, maxDispGyroGround));
    if (PitchAngIcon) SetLocalZAngle(PitchAngIcon->transform()->parent(), -bank);
}
