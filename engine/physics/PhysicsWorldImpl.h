// The Bullet side of the physics world: its records and its Impl. Private to engine/physics/: no header
// outside this folder includes it, so Bullet never leaves the engine.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyCompound.h"
#include "engine/physics/BtLanes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CompoundPair.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Tunables of the simulation, in one place.
// Below this sliding speed at a contact (m/s) the static friction applies, above it the dynamic one.
constexpr float kSlipSpeed = 0.05f;
// Friction of a collider without a material, static and dynamic alike.
constexpr float kDefaultFriction = 0.6f;
// Manifold points farther apart than this (m) are kept by Bullet but are not a contact yet.
constexpr float kContactDistance = 0.01f;
// Bullet's collision margin on boxes (m); a box thinner than twice this gets half its smallest half extent.
constexpr float kBoxMargin = 0.04f;
// Convex hulls keep no margin: they would float on it.
constexpr float kHullMargin = 0.0f;
// Smallest half extent or radius a shape is built with (m): a zero size would break the narrow phase.
constexpr float kMinExtent = 1e-4f;
// Impacts slower than this (m/s) never bounce.
constexpr float kBounceThreshold = 2.0f;
// A body slower than this (m/s and rad/s) for kSleepDelay seconds falls asleep.
constexpr float kSleepSpeed = 0.1f;
constexpr float kSleepDelay = 1.0f;
// Longer rays and sweeps lose all precision in single floats (m).
constexpr float kLongestCast = 1e5f;

// Every collision object we make carries this in its third user index; Bullet's own probe objects (and
// the queries' temporary ones) do not. The first user index holds the body slot (-1: none), the second the
// collider slot of a standalone object (-1: a body's compound).
constexpr int kOursTag = 1;
inline bool IsOurs(const btCollisionObject* o) {
    return o && o->getUserIndex3() == kOursTag;
}

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}
inline btTransform NodePose(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// a * b as btTransform's own product works it out, to the bit: every entry the same three products summed
// in the same order, the fourth lanes zero. In line and four lanes at a time, where Bullet's is a call
// that works one number at a time.
inline btTransform TransformProduct(const btTransform& a, const btTransform& b) {
    const btMatrix3x3& A = a.getBasis();
    const btMatrix3x3& B = b.getBasis();
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 b0 = _mm_loadu_ps(B[0].m_floats), b1 = _mm_loadu_ps(B[1].m_floats),
                 b2 = _mm_loadu_ps(B[2].m_floats);
    btTransform out;
    for (int i = 0; i < 3; ++i) {
        const btScalar* r = A[i].m_floats;
        __m128 row = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(r[0]), b0), _mm_mul_ps(_mm_set1_ps(r[1]), b1));
        row = _mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(r[2]), b2));
        _mm_storeu_ps(out.getBasis()[i].m_floats, _mm_and_ps(row, xyz));
    }
    // The origin: b's origin placed by a.
    const __m128 at = PlacedPoint(BasisColumns(A), b.getOrigin(), a.getOrigin());
    _mm_storeu_ps(out.getOrigin().m_floats, _mm_and_ps(at, xyz));
    return out;
}

// Aligned to a cache line, whose first holds what the sync's full pass reads of a collider at rest: the
// collider, its placement's version, its trigger flag and its shape fields' bytes. A step with nothing
// moved and no write counted reads the dense ColliderWatch list instead.
struct alignas(64) ColliderRec {
    static constexpr size_t kMaxShapeFields = 32;
    // The node pose version the collider was placed at: ~0 none yet; kRidesBody that of its body's riders
    // (BodyRec::ridersPlacedAt), so that a body's write-back need not visit its colliders' records.
    static constexpr uint64_t kRidesBody = ~0ull - 1;
    Collider* collider = nullptr;
    uint64_t poseVersion = ~0ull;
    // ---- shape fields (Collider::ShapeFields) ----
    // Where the collider's shape fields are, and their bytes when `desc` was last found current: the same
    // bytes again are the same shape, with no shape built. Null: the collider has no such fields.
    const unsigned char* fieldsAt = nullptr;
    uint8_t fieldsSize = 0;
    bool fieldsNoted = false;
    bool trigger = false;
    unsigned char fieldsSeen[kMaxShapeFields];
    // The first line ends here.

