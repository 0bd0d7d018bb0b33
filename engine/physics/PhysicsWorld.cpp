// The Bullet side of the physics world. Bullet stays in this file: no header shows it.
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <algorithm>
#include <cmath>
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HeightField.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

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

struct ColliderRec {
    Collider* collider = nullptr;
    uint64_t id = 0;          // creation order, for stable results
    int body = -1;            // owner body slot, -1 static
    bool standalone = false;  // its own collision object (static, trigger) rather than a compound child
    bool trigger = false;
    int layer = 0;
    ColliderShape desc;
    Vector3 scale = Vector3::one;
    btCollisionShape* shape = nullptr;  // the child shape, owned
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btVector3> meshVerts;
    std::vector<int> meshIndices;
    btCollisionObject* object = nullptr;               // standalone only
    btCompoundShape* holder = nullptr;                 // standalone only: places the shape at its centre
    btTransform relPose = btTransform::getIdentity();  // node pose relative to the body's node
    uint64_t poseVersion = ~0ull;
    bool loggedConcave = false;
    uint64_t touched = 0;  // the pair collection this collider's contacts may have changed for
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    uint64_t id = 0;
    int depth = 0;
    btRigidBody* body = nullptr;
    btCompoundShape* compound = nullptr;
    std::vector<int> children;  // compound children, collider slots in child order
    uint32_t childLayers = 0;   // layer bits of the children, so queries can skip the body whole
    bool shapeDirty = true;
    uint64_t poseVersion = ~0ull;
    btTransform principal = btTransform::getIdentity();  // node frame -> centre-of-mass frame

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
};

struct PairState {
    int a = -1, b = -1;  // collider slots, a has the lower id
    bool trigger = false;
    std::vector<ContactPoint> contactsA;  // from a's point of view
    btVector3 impulseA{0, 0, 0};
    Vector3 relVelA;  // b's body velocity minus a's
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
    std::set<std::pair<uint64_t, uint64_t>> ignoredPairs;

    std::vector<ColliderRec> colliders;
    std::vector<int> freeColliders;
    std::vector<BodyRec> bodies;
    std::vector<int> freeBodies;
    std::vector<Joint*> joints;
    bool topologyDirty = false;
    bool jointsDirty = false;
    bool layersDirty = true;
    uint64_t syncedPoseCounter = ~0ull;
    float stepDt = 0.02f;

    std::map<std::pair<uint64_t, uint64_t>, PairState> pairs;  // touching after the last step

    // Pairs between sides that are asleep (or static) and untouched since the last step keep their
    // state: Bullet leaves their manifolds alone, so only pairs with a live side are collected again.
    uint64_t collectStamp = 1;
    bool marking = true;
    void MarkObject(const btCollisionObject* o) {
        if (!marking || !o || o->getUserIndex3() != 1) return;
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
        if (!o || o->isActive() || o->getUserIndex3() != 1) return true;
        int c = o->getUserIndex2(), b = o->getUserIndex();
        if (c >= 0) return colliders[c].touched == collectStamp;
        return b < 0 || bodies[b].touched == collectStamp;
    }
    bool SideLive(int slot) const {
        return colliders[slot].touched == collectStamp || ObjectLive(ObjectOf(slot));
    }

    // Structure and poses.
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
    void QuerySync() {
        if (topologyDirty || layersDirty || Transform::latestWatchedPoseVersion() != syncedPoseCounter)
            Sync();
    }
    void SyncCollider(int slot);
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
    void RecordVersions(BodyRec& b);
    void UpdateChildLayers(BodyRec& b) {
        b.childLayers = 0;
        for (int c : b.children) b.childLayers |= 1u << colliders[c].layer;
    }
    void CleanPairsOf(btCollisionObject* o);
    void CleanPairsOfCollider(int slot);

    // Rules.
    bool MayCollide(int a, int b) const;
    bool PassesQuery(int slot, int mask, bool hitTriggers) const;
    int ColliderOf(const btCollisionObjectWrapper* w) const;
    int ColliderOfHit(const btCollisionObject* o, int childIndex) const;
    btCollisionObject* ObjectOf(int slot) const;
    bool IsHeightField(const btCollisionObject* o) const {
        int slot = o->getUserIndex3() == 1 ? o->getUserIndex2() : -1;
        return slot >= 0 && colliders[slot].desc.kind == ColliderShape::Kind::HeightField;
    }

    // Step.
    void Step(float dt);
    void CollectPairs(std::map<std::pair<uint64_t, uint64_t>, PairState>& out);
    void DeliverEvents(std::map<std::pair<uint64_t, uint64_t>, PairState>& now);
    void UpdateFriction();
    btVector3 StartVelocityAt(const btRigidBody& body, const btVector3& p) const;

    // Joints.
    void SyncJoints();
    void BuildJoint(Joint& j);
    void FreeJoint(Joint& j);
    void ApplyJointSprings(Joint& j);
    void CheckJointBreaks();
    void AddForceAt(BodyRec& b, const btVector3& f, const btVector3& worldPoint);

    Collider* ColliderAt(int slot) const { return slot >= 0 ? colliders[slot].collider : nullptr; }
    Rigidbody* BodyOf(int slot) const {
        int b = slot >= 0 ? colliders[slot].body : -1;
        return b >= 0 ? bodies[b].rb : nullptr;
    }
    bool IsDynamic(int bodySlot) const { return bodySlot >= 0 && !bodies[bodySlot].rb->isKinematic; }
};

class PhysicsDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    PhysicsDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                         btCollisionConfiguration* c, PhysicsWorld::Impl& impl)
        : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {}
    // Contacts are known here and velocities are still those before the solver: pick static or
    // dynamic friction per point.
    void solveConstraints(btContactSolverInfo& info) override {
        impl_.UpdateFriction();
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

private:
    PhysicsWorld::Impl& impl_;
};

// Notes every manifold Bullet creates, clears or drops, and every pair it runs the narrow phase on.
class PhysicsDispatcher : public btCollisionDispatcher {
public:
    PhysicsDispatcher(btCollisionConfiguration* c, PhysicsWorld::Impl& impl)
        : btCollisionDispatcher(c), impl_(impl) {
        setNearCallback(&NearCallback);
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
    void clearManifold(btPersistentManifold* m) override {
        impl_.MarkObject(m->getBody0());
        impl_.MarkObject(m->getBody1());
        btCollisionDispatcher::clearManifold(m);
    }

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // Bullet runs the narrow phase when either side is active.
        if (o0->isActive() || o1->isActive()) {
            PhysicsWorld::Impl& impl = static_cast<PhysicsDispatcher&>(d).impl_;
            impl.MarkObject(o0);
            impl.MarkObject(o1);
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
    PhysicsWorld::Impl& impl_;
};

namespace {

PhysicsWorld::Impl* ImplOfShape(const btCollisionShape* s) {
    return s ? static_cast<PhysicsWorld::Impl*>(s->getUserPointer()) : nullptr;
}

// Per child pair: layers, ignore rules and body flags can change at any step, so they are checked here
// rather than in the broadphase (which would not look at a pair again while it overlaps).
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    PhysicsWorld::Impl* a = ImplOfShape(s0);
    PhysicsWorld::Impl* b = ImplOfShape(s1);
    if (!a || a != b) return true;  // a query shape
    return a->MayCollide(s0->getUserIndex(), s1->getUserIndex());
}

// Records which colliders a contact point joins (in the point's spare indexes) and combines their bounce.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
    PhysicsWorld::Impl* impl = ImplOfShape(w0->getCollisionObject()->getCollisionShape());
    if (!impl) return false;
    int a = impl->ColliderOf(w0), b = impl->ColliderOf(w1);
    cp.m_index0 = a;
    cp.m_index1 = b;
    if (a < 0 || b < 0) return false;
    const PhysicMaterial* ma = impl->colliders[a].collider->sharedMaterial.get();
    const PhysicMaterial* mb = impl->colliders[b].collider->sharedMaterial.get();
    float ba = ma ? ma->bounciness : 0.0f, bb = mb ? mb->bounciness : 0.0f;
    auto ca = ma ? ma->bounceCombine : PhysicMaterialCombine::Average;
    auto cb = mb ? mb->bounceCombine : PhysicMaterialCombine::Average;
    cp.m_combinedRestitution = PhysicMaterial::Combine(ba, ca, bb, cb);
    float sa = ma ? ma->staticFriction : 0.6f, sb = mb ? mb->staticFriction : 0.6f;
    auto fa = ma ? ma->frictionCombine : PhysicMaterialCombine::Average;
    auto fb = mb ? mb->frictionCombine : PhysicMaterialCombine::Average;
    cp.m_combinedFriction = PhysicMaterial::Combine(sa, fa, sb, fb);
    return false;
}

struct FilterCallback : btOverlapFilterCallback {
    // Only what cannot change while a pair overlaps: two parts of one body, or two static colliders.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        int b0 = o0->getUserIndex(), b1 = o1->getUserIndex();
        if (o0->getUserIndex3() != 1 || o1->getUserIndex3() != 1) return true;  // query objects
        if (b0 < 0 && b1 < 0) return false;
        return b0 != b1;
    }
};

float MaxAbs(const Vector3& v) {
    return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}

}  // namespace

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    gContactAddedCallback = &OnContactAdded;
    gDeactivationTime = 1.0f;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<PhysicsDispatcher>(config.get(), *this);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<PhysicsDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get(), *this);
    dynamics->setGravity(btVector3(0, 0, 0));  // our own integration adds gravity, before the drag
    dynamics->setForceUpdateAllAabbs(false);
    dynamics->getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
    filter = std::make_unique<FilterCallback>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    for (auto& row : layerMatrix) row = ~0u;
}

PhysicsWorld::Impl::~Impl() {
    for (Joint* j : joints)
        if (j && j->constraint_) {
            auto* c = static_cast<btTypedConstraint*>(j->constraint_);
            dynamics->removeConstraint(c);
            delete c;
            j->constraint_ = nullptr;
            j->physicsSlot_ = -1;
        }
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].collider) {
            Detach(static_cast<int>(i));
            FreeShape(colliders[i]);
            colliders[i].collider->physicsSlot_ = -1;
        }
    for (auto& b : bodies)
        if (b.rb) {
            dynamics->removeRigidBody(b.body);
            delete b.body;
            delete b.compound;
            b.rb->physicsSlot_ = -1;
        }
    marking = false;  // the records go before Bullet's world
}

// ---- rules ----

