/*
 * Answers through the owning game object, so gameObject_ must be set before any call here except
 * isActiveAndEnabled.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool value) {
    gameObject_->world().SetComponentEnabled(*this, value);
}
// A flag kept apart from enabled(): it holds only between OnEnable and OnDisable.
bool Component::isActiveAndEnabled() const {
    return enabledAndActive_;
}

}  // namespace engine