    uint64_t id = 0;          // creation order, for stable results
    int body = -1;            // owner body slot, -1 static
    bool standalone = false;  // its own collision object (static, trigger) rather than a compound child
    // Among the moving proxies on its own: a trigger stays awake (it looks for static colliders itself), and
    // a standalone part of a body moves with it.
    bool MovesAlone() const { return standalone && (trigger || body >= 0); }
    int layer = 0;
    ColliderShape desc;
    Vector3 scale = Vector3::one;
    btCollisionShape* shape = nullptr;  // the child shape, owned
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btVector3> meshVerts;
    std::vector<int> meshIndices;
    // Convex mesh: its face planes (n, d) in the shape's frame, n·p <= d inside, for our own ray test.
    std::vector<btVector4> hullPlanes;
    btCollisionObject* object = nullptr;  // standalone only
    btCompoundShape* holder = nullptr;    // standalone only: places the shape at its centre
    // Standalone only: the object's pose times the holder's.
    btTransform shapePose = btTransform::getIdentity();
    btTransform relPose = btTransform::getIdentity();  // node pose relative to the body's node
    uint64_t scaleVersion = ~0ull;                     // of the node's lossyScale when `scale` was read
    bool loggedConcave = false;
    uint64_t touched = 0;  // the pair collection this collider's contacts may have changed for
    // Standalone: its proxy holds the box the step's bounds last gave its object, at the pose it still has.
    bool boxCurrent = false;

    void FindShapeFields() {
        Collider::ShapeFieldBytes f = collider->ShapeFields();
        const bool usable = f.data && f.size <= kMaxShapeFields;
        fieldsAt = usable ? static_cast<const unsigned char*>(f.data) : nullptr;
        fieldsSize = usable ? static_cast<uint8_t>(f.size) : 0;
        fieldsNoted = false;
    }
    // Just after Shape() was read and found the same as `desc`, or made `desc`.
    void NoteShapeFields() {
        if (!fieldsAt) return;
        if (fieldsSize > 0) std::memcpy(fieldsSeen, fieldsAt, fieldsSize);
        fieldsNoted = true;
    }
    bool ShapeFieldsUnchanged() const {
        if (!fieldsNoted) return false;
        // The sizes the colliders have, as constants, so that each compare is a few loads.
        switch (fieldsSize) {
            case 0:
                return true;
            case 16:
                return std::memcmp(fieldsSeen, fieldsAt, 16) == 0;
            case 24:
                return std::memcmp(fieldsSeen, fieldsAt, 24) == 0;
            default:
                return std::memcmp(fieldsSeen, fieldsAt, fieldsSize) == 0;
        }
    }
};

static_assert(offsetof(ColliderRec, fieldsSeen) + ColliderRec::kMaxShapeFields <= 64,
              "what a sync reads of a collider at rest fills one cache line");

// A live collider the step's sync must look at even while no collider's write was counted, in a dense list
// in slot order.
struct ColliderWatch {
    enum class Check : uint8_t {
        Shape,  // made of shared data no setter tells of: the shape itself is built and compared
        Look,   // not placed, or not noted: the full pass from here
    };
    const Collider* collider = nullptr;
    uint32_t slot = 0;
    Check check = Check::Look;
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    uint64_t id = 0;
    int depth = 0;
    btRigidBody* body = nullptr;
    BodyCompound* compound = nullptr;
    std::vector<int> children;  // compound children, collider slots in child order
    std::vector<int> others;    // its other colliders: standalone parts and shapeless ones
    uint64_t writtenAt = 0;     // the write-back that last wrote its node
    uint32_t childLayers = 0;   // layer bits of the children, so queries can skip the body whole
    bool shapeDirty = true;
    // Every collider riding the body has ColliderRec::kRidesBody, placed at ridersPlacedAt.
    bool ridersRide = false;
    uint64_t poseVersion = ~0ull;
    uint64_t ridersPlacedAt = ~0ull;
    btTransform principal = btTransform::getIdentity();  // node frame -> centre-of-mass frame
    btTransform principalInv = btTransform::getIdentity();

