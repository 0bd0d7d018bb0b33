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
    // Keeps colliders under a UIRoot out of the physics world; done once at start-up by the toolkit.
    static void Install();

    // Where the boxes come from: the physics colliders in the game; tests may plug in their own.
    struct Backend {
        void (*collect)(const GameObject& root, std::vector<UIHitBox>& out) = nullptr;
        bool (*has)(const GameObject& go) = nullptr;
        bool (*isEnabled)(const GameObject& go) = nullptr;
        void (*setEnabled)(GameObject& go, bool enabled) = nullptr;
        void (*install)() = nullptr;
    };
    static void SetBackend(const Backend& backend);
    static const Backend& backend();
};

}  // namespace engine