bool PhysicsWorld::Impl::MayCollide(int a, int b) const {
    if (a < 0 || b < 0) return true;
    const ColliderRec& ra = colliders[a];
    const ColliderRec& rb = colliders[b];
    if (!ra.collider || !rb.collider) return false;
    if (ra.body == rb.body) return false;  // same body, or both static
    if (ra.body >= 0 && !bodies[ra.body].rb->detectCollisions) return false;
    if (rb.body >= 0 && !bodies[rb.body].rb->detectCollisions) return false;
    if (!(layerMatrix[ra.layer] & (1u << rb.layer))) return false;
    if (!ra.trigger && !rb.trigger && !IsDynamic(ra.body) && !IsDynamic(rb.body)) return false;
    if (!ignoredPairs.empty()) {
        std::pair<uint64_t, uint64_t> key = std::minmax(ra.id, rb.id);
        if (ignoredPairs.count({key.first, key.second})) return false;
    }
    return true;
}

bool PhysicsWorld::Impl::PassesQuery(int slot, int mask, bool hitTriggers) const {
    if (slot < 0) return false;
    const ColliderRec& r = colliders[slot];
    if (!r.collider) return false;
    if (!(mask & (1 << r.layer))) return false;
    if (r.trigger && !hitTriggers) return false;
    return true;
}

int PhysicsWorld::Impl::ColliderOf(const btCollisionObjectWrapper* w) const {
    for (; w; w = w->m_parent) {
        const btCollisionShape* s = w->getCollisionShape();
        if (ImplOfShape(s) == this && s->getUserIndex() >= 0) return s->getUserIndex();
    }
    return -1;
}

int PhysicsWorld::Impl::ColliderOfHit(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex3() != 1) return -1;
    if (o->getUserIndex2() >= 0) return o->getUserIndex2();
    int b = o->getUserIndex();
    if (b < 0 || childIndex < 0) return -1;
    const BodyRec& br = bodies[b];
    return childIndex < static_cast<int>(br.children.size()) ? br.children[childIndex] : -1;
}

btCollisionObject* PhysicsWorld::Impl::ObjectOf(int slot) const {
    const ColliderRec& r = colliders[slot];
    if (r.standalone) return r.object;
    return r.body >= 0 ? bodies[r.body].body : nullptr;
}

void PhysicsWorld::Impl::CleanPairsOf(btCollisionObject* o) {
    if (o && o->getBroadphaseHandle())
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(),
                                                                   dispatcher.get());
}

void PhysicsWorld::Impl::CleanPairsOfCollider(int slot) {
    if (slot >= 0 && colliders[slot].collider) CleanPairsOf(ObjectOf(slot));
}

// ---- shapes ----

void PhysicsWorld::Impl::FreeShape(ColliderRec& r) {
    delete r.shape;
    r.shape = nullptr;
    r.meshArray.reset();
    r.meshVerts.clear();
    r.meshIndices.clear();
}

void PhysicsWorld::Impl::BuildShape(ColliderRec& r) {
    FreeShape(r);
    const ColliderShape& d = r.desc;
    Vector3 s(std::fabs(r.scale.x), std::fabs(r.scale.y), std::fabs(r.scale.z));
    switch (d.kind) {
        case ColliderShape::Kind::None:
            return;
        case ColliderShape::Kind::Box: {
            Vector3 h = Vector3::Scale(d.size, s) * 0.5f;
            h = Vector3(std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f));
            auto* box = new btBoxShape(ToBt(h));
            // A margin larger than the box would swell it; keep it within the half extents.
            box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
            box->setImplicitShapeDimensions(ToBt(h) - btVector3(1, 1, 1) * box->getMargin());
            r.shape = box;
            break;
        }
        case ColliderShape::Kind::Sphere:
            r.shape = new btSphereShape(std::max(1e-4f, d.radius * MaxAbs(s)));
            break;
        case ColliderShape::Kind::Capsule: {
            int ax = std::clamp(d.direction, 0, 2);
            float radScale = ax == 0 ? std::max(s.y, s.z) : ax == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float radius = std::max(1e-4f, d.radius * radScale);
            float height = d.height * s[ax];
            float cyl = std::max(0.0f, height - 2.0f * radius);  // Bullet's height excludes the caps
            if (ax == 0)
                r.shape = new btCapsuleShapeX(radius, cyl);
            else if (ax == 1)
                r.shape = new btCapsuleShape(radius, cyl);
            else
                r.shape = new btCapsuleShapeZ(radius, cyl);
            break;
        }
        case ColliderShape::Kind::ConvexMesh:
        case ColliderShape::Kind::TriangleMesh: {
            if (!d.mesh || d.mesh->vertices.empty()) return;
            for (const Vector3& v : d.mesh->vertices) r.meshVerts.push_back(ToBt(Vector3::Scale(v, r.scale)));
            if (d.kind == ColliderShape::Kind::ConvexMesh) {
                auto* hull = new btConvexHullShape(&r.meshVerts[0].x(), static_cast<int>(r.meshVerts.size()),
                                                   sizeof(btVector3));
                hull->setMargin(0.0f);  // hulls would otherwise float on their margin
                hull->optimizeConvexHull();
                r.shape = hull;
                r.meshVerts.clear();
                break;
            }
            const auto& tris = d.mesh->triangles;
            int n = static_cast<int>(r.meshVerts.size());
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                if (tris[i] >= 0 && tris[i] < n && tris[i + 1] >= 0 && tris[i + 1] < n && tris[i + 2] >= 0 &&
                    tris[i + 2] < n)
                    r.meshIndices.insert(r.meshIndices.end(), {tris[i], tris[i + 1], tris[i + 2]});
            if (r.meshIndices.empty()) return;
            r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(), 3 * sizeof(int), n,
                r.meshVerts[0].m_floats, sizeof(btVector3));
            r.shape = new btBvhTriangleMeshShape(r.meshArray.get(), true);
            break;
        }
        case ColliderShape::Kind::HeightField: {
            const HeightField* field = d.heightField.get();
            if (!field || !field->Valid()) return;
            // Split along the (c, r)-(c + 1, r + 1) diagonal, as HeightField samples and the mesh draws.
            auto* terrain =
                new btHeightfieldTerrainShape(field->columns(), field->rows(), field->heights().data(),
                                              field->minHeight(), field->maxHeight(), 1, true);
            terrain->setLocalScaling(btVector3(field->cellSizeX() * s.x, s.y, field->cellSizeZ() * s.z));
            terrain->buildAccelerator();
            r.shape = terrain;
            break;
        }
    }
    r.shape->setUserPointer(this);
    r.shape->setUserIndex(static_cast<int>(&r - colliders.data()));
}

static btTransform CenterOffset(const ColliderRec& r) {
    return btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(r.desc.center, r.scale)));
}

void PhysicsWorld::Impl::PlaceStandalone(ColliderRec& r) {
    if (!r.object) return;
    r.touched = collectStamp;
    r.object->setWorldTransform(NodePose(*r.collider->transform()));
    dynamics->updateSingleAabb(r.object);
}

// ---- structure ----

void PhysicsWorld::Impl::Attach(int slot) {
    ColliderRec& r = colliders[slot];
    MarkCollider(slot);
    if (!r.shape) return;
    bool concaveOnBody = r.body >= 0 && (r.desc.kind == ColliderShape::Kind::TriangleMesh ||
                                         r.desc.kind == ColliderShape::Kind::HeightField);
    if (concaveOnBody && IsDynamic(r.body) && !r.loggedConcave) {
        r.loggedConcave = true;
        Log::Debug("MeshCollider on {}: a triangle mesh on a dynamic body does not move with it; use convex",
                   r.collider->name());
    }
    r.standalone = r.body < 0 || r.trigger || concaveOnBody;
    if (!r.standalone) {
        bodies[r.body].children.push_back(slot);
        bodies[r.body].shapeDirty = true;
        return;
    }
    r.holder = new btCompoundShape(false, 1);
    r.holder->setUserPointer(this);
    r.holder->addChildShape(CenterOffset(r), r.shape);
    r.object = new btCollisionObject();
    r.object->setCollisionShape(r.holder);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    r.object->setUserIndex(r.body);
    r.object->setUserIndex2(slot);
    r.object->setUserIndex3(1);
    // A trigger must look for static colliders itself; static solids wait for bodies to come to them.
    r.object->forceActivationState(r.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r.object->setWorldTransform(NodePose(*r.collider->transform()));
    dynamics->addCollisionObject(r.object, 1, -1);
}

void PhysicsWorld::Impl::Detach(int slot) {
    ColliderRec& r = colliders[slot];
    MarkCollider(slot);
    if (r.object) {
        dynamics->removeCollisionObject(r.object);
        delete r.object;
        delete r.holder;
        r.object = nullptr;
        r.holder = nullptr;
    } else if (r.body >= 0) {
        auto& ch = bodies[r.body].children;
        auto it = std::find(ch.begin(), ch.end(), slot);
        if (it != ch.end()) {
            ch.erase(it);
            bodies[r.body].shapeDirty = true;
        }
    }
    r.standalone = false;
}

void PhysicsWorld::Impl::AssignOwners() {
    topologyDirty = false;
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& r = colliders[i];
        if (!r.collider) continue;
        Rigidbody* rb = r.collider->attachedRigidbody();
        int owner = rb ? rb->physicsSlot_ : -1;
        if (owner == r.body && r.trigger == r.collider->isTrigger) continue;
        int slot = static_cast<int>(i);
        Detach(slot);
        r.body = owner;
        r.trigger = r.collider->isTrigger;
        r.poseVersion = ~0ull;  // placed against the new owner at the coming sync
        Attach(slot);
    }
    for (BodyRec& b : bodies) {
        if (!b.rb) continue;
        b.depth = 0;
        for (Transform* t = b.rb->transform()->parent(); t; t = t->parent()) ++b.depth;
    }
}

void PhysicsWorld::Impl::SyncCollider(int slot) {
    ColliderRec& r = colliders[slot];
    Transform* t = r.collider->transform();
    ColliderShape desc = r.collider->Shape();
    Vector3 scale = t->lossyScale();
    if (!(desc == r.desc) || scale.x != r.scale.x || scale.y != r.scale.y || scale.z != r.scale.z) {
        Detach(slot);
        r.desc = desc;
        r.scale = scale;
        BuildShape(r);
        Attach(slot);
        r.poseVersion = ~0ull;
    }
    if (t->poseVersion() == r.poseVersion) return;
    r.poseVersion = t->poseVersion();
    if (r.standalone) {
        PlaceStandalone(r);
    } else if (r.body >= 0) {
        btTransform rel = NodePose(*bodies[r.body].rb->transform()).inverse() * NodePose(*t);
        if (!(rel.getOrigin() == r.relPose.getOrigin()) || !(rel.getBasis() == r.relPose.getBasis()))
            bodies[r.body].shapeDirty = true;
        r.relPose = rel;
    }
}