    bool comSet = false, inertiaSet = false, inertiaRotSet = false;
    Vector3 comUser, inertiaUser;
    Quaternion inertiaRotUser;
    Vector3 inertiaDiag = Vector3::one;
    Quaternion inertiaRot;

    btVector3 force{0, 0, 0}, accel{0, 0, 0}, torque{0, 0, 0}, angAccel{0, 0, 0};
    bool hasMovePos = false, hasMoveRot = false;
    Vector3 movePos;
    Quaternion moveRot;

    Vector3 prevPos, curPos;
    Quaternion prevRot, curRot;
    bool interpShown = false;
    uint64_t interpVersion = 0;

    btVector3 stepVelocity{0, 0, 0};  // after forces and drag, before the solver: for contact reports
    btVector3 startLinear{0, 0, 0}, startAngular{0, 0, 0};  // before this step's forces: for friction
    float appliedMass = -1.0f;
    uint64_t touched = 0;  // the pair collection this body's contacts may have changed for
    bool appliedKinematic = false;
    int appliedConstraints = -1;
    int appliedCcd = -1;
    // The fields ApplyBodySettings reads, as it last applied them: it would find nothing to do.
    bool SettingsApplied() const {
        return rb->isKinematic == appliedKinematic && rb->mass == appliedMass &&
               rb->constraints == appliedConstraints &&
               static_cast<int>(rb->collisionDetectionMode) == appliedCcd;
    }

    // The node pose last worked out from the body's (by the write-back, or by a read), with the body pose
    // and the centre-of-mass frame it came from: while both hold the same bytes, the node pose is that one.
    struct NodePoseMemo {
        btTransform bodyPose;
        btTransform principalInv;
        Vector3 position;
        Quaternion rotation;
        bool known = false;
    };
    NodePoseMemo nodeMemo;
    // Works the node pose out from the body's as it is now, and keeps it.
    const NodePoseMemo& RememberNodePose() {
        const btTransform node = TransformProduct(body->getWorldTransform(), principalInv);
        nodeMemo.bodyPose = body->getWorldTransform();
        nodeMemo.principalInv = principalInv;
        nodeMemo.position = FromBt(node.getOrigin());
        nodeMemo.rotation = FromBt(node.getRotation());
        nodeMemo.known = true;
        return nodeMemo;
    }
    bool NodeMemoHolds() const {
        return nodeMemo.known &&
               std::memcmp(&nodeMemo.bodyPose, &body->getWorldTransform(), sizeof(btTransform)) == 0 &&
               std::memcmp(&nodeMemo.principalInv, &principalInv, sizeof(btTransform)) == 0;
    }
};

// Two colliders by creation id, the lower first: pairs are compared and reported in this order.
using PairKey = std::pair<uint64_t, uint64_t>;

struct PairState {
    int a = -1, b = -1;  // collider slots, a has the lower id
    bool trigger = false;
    std::vector<ContactPoint> contactsA;  // from a's point of view
    btVector3 impulseA{0, 0, 0};
    Vector3 relVelA;  // b's body velocity minus a's
};

// An event found by the pair comparison, delivered once every pair is compared (a callback may destroy).
struct PendingEvent {
    enum class Phase { Enter, Stay, Exit };
    Phase phase = Phase::Enter;
    bool trigger = false;
    Ref<Collider> a, b;
    Ref<Rigidbody> ra, rb;
    std::vector<ContactPoint> contactsA;
    Vector3 impulseA, relVelA;
};

class PhysicsDynamicsWorld;
class PhysicsDispatcher;

struct PhysicsWorld::Impl {
    explicit Impl(World& w);
    ~Impl();

    World& world;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<PhysicsDynamicsWorld> dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;

    Vector3 gravity{0, -9.81f, 0};
    uint32_t layerMatrix[32];  // bit j of row i: layers i and j collide
    std::set<PairKey> ignoredPairs;

