// Something that gives fuel to a body's tank: a fuel station, a fuel truck, an air tanker. So far the
// base: its own tank, its state, whether it can serve, and the transfer of fuel between the two tanks.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "flight/FuelSystem.h"

class FuelSupplier : public engine::Behaviour {
public:
    engine::Ref<::FuelSystem> FuelSystem;  // its own tank; none: it never runs short
    float TransferRate = 100;              // fuel units per second it can give

    template <class V>
    void Fields(V& v) {
        v("FuelSystem", FuelSystem);
        v("TransferRate", TransferRate);
    }

    ::FuelSystem::RefuelState refuelStatus = ::FuelSystem::RefuelState::None;

    // Its own tank holds more than twice its five-minute reserve.
    bool HasEnoughFuel() const;
    bool IsSlowEnoughForFuelOperation() const;
    virtual bool IsAbleToTransferFuel() const { return true; }
    virtual engine::Vector3 Position() const;
    virtual bool IsCloseEnough(float distSq) const;
    // Takes the receiver on: it is told (PrepRefuelFrom) and the transfer prepared. False when refused.
    virtual bool PrepTransferFuelTo(::FuelSystem* fuelReceiver);
    virtual void PrepTransferFuelToNearest();
    virtual void StopFuelTransfer(bool immediate);
    // Moves up to min(TransferRate, receiverFuelRate) × dt from the own tank into the receiver's, at
    // both tanks' next drain: 1 normally, -1 when the receiver is full, -2 when this one runs short.
    int UpdateFuelFlowTransfer(float dt, ::FuelSystem* fuelReceiver, float receiverFuelRate);
    ::FuelSystem* Receiver() const { return receiver.get(); }

protected:
    engine::Ref<::FuelSystem> receiver;
};