static float ShapeVolume(const btCollisionShape* s) {
    btVector3 lo, hi;
    s->getAabb(btTransform::getIdentity(), lo, hi);
    switch (s->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(s)->getRadius();
            return 4.18879f * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            float r = c->getRadius(), h = 2.0f * c->getHalfHeight();
            return 3.14159265f * r * r * (h + 4.0f / 3.0f * r);
        }
        default: {
            btVector3 d = hi - lo;
            return std::max(1e-9f, d.x() * d.y() * d.z());
        }
    }
}

void PhysicsWorld::Impl::RebuildBody(int slot) {
    BodyRec& b = bodies[slot];
    b.shapeDirty = false;
    b.touched = collectStamp;
    Rigidbody& rb = *b.rb;
    float mass = std::max(1e-7f, rb.mass);
    // Node-frame placement of every child, and a mass share by volume.
    std::vector<btTransform> frames;
    btAlignedObjectArray<btScalar> masses;
    btCompoundShape tmp(false);
    float total = 0.0f;
    for (int c : b.children) {
        ColliderRec& r = colliders[c];
        frames.push_back(r.relPose * CenterOffset(r));
        tmp.addChildShape(frames.back(), r.shape);
        masses.push_back(ShapeVolume(r.shape));
        total += masses[masses.size() - 1];
    }
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f);  // a unit cube when there is nothing to go by
    if (!b.children.empty() && total > 0.0f) {
        for (int i = 0; i < masses.size(); ++i) masses[i] = masses[i] / total * mass;
        tmp.calculatePrincipalAxisTransform(&masses[0], principal, inertia);
    }
    if (b.comSet) principal.setOrigin(ToBt(b.comUser));
    if (b.inertiaRotSet) principal.setRotation(ToBt(b.inertiaRotUser));
    if (b.inertiaSet) inertia = ToBt(b.inertiaUser);
    b.inertiaDiag = FromBt(inertia);
    b.inertiaRot = FromBt(principal.getRotation());

    btTransform nodePose = BodyNodePose(b);
    b.principal = principal;
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    btTransform inv = principal.inverse();
    for (size_t i = 0; i < b.children.size(); ++i)
        b.compound->addChildShape(inv * frames[i], colliders[b.children[i]].shape);
    b.compound->recalculateLocalAabb();
    UpdateChildLayers(b);
    b.body->setCollisionShape(b.compound);
    if (!rb.isKinematic) b.body->setMassProps(mass, inertia);
    b.body->updateInertiaTensor();
    b.body->setWorldTransform(nodePose * principal);
    b.body->setInterpolationWorldTransform(nodePose * principal);
    b.body->setCenterOfMassTransform(nodePose * principal);
    CleanPairsOf(b.body);
    dynamics->updateSingleAabb(b.body);
    b.appliedCcd = -1;
    jointsDirty = true;
}

btTransform PhysicsWorld::Impl::BodyNodePose(const BodyRec& b) const {
    return NodePose(*b.rb->transform());
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body;
    if (rb.isKinematic != b.appliedKinematic || rb.mass != b.appliedMass) {
        if (body->isInWorld()) dynamics->removeRigidBody(body);
        int flags = body->getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic) {
            body->setMassProps(0.0f, btVector3(0, 0, 0));
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body->setCollisionFlags(flags);
            body->setMassProps(std::max(1e-7f, rb.mass), ToBt(b.inertiaDiag));
            if (b.appliedKinematic) b.shapeDirty = true;  // mass properties again
        }
        body->updateInertiaTensor();
        dynamics->addRigidBody(body, 1, -1);
        body->setGravity(btVector3(0, 0, 0));
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0.0f);
        b.appliedKinematic = rb.isKinematic;
        b.appliedMass = rb.mass;
        b.appliedConstraints = -1;
        CleanPairsOf(body);
    }
    if (rb.constraints != b.appliedConstraints) {
        int c = rb.constraints;
        body->setLinearFactor(
            btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
        body->setAngularFactor(
            btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
        b.appliedConstraints = c;
    }
    int ccd = static_cast<int>(rb.collisionDetectionMode);
    if (ccd != b.appliedCcd) {
        if (rb.collisionDetectionMode == CollisionDetectionMode::Discrete) {
            body->setCcdMotionThreshold(0.0f);
            body->setCcdSweptSphereRadius(0.0f);
        } else {
            btVector3 lo, hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 d = hi - lo;
            float smallest = std::max(0.01f, std::min(d.x(), std::min(d.y(), d.z())));
            body->setCcdMotionThreshold(smallest * 0.5f);
            body->setCcdSweptSphereRadius(smallest * 0.4f);
        }
        b.appliedCcd = ccd;
    }
}

void PhysicsWorld::Impl::Teleport(BodyRec& b) {
    btTransform t = BodyNodePose(b) * b.principal;
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.body->setCenterOfMassTransform(t);
    dynamics->updateSingleAabb(b.body);
    b.hasMovePos = b.hasMoveRot = false;
    Transform* n = b.rb->transform();
    b.prevPos = b.curPos = n->position();
    b.prevRot = b.curRot = n->rotation();
    b.interpShown = false;
    b.poseVersion = n->poseVersion();
    b.body->activate(true);
}

void PhysicsWorld::Impl::Sync() {
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& r = colliders[i];
        if (!r.collider) continue;
        if (r.collider->isTrigger != r.trigger) topologyDirty = true;
        int layer = r.collider->gameObject()->layer();
        if (layer != r.layer) {
            r.layer = layer;
            CleanPairsOfCollider(static_cast<int>(i));
        }
    }
    if (topologyDirty) AssignOwners();
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].collider) SyncCollider(static_cast<int>(i));
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = bodies[i];
        if (!b.rb) continue;
        ApplyBodySettings(b);
        if (b.shapeDirty) {
            RebuildBody(static_cast<int>(i));
            ApplyBodySettings(b);
        }
        if (b.rb->transform()->poseVersion() != b.poseVersion) Teleport(b);
        UpdateChildLayers(b);
    }
    SyncJoints();
    layersDirty = false;
    syncedPoseCounter = Transform::latestWatchedPoseVersion();
}

void PhysicsWorld::Impl::WriteBack(BodyRec& b) {
    btTransform node = b.body->getWorldTransform() * b.principal.inverse();
    Vector3 p = FromBt(node.getOrigin());
    Quaternion q = FromBt(node.getRotation());
    Transform* t = b.rb->transform();
    t->SetPositionAndRotation(p, q);
    b.prevPos = b.curPos;
    b.prevRot = b.curRot;
    b.curPos = p;
    b.curRot = q;
}

// ---- the step ----

btVector3 PhysicsWorld::Impl::StartVelocityAt(const btRigidBody& body, const btVector3& p) const {
    int slot = body.getUserIndex();
    if (body.getUserIndex3() != 1 || slot < 0) return btVector3(0, 0, 0);
    const BodyRec& b = bodies[slot];
    if (b.rb->isKinematic) return body.getVelocityInLocalPoint(p - body.getCenterOfMassPosition());
    return b.startLinear + b.startAngular.cross(p - body.getCenterOfMassPosition());
}