    std::vector<ColliderRec> colliders;
    std::vector<int> freeColliders;
    // The live colliders a setter cannot tell of, as the sync last left them (their shape is built from
    // shared data, or they are not yet placed); taken anew after any change to what it mirrors.
    std::vector<ColliderWatch> watch;
    bool watchDirty = true;
    uint64_t syncedShapeWrites = ~0ull;
    void TakeWatch();
    std::vector<BodyRec> bodies;
    std::vector<int> freeBodies;
    std::vector<Joint*> joints;
    bool topologyDirty = false;
    bool jointsDirty = false;
    bool layersDirty = true;
    uint64_t syncedPoseCounter = ~0ull;
    bool nestedBodies = true;  // some body's node sits below another body's (known once owners are assigned)
    // Nothing watched moved since the last sync, and a write of body nodes alone would move nothing but
    // those bodies and their own colliders: the writer can bring the records along and keep the sync.
    bool PosesInSync() const {
        return !topologyDirty && !nestedBodies && Transform::latestWatchedPoseVersion() == syncedPoseCounter;
    }
    // Every collider riding b: its compound children, then its other ones.
    template <class F>
    void ForEachColliderOf(const BodyRec& b, F f) {
        for (int c : b.children) f(c, colliders[c]);
        for (int c : b.others) f(c, colliders[c]);
    }
    // Slots of b's colliders placed as its node stands now: a write of the node alone keeps them placed,
    // but one moved by code since the last sync is left out, for that sync to place.
    void CollectPlacedColliders(const BodyRec& b, std::vector<int>& out) {
        ForEachColliderOf(b, [&](int c, const ColliderRec& r) {
            if (r.collider && PlacedVersion(r) == r.collider->transform()->poseVersion()) out.push_back(c);
        });
    }
    uint64_t PlacedVersion(const ColliderRec& r) const {
        return r.poseVersion == ColliderRec::kRidesBody ? bodies[r.body].ridersPlacedAt : r.poseVersion;
    }
    // A rider's own version written: its body's riders no longer all share one.
    void PlaceAt(ColliderRec& r, uint64_t version) {
        r.poseVersion = version;
        if (r.body >= 0) bodies[r.body].ridersRide = false;
    }
    // After the physics wrote bodies' nodes (the frame hooks, a teleport): the colliders collected before
    // stay placed, unless their body's node was written again since (by a body it rides on).
    void StampPlacedColliders() {
        for (int c : placedColliders) {
            ColliderRec& r = colliders[c];
            const BodyRec& b = bodies[r.body];
            if (b.poseVersion == b.rb->transform()->poseVersion())
                PlaceAt(r, r.collider->transform()->poseVersion());
        }
    }
    std::vector<int> placedColliders;  // scratch of the frame hooks and of teleports
    float stepDt = 0.02f;

    std::map<PairKey, PairState> pairs;  // touching after the last step

    // Scratch of the step, kept between steps so that a step allocates nothing once warm.
    struct CollectedPoint {
        PairKey key;
        int a, b;   // collider slots in key order
        bool swap;  // the manifold point has b as its first collider
        const btManifoldPoint* point;
    };
    std::vector<CollectedPoint> collectedPoints;
    std::vector<std::pair<PairKey, PairState>> collected;  // this step's pairs, by key; reused entries
    size_t collectedCount = 0;
    std::vector<int> writeOrder;  // body slots, parents first
    bool writeOrderDirty = true;
    uint64_t writeBacks = 0;
    std::vector<int> bodyParts;  // standalone colliders riding a body, by slot
    std::vector<PendingEvent> events;

