// A component with per-frame callbacks, physics and camera events, and routines.
#pragma once
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collision;
class Collider;

class Behaviour : public Component {
public:
    bool hasStarted() const { return started_; }

    // Callbacks: a type is called only for those it overrides.
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    // On the object of a camera: before it culls and after it renders.
    virtual void OnPreCull() {}
    virtual void OnPostRender() {}

    // Runs the routine up to its first wait; it then goes on at the stages its waits name.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

private:
    friend class World;
    bool started_ = false;
    bool startPending_ = false;
    int slots_[3] = {-1, -1, -1};  // indexes in the world's fixed, update and late lists
    int routineCount_ = 0;
};

namespace detail {
template <class T>
uint32_t CallbacksOf() {
    uint32_t m = 0;
#define ENGINE_OVERRIDES(fn) (!std::is_same_v<decltype(&T::fn), decltype(&Behaviour::fn)>)
    if (ENGINE_OVERRIDES(FixedUpdate)) m |= kCallFixedUpdate;
    if (ENGINE_OVERRIDES(Update)) m |= kCallUpdate;
    if (ENGINE_OVERRIDES(LateUpdate)) m |= kCallLateUpdate;
    if (ENGINE_OVERRIDES(Start)) m |= kCallStart;
    if (ENGINE_OVERRIDES(OnCollisionEnter) || ENGINE_OVERRIDES(OnCollisionStay) ||
        ENGINE_OVERRIDES(OnCollisionExit))
        m |= kCallCollision;
    if (ENGINE_OVERRIDES(OnTriggerEnter) || ENGINE_OVERRIDES(OnTriggerStay) ||
        ENGINE_OVERRIDES(OnTriggerExit))
        m |= kCallTrigger;
    if (ENGINE_OVERRIDES(OnPreCull) || ENGINE_OVERRIDES(OnPostRender)) m |= kCallCamera;
    if (ENGINE_OVERRIDES(OnApplicationQuit)) m |= kCallQuit;
#undef ENGINE_OVERRIDES
    return m;
}
}  // namespace detail

}  // namespace engine