void PhysicsWorld::Impl::UpdateFriction() {
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        // The solver leaves a manifold out when both sides sleep.
        if (m->getBody0()->getActivationState() == ISLAND_SLEEPING &&
            m->getBody1()->getActivationState() == ISLAND_SLEEPING)
            continue;
        const btRigidBody* b0 = btRigidBody::upcast(m->getBody0());
        const btRigidBody* b1 = btRigidBody::upcast(m->getBody1());
        for (int k = 0; k < m->getNumContacts(); ++k) {
            btManifoldPoint& cp = m->getContactPoint(k);
            int a = cp.m_index0, b = cp.m_index1;
            if (a < 0 || b < 0 || a >= static_cast<int>(colliders.size()) ||
                b >= static_cast<int>(colliders.size()))
                continue;
            const PhysicMaterial* ma =
                colliders[a].collider ? colliders[a].collider->sharedMaterial.get() : nullptr;
            const PhysicMaterial* mb =
                colliders[b].collider ? colliders[b].collider->sharedMaterial.get() : nullptr;
            // Sliding as it was when the step began: this step's gravity alone must not count as slip.
            btVector3 v(0, 0, 0);
            if (b0) v += StartVelocityAt(*b0, cp.getPositionWorldOnA());
            if (b1) v -= StartVelocityAt(*b1, cp.getPositionWorldOnB());
            btVector3 tangential = v - cp.m_normalWorldOnB * v.dot(cp.m_normalWorldOnB);
            bool sliding = tangential.length2() > 0.05f * 0.05f;
            float fa = ma ? (sliding ? ma->dynamicFriction : ma->staticFriction) : 0.6f;
            float fb = mb ? (sliding ? mb->dynamicFriction : mb->staticFriction) : 0.6f;
            cp.m_combinedFriction =
                PhysicMaterial::Combine(fa, ma ? ma->frictionCombine : PhysicMaterialCombine::Average, fb,
                                        mb ? mb->frictionCombine : PhysicMaterialCombine::Average);
        }
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    stepDt = dt;
    Sync();
    for (Joint* j : joints)
        if (j) ApplyJointSprings(*j);
    btVector3 g = ToBt(gravity);
    bool kinematicMoves = false;
    for (BodyRec& b : bodies) {
        if (!b.rb) continue;
        Rigidbody& rb = *b.rb;
        btRigidBody* body = b.body;
        if (rb.isKinematic) {
            // Bullet derives a kinematic body's velocity from its last pose to its new one, so the
            // target is set now and riders are carried by friction.
            btTransform cur = body->getWorldTransform();
            btTransform target = cur;
            if (b.hasMovePos || b.hasMoveRot) {
                btTransform node = cur * b.principal.inverse();
                if (b.hasMovePos) node.setOrigin(ToBt(b.movePos));
                if (b.hasMoveRot) node.setRotation(ToBt(b.moveRot));
                target = node * b.principal;
            }
            body->setInterpolationWorldTransform(cur);
            body->setWorldTransform(target);
            b.stepVelocity = (target.getOrigin() - cur.getOrigin()) / dt;
            // A still carrier sleeps so its riders can; a moving one wakes them.
            bool moving = b.hasMovePos || b.hasMoveRot;
            body->forceActivationState(moving ? ACTIVE_TAG : ISLAND_SLEEPING);
            if (!moving) {
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
            }
            kinematicMoves |= b.hasMovePos || b.hasMoveRot;
            continue;
        }
        if (b.hasMovePos || b.hasMoveRot) {
            btTransform node = body->getWorldTransform() * b.principal.inverse();
            if (b.hasMovePos) node.setOrigin(ToBt(b.movePos));
            if (b.hasMoveRot) node.setRotation(ToBt(b.moveRot));
            body->setWorldTransform(node * b.principal);
            body->setInterpolationWorldTransform(node * b.principal);
            b.hasMovePos = b.hasMoveRot = false;
            body->activate(true);
        }
        b.startLinear = body->getLinearVelocity();
        b.startAngular = body->getAngularVelocity();
        if (body->isActive()) {
            btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
            btVector3 dv =
                (b.force * body->getInvMass() + b.accel + (rb.useGravity ? g : btVector3(0, 0, 0))) * dt;
            btVector3 dw = (body->getInvInertiaTensorWorld() * b.torque + b.angAccel) * dt;
            v += dv * body->getLinearFactor();
            w += dw * body->getAngularFactor();
            // The game's drag: v *= max(0, 1 - drag dt), after the forces and before the solver.
            v *= std::max(0.0f, 1.0f - rb.drag * dt);
            w *= std::max(0.0f, 1.0f - rb.angularDrag * dt);
            float maxW = std::max(0.0f, rb.maxAngularVelocity);
            if (w.length2() > maxW * maxW) w *= maxW / w.length();
            body->setLinearVelocity(v);
            body->setAngularVelocity(w);
        }
        b.force = b.accel = b.torque = b.angAccel = btVector3(0, 0, 0);
        b.stepVelocity = body->getLinearVelocity();
    }
    // Riders resting on a moving kinematic body must not sleep through its move.
    if (kinematicMoves)
        for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            auto* b0 = const_cast<btRigidBody*>(btRigidBody::upcast(m->getBody0()));
            auto* b1 = const_cast<btRigidBody*>(btRigidBody::upcast(m->getBody1()));
            if (b0 && b1 && b0->isKinematicObject() != b1->isKinematicObject()) {
                btRigidBody* rider = b0->isKinematicObject() ? b1 : b0;
                btRigidBody* carrier = b0->isKinematicObject() ? b0 : b1;
                const BodyRec& cb = bodies[carrier->getUserIndex()];
                if (cb.hasMovePos || cb.hasMoveRot) rider->activate(true);
            }
        }

    dynamics->stepSimulation(dt, 0, dt);

    std::vector<char> written(bodies.size(), 0);
    std::vector<int> order;
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].rb) order.push_back(static_cast<int>(i));
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return bodies[x].depth < bodies[y].depth; });
    for (int i : order) {
        BodyRec& b = bodies[i];
        btRigidBody* body = b.body;
        if (b.rb->isKinematic) {
            if (!b.hasMovePos && !b.hasMoveRot) continue;
            b.hasMovePos = b.hasMoveRot = false;
        } else {
            if (!body->isActive()) continue;
            btVector3 w = body->getAngularVelocity();
            float maxW = std::max(0.0f, b.rb->maxAngularVelocity);
            if (w.length2() > maxW * maxW) body->setAngularVelocity(w * (maxW / w.length()));
        }
        WriteBack(b);
        b.interpShown = false;
        written[i] = 1;
    }
    for (ColliderRec& r : colliders) {
        if (!r.collider || r.body < 0 || !written[r.body]) continue;
        if (r.standalone) PlaceStandalone(r);
        r.poseVersion = r.collider->transform()->poseVersion();
    }
    for (int i : order)
        if (written[i]) {
            bodies[i].poseVersion = bodies[i].rb->transform()->poseVersion();
            dynamics->updateSingleAabb(bodies[i].body);
        }

    syncedPoseCounter = Transform::latestWatchedPoseVersion();
    std::map<std::pair<uint64_t, uint64_t>, PairState> now;
    CollectPairs(now);
    DeliverEvents(now);
    CheckJointBreaks();
}

void PhysicsWorld::Impl::CollectPairs(std::map<std::pair<uint64_t, uint64_t>, PairState>& out) {
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0 || (!ObjectLive(m->getBody0()) && !ObjectLive(m->getBody1()))) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            if (cp.getDistance() > 0.01f) continue;
            int s0 = cp.m_index0, s1 = cp.m_index1;
            if (s0 < 0 || s1 < 0 || s0 >= static_cast<int>(colliders.size()) ||
                s1 >= static_cast<int>(colliders.size()))
                continue;
            if (!colliders[s0].collider || !colliders[s1].collider || !MayCollide(s0, s1)) continue;
            bool swap = colliders[s1].id < colliders[s0].id;
            int a = swap ? s1 : s0, b = swap ? s0 : s1;
            PairState& ps = out[{colliders[a].id, colliders[b].id}];
            if (ps.a < 0) {
                ps.a = a;
                ps.b = b;
                ps.trigger = colliders[a].trigger || colliders[b].trigger;
                btVector3 va =
                    colliders[a].body >= 0 ? bodies[colliders[a].body].stepVelocity : btVector3(0, 0, 0);
                btVector3 vb =
                    colliders[b].body >= 0 ? bodies[colliders[b].body].stepVelocity : btVector3(0, 0, 0);
                ps.relVelA = FromBt(vb - va);
            }
            if (ps.trigger) continue;
            // Bullet's normal points from the point's second collider toward its first.
            btVector3 towardA = swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
            ContactPoint c;
            c.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
            c.normal = FromBt(towardA);
            c.thisCollider = colliders[a].collider;
            c.otherCollider = colliders[b].collider;
            c.separation = cp.getDistance();
            ps.contactsA.push_back(c);
            ps.impulseA += towardA * cp.getAppliedImpulse();
        }
    }
}

namespace {

enum class Phase { Enter, Stay, Exit };

struct PendingEvent {
    Phase phase;
    bool trigger;
    Ref<Collider> a, b;
    Ref<Rigidbody> ra, rb;
    std::vector<ContactPoint> contactsA;
    Vector3 impulseA, relVelA;
};

bool ObjectListens(const GameObject& go, uint32_t bit) {
    for (int i = 1, n = go.componentCount(); i < n; ++i)
        if (go.componentAt(i)->type().callbacks & bit) return true;
    return false;
}

bool Listens(Collider* c, Rigidbody* rb, uint32_t bit) {
    GameObject* go = c->gameObject();
    return ObjectListens(*go, bit) || (rb && rb->gameObject() != go && ObjectListens(*rb->gameObject(), bit));
}

GameObject* ObjectOfSide(Collider* c, Rigidbody* rb) {
    return rb ? rb->gameObject() : c->gameObject();
}

template <class F>
void ForSide(World& world, Collider* c, Rigidbody* rb, uint32_t bit, F&& f) {
    GameObject* first = c->gameObject();
    world.ForEachBehaviour(*first, bit, f);
    if (rb && rb->gameObject() != first && rb->gameObject())
        world.ForEachBehaviour(*rb->gameObject(), bit, f);
}

}  // namespace

void PhysicsWorld::Impl::DeliverEvents(std::map<std::pair<uint64_t, uint64_t>, PairState>& now) {
    std::vector<PendingEvent> events;
    auto make = [&](Phase ph, const PairState& ps) {
        // Most pairs have no listener on either side: skip building their reports.
        uint32_t bit = ps.trigger ? kCallTrigger : kCallCollision;
        if (!Listens(colliders[ps.a].collider, BodyOf(ps.a), bit) &&
            !Listens(colliders[ps.b].collider, BodyOf(ps.b), bit))
            return;
        PendingEvent e;
        e.phase = ph;
        e.trigger = ps.trigger;
        e.a = colliders[ps.a].collider;
        e.b = colliders[ps.b].collider;
        e.ra = BodyOf(ps.a);
        e.rb = BodyOf(ps.b);
        e.contactsA = ps.contactsA;
        e.impulseA = FromBt(ps.impulseA);
        e.relVelA = ps.relVelA;
        events.push_back(std::move(e));
    };
    auto velocityOf = [&](int slot) {
        int b = colliders[slot].body;
        return b >= 0 ? bodies[b].stepVelocity : btVector3(0, 0, 0);
    };
    // `now` holds the pairs collected again (those with a live side); the others stay as they were.
    auto it = now.begin();
    auto jt = pairs.begin();
    while (it != now.end() || jt != pairs.end()) {
        if (jt == pairs.end() || (it != now.end() && it->first < jt->first)) {
            make(Phase::Enter, it->second);
            auto next = std::next(it);
            pairs.insert(jt, now.extract(it));
            it = next;
        } else if (it == now.end() || jt->first < it->first) {
            PairState& ps = jt->second;
            bool kept = !SideLive(ps.a) && !SideLive(ps.b) && MayCollide(ps.a, ps.b);
            if (kept) {
                ps.relVelA = FromBt(velocityOf(ps.b) - velocityOf(ps.a));
                make(Phase::Stay, ps);
                ++jt;
            } else {
                ps.contactsA.clear();
                make(Phase::Exit, ps);
                jt = pairs.erase(jt);
            }
        } else {
            if (it->second.trigger != jt->second.trigger) {
                // Turned into a trigger (or back) while touching: end the old kind, begin the new.
                PairState& gone = jt->second;
                gone.contactsA.clear();
                make(Phase::Exit, gone);
                make(Phase::Enter, it->second);
            } else {
                make(Phase::Stay, it->second);
            }
            jt->second = std::move(it->second);
            ++it;
            ++jt;
        }
    }
    ++collectStamp;

    for (PendingEvent& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        Rigidbody* ra = e.ra.get();
        Rigidbody* rb = e.rb.get();
        if (e.trigger) {
            auto send = [&](Collider* self, Rigidbody* selfBody, Collider* other) {
                ForSide(world, self, selfBody, kCallTrigger, [&](Behaviour& beh) {
                    if (e.phase == Phase::Enter)
                        beh.OnTriggerEnter(other);
                    else if (e.phase == Phase::Stay)
                        beh.OnTriggerStay(other);
                    else
                        beh.OnTriggerExit(other);
                });
            };
            send(a, ra, b);
            if (e.b.get() && e.a.get()) send(b, rb, a);
            continue;
        }
        Collision ca;
        ca.contacts = e.contactsA;
        ca.relativeVelocity = e.relVelA;
        ca.impulse = e.impulseA;
        ca.collider = b;
        ca.rigidbody = rb;
        ca.gameObject = ObjectOfSide(b, rb);
        Collision cb;
        cb.contacts = e.contactsA;
        for (ContactPoint& c : cb.contacts) {
            c.normal = -c.normal;
            std::swap(c.thisCollider, c.otherCollider);
        }
        cb.relativeVelocity = -e.relVelA;
        cb.impulse = -e.impulseA;
        cb.collider = a;
        cb.rigidbody = ra;
        cb.gameObject = ObjectOfSide(a, ra);
        auto send = [&](Collider* self, Rigidbody* selfBody, const Collision& c) {
            ForSide(world, self, selfBody, kCallCollision, [&](Behaviour& beh) {
                if (e.phase == Phase::Enter)
                    beh.OnCollisionEnter(c);
                else if (e.phase == Phase::Stay)
                    beh.OnCollisionStay(c);
                else
                    beh.OnCollisionExit(c);
            });
        };
        send(a, ra, ca);
        if (e.b.get() && e.a.get()) send(b, rb, cb);
    }
}