    // Pairs between sides that are asleep (or static) and untouched since the last step keep their
    // state: Bullet leaves their manifolds alone, so only pairs with a live side are collected again.
    uint64_t collectStamp = 1;
    bool marking = true;
    void MarkObject(const btCollisionObject* o) {
        if (!marking || !IsOurs(o)) return;
        int c = o->getUserIndex2(), b = o->getUserIndex();
        if (c >= 0 && c < static_cast<int>(colliders.size()))
            colliders[c].touched = collectStamp;
        else if (c < 0 && b >= 0 && b < static_cast<int>(bodies.size()))
            bodies[b].touched = collectStamp;
    }
    void MarkCollider(int slot) {
        ColliderRec& r = colliders[slot];
        r.touched = collectStamp;
        if (r.body >= 0) bodies[r.body].touched = collectStamp;
    }
    bool ObjectLive(const btCollisionObject* o) const {
        if (!o || o->isActive() || !IsOurs(o)) return true;
        int c = o->getUserIndex2(), b = o->getUserIndex();
        if (c >= 0) return colliders[c].touched == collectStamp;
        return b < 0 || bodies[b].touched == collectStamp;
    }
    bool SideLive(int slot) const {
        return colliders[slot].touched == collectStamp || ObjectLive(ObjectOf(slot));
    }

    // Structure and poses (PhysicsStructure.cpp).
    void Sync();
    // Mass, flags and compound up to date now (for impulses and reads between steps).
    void Prepare(BodyRec& b) {
        if (topologyDirty) AssignOwners();
        ApplyBodySettings(b);
        if (b.shapeDirty) {
            RebuildBody(static_cast<int>(&b - bodies.data()));
            ApplyBodySettings(b);
        }
    }
    // Before a query: only when some pose, layer or hierarchy changed since the last sync.
    bool QuerySyncNeeded() const {
        return topologyDirty || layersDirty || Transform::latestWatchedPoseVersion() != syncedPoseCounter;
    }
    void QuerySync() {
        if (QuerySyncNeeded()) Sync();
    }
    // QuerySync then Prepare, as every read or write of a body between steps needs. Most calls find
    // nothing pending (the fields as applied, no sync due), which is checked here without a call.
    void Ready(BodyRec& b) {
        if (!QuerySyncNeeded() && !b.shapeDirty && b.SettingsApplied()) return;
        QuerySync();
        Prepare(b);
    }
    void SyncCollider(int slot, bool posesMoved);
    void AssignOwners();
    void Attach(int slot);
    void Detach(int slot);
    void BuildShape(ColliderRec& r);
    void FreeShape(ColliderRec& r);
    void RebuildBody(int slot);
    void PlaceStandalone(ColliderRec& r);
    void ApplyBodySettings(BodyRec& b);
    void Teleport(BodyRec& b);
    btTransform BodyNodePose(const BodyRec& b) const;
    void WriteBack(BodyRec& b);
    void UpdateChildLayers(BodyRec& b) {
        b.childLayers = 0;
        for (int c : b.children) b.childLayers |= 1u << colliders[c].layer;
    }
    void CleanPairsOf(btCollisionObject* o);
    // Bullet's broadphase keeps proxies that moved in the last steps in one tree and the others in a
    // second, fixed one. A ray whose mask leaves out every layer among the moving (bodies, their standalone
    // parts, triggers) only needs the fixed tree, once no static collider has been set down for a while.
    void NoteBroadphaseChange(const ColliderRec& r);
    uint32_t MovingLayers();
    bool FixedTreeSuffices(int mask) {
        // Worked out again only after a change, which is rare: in line otherwise, as every ray asks.
        const uint32_t moving = movingLayersDirty ? MovingLayers() : movingLayers;
        return stepsTaken >= staticPlacedStep + kStepsToSettle && (moving & static_cast<uint32_t>(mask)) == 0;
    }
    static constexpr uint64_t kStepsToSettle =
        3;  // Bullet moves a proxy untouched for 2 steps to the fixed tree
    uint64_t stepsTaken = 0;
    uint64_t staticPlacedStep = 0;
    uint32_t movingLayers = 0;
    bool movingLayersDirty = true;
    btAlignedObjectArray<const btDbvtNode*> rayStack;  // for ray walks of Bullet's trees, kept between casts
    // Ray queries (PhysicsQueries.cpp): while the static set is small and settled, its solids in Bullet's
    // fixed tree are listed in the order the tree's ray walk meets them, and a ray tests their boxes in a
    // loop instead of walking the tree.
    // What a ray needs of a listed collider is kept in its entry, so that the loop reads no collider
    // record: the entries hold while staticsVersion does.
    struct RayStatic {
        btVector3 bounds[2];  // its leaf's box, min and max
        // An unturned box: its half extents with the margin and its centre, as its test takes them.
        btVector3 half, at;
        const btCollisionObject* object;
        uint64_t id;  // the collider's creation order, for ties
        uint32_t layerBit;
        int slot;
        int terrain = -1;  // a height field: its entry in rayTerrains
        bool unturnedBox;  // a box whose shape pose has the identity basis
    };
    std::vector<RayStatic> rayStatics;
    // A listed height field as its ray takes it: into the shape's frame, the normal back, the up that tells
    // its underside.
    struct RayTerrain {
        const btCollisionShape* shape;
        btTransform toShape;  // the inverse of its shape pose
        btMatrix3x3 basis;    // its shape pose's
        btVector3 up;         // its object's
    };
    std::vector<RayTerrain> rayTerrains;
    // Moves with every attach, detach and placement of a collider and every change of its layer: all that
    // can change what the list keeps of a static or whether a static is one.
    uint64_t staticsVersion = 0;
    void NoteStaticsChange() { ++staticsVersion; }
    uint64_t rayStaticsTaken = ~0ull;  // the staticsVersion the list was taken at
    bool rayStaticsFlat = false;       // the list stands for the fixed tree's static solids
    void CleanPairsOfCollider(int slot);

