// The primary flight display, built from text: speed and altitude tapes, a pitch ladder on the attitude
// ball with the flight-path vector, and height above ground. The compass and heading-tape screens add
// their heading display on top.
#pragma once
#include <string>

#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"

class AircraftPhysics;

// ExplicitInit derives the protected members from these fields once, so a range or line count
// changed later has no effect on them until it runs again; the interval values and middle-line
// indexes are also read at each refresh.
class ScreenPFD : public ScreenCockpit {
public:
    engine::Ref<engine::UILabel> SpeedLabel, SpeedUnitLabel, SpeedTape;
    float SpeedTapeMaxMoveIntervals = 6;
    int SpeedTapeValPerInterval = 25;
    int SpeedTapeTextMidLineIdx = 12;
    engine::Ref<engine::UILabel> AltLabel, AltUnitLabel, AltTape;
    float AltTapeMaxMoveIntervals = 6;
    int AltTapeValPerInterval = 50;
    int AltTapeTextMidLineIdx = 12;
    engine::Ref<engine::UILabel> DistGndLabel;
    engine::Ref<engine::GameObject> DistGndBox;  // may be absent
    engine::Ref<engine::Transform> Gyro;
    engine::Ref<engine::UILabel> GyroTape;
    // Times GyroTapeValPerInterval this is the ladder's range: 3 intervals of 5 give 15 degrees.
    float GyroTapeMaxMoveIntervals = 3;
    int GyroTapeValPerInterval = 5;
    int GyroTapeTextMidLineIdx = 5;
    int GyroSpaceEmptyLines = 1;
    int GyroHorizonScheme = 1;  // 1: one solid line; other: dashes
    int GyroSideLinesNum = 1;
    // Its local y scale counts as its height; half of that limits its travel, so the scale must
    // not be negative.
    engine::Ref<engine::Transform> GyroGround;
    // Its parent is turned by the opposite of the bank given to Gyro; the icon's own angle is left
    // alone.
    engine::Ref<engine::UIWidget> PitchAngIcon;
    engine::Ref<engine::Transform> VectorIcon;

    // Hands the authored fields to the visitor by reference under fixed names; derived screens
    // call this first, then add their own.
    template <class V>
    void Fields(V& v) {
        v("SpeedLabel", SpeedLabel);
        v("SpeedUnitLabel", SpeedUnitLabel);
        v("SpeedTape", SpeedTape);
        v("SpeedTapeMaxMoveIntervals", SpeedTapeMaxMoveIntervals);
        v("SpeedTapeValPerInterval", SpeedTapeValPerInterval);
        v("SpeedTapeTextMidLineIdx", SpeedTapeTextMidLineIdx);
        v("AltLabel", AltLabel);
        v("AltUnitLabel", AltUnitLabel);
        v("AltTape", AltTape);
        v("AltTapeMaxMoveIntervals", AltTapeMaxMoveIntervals);
        v("AltTapeValPerInterval", AltTapeValPerInterval);
        v("AltTapeTextMidLineIdx", AltTapeTextMidLineIdx);
        v("DistGndLabel", DistGndLabel);
        v("DistGndBox", DistGndBox);
        v("Gyro", Gyro);
        v("GyroTape", GyroTape);
        v("GyroTapeMaxMoveIntervals", GyroTapeMaxMoveIntervals);
        v("GyroTapeValPerInterval", GyroTapeValPerInterval);
        v("GyroTapeTextMidLineIdx", GyroTapeTextMidLineIdx);
        v("GyroSpaceEmptyLines", GyroSpaceEmptyLines);
        v("GyroHorizonScheme", GyroHorizonScheme);
        v("GyroSideLinesNum", GyroSideLinesNum);
        v("GyroGround", GyroGround);
        v("PitchAngIcon", PitchAngIcon);
        v("VectorIcon", VectorIcon);
    }

    void ExplicitInit(PhysSystem* body) override;
    bool SuitsBody(PhysSystem* body) const override;
    void Update() override;

    // One refresh of everything, in the screen's order.
    void Refresh();
    // These display methods read aircraft without a check; call them, or Refresh, just after
    // ExplicitInit has found one.
    void UpdateSpeedDisplay();
    void UpdateAltDisplay();
    void UpdateGyroDisplay();
    // The hook for derived screens: Refresh calls it after the speed, altitude and attitude parts,
    // and here it does nothing.
    virtual void UpdateHeadingDisplay() {}

    AircraftPhysics* Aircraft() const { return aircraft.get(); }
    float MaxValSpeedTape() const { return maxValSpeedTape; }
    float FactorSpeedTape() const { return factorSpeedTape; }
    float MaxValGyroTape() const { return maxValGyroTape; }
    float FactorGyroTape() const { return factorGyroTape; }

protected:
    // Null when the body is no AircraftPhysics; Update then does nothing.
    engine::Ref<AircraftPhysics> aircraft;
    std::string specialCharTape;
    float maxValSpeedTape = 0, factorSpeedTape = 0, prevSpeedConversionFactor = 0;
    float maxValAltTape = 0, factorAltTape = 0, prevAltConversionFactor = 0;
    // factorGyroTape turns angles into local distance for the ladder, the ground and the vector
    // icon alike.
    float maxValGyroTape = 0, factorGyroTape = 0, maxDispGyroGround = 0;
    // Built once from specialCharTape and reused, so a ladder refresh has no need to assemble them
    // again.
    std::string charSequenceGyroTapePlus, charSequenceGyroTapeMinus, charSequenceGyroHorizon;
    std::string gyroSeparator;
};