// ---- queries ----

namespace {

constexpr float kLongest = 1e5f;  // longer rays lose all precision in single floats

struct QueryFilter {
    const PhysicsWorld::Impl* impl;
    int mask;
    bool triggers;
    const std::set<int>* exclude = nullptr;
    // Object level, before any narrow phase: a standalone collider is decided here, a body passes when
    // one of its children's layers is in the mask.
    bool Object(const btCollisionObject* o) const {
        if (o->getUserIndex3() != 1) return false;
        int slot = o->getUserIndex2();
        if (slot >= 0) return Slot(slot);
        int b = o->getUserIndex();
        return b >= 0 && (impl->bodies[b].childLayers & static_cast<uint32_t>(mask)) != 0;
    }
    // A body whose children all pass goes to Bullet whole; otherwise its children are tested one by one.
    bool WholeObject(const btCollisionObject* o) const {
        if (o->getUserIndex2() >= 0) return true;
        if (exclude && !exclude->empty()) return false;
        return (impl->bodies[o->getUserIndex()].childLayers & ~static_cast<uint32_t>(mask)) == 0;
    }
    bool Slot(int slot) const {
        return impl->PassesQuery(slot, mask, triggers) && !(exclude && exclude->count(slot));
    }
};

// Bullet's broadphase ray setup: inverse direction, signs and length of the cast.
void SetRayCache(btBroadphaseRayCallback& cb, const btVector3& delta) {
    btVector3 dir = delta.fuzzyZero() ? btVector3(0, 0, 0) : delta.normalized();
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    cb.m_lambda_max = dir.dot(delta);
}

// Visits the children of a body's compound that the filter lets through, in Bullet's own order (its
// tree when there is one), so rejected children never reach the narrow phase.
template <class F>
struct ChildVisitor : btDbvt::ICollide {
    const QueryFilter& f;
    const btCollisionObject* o;
    const btCompoundShape* compound;
    F test;
    ChildVisitor(const QueryFilter& filter, const btCollisionObject* obj, F t)
        : f(filter),
          o(obj),
          compound(static_cast<const btCompoundShape*>(obj->getCollisionShape())),
          test(t) {}
    void Child(int i) {
        if (f.Slot(f.impl->ColliderOfHit(o, i))) test(i);
    }
    void Process(const btDbvtNode* leaf) override { Child(leaf->dataAsInt); }
    void All() {
        for (int i = 0; i < compound->getNumChildShapes(); ++i) Child(i);
    }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    QueryFilter f;
    bool all = false;
    btVector3 from, to;
    struct Hit {
        float fraction;
        btVector3 normal;
        int slot;
    };
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return f.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = f.impl->ColliderOfHit(r.m_collisionObject, child);
        if (!f.Slot(slot)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The normal faces the ray's origin: one pointing below the ground's up comes from underneath.
        if (f.impl->IsHeightField(r.m_collisionObject) &&
            n.dot(r.m_collisionObject->getWorldTransform().getBasis().getColumn(1)) < 0.0f)
            return m_closestHitFraction;
        if (all) {
            hits.push_back({r.m_hitFraction, n, slot});
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        hits.assign(1, {r.m_hitFraction, n, slot});
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

// Tells the query which compound child a hit came from, as Bullet's compound ray and sweep tests do.
template <class Callback, class LocalResult>
struct ChildResult : Callback {
    Callback& user;
    int child;
    ChildResult(Callback& u, int i) : user(u), child(i) {
        this->m_closestHitFraction = u.m_closestHitFraction;
        if constexpr (requires { u.m_flags; }) this->m_flags = u.m_flags;
    }
    btScalar addSingleResult(LocalResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        btScalar result = user.addSingleResult(r, normalInWorldSpace);
        this->m_closestHitFraction = user.m_closestHitFraction;
        return result;
    }
};
using ChildRayResult = ChildResult<btCollisionWorld::RayResultCallback, btCollisionWorld::LocalRayResult>;
using ChildSweepResult =
    ChildResult<btCollisionWorld::ConvexResultCallback, btCollisionWorld::LocalConvexResult>;

// An exact slab test of a ray against a box: Bullet's convex cast misses large boxes (a sea, a test
// ground) at some points, its fixed 1 mm tolerance being finer than the float error of supports kilometres
// out. A ray that starts inside the box does not hit it.
bool RayBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
            btScalar& fraction, btVector3& normal) {
    btVector3 h = box.getHalfExtentsWithMargin();
    btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT, side = 0;
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < btScalar(1e-12)) {
            if (a[k] < -h[k] || a[k] > h[k]) return false;
            continue;
        }
        btScalar t0 = (-h[k] - a[k]) / d[k], t1 = (h[k] - a[k]) / d[k], s = -1;  // in through the -h face
        if (t0 > t1) std::swap(t0, t1), s = 1;
        if (t0 > enter) enter = t0, axis = k, side = s;
        exit = std::min(exit, t1);
    }
    if (axis < 0 || enter < 0 || enter > exit || enter > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    normal = pose.getBasis() * n;
    fraction = enter;
    return true;
}

struct RayBroadphase : btBroadphaseRayCallback {
    RayCallback& cb;
    btTransform from, to;
    explicit RayBroadphase(RayCallback& c)
        : cb(c), from(btQuaternion::getIdentity(), c.from), to(btQuaternion::getIdentity(), c.to) {
        SetRayCache(*this, c.to - c.from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0.0f) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.f.Object(o)) return true;
        const btTransform& pose = o->getWorldTransform();
        auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
        auto test = [&](int i) {
            btTransform childPose = pose * compound->getChildTransform(i);
            const btCollisionShape* shape = compound->getChildShape(i);
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                btScalar fraction;
                btVector3 normal;
                if (!RayBox(*static_cast<const btBoxShape*>(shape), childPose, cb.from, cb.to, fraction,
                            normal))
                    return;
                if (!cb.all && fraction >= cb.m_closestHitFraction) return;
                btCollisionWorld::LocalShapeInfo info;
                info.m_shapePart = -1;
                info.m_triangleIndex = i;
                btCollisionWorld::LocalRayResult r(o, &info, normal, fraction);
                cb.addSingleResult(r, true);
                return;
            }
            // Bullet's ray path through a height field winds its triangles downward: let it report both
            // sides and keep the top side only (addSingleResult), one-sided like a mesh.
            unsigned flags = cb.m_flags;
            if (cb.f.impl->IsHeightField(o)) cb.m_flags &= ~btTriangleRaycastCallback::kF_FilterBackfaces;
            btCollisionObjectWrapper w(nullptr, shape, o, childPose, -1, i);
            ChildRayResult child(cb, i);
            btCollisionWorld::rayTestSingleInternal(from, to, &w, child);
            cb.m_flags = flags;
        };
        ChildVisitor<decltype(test)> visit(cb.f, o, test);
        if (const btDbvt* tree = compound->getDynamicAabbTree())
            btDbvt::rayTest(tree->m_root, pose.inverseTimes(from).getOrigin(),
                            pose.inverseTimes(to).getOrigin(), visit);
        else
            visit.All();
        return true;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    QueryFilter f;
    float fraction = 1.0f;
    btVector3 normal, point;
    int slot = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return f.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int s = f.impl->ColliderOfHit(r.m_hitCollisionObject, child);
        if (!f.Slot(s) || r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        if (r.m_hitFraction >= fraction) return m_closestHitFraction;
        fraction = r.m_hitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        slot = s;
        return r.m_hitFraction;
    }
};

struct SweepBroadphase : btBroadphaseRayCallback {
    SweepCallback& cb;
    const btConvexShape& shape;
    btTransform from, to;
    SweepBroadphase(SweepCallback& c, const btConvexShape& s, const btTransform& a, const btTransform& b)
        : cb(c), shape(s), from(a), to(b) {
        SetRayCache(*this, b.getOrigin() - a.getOrigin());
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0.0f) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.f.Object(o)) return true;
        if (cb.f.WholeObject(o)) {
            btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(),
                                                o->getWorldTransform(), cb, 0.0f);
            return true;
        }
        const btTransform& pose = o->getWorldTransform();
        btCollisionObjectWrapper parent(nullptr, o->getCollisionShape(), o, pose, -1, -1);
        auto test = [&](int i) {
            auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
            btTransform childPose = pose * compound->getChildTransform(i);
            btCollisionObjectWrapper w(&parent, compound->getChildShape(i), o, childPose, -1, i);
            ChildSweepResult child(cb, i);
            btCollisionWorld::objectQuerySingleInternal(&shape, from, to, &w, child, 0.0f);
        };
        ChildVisitor<decltype(test)> visit(cb.f, o, test);
        if (const btDbvt* tree = visit.compound->getDynamicAabbTree()) {
            btVector3 lo, hi, lo2, hi2;
            shape.getAabb(pose.inverse() * from, lo, hi);
            shape.getAabb(pose.inverse() * to, lo2, hi2);
            lo.setMin(lo2);
            hi.setMax(hi2);
            tree->collideTV(tree->m_root, btDbvtVolume::FromMM(lo, hi), visit);
        } else {
            visit.All();
        }
        return true;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    QueryFilter f;
    const btCollisionObject* query = nullptr;
    std::set<int> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return f.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0.0f) return 0;  // Bullet reports near misses too
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        int s = f.impl->ColliderOf(other);
        if (f.Slot(s)) found.insert(s);
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                           QueryTriggerInteraction q, RaycastHit* hit) {
    std::vector<RaycastHit> hits;
    Impl& m = *impl_;
    m.QuerySync();
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero || !(maxDistance > 0.0f)) return false;
    float len = std::min(maxDistance, kLongest);
    RayCallback cb;
    cb.f = {&m, mask,
            q == QueryTriggerInteraction::Collide ||
                (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers)};
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * len);
    cb.m_flags =
        btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest | btTriangleRaycastCallback::kF_FilterBackfaces;
    RayBroadphase walk(cb);
    m.broadphase->rayTest(cb.from, cb.to, walk);
    if (cb.hits.empty()) return false;
    if (hit) {
        const auto& h = cb.hits[0];
        hit->distance = h.fraction * len;
        hit->point = origin + dir * hit->distance;
        hit->normal = FromBt(h.normal.normalized());
        hit->collider = m.colliders[h.slot].collider;
        hit->rigidbody = m.BodyOf(h.slot);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int mask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    Impl& m = *impl_;
    m.QuerySync();
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero || !(maxDistance > 0.0f)) return out;
    float len = std::min(maxDistance, kLongest);
    RayCallback cb;
    cb.f = {&m, mask,
            q == QueryTriggerInteraction::Collide ||
                (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers)};
    cb.all = true;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * len);
    cb.m_flags =
        btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest | btTriangleRaycastCallback::kF_FilterBackfaces;
    RayBroadphase walk(cb);
    m.broadphase->rayTest(cb.from, cb.to, walk);
    // One hit per collider (a compound can report a child twice), closest first, ties by creation.
    std::sort(cb.hits.begin(), cb.hits.end(), [&](const RayCallback::Hit& a, const RayCallback::Hit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return m.colliders[a.slot].id < m.colliders[b.slot].id;
    });
    std::set<int> seen;
    for (const auto& h : cb.hits) {
        if (!seen.insert(h.slot).second) continue;
        RaycastHit r;
        r.distance = h.fraction * len;
        r.point = origin + dir * r.distance;
        r.normal = FromBt(h.normal.normalized());
        r.collider = m.colliders[h.slot].collider;
        r.rigidbody = m.BodyOf(h.slot);
        out.push_back(r);
    }
    return out;
}

