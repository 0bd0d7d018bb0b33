// The least controllable: it only marks its object (and the body on it) as the one the player controls and
// records the state it is given.
#pragma once
#include <vector>

#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"

namespace testsupport {

class PlayerSeat : public Controllable {
public:
    void ExplicitInit() override {
        SetPhysSystem(gameObject()->GetComponent<::PhysSystem>());
        initialized = true;
    }
    ControlStatus State() const override { return status; }
    void SetState(ControlStatus value) override { status = value; }
    std::vector<EventReceivers>* WarningEventReceivers() override { return nullptr; }
    ControlStatus status = ControlStatus::Paused;
};

}  // namespace testsupport