    // Rules.
    bool MayCollide(int a, int b) const;
    // A live collider in the mask, a trigger only where asked; in line, as a ray asks it of every candidate.
    bool PassesQuery(int slot, int mask, bool hitTriggers) const {
        if (slot < 0) return false;
        const ColliderRec& r = colliders[slot];
        return r.collider && (mask & (1 << r.layer)) && !(r.trigger && !hitTriggers);
    }
    int ColliderOf(const btCollisionObjectWrapper* w) const;
    int ColliderOfHit(const btCollisionObject* o, int childIndex) const;
    btCollisionObject* ObjectOf(int slot) const;
    // The shape pose of o's collider when o is a standalone collider's object, a its pose and b its holder's
    // child transform, as they are in place; null otherwise.
    const btTransform* KeptShapePose(const btCollisionObject* o, const btTransform& a,
                                     const btTransform& b) const {
        if (!IsOurs(o) || &a != &o->getWorldTransform()) return nullptr;
        const int slot = o->getUserIndex2();
        if (slot < 0 || slot >= static_cast<int>(colliders.size())) return nullptr;
        const ColliderRec& r = colliders[slot];
        if (r.object != o || !r.holder || &b != &r.holder->getChildTransform(0)) return nullptr;
        return &r.shapePose;
    }
    bool IsHeightField(const btCollisionObject* o) const {
        int slot = IsOurs(o) ? o->getUserIndex2() : -1;
        return slot >= 0 && colliders[slot].desc.kind == ColliderShape::Kind::HeightField;
    }

    // The step, stage by stage (PhysicsStep.cpp).
    void Step(float dt);
    bool MoveKinematicBodies(float dt);  // true when some carrier moves this step
    void ApplyForcesAndDrag(float dt);
    void WakeRidersOfMovingCarriers();
    void WriteBackPoses();

    // ---- broadphase boxes ----
    // Bullet's own update of an object's broadphase box, with a body's compound bounded here and one
    // pose bounded once when the interpolation pose is the same. A body's goes straight to its own path.
    void UpdateAabb(btCollisionObject* o) {
        if (const BodyCompound* compound = CompoundOf(o))
            UpdateBodyAabb(o, *compound);
        else
            UpdateOtherAabb(o);
    }
    void UpdateBodyAabb(btCollisionObject* o, const BodyCompound& compound);
    void UpdateOtherAabb(btCollisionObject* o);
    const BodyCompound* CompoundOf(const btCollisionObject* o) const {
        if (!IsOurs(o) || o->getUserIndex2() >= 0) return nullptr;
        const int b = o->getUserIndex();
        if (b < 0 || b >= static_cast<int>(bodies.size())) return nullptr;
        const BodyCompound* c = bodies[b].compound;
        return c && c == o->getCollisionShape() ? c : nullptr;
    }
    // ----
    void UpdateFriction();
    btVector3 StartVelocityAt(const btRigidBody& body, const btVector3& p) const;

