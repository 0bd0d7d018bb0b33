#include "engine/ui/UIHitAreas.h"

namespace engine {

namespace {
UIHitAreas::Backend& Current() {
    static UIHitAreas::Backend b;
    return b;
}
}  // namespace

void UIHitAreas::SetBackend(const Backend& backend) {
    Current() = backend;
}
const UIHitAreas::Backend& UIHitAreas::backend() {
    return Current();
}

void UIHitAreas::Collect(const GameObject& root, std::vector<UIHitBox>& out) {
    if (Current().collect) Current().collect(root, out);
}

bool UIHitAreas::Has(const GameObject& go) {
    return Current().has && Current().has(go);
}

bool UIHitAreas::IsEnabled(const GameObject& go) {
    return Current().isEnabled && Current().isEnabled(go);
}

void UIHitAreas::SetEnabled(GameObject& go, bool enabled) {
    if (Current().setEnabled) Current().setEnabled(go, enabled);
}

void UIHitAreas::Install() {
    if (Current().install) Current().install();
}

}  // namespace engine
