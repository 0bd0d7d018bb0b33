// What a behaviour learns of a collision: the contact points and the other side, from its own point of view.
#pragma once
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // from the other collider toward this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0.0f;  // negative when penetrating
};

class Collision {
public:
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity;  // other body's velocity minus this body's, both as at the start of the step
    Vector3 impulse;           // total impulse of the step on this side
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its body, null if static
    GameObject* gameObject = nullptr;  // the other body's object, or the collider's if static

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[i]; }
};

}  // namespace engine
