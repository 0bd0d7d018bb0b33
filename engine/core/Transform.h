// Position, rotation and scale of a game object in its parent's space, and the hierarchy.
#pragma once
#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class Space { World = 0, Self = 1 };

class Transform final : public Component {
public:
    Transform() = default;

    // Local pose.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // World pose.
    Vector3 position() const;
    // The same bits as position(), from the parent's matrix alone: this node's own cached pose is left
    // as it is, which a node read once a step and drawn seldom need not pay for.
    Vector3 positionFromParent() const {
        return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    }
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::right, r)); }
    void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::up, u)); }

    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) {
        LookAt(target.position(), worldUp);
    }

    // Hierarchy. Children keep their order; inactive ones count.
    Transform* parent() const { return parent_; }
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Keeps the world pose by default, else the local values. Acts on activation like SetActive.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void DetachChildren();
    // A direct child by name, or a path of names "a/b/c"; inactive children included.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(childCount()); }
    bool IsChildOf(const Transform* ancestor) const;

    // Changes whenever lossyScale may have changed (a scale written here or above, or a re-parenting).
    uint64_t scaleVersion() const {
        return parent_ ? std::max(localScaleVersion_, parent_->scaleVersion()) : localScaleVersion_;
    }
    // Changes whenever the world pose may have changed (self or an ancestor written or re-parented).
    uint64_t poseVersion() const {
        return parent_ ? std::max(localVersion_, parent_->poseVersion()) : localVersion_;
    }
    // The newest pose version of any transform: unchanged means no pose anywhere changed.
    static uint64_t latestPoseVersion();
    // Bumped whenever the local position or scale of any node below this one is written (not a rotation,
    // which moves nothing about that node's own origin): what was measured of the nodes below, as
    // distances, holds while it stands.
    uint64_t offsetWritesBelow() const { return offsetsBelow_; }
    // A node whose parts move with it (a body): the cameras bound everything drawn below it together.
    void MarkMovesAsOne();
    bool movesAsOne() const { return movesAsOne_; }
    // The nearest node at or above this one that moves as one, or null: what a camera culls it with.
    const Transform* movingGroup() const;
    // Changes whenever any node joins or leaves a parent, or is marked as moving as one: unchanged, a kept
    // parent pointer, or a group found from them, still holds.
    static uint64_t parentsVersion();
    // A service marks the transforms it mirrors (physics: bodies and colliders); the newest pose version of
    // those alone tells it whether to look again, whatever purely visual nodes did meanwhile.
    void MarkWatched();
    static uint64_t latestWatchedPoseVersion();
    // A tally counts every pose write of the nodes put on it, whoever makes them: an owner that animates
    // nodes and compares the count with the one its own writes left knows, without reading a node, that
    // none was written by another since. A node is on one tally at most; a taken node stays where it is.
    static uint32_t NewTally();
    static void FreeTally(uint32_t tally);  // its nodes keep counting there, harmlessly, for a later owner
    // Inline: three owners read their tallies every step of every aircraft.
    static uint64_t TallyCount(uint32_t tally) { return tally < tallies_.size() ? tallies_[tally] : 0; }
    bool PutOnTally(uint32_t tally) {
        if (tally_ == 0) tally_ = tally;
        return tally_ == tally && tally != 0;
    }
    uint32_t tally() const { return tally_; }

private:
    friend class GameObject;
    friend class World;
    friend class PlaceBelow;
    // Every tally's count; entry 0 is no tally, freed entries are handed out again.
    static inline std::vector<uint64_t> tallies_;
    // A write of this node's own pose (or its place in the tree, which may change its scale too).
    // Descendants are not visited: they see the newer version when they next read their world pose.
    void MarkDirty(bool scaleMayChange = true);
    // A write of this node's local position or scale, told to every node above it.
    void CountOffsetWrite();
    // Brings the cached world pose up to date with the node and its ancestors; returns its version.
    uint64_t UpdateWorld() const;
    void Attach(Transform* parent, int index);
    void Detach();

    // Laid out by use, for a transform that starts a cache line (its game object aligns it): the
    // component's own header, then on the next line what a pose write and a version check touch, then the
    // rest of the local pose with the cached world pose, then its matrix; the cold parts last.
    struct Inverse {
        uint64_t version = ~0ull;
        Matrix4x4 matrix;
    };
    // The inverse, made on the first inverse query of a pose and kept for the next ones: only the few nodes
    // asked for it (lights, bodies' points) carry one.
    mutable std::unique_ptr<Inverse> inverse_;

    Transform* parent_ = nullptr;
    // From one counter for every write: the world pose's version is the newest of the chain to the root.
    uint64_t localVersion_ = 0;
    uint64_t offsetsBelow_ = 0;  // on the line a reader of the world pose reads, for the cameras' runs
    mutable uint64_t checkedAt_ = ~0ull;     // the newest pose version when the cache was last checked
    mutable uint64_t worldVersion_ = ~0ull;  // of the cached world pose; none yet
    Quaternion localRotation_;
    bool watched_ = false;
    bool watchedBelow_ = false;  // this node or one below it is watched (kept after a watched node leaves)
    bool movesAsOne_ = false;
    uint32_t tally_ = 0;  // none; in the line's spare bytes, beside what a write touches

    alignas(16) Vector3 localPosition_;  // on a line of its own with the four after it
    Vector3 localScale_ = Vector3::one;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 lossyScale_ = Vector3::one;

    mutable Matrix4x4 localToWorld_;
    std::vector<Transform*> children_;
    uint64_t localScaleVersion_ = 0;  // in the last line's spare bytes: read when a collider's scale may move
};

// The key of a handle (Ref::key()) whose node its owner put on the owner's tally: while the handle still
// gives this key, the node is the one on the tally. A copy starts with none, as its owner's tally is another.
struct TallyKey {
    const void* key = nullptr;
    TallyKey() = default;
    TallyKey(const TallyKey&) {}
    TallyKey& operator=(const TallyKey&) {
        key = nullptr;
        return *this;
    }
};

// A node's place below one of its ancestors, kept as the local poses of the node and those between: its
// world position from the ancestor's matrix alone, to the bits of position(), with none of those nodes
// read. It holds while none of them is written or re-parented, which their owner learns from the tally
// they are put on.
class PlaceBelow {
public:
    static constexpr int kMaxBetween = 2;
    // Puts the node and those between on the tally and keeps their poses. False, holding nothing, when the
    // ancestor is not within kMaxBetween nodes above the node or one of them is on another tally.
    bool Take(Transform& node, const Transform& ancestor, uint32_t tally);
    bool held() const { return between_ >= 0; }
    void Drop() { between_ = -1; }
    // Held, and taken for this node below this ancestor. Kept while the ancestor's pose stands, as a parked
    // body's does; the node's own cached position serves when it was made from the ancestor's pose now in
    // force, after the place was taken, as a drawn part's is.
    Vector3 PositionFrom(const Transform& ancestor, const Transform& node);

private:
    struct Link {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    Vector3 local_;
    int between_ = -1;
    Link links_[kMaxBetween];  // from the ancestor down
    Vector3 position_;
    uint64_t at_ = ~0ull;   // the ancestor's pose version position_ was made from; none yet
    uint64_t takenAt_ = 0;  // the newest pose version when taken
};

}  // namespace engine
