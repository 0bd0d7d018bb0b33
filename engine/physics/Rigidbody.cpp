#include "engine/physics/Rigidbody.h"

// The body's behaviour lives with the simulation (PhysicsWorld.cpp), which alone sees Bullet.
namespace engine {

ENGINE_COMPONENT(Rigidbody);

}  // namespace engine
