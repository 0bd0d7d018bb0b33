/*
 * Answers where a path item sits and faces, whether two items share a path, and which authoring
 * colour marks the selected one.
 */
#include "world/paths/PathItem.h"

#include "engine/core/GameObject.h"
#include "world/paths/Path.h"

using namespace engine;

Vector3 PathItem::Position() const {
    return transform()->position();
}

Vector3 PathItem::LocalPosition() const {
    Path* path = PathParent();
    Transform* own = transform();
    // A direct child already stores its offset from the path; a deeper item is converted through
    // world space.
    if (!path || own->parent() == path->transform()) return own->localPosition();
    return path->transform()->InverseTransformPoint(own->position());
}

Vector3 PathItem::Forward() const {
    return transform()->forward();
}

bool PathItem::CanLinkTo(const PathItem* other) const {
    return other && other->PathParent() == PathParent();
}

Color PathItem::GetCurrentGizmoColor() const {
    return CrtSelectedInEditMode.get() == this ? SelectedGizmoColor() : NormalGizmoColor();
}
