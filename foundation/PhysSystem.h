/*
 * Defines the common interface through which game code handles any simulated body. A concrete body
 * must supply PhysType and Dimensions; the other virtual methods have defaults, many of them
 * neutral, such as 0, null or doing nothing. The non-virtual questions build on the virtual ones,
 * so overriding IsOnProxyCollider also changes what IsOnProxyLinkedToRigid and
 * IsOnProxyLinkedToObject return.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "foundation/ExplicitInitBehaviour.h"
#include "foundation/PhysTypeSystem.h"
#include "missions/MissionsManager.h"

class FuelSystem;
class ProxyColliders;

namespace engine {
class Rigidbody;
class WheelCollider;
struct RaycastHit;
}  // namespace engine

// Base of every simulated body: the state all bodies share and the questions the game asks of any body.
class PhysSystem : public ExplicitInitBehaviour {
public:
    enum class MobilityState : int { Mobile = 0, Immobile = 1, Immobilized = 2, ToImmobilize = 10 };

    std::string InfoPrefabName;  // the template name the vehicle preparation table knows
    bool InWater = false;
    float FwdAndBackSpeed = 0;  // m/s, negative when reversing
    float FwdAndBackSpeedAbs = 0;
    MobilityState Mobility = MobilityState::Mobile;
    float AdditionalDragFactor = 0;
    // Either flag is enough for CanBeLeftHere, but IsFullyDestroyed reads only IsMostlyDestroyed.
    bool IsBodyDestroyed = false;
    bool IsMostlyDestroyed = false;
    int ActiveLOD = 0;

    // Every body's visitor names these first.
    template <class V>
    void Fields(V& v) {
        ExplicitInitBehaviour::Fields(v);
        v("InfoPrefabName", InfoPrefabName);
    }

    virtual PhysTypeSystem PhysType() const = 0;
    virtual float Heading() const;
    // Ignores the value by default, since Heading is read from the transform; a body that can be
    // turned this way must override it.
    virtual void SetHeading(float) {}
    // MatIllumOcc lifts its projected shadow by this distance, so a body that keeps the default
    // gets the lift for distance 0 at any height.
    virtual float GroundDist() const { return 0; }
    virtual void SetGroundDist(float) {}
    virtual engine::Vector4 ContactNormalAndY() const { return {}; }
    virtual ProxyColliders* ProxyColl() const { return nullptr; }
    // Differs from CheckOnProxy, which casts a ray at each call: this is what the body itself
    // reports, by default nothing.
    virtual ProxyColliders* IsOnProxyCollider() const { return nullptr; }
    virtual engine::Vector3 Dimensions() const = 0;  // x width, y height, z length, m
    // ForwardSpeed, Velo and Acceleration are stored values, while Velocity reads the rigid body.
    // Setting one of them updates none of the others and does not move the body.
    virtual float ForwardSpeed() const { return forwardSpeed; }
    virtual void SetForwardSpeed(float v) { forwardSpeed = v; }
    virtual float Velo() const { return velo; }
    virtual void SetVelo(float v) { velo = v; }
    virtual engine::Vector3 Velocity() const;
    virtual engine::Vector3 Acceleration() const { return acceleration; }
    virtual void SetAcceleration(const engine::Vector3& a) { acceleration = a; }
    virtual float GAcc() const { return 0; }
    virtual engine::Vector3 CenterOfMassRigidWS() const;
    virtual bool IsFullyDestroyed() const { return IsMostlyDestroyed; }
    // Any value destroys: a body is never repaired through this.
    virtual void SetIsFullyDestroyed(bool) {
        IsBodyDestroyed = true;
        IsMostlyDestroyed = true;
    }
    virtual float GetConsumptionRate(FuelSystem*) { return 0; }
    virtual void ResetRigidbodyParams() {}
    virtual void DisableProxyColliders() {}
    virtual void SendWarningEventMessage(int) {}
    virtual void MoveTransformToPosOnProxy(engine::Transform*, bool) {}
    // Null, not an empty list, when the body reports no wheels, so test it before looping.
    virtual const std::vector<engine::WheelCollider*>* GetWheelCollidersInOrder() const { return nullptr; }

    engine::Vector3 Position() const;
    engine::Vector3 Forward() const;
    engine::Rigidbody* OwnRigid() const;
    MissionsManager::VehiclePrepPrms* PrepPrms() const;
    // True for aircraft, vehicles, ships and missiles; persons, trailers and cargo items are not
    // in the mask.
    bool IsMechanical() const { return Any(PhysType() & PhysTypeSystem::AllMechanical); }
    bool IsCrtControllable() const;
    engine::Component* IsOnProxyLinkedToRigid() const;
    engine::GameObject* IsOnProxyLinkedToObject() const;
    // Whether the player may leave this body where it stands.
    bool CanBeLeftHere() const;

    ProxyColliders* CheckOnProxy(engine::RaycastHit& hit) const;
    ProxyColliders* CheckOnProxy() const;
    // Takes the result of CheckOnProxy; null is accepted and leaves only the search nearby.
    ProxyColliders* CheckObstructsCargoBayEntrance(ProxyColliders* onProxyCollider) const;

    static constexpr const char* ProxyCollidersLayerName = "ProxyColliders";

protected:
    // May be empty: Velocity and CenterOfMassRigidWS test it first, and callers of OwnRigid must
    // do the same.
    engine::Ref<engine::Rigidbody> ownRigid;
    float forwardSpeed = 0;
    float velo = 0;
    engine::Vector3 acceleration;
};
