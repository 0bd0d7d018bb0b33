// The head-up display with needle dials for speed (in knots) and altitude (in feet) and a heading tape.
#pragma once
#include <vector>

#include "displays/HeadsUpDisplayBase.h"

// Adds the dials to the common display: StartUp computes the private values once, and the update
// overrides use them at each refresh.
class HeadsUpDisplayDials : public HeadsUpDisplayBase {
public:
    engine::Ref<engine::UILabel> SpeedLabel, SpeedUnitLabel;
    engine::Ref<engine::Transform> SpeedNeedle;
    // Hidden by UpdateSpeedDisplay unless close to the needle; the wanted speed also needs a
    // target of 0 or more.
    engine::Ref<engine::Transform> PointerStallSpeed, PointerTakeOffSpeed, PointerCriticalSpeed,
        PointerWantedSpeed;
    engine::Ref<engine::UILabel> AltLabel, AltUnitLabel;
    engine::Ref<engine::Transform> AltNeedle;
    // Taken off the altitude label's x scale once at four characters and twice from five on.
    float SmallerAltTextDecrease = 3;
    engine::Ref<engine::UILabel> HeadingLabel, HeadingTape;
    // The first label's y scale serves as the line height for the tape's factor, so the list's
    // order matters.
    std::vector<engine::Ref<engine::UILabel>> HeadingValLabels;
    // Times HeadingTapeValPerInterval this gives the value range after which the tape repeats.
    float HeadingTapeMaxMoveIntervals = 1;
    int HeadingTapeValPerInterval = 1;
    engine::Ref<engine::UILabel> SpecialCharacter;

    template <class V>
    void Fields(V& v) {
        HeadsUpDisplayBase::Fields(v);
        v("SpeedLabel", SpeedLabel);
        v("SpeedUnitLabel", SpeedUnitLabel);
        v("SpeedNeedle", SpeedNeedle);
        v("PointerStallSpeed", PointerStallSpeed);
        v("PointerTakeOffSpeed", PointerTakeOffSpeed);
        v("PointerCriticalSpeed", PointerCriticalSpeed);
        v("PointerWantedSpeed", PointerWantedSpeed);
        v("AltLabel", AltLabel);
        v("AltUnitLabel", AltUnitLabel);
        v("AltNeedle", AltNeedle);
        v("SmallerAltTextDecrease", SmallerAltTextDecrease);
        v("HeadingLabel", HeadingLabel);
        v("HeadingTape", HeadingTape);
        v("HeadingValLabels", HeadingValLabels);
        v("HeadingTapeMaxMoveIntervals", HeadingTapeMaxMoveIntervals);
        v("HeadingTapeValPerInterval", HeadingTapeValPerInterval);
        v("SpecialCharacter", SpecialCharacter);
    }

    static constexpr float ToSpeedNeedleAng = 3.6f;  // degrees per knot: 100 kn a turn
    static constexpr float ToAltNeedleAng = 0.36f;   // degrees per foot: 1000 ft a turn
    // A pointer this many knots or more from the needle is off the dial's visible arc.
    static constexpr float PointerShownKnots = 45;

    std::string GetSpecialCharacter() const override;
    void LinkToAircraft(AircraftPhysics* aircraft) override;
    void UpdateSpeedDisplay() override;
    void UpdateAltDisplay() override;
    void UpdateCompassDisplay() override;

    float DefaultAltTextScaleX() const { return defaultAltTextScaleX; }

protected:
    // Sets this class's values before calling StartUpBase, and does nothing once started.
    void StartUp() override;

private:
    // The factors the unit labels were last written for; 0 forces a rewrite.
    float prevSpeedConversionFactor = 0, prevAltConversionFactor = 0;
    // Derived in StartUp from the template's labels and fields; later changes to those are not
    // picked up.
    float maxValHeadingTape = 0, factorHeadingTape = 0, defaultAltTextScaleX = 0;
};
