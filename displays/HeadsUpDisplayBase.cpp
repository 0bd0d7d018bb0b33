/*
 * Runs the part common to the head-up displays: one-time set-up, the link to the aircraft, the
 * update cycle, the pitch ladder with its bank indicators, the ground distance and the load
 * factor. Start or an early SetGyroParams triggers the set-up, which asks the derived class for
 * its tick character and builds the strings for the ladder. Update then calls Refresh while the
 * container is visible and an aircraft is set, and Refresh runs the separate Update methods in a
 * fixed order. These use the aircraft without checking it themselves.
 */
#include "displays/HeadsUpDisplayBase.h"

#include <algorithm>
#include <cmath>
#include "displays/TransformWrites.h"

#include "displays/FollowCams.h"
#include "displays/InstrumentTapes.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using engine::Vector3;

namespace {

constexpr float MaxShownGroundDist = 1500.5f;
constexpr const char* Blanks5 = "     ";

}  // namespace

AircraftPhysics* HeadsUpDisplayBase::Aircraft() const {
    return aircraft.get();
}

void HeadsUpDisplayBase::Start() {
    StartUp();
}

void HeadsUpDisplayBase::StartUp() {
    StartUpBase();
}

void HeadsUpDisplayBase::StartUpBase() {
    if (isStarted) return;
    // Set before the rest because SetGyroParams below calls StartUp again; with the flag still
    // false the two would call each other without end.
    isStarted = true;
    specialCharTape = GetSpecialCharacter();
    if (specialCharTape.empty()) specialCharTape = "-";
    const std::string& s = specialCharTape;
    charSequenceGyroTapePlus = " " + s + Blanks5 + s + " ";
    charSequenceGyroTapeMinus = std::string(" - -") + Blanks5 + "- - ";
    charSequenceGyroHorizon.clear();
    for (int i = 0; i < 5; ++i) charSequenceGyroHorizon += s;
    // The visual type is the width of the gap in blocks of five blanks. Type 1 gives six marks,
    // five blanks and six marks; type 0 gives ten marks without a gap.
    if (GyroHorizonLineVisualType > 0) {
        charSequenceGyroHorizon += s;
        for (int i = 0; i < GyroHorizonLineVisualType; ++i) charSequenceGyroHorizon += Blanks5;
        charSequenceGyroHorizon += s;
    }
    for (int i = 0; i < 5; ++i) charSequenceGyroHorizon += s;
    if (GyroFivePlus) GyroFivePlus->SetText("5" + charSequenceGyroTapePlus + "5");
    if (GyroFiveMinus) GyroFiveMinus->SetText("5" + charSequenceGyroTapeMinus + "5");
    // Goes through the virtual method, so a derived class applies its own part as well; the clip
    // factor of 1 keeps the original height.
    SetGyroParams(GyroTapeMaxMoveIntervals, GyroTapeValPerInterval, GyroTapeTextMidLineIdx, 1);
    // A display that is a component of the aircraft finds the physics on its own object; otherwise
    // the link comes from LinkToAircraft.
    if (IsAircraftComponent) aircraft = GetComponent<AircraftPhysics>();
}

void HeadsUpDisplayBase::LinkToAircraft(AircraftPhysics* a) {
    // Null is allowed: Update and Refresh then do nothing, and the readouts keep their last
    // contents.
    aircraft = a;
}

void HeadsUpDisplayBase::SetGyroParams(float intervals, int step, int mid, float) {
    // Set-up has to come first, as it calls this method with the default values. Run later, it
    // would reset the clip factor to 1.
    StartUp();
    GyroTapeMaxMoveIntervals = intervals;
    GyroTapeValPerInterval = step;
    GyroTapeTextMidLineIdx = mid;
    maxValGyroTape = static_cast<float>(step) * intervals;
    const float lineHeight = GyroTape ? GyroTape->transform()->localScale().y : 0;
    factorGyroTape = InstrumentTapes::Factor(lineHeight, intervals,
                                             static_cast<float>(GyroSpaceEmptyLines + 1), maxValGyroTape);
    // One line break plus one for each empty line: a setting of 2 gives three. A negative setting
    // counts as 0.
    gyroSeparator.assign(static_cast<size_t>(1 + std::max(0, GyroSpaceEmptyLines)), '\n');
    if (GyroFivePlus) GyroFivePlus->SetEnabled(step != 5);
    if (GyroFiveMinus) GyroFiveMinus->SetEnabled(step != 5);
}

void HeadsUpDisplayBase::SetActiveContainer(bool active) {
    if (HUDContainer) HUDContainer->SetActive(active);
}

void HeadsUpDisplayBase::Update() {
    if (!HUDContainer || !HUDContainer->activeInHierarchy() || !aircraft) return;
    Refresh();
}