    // Contact and trigger events (PhysicsEvents.cpp).
    void CollectPairs();
    PairState& CollectedPair(const CollectedPoint& p);
    void DeliverEvents();  // ComparePairs, then SendEvents
    void ComparePairs();
    void SendEvents();

    // Joints (PhysicsJoints.cpp).
    void SyncJoints();
    void BuildJoint(Joint& j);
    void FreeJoint(Joint& j);
    void ApplyJointSprings();
    void ApplyJointSprings(Joint& j);
    void CheckJointBreaks();
    void AddForceAt(BodyRec& b, const btVector3& f, const btVector3& worldPoint);

    // Checked table reads: a slot comes from a component the world itself filled in.
    BodyRec& Body(int slot) {
        ENGINE_ASSERT(slot >= 0 && slot < static_cast<int>(bodies.size()) && bodies[slot].rb,
                      "a rigid body's physics slot is out of the body table");
        return bodies[slot];
    }
    ColliderRec& ColliderSlot(int slot) {
        ENGINE_ASSERT(slot >= 0 && slot < static_cast<int>(colliders.size()) && colliders[slot].collider,
                      "a collider's physics slot is out of the collider table");
        return colliders[slot];
    }
    Collider* ColliderAt(int slot) const { return slot >= 0 ? colliders[slot].collider : nullptr; }
    Rigidbody* BodyOf(int slot) const {
        int b = slot >= 0 ? colliders[slot].body : -1;
        return b >= 0 ? bodies[b].rb : nullptr;
    }
    bool IsDynamic(int bodySlot) const { return bodySlot >= 0 && !bodies[bodySlot].rb->isKinematic; }
};

// Final, so that the step's calls of its own stages go straight to them.
class PhysicsDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    PhysicsDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                         btCollisionConfiguration* c, PhysicsWorld::Impl& impl)
        : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {}
    // Contacts are known here and velocities are still those before the solver: pick static or
    // dynamic friction per point. A step with nothing for the solver to do leaves it out.
    void solveConstraints(btContactSolverInfo& info) override;
    // Without swept bodies there are no predictive contacts to make.
    void createPredictiveContacts(btScalar dt) override;
    // After a step the solver left out, each body's predicted pose is already its new one.
    void integrateTransforms(btScalar dt) override;
    // Bodies without damping keep their velocities as they are.
    void predictUnconstraintMotion(btScalar dt) override;
    // The awake objects' broadphase boxes, through the physics world's own bounds of a body.
    void updateAabbs() override;
    // Bullet's island pass over the objects it can change: a static collider keeps what the last full pass
    // gave it until the set of objects changes.
    void calculateSimulationIslands() override;
    // Bullet's own pass, for a comparison with the one above.
    void BulletIslandPass() { btDiscreteDynamicsWorld::calculateSimulationIslands(); }
    // Any change to the set of objects asks for a full island pass.
    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    // Kinematic bodies' velocities from their moves, looked for among the bodies rather than all objects.
    void saveKinematicState(btScalar dt) override;
    // Bullet's sleep bookkeeping, each body's state written once and only when it changes.
    void updateActivationState(btScalar dt) override;
    void BulletActivationPass(btScalar dt) { btDiscreteDynamicsWorld::updateActivationState(dt); }
    // Only bodies with a motion state have one to synchronise.
    void synchronizeMotionStates() override;
    // A step of the time given, as Bullet takes one (no fixed sub-steps): its stages in Bullet's order, each
    // body's work before and after the stages in one pass over the bodies. Bullet's own for sub-steps, for
    // a step too short to take, with a debug drawer, and where a test asks for it.
    int stepSimulation(btScalar dt, int maxSubSteps, btScalar fixedStep) override;
    // Bullet's own step, for a comparison with the one above.
    void UseBulletsStep(bool use) { bulletsStep_ = use; }
    // Bullet's stages of a step in Bullet's order, without its profiling samples, and without a call to
    // update actions when there are none.
    void internalSingleStepSimulation(btScalar dt) override;
    void performDiscreteCollisionDetection() override;
    void computeOverlappingPairs() override;

