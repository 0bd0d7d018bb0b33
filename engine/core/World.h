// The world owns every object and runs the frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/math/RandomSource.h"

namespace engine {

struct RoutineState;

// An engine service attached to a world (physics, audio, rendering, the store...), called at the frame
// stages it cares about.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame() {}             // input sampling
    virtual void FixedStep(float /*dt*/) {}  // after FixedUpdate: the physics step and its events
    // After FixedUpdate, before any service's FixedStep: forces read from the step's poses (wheels).
    virtual void BeforeFixedStep(float /*dt*/) {}
    virtual void AfterFixedSteps() {}        // interpolated poses
    virtual void Animate(float /*dt*/) {}    // animation sampling and events
    virtual void Particles(float /*dt*/) {}  // particle simulation
    virtual void Render() {}                 // cameras and their hooks
    virtual void Audio(float /*realDt*/) {}  // sound poses and velocities
    virtual void EndFrame() {}               // the settings store commit
    virtual void Shutdown() {}               // before the world tears down its objects
    virtual void OnLayerChanged(GameObject&) {}
    virtual void OnParentChanged(Transform&) {}
    // The floating origin moved every root by delta (so sounds do not read it as movement).
    virtual void OnOriginShift(const Vector3& /*delta*/) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the static facades (Time, Physics, Input, Settings...) reach: the last one made current,
    // by default the last one created.
    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    // Objects.
    GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // A resource template (or any object): a deep copy with inner references remapped.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // A copy whose root is switched off whatever the original's flag, so nothing of it wakes up until the
    // caller activates it (scene files build template instances this way).
    GameObject* InstantiateInactive(const GameObject& original, Transform* parent = nullptr);
    template <class T>
    requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, Transform* parent = nullptr) {
        return static_cast<T*>(InstantiateComponent(original, parent));
    }
    // Made for the data loader: an object that is a resource template, never live.
    GameObject* CreateAsset(std::string name, Transform* parent = nullptr);
    // A resource template made as a copy of another (a template file that extends a template).
    GameObject* InstantiateAsset(const GameObject& original, Transform* parent = nullptr);

    // Takes effect at the end of the current stage (or the first stage end after `delay` s of game time).
    void Destroy(Object* object, float delay = 0.0f);
    // At once: callbacks inside the call, handles null; memory freed at the stage end.
    void DestroyImmediate(Object* object);

    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* Find(std::string_view name) const;  // an active object by name, or a path from a root
    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const { return liveObjects_; }

    // The frame: fixed steps while the fixed clock lags, Update, routines, LateUpdate, rendering...
    void Frame(double realDt);
    // Runs OnApplicationQuit then tears down every object (also done by the destructor).
    void Shutdown();
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool isQuitting() const { return quitting_; }

    struct Clock {
        double time = 0, deltaTime = 0, fixedTime = 0, fixedDeltaTime = 0.02;
        // Game time as the running stage reads it: the fixed clock inside a fixed step.
        double stageTime() const { return inFixedStep ? fixedTime : time; }
        double unscaledTime = 0, unscaledDeltaTime = 0, realtimeSinceStartup = 0;
        double timeScale = 1, maximumDeltaTime = 0.16, levelLoadTime = 0;
        long long frameCount = 0;
        int maxFixedStepsPerFrame = 8;
        int targetFrameRate = -1;
        bool inFixedStep = false;
        long long fixedStepCount = 0;
    };
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RandomSource& random() { return random_; }

    // Services.
    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;

    // Current scene index given to objects created from now on (the scene loader sets it).
    void SetCurrentScene(int scene) { currentScene_ = scene; }
    int currentScene() const { return currentScene_; }
    // Destroys every live object of a scene (at once: the loader calls it between stages).
    void UnloadScene(int scene);

    // Routines (Behaviour::StartRoutine goes here).
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(Behaviour& owner);
    RoutineState* StartChildRoutine(RoutineState& parent, Routine child);

    // Hooks for services.
    void Reparent(Transform& t, Transform* parent, bool worldPositionStays);
    void NotifyLayerChanged(GameObject& go);
    // Called by the code that shifts the floating origin, after it moved the roots by delta.
    void NotifyOriginShift(const Vector3& delta);
    // Every callback of a type runs for its object's components; used by physics and rendering events.
    template <class F>
    void ForEachBehaviour(GameObject& go, uint32_t callbackBit, F&& f);

