// The toolkit's hit areas: box colliders under a UIRoot, which the toolkit owns and physics never sees.
#pragma once
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

struct UIHitBox {
    GameObject* object = nullptr;
    Vector3 center;  // in the object's local space
    Vector3 size;
};

class UIHitAreas {
public:
    // Enabled boxes of active objects at or below root, in hierarchy order.
    static void Collect(const GameObject& root, std::vector<UIHitBox>& out);
    // The first box collider of an object (enabled or not).
    static bool Has(const GameObject& go);
    static bool IsEnabled(const GameObject& go);
    static void SetEnabled(GameObject& go, bool enabled);
    // Keeps colliders under a UIRoot out of the physics world.
    static void Install();
};

}  // namespace engine
