/*
 * Moves fuel from a supplier's optional tank into a receiver's. PrepTransferFuelTo links the two,
 * UpdateFuelFlowTransfer moves one time step's worth, and StopFuelTransfer ends the link. The flow
 * step works on the receiver passed to it and reads neither the stored receiver nor refuelStatus,
 * so its caller decides when fuel runs.
 */
#include "cargo/FuelSupplier.h"

#include <algorithm>

#include "engine/core/GameObject.h"

using namespace engine;

ENGINE_COMPONENT(FuelSupplier);

bool FuelSupplier::HasEnoughFuel() const {
    const ::FuelSystem* own = FuelSystem.get();
    // Strictly more: with a reserve of 0.1 of the tank, a level of exactly 0.2 is not enough.
    return !own || own->CrtQuantityNormalized() > 2 * own->ReserveFuelFiveMinutesNormalized();
}

bool FuelSupplier::IsSlowEnoughForFuelOperation() const {
    const ::FuelSystem* own = FuelSystem.get();
    return !own || own->IsSlowEnoughForFuelOperation();
}

Vector3 FuelSupplier::Position() const {
    return transform()->position();
}

bool FuelSupplier::IsCloseEnough(float) const {
    return true;
}

bool FuelSupplier::PrepTransferFuelTo(::FuelSystem* fuelReceiver) {
    if (!fuelReceiver) return false;
    receiver = fuelReceiver;
    fuelReceiver->PrepRefuelFrom(this);
    refuelStatus = ::FuelSystem::RefuelState::GndPreparing;
    return true;
}

void FuelSupplier::PrepTransferFuelToNearest() {}

void FuelSupplier::StopFuelTransfer(bool immediate) {
    ::FuelSystem* r = receiver.get();
    if (immediate || !r) {
        refuelStatus = ::FuelSystem::RefuelState::None;
        receiver = nullptr;
        // A receiver that has since turned to another supplier keeps that link.
        if (r && r->Supplier() == this) r->PrepRefuelFrom(nullptr);
        return;
    }
    // The receiver stays linked after a gentle stop; an immediate one clears it.
    refuelStatus = ::FuelSystem::RefuelState::GndDisconnected;
}

int FuelSupplier::UpdateFuelFlowTransfer(float dt, ::FuelSystem* fuelReceiver, float receiverFuelRate) {
    if (!fuelReceiver || !(dt > 0)) return 1;
    float amount = std::max(0.0f, std::min(TransferRate, receiverFuelRate) * dt);
    const float room = std::max(0.0f, fuelReceiver->Capacity - fuelReceiver->CrtQuantity());
    int result = 1;
    // At 60 units per second, 0.5 s gives 30; with room for 20, the amount becomes 20 and the
    // result -1.
    if (amount >= room) {
        amount = room;
        result = -1;
    }
    if (::FuelSystem* own = FuelSystem.get()) {
        const float left = std::max(0.0f, own->CrtQuantity());
        // Checked after the room, so -2 replaces -1 when both limits are met.
        if (amount >= left) {
            amount = left;
            result = -2;
        }
        own->ModifyFuelQuantity(-amount);
    }
    fuelReceiver->ModifyFuelQuantity(amount);
    return result;
}
