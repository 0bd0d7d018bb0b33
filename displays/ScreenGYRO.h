// A stand-alone artificial horizon: the attitude ball with its pitch ladder.
#pragma once
#include <string>

#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"

class AircraftPhysics;

class ScreenGYRO : public ScreenCockpit {
public:
    engine::Ref<engine::Transform> Gyro;
    engine::Ref<engine::UILabel> GyroTape;
    // With the default 10 degrees per interval, 3 intervals make the 30 degrees that Ladder is
    // given as its range.
    float GyroTapeMaxMoveIntervals = 3;
    int GyroTapeValPerInterval = 10;
    int GyroTapeTextMidLineIdx = 5;
    engine::Ref<engine::Transform> GyroGround;

    template <class V>
    void Fields(V& v) {
        v("Gyro", Gyro);
        v("GyroTape", GyroTape);
        v("GyroTapeMaxMoveIntervals", GyroTapeMaxMoveIntervals);
        v("GyroTapeValPerInterval", GyroTapeValPerInterval);
        v("GyroTapeTextMidLineIdx", GyroTapeTextMidLineIdx);
        v("GyroGround", GyroGround);
    }

    void ExplicitInit(PhysSystem* body) override;
    bool SuitsBody(PhysSystem* body) const override;
    void Update() override;
    // Needs an aircraft: call it only after ExplicitInit has found one.
    void Refresh();

    float FactorGyroTape() const { return factorGyroTape; }

private:
    engine::Ref<AircraftPhysics> aircraft;
    // First character of the tape's template text, or a dash; the ladder's lines are built by
    // repeating it.
    std::string specialCharTape;
    // In order: degrees of tape travel, local units per degree, and the furthest the ground may
    // move either way. They stay 0 until ExplicitInit.
    float maxValGyroTape = 0, factorGyroTape = 0, maxDispGyroGround = 0;
    std::string charSequenceLines, charSequenceInterLines, charSequenceGyroHorizon;
    std::string separator;
};