private:
    bool AnySweptBody() const;
    bool SolverHasNothingToDo(int manifolds);
    // loneIslands: no two bodies share an island.
    void HandBackVelocities(btScalar dt, bool loneIslands);
    PhysicsWorld::Impl& impl_;
    bool bulletsStep_ = false;
    bool solverSkipped_ = false;
    std::vector<char> islandAwake_;
    // Per non-static body: its velocities are those it was predicted with.
    std::vector<char> predictionHolds_;
    // The island pass and the box update each list anew the objects they visit after any add or remove.
    void NoteObjectsChanged() { objectsChanged_ = aabbObjectsChanged_ = true; }
    bool objectsChanged_ = true;
    bool aabbObjectsChanged_ = true;
    // Indexes of the objects whose boxes a step may update: all but static colliders at rest, which
    // nothing wakes (a static collider moves only when it is placed again, which bounds it there).
    std::vector<int> aabbObjects_;
    bool staticBodies_ = false;  // a rigid body was added static: it is not among the non-static ones
    // Indexes of the objects the island pass writes each step: all but static colliders.
    std::vector<int> islandObjects_;
};

// Notes every manifold Bullet creates, clears or drops, and every pair it runs the narrow phase on.
class PhysicsDispatcher final : public btCollisionDispatcher {
public:
    PhysicsDispatcher(btCollisionConfiguration* c, PhysicsWorld::Impl& impl)
        : btCollisionDispatcher(c), impl_(impl) {
        setNearCallback(&NearCallback);
        registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &compoundPairs_);
    }
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
        impl_.MarkObject(b0);
        impl_.MarkObject(b1);
        return btCollisionDispatcher::getNewManifold(b0, b1);
    }
    void releaseManifold(btPersistentManifold* m) override {
        impl_.MarkObject(m->getBody0());
        impl_.MarkObject(m->getBody1());
        btCollisionDispatcher::releaseManifold(m);
    }
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher* d) override {
        // No pair: Bullet's pass would visit none either.
        if (cache->getNumOverlappingPairs() == 0) return;
        if (!DispatchPairsInOrder(cache, *this, info))
            btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, d);
    }
    void clearManifold(btPersistentManifold* m) override {
        impl_.MarkObject(m->getBody0());
        impl_.MarkObject(m->getBody1());
        btCollisionDispatcher::clearManifold(m);
    }

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        PhysicsWorld::Impl& impl = static_cast<PhysicsDispatcher&>(d).impl_;
        // Bullet runs the narrow phase when either side is active.
        if (o0->isActive() || o1->isActive()) {
            impl.MarkObject(o0);
            impl.MarkObject(o1);
        }
        // A body's compound beside a static collider it does not reach: Bullet would only test boxes.
        if (PairFindsNothing(
                pair, info,
                [&](btVector3& lo, btVector3& hi) {
                    if (const BodyCompound* c = impl.CompoundOf(o1))
                        c->BoundsForPair(o1->getWorldTransform(), lo, hi);
                    else
                        o1->getCollisionShape()->getAabb(o1->getWorldTransform(), lo, hi);
                },
                [&](const btTransform& a, const btTransform& b) {
                    // A standalone collider's object times its holder's child: the shape pose its record
                    // keeps, the same product worked out when the object was placed.
                    if (const btTransform* kept = impl.KeptShapePose(o0, a, b)) return *kept;
                    return TransformProduct(a, b);
                }))
            return;
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
    CompoundPairAlgorithm::CreateFunc compoundPairs_;
    PhysicsWorld::Impl& impl_;
};

// The offset of a collider's shape from its node: its authored centre, scaled.
inline btTransform CenterOffset(const ColliderRec& r) {
    return btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(r.desc.center, r.scale)));
}

}  // namespace engine