// Can also be called directly, in which case the container's visibility is not checked, only the
// aircraft.
void HeadsUpDisplayBase::Refresh() {
    if (!aircraft) return;
    UpdateSpeedDisplay();
    UpdateAltDisplay();
    UpdateGyroDisplay();
    UpdateCompassDisplay();
    UpdateMiscDisplay();
}

void HeadsUpDisplayBase::UpdateGyroDisplay() {
    const float a = -aircraft->PitchAngle * engine::Mathf::Rad2Deg;
    const float b = aircraft->RollAngle * engine::Mathf::Rad2Deg;
    const InstrumentTapes::LadderPos ladder = InstrumentTapes::Ladder(a, maxValGyroTape);
    engine::Transform* ladderParent = nullptr;
    if (GyroTape) {
        engine::Transform* t = GyroTape->transform();
        ladderParent = t->parent();
        // Only the offset moves the label; the centre value goes into the text built below.
        SetLocalY(t, -ladder.Offset * factorGyroTape);
        sb.Clear();
        InstrumentTapes::BuildLadder(sb, ladder.Centre, GyroTapeValPerInterval, GyroTapeTextMidLineIdx,
                                     charSequenceGyroTapePlus, charSequenceGyroTapeMinus,
                                     charSequenceGyroHorizon, gyroSeparator);
        GyroTape->text.assign(sb.View());
    }
    if (VectorIcon) {
        const bool show = aircraft->IsVectorVisible();
        engine::GameObject* go = VectorIcon->gameObject();
        if (go->activeSelf() != show) go->SetActive(show);
        if (show) {
            Vector3 p = VectorIcon->localPosition();
            // Uses the ladder's own scale, so the icon's distance from the centre can be read
            // against the rungs. A positive angle of attack puts it below the centre.
            p.x = aircraft->AngleDeflection * factorGyroTape;
            p.y = -aircraft->AngleOfAttack * factorGyroTape;
            VectorIcon->SetLocalPosition(p);
        }
    }
    // From a floating or cinematic view the horizon stays level and the aircraft symbol turns; from the
    // aircraft itself the ladder turns with the bank.
    const FollowCams* cams = Useful::UseFollowCams.get();
    const bool ladderTurns = IsAircraftComponent || !cams || !cams->IsCrtPivotHorizontal();
    engine::Transform* pitchParent = PitchAngIcon ? PitchAngIcon->parent() : nullptr;
    // The tape's parent is turned, not the tape, so the tape's y offset runs along the tilted
    // axis. All four angles are written every time because the view may change: at a bank of 30
    // the first two get 30 and the others 0, or else 0 and -30.
    SetLocalZAngle(ladderParent, ladderTurns ? b : 0);
    SetLocalZAngle(BankAngleIcon.get(), ladderTurns ? b : 0);
    SetLocalZAngle(BankAngleRuler.get(), ladderTurns ? 0 : -b);
    SetLocalZAngle(pitchParent, ladderTurns ? 0 : -b);
    if (GyroTapeValPerInterval != 5) {
        // In level flight the marks lie at +5 and -5 times the factor; at a = 5 the plus mark
        // reaches the centre.
        if (GyroFivePlus) SetLocalY(GyroFivePlus->transform(), -(a - 5) * factorGyroTape);
        if (GyroFiveMinus) SetLocalY(GyroFiveMinus->transform(), -(a + 5) * factorGyroTape);
    }
}

void HeadsUpDisplayBase::UpdateMiscDisplay() {
    const float ground = aircraft->GroundDist();
    // The limit is compared before the unit conversion, so the readout disappears at the same
    // distance whatever units are shown.
    if (ground < MaxShownGroundDist) {
        if (DistGndItem && !DistGndItem->activeSelf()) DistGndItem->SetActive(true);
        if (DistGndLabel) {
            sb.Clear().Append(std::max(0.0f, ground) * Useful::GetAltitudeConversion(), "F0");
            DistGndLabel->text.assign(sb.View());
        }
    } else if (DistGndItem && DistGndItem->activeSelf()) {
        DistGndItem->SetActive(false);
    }
    if (GFactor) {
        const float g = aircraft->GFactor;
        // The sign is written separately so that positive values carry one too, and the absolute
        // value keeps a minus from appearing twice. A factor of -0.5 reads "-0.5g", or "G -0.50"
        // with visual type 0.
        const char sign = g < 0 ? '-' : '+';
        sb.Clear();
        if (GFactorVisualType != 0)
            sb.Append(sign).Append(std::fabs(g), "F1").Append('g');
        else
            sb.Append("G ").Append(sign).Append(std::fabs(g), "F2");
        GFactor->text.assign(sb.View());
    }
}