private:
    friend class GameObject;
    friend class Component;

    enum class List { Fixed = 0, Update = 1, Late = 2 };
    struct PendingDestroy {
        Ref<Object> target;
        double due;
        bool component;
        bool fixedClock;  // asked inside a fixed step: due on the fixed clock, so fixed steps count it
    };

    GameObject* NewObject(std::string name, Transform* parent, bool asset);
    Component* AttachComponent(GameObject& go, const TypeInfo& type);
    Component* InstantiateComponent(const Component& original, Transform* parent);
    // A detached copy of the tree with its inner references pointing at the copies.
    GameObject* CopyAndRemap(const GameObject& original, bool asset = false);
    GameObject* CopyTree(const GameObject& original, Transform* parent,
                         std::unordered_map<const Object*, Object*>& map, bool asset);

    void ActivateTree(GameObject& go);
    void DeactivateTree(GameObject& go);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void UpdateHierarchyState(GameObject& go);
    void SetComponentEnabled(Component& c, bool enabled);

    void AddToLists(Behaviour& b);
    void RemoveFromLists(Behaviour& b);
    void RunList(List list);
    void CompactList(List list);
    void RunPendingStarts();

    // Called by RunStage once any of the three queues holds something.
    void FlushDestroys();
    void DestroyNow(GameObject& go, bool detach);
    void DestroyComponentNow(Component& c);
    void Reclaim();

    enum class RoutineStage { Fixed, Frame, EndOfFrame };
    void RunRoutines(RoutineStage stage);
    void ResumeRoutine(RoutineState& s);
    bool WaitSatisfied(const RoutineState& s, RoutineStage stage) const;
    void KillRoutine(RoutineState& s);
    void CompactRoutines();

    void AdvanceClocks(double realDt);
    void FixedStepOnce();
    // One stage of the frame order: what it destroyed goes at its end.
    template <class F>
    void RunStage(F&& stage) {
        stage();
        // Most stages destroy nothing: the look stays here, the flush out of line.
        if (!pendingDestroys_.empty() || !graveyard_.empty() || !componentGraveyard_.empty()) FlushDestroys();
    }
    // By index: a hook may create the first instance of another service.
    template <class F>
    void ForEachSystem(F&& f) {
        for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].second);
    }

    Clock clock_;
    RandomSource random_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order, holes while destroying
    size_t liveObjects_ = 0;
    std::vector<Behaviour*> lists_[3];
    bool listHoles_[3] = {false, false, false};
    std::vector<Behaviour*> pendingStarts_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    uint64_t nextRoutineId_ = 1;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;  // in creation order
    std::vector<WorldSystem*> systemsByIndex_;  // by detail::SystemIndex of their type
    int currentScene_ = 0;
    bool quitRequested_ = false;
    bool quitting_ = false;
    bool shutDown_ = false;
    World* previousCurrent_ = nullptr;
};

struct RoutineState {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    uint64_t id = 0;
    World* world = nullptr;
    RoutineState* waitingParent = nullptr;
    bool running = false;
    bool finished = false;  // completed or stopped
};

template <class T>
T* World::FindObjectOfType() const {
    for (const auto& go : objects_)
        if (go && go->activeInHierarchy_)
            if (T* c = go->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& go : objects_)
        if (go && !go->asset_ && (includeInactive || go->activeInHierarchy_)) go->GetComponents(out);
    return out;
}

namespace detail {
// A small number per service type, so that a world finds its service by index: the static facades ask
// for one on every call, and comparing type names costs a string compare per miss.
inline size_t NextSystemIndex() {
    static size_t next = 0;
    return next++;
}
template <class S>
size_t SystemIndex() {
    static const size_t index = NextSystemIndex();
    return index;
}
}  // namespace detail

template <class S>
S& World::GetSystem() {
    if (S* found = FindSystem<S>()) return *found;
    auto sys = std::make_unique<S>(*this);
    S& ref = *sys;
    size_t index = detail::SystemIndex<S>();
    if (systemsByIndex_.size() <= index) systemsByIndex_.resize(index + 1, nullptr);
    systemsByIndex_[index] = &ref;
    systems_.emplace_back(typeid(S), std::move(sys));
    return ref;
}

template <class S>
S* World::FindSystem() const {
    size_t index = detail::SystemIndex<S>();
    return index < systemsByIndex_.size() ? static_cast<S*>(systemsByIndex_[index]) : nullptr;
}

template <class F>
void World::ForEachBehaviour(GameObject& go, uint32_t callbackBit, F&& f) {
    if (!go.activeInHierarchy_) return;
    std::vector<Behaviour*> targets;
    for (auto& c : go.components_)
        if (!c->destroyed_ && (c->type_->callbacks & callbackBit))
            targets.push_back(static_cast<Behaviour*>(c.get()));
    for (Behaviour* b : targets)
        if (!b->destroyed_) f(*b);
}

// Free functions over the current world.
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}
inline GameObject* Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(Object* object, float delay = 0.0f) {
    World::Current().Destroy(object, delay);
}
inline void DestroyImmediate(Object* object) {
    World::Current().DestroyImmediate(object);
}
template <class T>
T* FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
}

}  // namespace engine