namespace {

std::vector<Collider*> SortedColliders(const PhysicsWorld::Impl& m, const std::set<int>& found) {
    std::vector<int> slots(found.begin(), found.end());
    std::sort(slots.begin(), slots.end(),
              [&](int a, int b) { return m.colliders[a].id < m.colliders[b].id; });
    std::vector<Collider*> out;
    for (int s : slots) out.push_back(m.colliders[s].collider);
    return out;
}

std::set<int> OverlapShape(PhysicsWorld::Impl& m, btCollisionShape& shape, const btTransform& pose, int mask,
                           bool triggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb;
    cb.f = {&m, mask, triggers};
    cb.query = &probe;
    m.dynamics->contactTest(&probe, cb);
    return cb.found;
}

bool Sweep(PhysicsWorld::Impl& m, btConvexShape& shape, const btTransform& start, const Vector3& direction,
           float maxDistance, int mask, bool triggers, RaycastHit* hit) {
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero) return false;
    // What the start shape already overlaps is not hit.
    std::set<int> inside = OverlapShape(m, shape, start, mask, triggers);
    if (!(maxDistance > 0.0f)) {
        if (inside.empty()) return false;
        if (hit) {
            auto first = SortedColliders(m, inside);
            *hit = RaycastHit();
            hit->point = FromBt(start.getOrigin());
            hit->normal = -dir;
            hit->collider = first[0];
            hit->rigidbody = first[0]->attachedRigidbody();
        }
        return true;
    }
    float len = std::min(maxDistance, kLongest);
    btTransform end = start;
    end.setOrigin(start.getOrigin() + ToBt(dir * len));
    SweepCallback cb;
    cb.f = {&m, mask, triggers, &inside};
    // The cast shape's bounds over the motion widen the broadphase ray, as Bullet's own sweep does.
    btVector3 lin, ang, lo, hi;
    btTransformUtil::calculateVelocity(start, end, 1.0f, lin, ang);
    btTransform turn(start.getRotation());
    shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), ang, 1.0f, lo, hi);
    SweepBroadphase walk(cb, shape, start, end);
    m.broadphase->rayTest(start.getOrigin(), end.getOrigin(), walk, lo, hi);
    if (cb.slot < 0) return false;
    if (hit) {
        hit->distance = cb.fraction * len;
        hit->point = FromBt(cb.point);
        hit->normal = FromBt(cb.normal.normalized());
        hit->collider = m.colliders[cb.slot].collider;
        hit->rigidbody = m.BodyOf(cb.slot);
    }
    return true;
}

btTransform CapsulePose(const Vector3& p0, const Vector3& p1, float& halfHeight) {
    Vector3 axis = p1 - p0;
    halfHeight = axis.magnitude() * 0.5f;
    Quaternion rot =
        halfHeight > 1e-6f ? Quaternion::FromToRotation(Vector3::up, axis) : Quaternion::identity;
    return btTransform(ToBt(rot), ToBt((p0 + p1) * 0.5f));
}

}  // namespace

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, int mask, QueryTriggerInteraction q, RaycastHit* hit) {
    if (radius <= 0.0f) return Raycast(origin, direction, maxDistance, mask, q, hit);
    impl_->QuerySync();
    btSphereShape sphere(radius);
    bool triggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return Sweep(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)), direction,
                 maxDistance, mask, triggers, hit);
}

bool PhysicsWorld::CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction,
                               float maxDistance, int mask, QueryTriggerInteraction q, RaycastHit* hit) {
    impl_->QuerySync();
    float half;
    btTransform pose = CapsulePose(p1, p2, half);
    btCapsuleShape capsule(std::max(1e-4f, radius), 2.0f * half);
    bool triggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return Sweep(*impl_, capsule, pose, direction, maxDistance, mask, triggers, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int mask,
                                                   QueryTriggerInteraction q) {
    impl_->QuerySync();
    btSphereShape sphere(std::max(1e-4f, radius));
    bool triggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return SortedColliders(
        *impl_,
        OverlapShape(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), mask, triggers));
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                const Quaternion& rot, int mask, QueryTriggerInteraction q) {
    impl_->QuerySync();
    btBoxShape box(ToBt(Vector3::Max(halfExtents, Vector3(1e-4f, 1e-4f, 1e-4f))));
    bool triggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return SortedColliders(*impl_,
                           OverlapShape(*impl_, box, btTransform(ToBt(rot), ToBt(center)), mask, triggers));
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius,
                                                    int mask, QueryTriggerInteraction q) {
    impl_->QuerySync();
    float half;
    btTransform pose = CapsulePose(p0, p1, half);
    btCapsuleShape capsule(std::max(1e-4f, radius), 2.0f * half);
    bool triggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return SortedColliders(*impl_, OverlapShape(*impl_, capsule, pose, mask, triggers));
}

// ---- joints ----

