#include "missions/checkpoints/CheckpointLanding.h"

ENGINE_COMPONENT(CheckpointLanding);

void CheckpointLanding::SetNextState(bool reset) {
    if (reset) {
        crtState = State::Inactive;
        isCollected = Collected::TBD;
        ChangeVisibility(false);
    } else if (crtState != State::Disabled) {
        crtState = crtState == State::Inactive ? State::Active : State::Disabled;
    }
}
