// A part that comes off a damaged body: its life as a wreck, its collider and rigid body, and the ride on
// another wreck part that some parts take before they detach.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class Rigidbody;
}  // namespace engine

class DamagedPart : public engine::Behaviour {
public:
    static constexpr float TimeFlagSpecialDetach = -999;
    static constexpr float TimeAliveMax = 100000;
    static constexpr float TimeLongLived = 1000;
    static constexpr float TimeReenableDamageableCollisions = 4;
    static constexpr float MinSpeedEnableContinuousCollisionsSq = 3600;  // m²/s²

    // ---- Authored.
    engine::Ref<engine::Mesh> CustomColliderMesh;  // none: the part's own mesh
    float TimeAlive = 20;                          // s; 0: TimeAliveMax
    // The wreck part this one rides on until it detaches; the wrecks parent while a special detach waits.
    engine::Ref<engine::GameObject> ParentWreckLateDetach;
    // Riding: time until the detach; TimeFlagSpecialDetach or less: detach in the next fixed step with the
    // amount below it as the impulse; once free: the time since the detach, up to the re-enable time.
    float TimeLateDetach = 0;
    // A timed detach's impulse in the riding parent's axes; a special detach's explosion centre.
    engine::Vector3 ImpulseLateDetach;
    bool AsChildAddCollider = true;

    template <class V>
    void Fields(V& v) {
        v("CustomColliderMesh", CustomColliderMesh);
        v("TimeAlive", TimeAlive);
        v("ParentWreckLateDetach", ParentWreckLateDetach);
        v("TimeLateDetach", TimeLateDetach);
        v("ImpulseLateDetach", ImpulseLateDetach);
        v("AsChildAddCollider", AsChildAddCollider);
    }

    // ---- Run-time state.
    int IdxTarget = -1;  // projectile target; -10 registered but not yet a target; -1 none
    int InitialParentMsObjUniqueId = 0;

    // ---- Tearing off.
    // True when the part is not freed now: it rides on another wreck part or detaches specially.
    bool Prepare(float partMass, const engine::Vector3& explosionPosLocalParent, float explosionForce);
    engine::Rigidbody* CreatePartRigid(const engine::Vector3& velocity, float drag, float mass);
    engine::Rigidbody* PartRigid() const;
    float PartMass() const { return partMass; }

    // ---- Kept by the manager.
    void Register(engine::GameObject* parent, float timeOffset, float timeAliveRandomOffset);
    bool IsRegistered() const { return isRegistered; }
    bool IsSpecialLateDetach() const { return TimeLateDetach <= TimeFlagSpecialDetach; }
    void PrepareClearLateDetach();
    // Below 0: remove the part; 1: make it a projectile target; 0 otherwise.
    virtual int RefreshStatus(float dt, float minY);
    virtual void TriggerDamagedEffects() {}
    void RefreshOnFixedUpdate();
    void PrepRemoval();

protected:
    // Moves the part under `parent` and gives it a rigid body moving as the one it rode on.
    engine::Rigidbody* Detach(engine::Transform* parent, engine::Rigidbody* carrier);
    void RefreshCollisionDetection();

    engine::Ref<engine::Rigidbody> partRigid;
    float partMass = 0;
    bool isRegistered = false;
};
