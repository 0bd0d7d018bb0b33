// What the camera views need of a body's cockpit: where its head-up display and screens go for the
// seat in use, and whether the 3D cockpit is shown for an inside view. The aircraft and vehicle
// cockpits derive from it.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class Cockpit : public engine::Behaviour {
public:
    enum class HUDPivot : int { None = 0, Captain = 1, Copilot = 2, OtherInterior = 3, Outside = 4 };

    // One set of screens for one seat, kept in the vehicle preparation records; the presets of a seat stand
    // next to each other in their list.
    struct ScreensPreset {
        HUDPivot PivotType = HUDPivot::None;
        std::vector<int> Indices;  // per screen slot, into the screen templates; negative: empty slot
        bool InUse = false;

        template <class V>
        void Fields(V& v) {
            v("PivotType", PivotType);
            v("Indices", Indices);
            v("InUse", InUse);
        }
    };

    bool ScreensShutOff = false;  // a mission can keep the screens dark

    // Moves the head-up display and shows the screens of the preset in use for that seat.
    virtual void SwitchHUDAndScreens(HUDPivot pivotType) = 0;
    virtual void PrepareForInsideView(bool inside) = 0;
};

ENGINE_ENUM(Cockpit::HUDPivot, {"None", 0}, {"Captain", 1}, {"Copilot", 2}, {"OtherInterior", 3},
            {"Outside", 4});
