#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "ground/Interior.h"

class CargoItem;
class PhysSystem;

// A hold that vehicles and cargo drive into over a ramp or through a flat door.
class CargoBay : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Pivot;
    float Width = 3;       // m
    float DistBack = 5;    // m from the pivot to the back of the hold
    float LengthRamp = 4;  // m
    bool HasFlatDoor = false;
    Interior::DoorState FlatDoorState = Interior::DoorState::Closed;
    bool HasRamp = false;
    Interior::DoorState RampState = Interior::DoorState::Closed;

    // The interior's door operations of the flat door and of the ramp; -1 without such a door.
    int IdxFlatDoorOperation = -1;
    int IdxRampDoorOperation = -1;
    // How cargo is transferred from this bay: below 10 the player may do it; from 10 only the cargo
    // director of a mission.
    int HandleTransfer = 0;

    template <class V>
    void Fields(V& v) {
        v("Pivot", Pivot);
        v("Width", Width);
        v("DistBack", DistBack);
        v("LengthRamp", LengthRamp);
        v("IdxFlatDoorOperation", IdxFlatDoorOperation);
        v("IdxRampDoorOperation", IdxRampDoorOperation);
        v("HandleTransfer", HandleTransfer);
    }

    // One item inside, at bay coordinates: metres along the floor from the pivot, and across it.
    struct StowedItem {
        engine::Ref<CargoItem> Item;
        float Longitude = 0;
        float Latitude = 0;
    };
    std::vector<StowedItem> Items;  // inside, front first

    // Places the item on the floor at (longitude, latitude); direction -1 keeps its fore or aft as it is.
    void AddCargoItem(CargoItem* item, float longitude, float latitude, int direction);
    engine::Vector3 GetInsideBayPositionWS(float longitude, float latitude) const;

    // The door operations of the flat door and of the ramp: none without an interior or such a door.
    Interior::DoorOperation* GetFlatDoorStatus() const;
    Interior::DoorOperation* GetRampDoorStatus() const;

    // Whether the body stands where it blocks the way in or out.
    bool CheckObstructingEntrance(const PhysSystem& physSystem) const;
    bool IsRampOrFlatDoorOpen(bool includeOpeningNow, bool checkRamp, bool checkFlat,
                              bool includeRemovedDoor) const;
};
