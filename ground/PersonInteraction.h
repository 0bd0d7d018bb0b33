// What the walking person can do with an aircraft or vehicle: which kinds of interaction are on, the item
// in reach, and the row of buttons, slider and lines that the person module lends it for that item.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

class ButtonGeneric;
class VoJoystick;

class PersonInteraction : public engine::Behaviour {
public:
    enum class TypeItem : int {
        None = 0,
        CaptainSeat = 1,
        CopilotSeat = 2,
        FlightPanel = 6,
        Engine = 40,
        Vehicle = 150,
        VehicleControls = 151,
    };

    bool FreezeInteraction = false;

    // The item in reach: -1 without one.
    int SelectedItemUniqueId = -1;
    float distSelectedItem = -1;  // m
    std::string SelectedItemTitle;
    // Lent by the person module while its row shows this item.
    std::vector<engine::Ref<ButtonGeneric>> Buttons;
    engine::Ref<VoJoystick> Slider;
    engine::Ref<engine::GameObject> Lines;

    void EnableDisableItems(bool enable, TypeItem itemType);
    bool IsItemEnabled(TypeItem itemType) const;

private:
    std::vector<TypeItem> disabled;
};

ENGINE_ENUM(PersonInteraction::TypeItem, {"None", 0}, {"CaptainSeat", 1}, {"CopilotSeat", 2},
            {"FlightPanel", 6}, {"Engine", 40}, {"Vehicle", 150}, {"VehicleControls", 151});
