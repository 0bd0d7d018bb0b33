// Base of the points and segments of a path: the mark of the last visit and the authoring display.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

class Path;

class PathItem : public engine::Behaviour {
public:
    // Each walk over a network stamps the items it reached, so that none is visited twice.
    int OperationMarker = 0;

    // Authoring display.
    static inline engine::Ref<PathItem> CrtSelectedInEditMode;
    static inline bool DrawGizmosAlways = false;

    template <class V>
    void Fields(V& v) {
        v("OperationMarker", OperationMarker);
    }

    engine::Vector3 Position() const;
    // Relative to the object of the path that owns the item.
    engine::Vector3 LocalPosition() const;
    engine::Vector3 Forward() const;

    virtual Path* PathParent() const = 0;
    virtual int PathItemId() const = 0;
    virtual engine::Color SelectedGizmoColor() const = 0;
    virtual engine::Color NormalGizmoColor() const = 0;
    // Items link only within one path.
    virtual bool CanLinkTo(const PathItem* other) const;

    bool CanDrawGizmo() const { return DrawGizmosAlways; }
    engine::Color GetCurrentGizmoColor() const;
};
