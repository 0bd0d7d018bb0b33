/*
 * Forwards routine calls to the object's world, passing this behaviour as the owner except where a
 * handle already identifies the routine.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/World.h"

namespace engine {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineHandle handle) {
    world().StopRoutine(handle);
}
void Behaviour::StopAllRoutines() {
    world().StopAllRoutines(*this);
}

}  // namespace engine
