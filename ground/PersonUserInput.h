// The player's hands on the walking person. So far: the move and turn joysticks' values, the seat the
// person sits in, and parachute mode, in which each fixed step flies the person's canopy by them.
#pragma once
#include "engine/math/Math.h"
#include "flight/Controllable.h"
#include "flight/Parachute.h"

class PersonPhysics;

class PersonUserInput : public Controllable {
public:
    // How fast the canopy's inputs follow the joysticks, per fixed step.
    static constexpr float ParachuteInputLerp = 0.1f;

    engine::Ref<::Parachute> Parachute;  // found on the object or below it when unset

    template <class V>
    void Fields(V& v) {
        Controllable::Fields(v);
        v("Parachute", Parachute);
    }
    static void Messages(engine::MessageTable<PersonUserInput>& m);

    void ExplicitInit() override;
    void FixedUpdate() override;

    ControlStatus State() const override { return state; }
    void SetState(ControlStatus value) override { state = value; }
    // A person raises no warnings of its own.
    std::vector<EventReceivers>* WarningEventReceivers() override { return nullptr; }
    // The person stays where the mission left it.
    void DisableOnMissionEnded() override {}

    void ReceiveMoveInput(engine::Vector2 value) { moveReceived = value; }
    void ReceiveRotateInput(engine::Vector2 value) { rotateReceived = value; }
    // The parachute button: opens the canopy of a person falling free.
    void ReceiveParachuteInput();

    bool InParachuteMode() const { return parachuteMode; }
    // Taking a seat under canopy folds it away at once.
    void SitIn(engine::Component* seat);
    engine::Component* Seat() const { return seat.get(); }
    // Stands up; with checkIfSeated, false (nothing done) when not seated.
    bool LeaveSeat(bool checkIfSeated);

private:
    engine::Ref<PersonPhysics> person;
    engine::Ref<engine::Component> seat;
    engine::Vector2 moveReceived, rotateReceived;
    float pitch = 0, roll = 0, turn = 0;  // the canopy's smoothed inputs
    bool parachuteMode = false;
};
