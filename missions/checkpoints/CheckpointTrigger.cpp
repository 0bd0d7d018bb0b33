#include "missions/checkpoints/CheckpointTrigger.h"

ENGINE_COMPONENT(CheckpointTrigger);

void CheckpointTrigger::SetNextState(bool reset) {
    if (reset) {
        crtState = State::Inactive;
        isCollected = Collected::TBD;
        ChangeVisibility(false);
    } else if (crtState != State::Disabled) {
        crtState = crtState == State::Inactive ? State::Active : State::Disabled;
    }
}
