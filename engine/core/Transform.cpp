/*
 * Derives world poses lazily from local ones. A pose write stamps its node with the next value of
 * one global counter; a read walks up the parents, takes the highest stamp on the chain and
 * rebuilds the cached world pose when that stamp differs from the cached one. World-space setters
 * convert into the parent's space and end in the local setters. Attach and Detach change only the
 * tree links, so a node whose world pose may already be cached must be stamped afterwards.
 * PlaceBelow repeats the same products from kept local poses to get a node's world position.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/SameBits.h"

namespace engine {

ENGINE_COMPONENT(Transform);

namespace {
// Each stamp is larger than all earlier ones, so the maximum over a chain changes after any write
// on it. With a node at 5 and its parent at 7 the world pose has version 7; if the node is then
// written and stamped 9, the version becomes 9.
uint64_t g_poseCounter = 0;
uint64_t g_watchedPoseCounter = 0;
uint64_t g_parentChanges = 0;
std::vector<uint32_t> g_freeTallies;
}  // namespace

uint64_t Transform::latestPoseVersion() {
    return g_poseCounter;
}

uint64_t Transform::parentsVersion() {
    return g_parentChanges;
}

uint64_t Transform::latestWatchedPoseVersion() {
    return g_watchedPoseCounter;
}

void Transform::MarkDirty(bool scaleMayChange) {
    localVersion_ = ++g_poseCounter;
    if (scaleMayChange) localScaleVersion_ = localVersion_;
    if (watchedBelow_) g_watchedPoseCounter = localVersion_;
    if (tally_) ++tallies_[tally_];
}

uint32_t Transform::NewTally() {
    // A recycled tally goes on from the count it had, so its new owner must read the starting
    // count and not assume zero.
    if (!g_freeTallies.empty()) {
        const uint32_t t = g_freeTallies.back();
        g_freeTallies.pop_back();
        return t;
    }
    // Index 0 means no tally, so a filler takes it: the first call grows the vector to two entries
    // and returns 1.
    if (tallies_.empty()) tallies_.push_back(0);
    tallies_.push_back(0);
    return static_cast<uint32_t>(tallies_.size() - 1);
}

void Transform::FreeTally(uint32_t tally) {
    if (tally != 0 && tally < tallies_.size()) g_freeTallies.push_back(tally);
}

void Transform::MarkMovesAsOne() {
    if (movesAsOne_) return;
    movesAsOne_ = true;
    // Told as a change of parents: whoever grouped nodes by their ancestors looks again.
    ++g_parentChanges;
}

// A walk to the root: the nodes written below, within a step, are few and near their body.
void Transform::CountOffsetWrite() {
    for (Transform* a = parent_; a; a = a->parent_) ++a->offsetsBelow_;
}

void Transform::MarkWatched() {
    watched_ = true;
    // Stopping at the first flagged node is enough: the ancestors of a flagged node are flagged
    // too, a rule Attach keeps when such a subtree gets a new parent.
    for (Transform* t = this; t && !t->watchedBelow_; t = t->parent_) t->watchedBelow_ = true;
}

uint64_t Transform::UpdateWorld() const {
    // No pose anywhere was written since this node last looked: its chain need not be walked again (a
    // frame's readers share the ancestors, so each node is checked once between writes).
    if (checkedAt_ == g_poseCounter) return worldVersion_;
    // The parent is brought fully up to date here, not just asked for its version, because the
    // products below use its cached matrix, rotation and scale.
    uint64_t version = parent_ ? std::max(localVersion_, parent_->UpdateWorld()) : localVersion_;
    checkedAt_ = g_poseCounter;
    if (version == worldVersion_) return version;
    if (parent_) {
        localToWorld_ = parent_->localToWorld_.TimesTRS(localPosition_, localRotation_, localScale_);
        // The parent's MultiplyPoint3x4 of the local position, to the bit.
        worldPosition_ = localToWorld_.GetPosition();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        lossyScale_ = Vector3::Scale(parent_->lossyScale_, localScale_);
    } else {
        localToWorld_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    worldVersion_ = version;
    return version;
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    CountOffsetWrite();
    MarkDirty(false);
}
void Transform::SetLocalRotation(const Quaternion& q) {
    Quaternion n = q.normalized();
    if (SameBits(n, localRotation_)) return;
    localRotation_ = n;
    MarkDirty(false);
}
void Transform::SetLocalScale(const Vector3& s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    CountOffsetWrite();
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    Quaternion n = q.normalized();
    const bool moved = !SameBits(p, localPosition_);
    if (!moved && SameBits(n, localRotation_)) return;
    if (moved) CountOffsetWrite();
    localPosition_ = p;
    localRotation_ = n;
    MarkDirty(false);
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}
Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return lossyScale_;
}
const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
// Solves parent * local = q for the local rotation: with the parent turned 90 degrees about an
// axis and q 120 degrees about the same one, 30 degrees are stored.
void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetLocalPositionAndRotation(parent_ ? parent_->InverseTransformPoint(p) : p,
                                parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    uint64_t version = UpdateWorld();
    if (!inverse_) inverse_ = std::make_unique<Inverse>();
    if (inverse_->version != version) {
        inverse_->matrix = localToWorld_.inverse();
        inverse_->version = version;
    }
    return inverse_->matrix;
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // The offset from the point is turned and added back: a node at (1, 0, 0) turned 180 degrees
    // about the y axis through the origin lands at (-1, 0, 0).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

const Transform* Transform::movingGroup() const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t->movesAsOne_) return t;
    return nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Debug("Transform::GetChild: index {} out of range on '{}'", index, name());
        return nullptr;
    }
    return children_[index];
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    gameObject()->world().Reparent(*this, parent, worldPositionStays);
}

void Transform::DetachChildren() {
    // A copy, because each SetParent takes the child out of children_ during the loop.
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

// Follows the first child that matches each name, without trying a later one of the same name if
// the rest of the path fails. An empty path gives this node; "a/b" is cut at index 1, "a" is found
// here and "b" is then sought below it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    // Taken out first, so the index counts the remaining siblings: for A in A, B, C an index of 3
    // is clamped to 2 and gives B, C, A.
    v.erase(std::find(v.begin(), v.end(), this));
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// The node must have no parent at this point, or the old one would go on listing it. An index
// below 0 or past the end appends.
void Transform::Attach(Transform* parent, int index) {
    parent_ = parent;
    ++g_parentChanges;
    if (!parent) return;
    if (watchedBelow_)
        for (Transform* t = parent; t && !t->watchedBelow_; t = t->parent_) t->watchedBelow_ = true;
    auto& v = parent->children_;
    if (index < 0 || index > static_cast<int>(v.size())) index = static_cast<int>(v.size());
    v.insert(v.begin() + index, this);
}

void Transform::Detach() {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::find(v.begin(), v.end(), this));
    parent_ = nullptr;
    ++g_parentChanges;
}

bool PlaceBelow::Take(Transform& node, const Transform& ancestor, uint32_t tally) {
    between_ = -1;
    Transform* chain[kMaxBetween + 1];
    int n = 0;
    for (Transform* t = &node; t != &ancestor; t = t->parent_) {
        // With two nodes between, three entries are stored and the next step meets the ancestor; a
        // fourth would not fit the chain. Null means the root was passed without meeting the
        // ancestor.
        if (!t || n > kMaxBetween) return false;
        chain[n++] = t;
    }
    if (n == 0) return false;  // the node is the ancestor
    for (int i = 0; i < n; ++i)
        if (!chain[i]->PutOnTally(tally)) return false;
    local_ = node.localPosition_;
    between_ = n - 1;
    at_ = ~0ull;
    takenAt_ = g_poseCounter;
    // The chain runs upwards, the links downwards: with two between, links_[0] comes from
    // chain[2], the ancestor's child, and links_[1] from chain[1]. The node itself needs only its
    // position, as its own rotation and scale do not move its origin.
    for (int i = 0; i < between_; ++i) {
        const Transform& t = *chain[between_ - i];
        links_[i] = {t.localPosition_, t.localRotation_, t.localScale_};
    }
    return true;
}

// The same products UpdateWorld makes down the chain, so the same bits.
Vector3 PlaceBelow::PositionFrom(const Transform& ancestor, const Transform& node) {
    const uint64_t version = ancestor.UpdateWorld();
    if (version == at_) return position_;
    at_ = version;
    // Versions are never given twice: the node's cache made at this one was made from the ancestor's pose
    // now in force, and, being newer than the place, from the poses between as taken.
    if (version > takenAt_ && node.worldVersion_ == version) return position_ = node.worldPosition_;
    // The first product is made straight from the ancestor's matrix: a copy of it costs some 16
    // instructions a hub, every step of every aircraft.
    const Matrix4x4& top = ancestor.localToWorld_;
    if (between_ == 0) return position_ = top.MultiplyPoint3x4(local_);
    Matrix4x4 m = top.TimesTRS(links_[0].position, links_[0].rotation, links_[0].scale);
    for (int i = 1; i < between_; ++i)
        m = m.TimesTRS(links_[i].position, links_[i].rotation, links_[i].scale);
    return position_ = m.MultiplyPoint3x4(local_);
}

}  // namespace engine
