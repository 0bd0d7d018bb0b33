#pragma once
#include <climits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "ground/Interior.h"

class CargoItem;
class PhysSystem;

// A hold that vehicles and cargo drive into over a ramp or through a flat door.
class CargoBay : public engine::Behaviour {
public:
    // Who carries out a transfer to or from this bay: the bay itself when the player asks, or the mission's
    // cargo director; the transfer button shows below CargoDirector.
    enum class TransferMode : int { Unplanned = 0, UnplannedNow = 1, CargoDirector = 10 };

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
    TransferMode HandleTransfer = TransferMode::Unplanned;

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
        engine::Quaternion Turn{};  // the item's rotation in the bay's frame
    };
    std::vector<StowedItem> Items;  // inside, front first

    // Places the item on the floor at (longitude, latitude); direction -1 keeps its fore or aft as it is.
    void AddCargoItem(CargoItem* item, float longitude, float latitude, int direction);
    void RemoveCargoItem(CargoItem* item);
    engine::Vector3 GetInsideBayPositionWS(float longitude, float latitude) const;
    // The bay's forward or backward, whichever is nearer the item's forward.
    engine::Vector3 GetInsideBayDirection(const CargoItem& item) const;

    // The player's transfer button; read once.
    void OrderTransfer() { transferOrdered = true; }
    bool IsTransferOrdered() {
        bool ordered = transferOrdered;
        transferOrdered = false;
        return ordered;
    }

    // The two bays face each other end to end: their backs' points lie within deviationLimit metres of the
    // other's centre line, and the gap between the backs, less the ramps between them, is between
    // -separationTolerance (pressing into the ramp's end) and deviationLimit (short of it).
    bool CheckAlignedWith(const CargoBay& other, float deviationLimit, float separationTolerance) const;

    // The items ride with the bay: each stays at its place on the floor, unless physics moves its body.
    void LateUpdate() override;

    // The door operations of the flat door and of the ramp: none without an interior or such a door.
    Interior::DoorOperation* GetFlatDoorStatus() const;
    Interior::DoorOperation* GetRampDoorStatus() const;

    // Whether the body stands where it blocks the way in or out.
    bool CheckObstructingEntrance(const PhysSystem& physSystem) const;
    bool IsRampOrFlatDoorOpen(bool includeOpeningNow, bool checkRamp, bool checkFlat,
                              bool includeRemovedDoor) const;

    // ---- The airdrop, as the panel drives it; the items' fall itself comes with the cargo operations.
    // What holds the bay now: one operation at a time.
    enum class HoldFor : int { None = 0, ForAirdrop = 1, ForLoading = 2 };
    HoldFor HeldFor = HoldFor::None;
    static constexpr int KeepChoice = INT_MIN;  // RefreshNumItemsCanDrop: re-check the present choice
    int NumItemsInBay() const { return static_cast<int>(Items.size()); }
    int NumItemsToDrop() const { return numItemsToDrop; }
    // The number of items to drop, within 1 and the items in the bay (0 when empty).
    void RefreshNumItemsCanDrop(int wanted);
    // False, with warning 190, while the bay is held for another operation.
    bool VerifyNotHoldForAnother(HoldFor operation, bool warn) const;
    // Opens or closes the flat door; false when it cannot move now.
    bool OpenCloseFlatDoor(bool open);
    // Lets the chosen items out (only that one, when given); false, with its warning, on the ground, with
    // the flat door shut or with nothing to drop.
    bool BeginCargoDrop(CargoItem* only);
    CargoItem* FirstDroppingItem() const;

private:
    int numItemsToDrop = 1;
    std::vector<engine::Ref<CargoItem>> dropping;
    const engine::Transform* PivotOrSelf() const { return Pivot ? Pivot.get() : transform(); }
    engine::Vector3 BackPoint() const;
    bool transferOrdered = false;
};

ENGINE_ENUM(CargoBay::TransferMode, {"Unplanned", 0}, {"UnplannedNow", 1}, {"CargoDirector", 10});
