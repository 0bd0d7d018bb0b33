// The player's hands on an aircraft: the flight controls of the panel, linked only while the mechanism is
// the aircraft's physics itself (plain piloting).
#pragma once
#include "gameui/ModuleGameUI.h"

class AircraftPhysics;

class ModuleAircraftCtrlsUI : public ModuleGameUI {
public:
    template <class V>
    void Fields(V& v) {
        ModuleGameUI::Fields(v);
    }

    void LinkTo(engine::Component* mechanism, bool missionOver) override;

    // The panel shows the throttle or the thrust-angle block again: the thumb sits on the aircraft's value.
    void ResetThrottleThumbPos() {}
    void ResetThrustAngThumbPos() {}

    AircraftPhysics* Aircraft() const;

private:
    engine::Ref<AircraftPhysics> aircraft;
};
