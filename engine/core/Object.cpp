#include "engine/core/Object.h"

namespace engine {

namespace {
uint64_t g_nextId = 1;
}

Object::Object() : anchor_(new Anchor{this, 1}), id_(g_nextId++) {}

Object::~Object() {
    if (anchor_) {
        anchor_->object = nullptr;
        detail::Release(anchor_);
    }
}

void Object::DetachAnchor() {
    if (!anchor_) return;
    anchor_->object = nullptr;
    detail::Release(anchor_);
    anchor_ = nullptr;
}

}  // namespace engine
