/*
 * Turns what a routine co_awaits into a record of what it waits for. Each overload fills the
 * promise's wait and returns an Awaiter: ready true carries straight on, false suspends the
 * coroutine with the record left in its promise. They read the world through state, which must
 * therefore be set before the body first runs; the initial suspend leaves room for that.
 */
#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace engine {

Routine::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    wait.kind = RoutineWait::Kind::GameTime;
    // From the clock of the stage that waits: the fixed clock inside a fixed step.
    wait.until = state->world->clock().stageTime() + w.seconds;
    return {false};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait.kind = RoutineWait::Kind::RealTime;
    wait.until = state->world->clock().realtimeSinceStartup + w.seconds;
    return {false};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitFrames w) {
    // Zero or fewer frames do not suspend at all. At frame 100, waiting 3 gives frame 103.
    if (w.frames <= 0) return {true};
    wait.kind = RoutineWait::Kind::Frames;
    wait.frame = state->world->clock().frameCount + w.frames;
    return {false};
}
Routine::Awaiter Routine::promise_type::await_transform(NextFrame) {
    return await_transform(WaitFrames{1});
}
Routine::Awaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    wait.kind = RoutineWait::Kind::FixedStep;
    return {false};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait.kind = RoutineWait::Kind::EndOfFrame;
    return {false};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    // A missing condition counts as met, so it is never stored or called.
    if (!w.condition || w.condition()) return {true};
    wait.kind = RoutineWait::Kind::Condition;
    wait.condition = std::move(w.condition);
    wait.negate = false;
    return {false};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitWhile w) {
    if (!w.condition || !w.condition()) return {true};
    wait.kind = RoutineWait::Kind::Condition;
    wait.condition = std::move(w.condition);
    // Shares the Condition kind with WaitUntil; negate marks that the wait ends on false.
    wait.negate = true;
    return {false};
}
Routine::Awaiter Routine::promise_type::await_transform(Routine child) {
    RoutineState* c = state->world->StartChildRoutine(*state, std::move(child));
    // No child state means nothing to wait for, so the parent carries on at once.
    if (!c) return {true};
    wait.kind = RoutineWait::Kind::Child;
    wait.child = c;
    // Linked both ways: the parent's wait names the child, and the child names its parent.
    c->waitingParent = state;
    return {false};
}

}  // namespace engine
