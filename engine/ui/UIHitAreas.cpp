/*
 * Uses box colliders as the toolkit's hit areas, with calls to list, query and switch them. During
 * static initialization it also gives Collider a predicate that picks out those under a UIRoot, to
 * be kept out of physics.
 */
#include "engine/ui/UIHitAreas.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UIRoot.h"

namespace engine {

namespace {
bool UnderUIRoot(const Collider& c) {
    return c.GetComponentInParent<UIRoot>() != nullptr;
}

// Installed before any scene loads, so no UI collider ever joins the simulation.
const bool g_installed = (UIHitAreas::Install(), true);
}  // namespace

void UIHitAreas::Collect(const GameObject& root, std::vector<UIHitBox>& out) {
    for (BoxCollider* box : root.GetComponentsInChildren<BoxCollider>())
        if (box->enabled()) out.push_back({box->gameObject(), box->center(), box->size()});
}

bool UIHitAreas::Has(const GameObject& go) {
    return go.GetComponent<BoxCollider>() != nullptr;
}

// False for a disabled box and also for no box at all; Has tells the two apart.
bool UIHitAreas::IsEnabled(const GameObject& go) {
    BoxCollider* box = go.GetComponent<BoxCollider>();
    return box && box->enabled();
}

void UIHitAreas::SetEnabled(GameObject& go, bool enabled) {
    if (BoxCollider* box = go.GetComponent<BoxCollider>()) box->SetEnabled(enabled);
}

void UIHitAreas::Install() {
    Collider::excludeFromPhysics = &UnderUIRoot;
}

}  // namespace engine
