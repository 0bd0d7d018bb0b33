// The head-up display with speed and altitude tapes, the speed bars, the altitude trend and the compass
// rose with the landing-path deviation and the wind.
#pragma once
#include "displays/HeadsUpDisplayBase.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

// Adds its own readouts to the base, which owns the aircraft link, the pitch ladder and the update
// cycle. The public members are the settings and widgets listed in Fields; the private ones are
// worked out in StartUp or remembered between updates.
class HeadsUpDisplay : public HeadsUpDisplayBase {
public:
    engine::Ref<engine::UILabel> SpeedLabel, SpeedUnitLabel, SpeedTape;
    // Multiplied by SpeedTapeValPerInterval this gives the value range used to place the tape: 6 *
    // 25 = 150 displayed units by default. StartUp reads both just once, so a later change does
    // not reach the derived scale.
    float SpeedTapeMaxMoveIntervals = 6;
    int SpeedTapeValPerInterval = 25;
    int SpeedTapeTextMidLineIdx = 12;
    engine::Ref<engine::Transform> StallSpeedBar, TakeOffSpeedBar, CriticalSpeedBar, WantedSpeedBox;
    engine::Ref<engine::UILabel> AltLabel, AltUnitLabel, AltTape;
    // Works as for the speed tape, here with a range of 6 * 50 = 300 displayed units by default.
    float AltTapeMaxMoveIntervals = 6;
    int AltTapeValPerInterval = 50;
    int AltTapeTextMidLineIdx = 12;
    engine::Ref<engine::UISprite> AltTrendVector;
    // Turns the arrow's length into a fill amount: at the default limit of 75 the sprite is filled
    // to 0.75.
    float AltTrendRegularHeightInv = 0.01f;
    float AltTrendLimitHeight = 75;
    // Only the w component of its clip range is changed, always starting from the height recorded
    // in StartUp.
    engine::Ref<engine::UIPanel> CompassPanel;
    engine::Ref<engine::Transform> Compass, PathContainer, PathAlignment, PathDeviation;
    float PathDevPointsPerDeg = 1;
    float MaxPathDevPoints = 20;
    engine::Ref<engine::Transform> WindContainer;  // may be absent
    engine::Ref<engine::UISprite> WindVectors;
    float WindVectorsBaseY = -38;
    // One over a length of 30: a wind arrow at its default maximum of 24 is filled to 0.8.
    float WindVectorsRegularLenInv = 0.033333335f;
    float WindVectorsMaxLen = 24;

    template <class V>
    void Fields(V& v) {
        // Without this call the visitor would miss the inherited members.
        HeadsUpDisplayBase::Fields(v);
        v("SpeedLabel", SpeedLabel);
        v("SpeedUnitLabel", SpeedUnitLabel);
        v("SpeedTape", SpeedTape);
        v("SpeedTapeMaxMoveIntervals", SpeedTapeMaxMoveIntervals);
        v("SpeedTapeValPerInterval", SpeedTapeValPerInterval);
        v("SpeedTapeTextMidLineIdx", SpeedTapeTextMidLineIdx);
        v("StallSpeedBar", StallSpeedBar);
        v("TakeOffSpeedBar", TakeOffSpeedBar);
        v("CriticalSpeedBar", CriticalSpeedBar);
        v("WantedSpeedBox", WantedSpeedBox);
        v("AltLabel", AltLabel);
        v("AltUnitLabel", AltUnitLabel);
        v("AltTape", AltTape);
        v("AltTapeMaxMoveIntervals", AltTapeMaxMoveIntervals);
        v("AltTapeValPerInterval", AltTapeValPerInterval);
        v("AltTapeTextMidLineIdx", AltTapeTextMidLineIdx);
        v("AltTrendVector", AltTrendVector);
        v("AltTrendRegularHeightInv", AltTrendRegularHeightInv);
        v("AltTrendLimitHeight", AltTrendLimitHeight);
        v("CompassPanel", CompassPanel);
        v("Compass", Compass);
        v("PathContainer", PathContainer);
        v("PathAlignment", PathAlignment);
        v("PathDeviation", PathDeviation);
        v("PathDevPointsPerDeg", PathDevPointsPerDeg);
        v("MaxPathDevPoints", MaxPathDevPoints);
        v("WindContainer", WindContainer);
        v("WindVectors", WindVectors);
        v("WindVectorsBaseY", WindVectorsBaseY);
        v("WindVectorsRegularLenInv", WindVectorsRegularLenInv);
        v("WindVectorsMaxLen", WindVectorsMaxLen);
    }

    std::string GetSpecialCharacter() const override;
    void LinkToAircraft(AircraftPhysics* aircraft) override;
    void SetGyroParams(float gyroTapeMaxMoveIntervals, int gyroTapeValPerInterval, int gyroTapeTextMidLineIdx,
                       float compassClipFactor) override;
    void UpdateSpeedDisplay() override;
    void UpdateAltDisplay() override;
    void UpdateCompassDisplay() override;

    float FactorSpeedTape() const { return factorSpeedTape; }
    float DefaultAltTextScaleX() const { return defaultAltTextScaleX; }
    float SmallerAltTextScaleX() const { return smallerAltTextScaleX; }
    float DefaultClippingHeight() const { return defaultClippingHeight; }

protected:
    // Reached from Start or from an earlier SetGyroParams, whichever comes first; isStarted makes
    // later calls return at once.
    void StartUp() override;

private:
    // A previous factor of 0 forces the unit labels, and for speed the bar lengths too, to be set
    // at the first update.
    float maxValSpeedTape = 0, factorSpeedTape = 0, prevSpeedConversionFactor = 0;
    float maxValAltTape = 0, factorAltTape = 0, prevAltConversionFactor = 0;
    // Original values taken before the display changes the widgets; reading them later could pick
    // up an already narrowed label or a scaled clip height.
    float defaultAltTextScaleX = 0, smallerAltTextScaleX = 0, defaultClippingHeight = 0;
};
