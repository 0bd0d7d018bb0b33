/*
 * Turns the player's joystick values into canopy control. Messages store the latest move and turn
 * values; the parachute button deploys an idle canopy and starts parachute mode, in which each
 * fixed step smooths those values and passes them to the canopy. The mode ends when the canopy's
 * update returns true, the canopy is gone, or the person takes a seat.
 */
#include "ground/PersonUserInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "flight/Parachute.h"
#include "foundation/Useful.h"
#include "ground/PersonPhysics.h"

ENGINE_COMPONENT(PersonUserInput);

void PersonUserInput::Messages(engine::MessageTable<PersonUserInput>& m) {
    m.On("ReceiveMoveInput", &PersonUserInput::ReceiveMoveInput);
    m.On("ReceiveRotateInput", &PersonUserInput::ReceiveRotateInput);
    m.On("ReceiveParachuteInput", &PersonUserInput::ReceiveParachuteInput);
}

void PersonUserInput::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    person = GetComponent<PersonPhysics>();
    SetPhysSystem(person.get());
    if (!Parachute) Parachute = GetComponentInChildren<::Parachute>(true);
    // An ExternalInput state set before this runs is kept; any other starts without user input.
    if (state != ControlStatus::ExternalInput) state = ControlStatus::NoUserInput;
}

void PersonUserInput::ReceiveParachuteInput() {
    ::Parachute* chute = Parachute.get();
    if (!chute || parachuteMode || seat || chute->CrtState() != ::Parachute::State::Idle) return;
    chute->Deploy();
    parachuteMode = true;
    // Smoothed values left from an earlier descent would otherwise steer the new canopy.
    pitch = roll = turn = 0;
    Useful::PlayClickButtonSound();
}

void PersonUserInput::FixedUpdate() {
    if (!parachuteMode) return;
    ::Parachute* chute = Parachute.get();
    if (!chute) {
        parachuteMode = false;
        return;
    }
    // Only the player steers; hands off, the canopy just comes down.
    const bool active = state == ControlStatus::Active;
    const float k = ParachuteInputLerp;
    // Each step closes a tenth of the gap: full stick from 0 gives 0.1, then 0.19, then 0.271.
    pitch = engine::Mathf::Lerp(pitch, active ? moveReceived.y : 0, k);
    roll = engine::Mathf::Lerp(roll, active ? moveReceived.x : 0, k);
    turn = engine::Mathf::Lerp(turn, active ? rotateReceived.x : 0, k);
    if (chute->UpdateState(engine::Time::fixedDeltaTime(), pitch, roll, turn)) parachuteMode = false;
}

void PersonUserInput::SitIn(engine::Component* newSeat) {
    seat = newSeat;
    // Null just empties the seat and leaves an open canopy alone.
    if (!newSeat || !parachuteMode) return;
    if (::Parachute* chute = Parachute.get()) chute->DeflateCleanup(true);
    parachuteMode = false;
}

bool PersonUserInput::LeaveSeat(bool checkIfSeated) {
    if (checkIfSeated && !seat) return false;
    // Without the check this returns true even if nobody was seated.
    seat = nullptr;
    return true;
}