namespace {

bool SameLayout(const JointLayout& a, const JointLayout& b) {
    for (int i = 0; i < 3; ++i)
        if (a.linear[i] != b.linear[i] || a.angular[i] != b.angular[i] ||
            a.angularLow[i] != b.angularLow[i] || a.angularHigh[i] != b.angularHigh[i])
            return false;
    return a.linearLimit == b.linearLimit && a.linearSpring == b.linearSpring &&
           a.linearDamper == b.linearDamper && a.motor == b.motor &&
           a.motorTargetVelocity == b.motorTargetVelocity && a.motorForce == b.motorForce &&
           a.secondaryAxis.x == b.secondaryAxis.x && a.secondaryAxis.y == b.secondaryAxis.y &&
           a.secondaryAxis.z == b.secondaryAxis.z;
}

bool SameVec(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

btMatrix3x3 JointBasis(const Vector3& axis, const Vector3& secondary) {
    Vector3 x = axis.normalized();
    if (x == Vector3::zero) x = Vector3::right;
    Vector3 y = secondary - x * Vector3::Dot(secondary, x);
    if (y.magnitude() < 1e-5f) y = std::fabs(x.y) < 0.9f ? Vector3::up - x * x.y : Vector3::forward - x * x.z;
    y = y.normalized();
    Vector3 z = Vector3::Cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

void PhysicsWorld::Impl::FreeJoint(Joint& j) {
    if (!j.constraint_) return;
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(j.constraint_);
    dynamics->removeConstraint(c);
    c->getRigidBodyA().activate(true);
    c->getRigidBodyB().activate(true);
    delete c;
    j.constraint_ = nullptr;
}

void PhysicsWorld::Impl::BuildJoint(Joint& j) {
    FreeJoint(j);
    Rigidbody* own = j.GetComponent<Rigidbody>();
    if (!own || own->physicsSlot_ < 0) return;
    Rigidbody* other = j.connectedBody.get();
    if (other && other->physicsSlot_ < 0) other = nullptr;
    BodyRec& a = bodies[own->physicsSlot_];
    JointLayout layout = j.Layout();

    Transform* ta = own->transform();
    Vector3 anchorWorld = ta->TransformPoint(j.anchor);
    btTransform nodeA = NodePose(*ta);
    btTransform jointNodeA(JointBasis(j.axis, layout.secondaryAxis), nodeA.inverse() * ToBt(anchorWorld));
    btTransform frameA = a.principal.inverse() * jointNodeA;
    btTransform worldJoint = a.body->getWorldTransform() * frameA;

    if (j.autoConfigureConnectedAnchor)
        j.connectedAnchor = other ? other->transform()->InverseTransformPoint(anchorWorld) : anchorWorld;
    btTransform frameB;
    btRigidBody* bodyB;
    if (other) {
        BodyRec& b = bodies[other->physicsSlot_];
        Transform* tb = other->transform();
        btVector3 anchorB = NodePose(*tb).inverse() * ToBt(tb->TransformPoint(j.connectedAnchor));
        btTransform comB = b.body->getWorldTransform();
        frameB.setOrigin(b.principal.inverse() * anchorB);
        frameB.setBasis(comB.getBasis().transpose() * worldJoint.getBasis());
        bodyB = b.body;
    } else {
        frameB = btTransform(worldJoint.getBasis(), ToBt(j.connectedAnchor));
        bodyB = &btTypedConstraint::getFixedBody();
    }
    // A locked rotation goes in the middle of the order: the middle axis stops near 90 degrees.
    RotateOrder order = RO_XYZ;
    if (layout.angular[1] != ConfigurableJointMotion::Locked) {
        if (layout.angular[2] == ConfigurableJointMotion::Locked)
            order = RO_XZY;
        else if (layout.angular[0] == ConfigurableJointMotion::Locked)
            order = RO_YXZ;
    }
    auto* c = new btGeneric6DofSpring2Constraint(*a.body, *bodyB, frameA, frameB, order);
    for (int i = 0; i < 3; ++i) {
        switch (layout.linear[i]) {
            case ConfigurableJointMotion::Locked:
                c->setLimit(i, 0, 0);
                break;
            case ConfigurableJointMotion::Free:
                c->setLimit(i, 1, -1);
                break;
            case ConfigurableJointMotion::Limited:
                // A sprung limit is ours (free inside, spring beyond); a hard one is Bullet's.
                if (layout.linearSpring > 0.0f)
                    c->setLimit(i, 1, -1);
                else
                    c->setLimit(i, -layout.linearLimit, layout.linearLimit);
                break;
        }
        switch (layout.angular[i]) {
            case ConfigurableJointMotion::Locked:
                c->setLimit(3 + i, 0, 0);
                break;
            case ConfigurableJointMotion::Free:
                c->setLimit(3 + i, 1, -1);
                break;
            case ConfigurableJointMotion::Limited:
                c->setLimit(3 + i, btRadians(layout.angularLow[i]), btRadians(layout.angularHigh[i]));
                break;
        }
    }
    if (layout.motor) {
        c->enableMotor(3, true);
        c->setTargetVelocity(3, btRadians(layout.motorTargetVelocity));
        c->setMaxMotorForce(3, layout.motorForce);
    }
    float breakImpulse = std::min(j.breakForce, j.breakTorque) * stepDt;
    if (std::isfinite(breakImpulse)) c->setBreakingImpulseThreshold(breakImpulse);
    dynamics->addConstraint(c, !j.enableCollision);
    a.body->activate(true);
    bodyB->activate(true);
    j.constraint_ = c;
    j.applied_ = layout;
    j.appliedAnchor_ = j.anchor;
    j.appliedConnectedAnchor_ = j.connectedAnchor;
    j.appliedConnected_ = j.connectedBody.get();
}

void PhysicsWorld::Impl::SyncJoints() {
    bool all = jointsDirty;
    jointsDirty = false;
    for (Joint* j : joints) {
        if (!j) continue;
        bool changed = all || !j->constraint_ || j->appliedConnected_ != j->connectedBody.get() ||
                       !SameVec(j->appliedAnchor_, j->anchor) ||
                       !SameVec(j->appliedConnectedAnchor_, j->connectedAnchor) ||
                       !SameLayout(j->applied_, j->Layout());
        if (!changed) continue;
        bool keepAnchor = j->constraint_ && !all && !SameVec(j->appliedConnectedAnchor_, j->connectedAnchor);
        // A connected anchor written by code is kept, not configured again.
        bool autoWas = j->autoConfigureConnectedAnchor;
        if (keepAnchor || (j->constraint_ && all)) j->autoConfigureConnectedAnchor = false;
        BuildJoint(*j);
        j->autoConfigureConnectedAnchor = autoWas;
    }
}

void PhysicsWorld::Impl::AddForceAt(BodyRec& b, const btVector3& f, const btVector3& p) {
    b.force += f;
    b.torque += (p - b.body->getCenterOfMassPosition()).cross(f);
    b.body->activate(true);
}

void PhysicsWorld::Impl::ApplyJointSprings(Joint& j) {
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(j.constraint_);
    const JointLayout& s = j.applied_;
    if (!c || s.linearSpring <= 0.0f) return;
    bool limited = false;
    for (auto m : s.linear) limited |= m == ConfigurableJointMotion::Limited;
    if (!limited) return;
    btRigidBody& ra = c->getRigidBodyA();
    btRigidBody& rb = c->getRigidBodyB();
    btVector3 pa = ra.getWorldTransform() * c->getFrameOffsetA().getOrigin();
    btVector3 pb = rb.getWorldTransform() * c->getFrameOffsetB().getOrigin();
    btVector3 d = pa - pb;
    float dist = d.length();
    if (dist <= s.linearLimit || dist < 1e-6f) return;
    btVector3 n = d / dist;
    btVector3 va = ra.getVelocityInLocalPoint(pa - ra.getCenterOfMassPosition());
    btVector3 vb = rb.getVelocityInLocalPoint(pb - rb.getCenterOfMassPosition());
    float stretchRate = (va - vb).dot(n);
    btVector3 f = -n * (s.linearSpring * (dist - s.linearLimit) + s.linearDamper * stretchRate);
    Rigidbody* own = j.GetComponent<Rigidbody>();
    if (own && own->physicsSlot_ >= 0) AddForceAt(bodies[own->physicsSlot_], f, pa);
    Rigidbody* other = j.connectedBody.get();
    if (other && other->physicsSlot_ >= 0) AddForceAt(bodies[other->physicsSlot_], -f, pb);
}

void PhysicsWorld::Impl::CheckJointBreaks() {
    for (Joint* j : joints) {
        if (!j || !j->constraint_) continue;
        auto* c = static_cast<btTypedConstraint*>(j->constraint_);
        if (c->isEnabled()) continue;
        Log::Debug("Joint on {} broke", j->name());
        FreeJoint(*j);
        world.Destroy(j);
    }
}

// ---- the service ----

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->gravity = g;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    Impl& m = *impl_;
    if (ignore) {
        m.layerMatrix[a] &= ~(1u << b);
        m.layerMatrix[b] &= ~(1u << a);
    } else {
        m.layerMatrix[a] |= 1u << b;
        m.layerMatrix[b] |= 1u << a;
    }
    for (size_t i = 0; i < m.colliders.size(); ++i)
        if (m.colliders[i].collider && (m.colliders[i].layer == a || m.colliders[i].layer == b))
            m.CleanPairsOfCollider(static_cast<int>(i));
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !(impl_->layerMatrix[a] & (1u << b));
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    std::pair<uint64_t, uint64_t> key = std::minmax(a.GetInstanceID(), b.GetInstanceID());
    if (ignore)
        impl_->ignoredPairs.insert({key.first, key.second});
    else
        impl_->ignoredPairs.erase({key.first, key.second});
    impl_->CleanPairsOfCollider(a.physicsSlot_);
    impl_->CleanPairsOfCollider(b.physicsSlot_);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    std::pair<uint64_t, uint64_t> key = std::minmax(a.GetInstanceID(), b.GetInstanceID());
    return impl_->ignoredPairs.count({key.first, key.second}) > 0;
}

namespace {
// A free slot of the table, reused before the table grows.
template <class T>
int TakeSlot(std::vector<T>& table, std::vector<int>& free) {
    if (!free.empty()) {
        int slot = free.back();
        free.pop_back();
        return slot;
    }
    table.emplace_back();
    return static_cast<int>(table.size()) - 1;
}
}  // namespace

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (const BodyRec& b : impl_->bodies) n += b.rb != nullptr;
    return n;
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (const ColliderRec& r : impl_->colliders) n += r.collider != nullptr;
    return n;
}

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *impl_;
    if (c.physicsSlot_ >= 0) return;
    c.transform()->MarkWatched();
    int slot = TakeSlot(m.colliders, m.freeColliders);
    ColliderRec& r = m.colliders[slot];
    r = ColliderRec();
    r.collider = &c;
    r.id = c.GetInstanceID();
    r.layer = c.gameObject()->layer();
    r.trigger = c.isTrigger;
    r.desc = c.Shape();
    r.scale = c.transform()->lossyScale();
    Rigidbody* rb = c.attachedRigidbody();
    r.body = rb ? rb->physicsSlot_ : -1;
    c.physicsSlot_ = slot;
    m.BuildShape(r);
    if (r.body >= 0)
        r.relPose = NodePose(*m.bodies[r.body].rb->transform()).inverse() * NodePose(*c.transform());
    r.poseVersion = c.transform()->poseVersion();
    m.Attach(slot);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& m = *impl_;
    int slot = c.physicsSlot_;
    if (slot < 0) return;
    ColliderRec& r = m.colliders[slot];
    int body = r.standalone ? -1 : r.body;
    m.Detach(slot);
    // A compound must not keep a child whose shape is about to go.
    if (body >= 0) m.RebuildBody(body);
    m.FreeShape(r);
    // Pairs ended by a disable or a destroy end silently.
    for (auto it = m.pairs.begin(); it != m.pairs.end();)
        it = (it->first.first == r.id || it->first.second == r.id) ? m.pairs.erase(it) : std::next(it);
    r = ColliderRec();
    m.freeColliders.push_back(slot);
    c.physicsSlot_ = -1;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl_;
    if (rb.physicsSlot_ >= 0) return;
    rb.transform()->MarkWatched();
    int slot = TakeSlot(m.bodies, m.freeBodies);
    BodyRec& b = m.bodies[slot];
    b = BodyRec();
    b.rb = &rb;
    b.id = rb.GetInstanceID();
    b.compound = new btCompoundShape(true);
    b.compound->setUserPointer(&m);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound, btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    b.body = new btRigidBody(info);
    b.body->setFlags(0);  // no gyroscopic term: the game's bodies turn as plain Euler integration says
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.body->setUserIndex(slot);
    b.body->setUserIndex2(-1);
    b.body->setUserIndex3(1);
    Transform* t = rb.transform();
    b.body->setWorldTransform(NodePose(*t));
    b.poseVersion = t->poseVersion();
    b.prevPos = b.curPos = t->position();
    b.prevRot = b.curRot = t->rotation();
    rb.physicsSlot_ = slot;
    m.ApplyBodySettings(b);
    m.topologyDirty = true;
    m.jointsDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& m = *impl_;
    int slot = rb.physicsSlot_;
    if (slot < 0) return;
    BodyRec& b = m.bodies[slot];
    for (Joint* j : m.joints)
        if (j && j->constraint_) {
            auto* c = static_cast<btTypedConstraint*>(j->constraint_);
            if (&c->getRigidBodyA() == b.body || &c->getRigidBodyB() == b.body) m.FreeJoint(*j);
        }
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        ColliderRec& r = m.colliders[i];
        if (!r.collider || r.body != slot) continue;
        m.Detach(static_cast<int>(i));
        r.body = -1;
        m.Attach(static_cast<int>(i));
    }
    m.dynamics->removeRigidBody(b.body);
    delete b.body;
    delete b.compound;
    b = BodyRec();
    m.freeBodies.push_back(slot);
    rb.physicsSlot_ = -1;
    m.topologyDirty = true;
    m.jointsDirty = true;
}

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.physicsSlot_ >= 0) return;
    j.physicsSlot_ = static_cast<int>(impl_->joints.size());
    impl_->joints.push_back(&j);
    impl_->jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (j.physicsSlot_ < 0) return;
    impl_->FreeJoint(j);
    impl_->joints[j.physicsSlot_] = nullptr;
    j.physicsSlot_ = -1;
}

