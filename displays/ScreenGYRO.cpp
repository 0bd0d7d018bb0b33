/*
 * Draws the horizon from the aircraft's pitch and roll: the ball rolls, while the ladder and the
 * ground slide vertically by the same factor. ExplicitInit derives that factor, the travel limits
 * and the character strings from the template, and Refresh reuses them on each update. Refresh
 * reads the aircraft unchecked, so Update tests it first.
 */
#include "displays/ScreenGYRO.h"

#include <algorithm>

#include "displays/InstrumentTapes.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"

ENGINE_COMPONENT(ScreenGYRO);

bool ScreenGYRO::SuitsBody(PhysSystem* body) const {
    return dynamic_cast<AircraftPhysics*>(body) != nullptr;
}

void ScreenGYRO::ExplicitInit(PhysSystem* body) {
    ScreenCockpit::ExplicitInit(body);
    aircraft = dynamic_cast<AircraftPhysics*>(body);
    // Both branches yield a temporary string, which the const reference keeps alive to the end of
    // the function. It must be read before Refresh overwrites the tape's text.
    const std::string& text = GyroTape ? GyroTape->text : std::string();
    // One byte is taken, so the template's marker has to be a single-byte character.
    specialCharTape = text.empty() ? std::string("-") : text.substr(0, 1);
    maxValGyroTape = GyroTapeMaxMoveIntervals * static_cast<float>(GyroTapeValPerInterval);
    const float lineHeight = GyroTape ? GyroTape->transform()->localScale().y : 0;
    // Each ladder line has one line of its own between it and the next.
    factorGyroTape = InstrumentTapes::Factor(lineHeight, GyroTapeMaxMoveIntervals, 2, maxValGyroTape);
    maxDispGyroGround = GyroGround ? GyroGround->localScale().y * 0.5f : 0;
    const std::string& s = specialCharTape;
    charSequenceLines = s + s + s;
    charSequenceInterLines = s;
    charSequenceGyroHorizon.clear();
    for (int i = 0; i < 12; ++i) charSequenceGyroHorizon += s;
    separator = "\n" + charSequenceInterLines + "\n";
}

void ScreenGYRO::Update() {
    if (initialized != StateReady || !aircraft) return;
    Refresh();
}

void ScreenGYRO::Refresh() {
    // The sign is flipped here and again where positions are set, so 10 degrees of positive
    // PitchAngle gives a = -10 and moves the ground up by 10 * factorGyroTape.
    const float a = -aircraft->PitchAngle * engine::Mathf::Rad2Deg;
    const float bank = aircraft->RollAngle * engine::Mathf::Rad2Deg;
    const InstrumentTapes::LadderPos ladder = InstrumentTapes::Ladder(a, maxValGyroTape);
    if (GyroTape) {
        engine::Transform* t = GyroTape->transform();
        engine::Vector3 p = t->localPosition();
        p.y = -ladder.Offset * factorGyroTape;
        t->SetLocalPosition(p);
        engine::StringBuilder& b = Builder();
        b.Clear();
        // The horizon's ladder does not tell climb from dive: both sides read the same lines.
        InstrumentTapes::BuildLadder(b, ladder.Centre, GyroTapeValPerInterval, GyroTapeTextMidLineIdx,
                                     charSequenceLines, charSequenceLines, charSequenceGyroHorizon,
                                     separator);
        SetLabelFromBuilder(GyroTape.get());
    }
    if (Gyro) Gyro->SetLocalEulerAngles({0, 0, bank});
    if (GyroGround) {
        engine::Vector3 p = GyroGround->localPosition();
        // The ground stops at half its own height from the centre. std::clamp needs ordered
        // bounds, so the ground's y scale must not be negative.
        p.y = std::clamp(-a * factorGyroTape, -maxDispGyroGround, maxDispGyroGround);
        GyroGround->SetLocalPosition(p);
    }
}
