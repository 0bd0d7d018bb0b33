// One-axis writes to a transform the screens and head-up displays make every frame; a missing part is
// skipped.
#pragma once
#include "engine/core/Transform.h"

inline void SetLocalY(engine::Transform* t, float y) {
    if (!t) return;
    engine::Vector3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}

inline void SetLocalScaleY(engine::Transform* t, float y) {
    if (!t) return;
    engine::Vector3 s = t->localScale();
    s.y = y;
    t->SetLocalScale(s);
}

inline void SetLocalZAngle(engine::Transform* t, float angle) {
    if (t) t->SetLocalEulerAngles({0, 0, angle});
}