Bounds PhysicsWorld::ColliderBounds(const Collider& c) {
    const ColliderRec& r = impl_->colliders[c.physicsSlot_];
    if (!r.shape) return Bounds();
    btVector3 lo, hi;
    r.shape->getAabb(NodePose(*c.transform()) * CenterOffset(r), lo, hi);
    Bounds b;
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

Vector3 PhysicsWorld::ClosestPoint(const Collider& c, const Vector3& p) {
    ColliderRec& r = impl_->colliders[c.physicsSlot_];
    if (!r.shape) return p;
    if (!r.shape->isConvex()) {
        if (!r.loggedConcave) Log::Debug("ClosestPoint on a concave mesh of {} returns the point", c.name());
        r.loggedConcave = true;
        return p;
    }
    btTransform pose = NodePose(*c.transform()) * CenterOffset(r);
    btSphereShape point(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(r.shape), &point, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = pose;
    in.m_transformB = btTransform(btQuaternion::getIdentity(), ToBt(p));
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    if (!out.m_hasResult || out.m_distance <= 0.0f) return p;
    return FromBt(out.m_pointInWorld + out.m_normalOnBInWorld * out.m_distance);
}

void PhysicsWorld::BeginFrame() {
    Impl& m = *impl_;
    bool restored = false;
    for (BodyRec& b : m.bodies) {
        if (!b.rb || !b.interpShown) continue;
        b.interpShown = false;
        Transform* t = b.rb->transform();
        if (t->poseVersion() != b.interpVersion) continue;  // moved by code since: a teleport
        t->SetPositionAndRotation(b.curPos, b.curRot);
        b.poseVersion = t->poseVersion();
        restored = true;
    }
    if (restored)
        for (ColliderRec& r : m.colliders)
            if (r.collider && r.body >= 0 &&
                m.bodies[r.body].poseVersion == m.bodies[r.body].rb->transform()->poseVersion())
                r.poseVersion = r.collider->transform()->poseVersion();
}

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::AfterFixedSteps() {
    Impl& m = *impl_;
    const World::Clock& clock = m.world.clock();
    float t = clock.fixedDeltaTime > 0
                  ? static_cast<float>((clock.time - clock.fixedTime) / clock.fixedDeltaTime)
                  : 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    bool shown = false;
    for (BodyRec& b : m.bodies) {
        if (!b.rb || b.rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
        Transform* n = b.rb->transform();
        if (n->poseVersion() != b.poseVersion) continue;  // written by code: the next step teleports it
        n->SetPositionAndRotation(Vector3::Lerp(b.prevPos, b.curPos, t),
                                  Quaternion::Slerp(b.prevRot, b.curRot, t));
        b.poseVersion = b.interpVersion = n->poseVersion();
        b.interpShown = true;
        shown = true;
    }
    if (shown)
        for (ColliderRec& r : m.colliders)
            if (r.collider && r.body >= 0 && m.bodies[r.body].interpShown)
                r.poseVersion = r.collider->transform()->poseVersion();
}

void PhysicsWorld::Shutdown() {}

void PhysicsWorld::OnLayerChanged(GameObject&) {
    impl_->layersDirty = true;
}

void PhysicsWorld::OnParentChanged(Transform&) {
    impl_->topologyDirty = true;
}

// ---- Rigidbody, over the world's body ----

namespace {
BodyRec* RecOf(const Rigidbody& rb, int slot, PhysicsWorld::Impl** implOut = nullptr) {
    if (slot < 0) return nullptr;
    PhysicsWorld* pw = rb.world().FindSystem<PhysicsWorld>();
    if (!pw) return nullptr;
    if (implOut) *implOut = &pw->impl();
    return &pw->impl().bodies[slot];
}
// As RecOf, with pending writes to fields, colliders and nodes applied first.
BodyRec* ReadyRecOf(const Rigidbody& rb, int slot, PhysicsWorld::Impl** implOut = nullptr) {
    PhysicsWorld::Impl* m = nullptr;
    BodyRec* b = RecOf(rb, slot, &m);
    if (!b) return nullptr;
    m->QuerySync();
    m->Prepare(*b);
    if (implOut) *implOut = m;
    return b;
}
}  // namespace

void Rigidbody::OnEnable() {
    world().GetSystem<PhysicsWorld>().AddBody(*this);
}
void Rigidbody::OnDisable() {
    if (physicsSlot_ >= 0) world().GetSystem<PhysicsWorld>().RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const {
    BodyRec* b = RecOf(*this, physicsSlot_);
    return b ? FromBt(b->body->getLinearVelocity()) : Vector3::zero;
}
void Rigidbody::SetVelocity(const Vector3& v) {
    if (BodyRec* b = RecOf(*this, physicsSlot_)) {
        b->body->activate(true);
        b->body->setLinearVelocity(ToBt(v));
    }
}
Vector3 Rigidbody::angularVelocity() const {
    BodyRec* b = RecOf(*this, physicsSlot_);
    return b ? FromBt(b->body->getAngularVelocity()) : Vector3::zero;
}
void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (BodyRec* b = RecOf(*this, physicsSlot_)) {
        b->body->activate(true);
        btVector3 v = ToBt(w);
        float maxW = std::max(0.0f, maxAngularVelocity);
        if (v.length2() > maxW * maxW) v *= maxW / v.length();
        b->body->setAngularVelocity(v);
    }
}
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    BodyRec* b = ReadyRecOf(*this, physicsSlot_);
    if (!b) return Vector3::zero;
    return FromBt(b->body->getVelocityInLocalPoint(ToBt(p) - b->body->getCenterOfMassPosition()));
}
Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform()->TransformPoint(localPoint));
}

Vector3 Rigidbody::position() const {
    BodyRec* b = ReadyRecOf(*this, physicsSlot_);
    if (!b) return transform()->position();
    return FromBt((b->body->getWorldTransform() * b->principal.inverse()).getOrigin());
}
Quaternion Rigidbody::rotation() const {
    BodyRec* b = ReadyRecOf(*this, physicsSlot_);
    if (!b) return transform()->rotation();
    return FromBt((b->body->getWorldTransform() * b->principal.inverse()).getRotation());
}

static void SetBodyNodePose(PhysicsWorld::Impl& m, BodyRec& b, const btTransform& node) {
    btTransform t = node * b.principal;
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    m.dynamics->updateSingleAabb(b.body);
    b.body->activate(true);
    b.hasMovePos = b.hasMoveRot = false;
}

void Rigidbody::SetPosition(const Vector3& p) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = ReadyRecOf(*this, physicsSlot_, &m)) {
        btTransform node = b->body->getWorldTransform() * b->principal.inverse();
        node.setOrigin(ToBt(p));
        SetBodyNodePose(*m, *b, node);
    } else {
        transform()->SetPosition(p);
    }
}
void Rigidbody::SetRotation(const Quaternion& q) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = ReadyRecOf(*this, physicsSlot_, &m)) {
        btTransform node = b->body->getWorldTransform() * b->principal.inverse();
        node.setRotation(ToBt(q.normalized()));
        SetBodyNodePose(*m, *b, node);
    } else {
        transform()->SetRotation(q);
    }
}
void Rigidbody::MovePosition(const Vector3& p) {
    if (BodyRec* b = RecOf(*this, physicsSlot_)) {
        b->hasMovePos = true;
        b->movePos = p;
        b->body->activate(true);
    }
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    if (BodyRec* b = RecOf(*this, physicsSlot_)) {
        b->hasMoveRot = true;
        b->moveRot = q.normalized();
        b->body->activate(true);
    }
}

Vector3 Rigidbody::centerOfMass() const {
    BodyRec* b = ReadyRecOf(*this, physicsSlot_);
    return b ? FromBt(b->principal.getOrigin()) : Vector3::zero;
}
void Rigidbody::SetCenterOfMass(const Vector3& c) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsSlot_, &m)) {
        b->comSet = true;
        b->comUser = c;
        m->RebuildBody(physicsSlot_);
    }
}
void Rigidbody::ResetCenterOfMass() {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsSlot_, &m)) {
        b->comSet = false;
        m->RebuildBody(physicsSlot_);
    }
}
Vector3 Rigidbody::worldCenterOfMass() const {
    BodyRec* b = ReadyRecOf(*this, physicsSlot_);
    return b ? FromBt(b->body->getCenterOfMassPosition()) : transform()->position();
}
Vector3 Rigidbody::inertiaTensor() const {
    BodyRec* b = ReadyRecOf(*this, physicsSlot_);
    return b ? b->inertiaDiag : Vector3::one;
}
void Rigidbody::SetInertiaTensor(const Vector3& d) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsSlot_, &m)) {
        b->inertiaSet = true;
        b->inertiaUser = d;
        m->RebuildBody(physicsSlot_);
    }
}
Quaternion Rigidbody::inertiaTensorRotation() const {
    BodyRec* b = ReadyRecOf(*this, physicsSlot_);
    return b ? b->inertiaRot : Quaternion::identity;
}
void Rigidbody::SetInertiaTensorRotation(const Quaternion& q) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsSlot_, &m)) {
        b->inertiaRotSet = true;
        b->inertiaRotUser = q.normalized();
        m->RebuildBody(physicsSlot_);
    }
}
void Rigidbody::ResetInertiaTensor() {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsSlot_, &m)) {
        b->inertiaSet = b->inertiaRotSet = false;
        m->RebuildBody(physicsSlot_);
    }
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    BodyRec* b = ReadyRecOf(*this, physicsSlot_);
    if (!b || isKinematic || f == Vector3::zero) return;
    btRigidBody* body = b->body;
    body->activate(true);  // a sleeping body drops what it is given
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            b->force += v;
            break;
        case ForceMode::Acceleration:
            b->accel += v;
            break;
        case ForceMode::Impulse:
            body->setLinearVelocity(body->getLinearVelocity() +
                                    v * body->getInvMass() * body->getLinearFactor());
            break;
        case ForceMode::VelocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + v * body->getLinearFactor());
            break;
    }
}
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    AddForce(rotation() * f, mode);
}
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    BodyRec* b = ReadyRecOf(*this, physicsSlot_);
    if (!b || isKinematic || t == Vector3::zero) return;
    btRigidBody* body = b->body;
    body->activate(true);
    btVector3 v = ToBt(t);
    switch (mode) {
        case ForceMode::Force:
            b->torque += v;
            break;
        case ForceMode::Acceleration:
            b->angAccel += v;
            break;
        case ForceMode::Impulse:
            body->setAngularVelocity(body->getAngularVelocity() +
                                     (body->getInvInertiaTensorWorld() * v) * body->getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + v * body->getAngularFactor());
            break;
    }
}
void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    AddForce(f, mode);
    AddTorque(Vector3::Cross(p - worldCenterOfMass(), f), mode);
}

bool Rigidbody::IsSleeping() const {
    BodyRec* b = RecOf(*this, physicsSlot_);
    return b && !isKinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::Sleep() {
    BodyRec* b = RecOf(*this, physicsSlot_);
    if (!b || isKinematic) return;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() {
    if (BodyRec* b = RecOf(*this, physicsSlot_)) b->body->activate(true);
}

// ---- Joint ----

void Joint::OnEnable() {
    world().GetSystem<PhysicsWorld>().AddJoint(*this);
}
void Joint::OnDisable() {
    if (physicsSlot_ >= 0) world().GetSystem<PhysicsWorld>().RemoveJoint(*this);
}

}  // namespace engine
