// What the walking person can do with an aircraft or vehicle: so far which kinds of interaction are on.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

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

    void EnableDisableItems(bool enable, TypeItem itemType);
    bool IsItemEnabled(TypeItem itemType) const;

private:
    std::vector<TypeItem> disabled;
};

ENGINE_ENUM(PersonInteraction::TypeItem, {"None", 0}, {"CaptainSeat", 1}, {"CopilotSeat", 2},
            {"FlightPanel", 6}, {"Engine", 40}, {"Vehicle", 150}, {"VehicleControls", 151});
