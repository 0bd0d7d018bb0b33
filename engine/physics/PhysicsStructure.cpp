// Structure and shapes: the Bullet world's set-up, the rules that decide which colliders meet, the shapes
// built from the colliders, compound bodies, their mass properties and settings, and the sync of pending
// writes before a step or a query.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/BulletHeap.h"
#include "engine/physics/HeightField.h"
#include "engine/physics/HeightFieldShape.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsBroadphase.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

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
    float sa = ma ? ma->staticFriction : kDefaultFriction, sb = mb ? mb->staticFriction : kDefaultFriction;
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
        if (!IsOurs(o0) || !IsOurs(o1)) return true;  // query objects
        if (b0 < 0 && b1 < 0) return false;
        return b0 != b1;
    }
};

float MaxAbs(const Vector3& v) {
    return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}

}  // namespace

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    bulletheap::Install();
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    gContactAddedCallback = &OnContactAdded;
    gDeactivationTime = kSleepDelay;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<PhysicsDispatcher>(config.get(), *this);
    broadphase = std::make_unique<PhysicsBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<PhysicsDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get(), *this);
    dynamics->setGravity(btVector3(0, 0, 0));  // our own integration adds gravity, before the drag
    dynamics->setForceUpdateAllAabbs(false);
    dynamics->getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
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
            b.rb->physicsWorld_ = nullptr;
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

int PhysicsWorld::Impl::ColliderOf(const btCollisionObjectWrapper* w) const {
    for (; w; w = w->m_parent) {
        const btCollisionShape* s = w->getCollisionShape();
        if (ImplOfShape(s) == this && s->getUserIndex() >= 0) return s->getUserIndex();
    }
    return -1;
}

int PhysicsWorld::Impl::ColliderOfHit(const btCollisionObject* o, int childIndex) const {
    if (!IsOurs(o)) return -1;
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
    r.hullPlanes.clear();
}

namespace {
// The hull's face planes, for rays: Bullet's GJK ray test finds nothing against a hull without a margin,
// and a margin would float it on the ground. Worked out on a copy, so that the simulated hull keeps its
// contact path (a hull with polyhedral features would be clipped against other shapes instead).
void HullPlanes(const btConvexHullShape& hull, std::vector<btVector4>& out) {
    btConvexHullShape copy(&hull.getUnscaledPoints()[0].x(), hull.getNumPoints(), sizeof(btVector3));
    copy.setMargin(kHullMargin);
    if (!copy.initializePolyhedralFeatures() || !copy.getConvexPolyhedron()) return;
    const btConvexPolyhedron& poly = *copy.getConvexPolyhedron();
    for (int i = 0; i < poly.m_faces.size(); ++i) {
        const btFace& f = poly.m_faces[i];
        btVector3 n(f.m_plane[0], f.m_plane[1], f.m_plane[2]);
        if (f.m_indices.size() == 0 || n.length2() < 1e-12f) continue;
        n.normalize();
        float d = n.dot(poly.m_vertices[f.m_indices[0]]);
        if (n.dot(poly.m_localCenter) > d) n = -n, d = -d;  // outward, whatever Bullet's winding
        out.emplace_back(n.x(), n.y(), n.z(), d);
    }
}
}  // namespace

void PhysicsWorld::Impl::BuildShape(ColliderRec& r) {
    FreeShape(r);
    const ColliderShape& d = r.desc;
    Vector3 s(std::fabs(r.scale.x), std::fabs(r.scale.y), std::fabs(r.scale.z));
    switch (d.kind) {
        case ColliderShape::Kind::None:
            return;
        case ColliderShape::Kind::Box: {
            Vector3 h = Vector3::Scale(d.size, s) * 0.5f;
            h = Vector3::Max(h, Vector3(kMinExtent, kMinExtent, kMinExtent));
            auto* box = new btBoxShape(ToBt(h));
            // A margin larger than the box would swell it; keep it within the half extents.
            box->setMargin(std::min(kBoxMargin, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
            box->setImplicitShapeDimensions(ToBt(h) - btVector3(1, 1, 1) * box->getMargin());
            r.shape = box;
            break;
        }
        case ColliderShape::Kind::Sphere:
            r.shape = new btSphereShape(std::max(kMinExtent, d.radius * MaxAbs(s)));
            break;
        case ColliderShape::Kind::Capsule: {
            int ax = std::clamp(d.direction, 0, 2);
            float radScale = ax == 0 ? std::max(s.y, s.z) : ax == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float radius = std::max(kMinExtent, d.radius * radScale);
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
                hull->setMargin(kHullMargin);
                hull->optimizeConvexHull();
                HullPlanes(*hull, r.hullPlanes);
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
            auto* terrain = new HeightFieldShape(field->columns(), field->rows(), field->heights().data(),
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

void PhysicsWorld::Impl::PlaceStandalone(ColliderRec& r) {
    if (!r.object) return;
    NoteBroadphaseChange(r);
    r.touched = collectStamp;
    r.boxCurrent = false;
    r.object->setWorldTransform(NodePose(*r.collider->transform()));
    r.shapePose = r.object->getWorldTransform() * r.holder->getChildTransform(0);
    dynamics->updateSingleAabb(r.object);
}

// ---- structure ----

void PhysicsWorld::Impl::NoteBroadphaseChange(const ColliderRec& r) {
    // A static collider set down or moved goes into Bullet's set of moving proxies for a few steps. A
    // body's part placed again each step it moves is no static: the rays' list of statics still holds.
    if (r.body < 0) {
        staticPlacedStep = stepsTaken;
        NoteStaticsChange();
    }
}

uint32_t PhysicsWorld::Impl::MovingLayers() {
    if (!movingLayersDirty) return movingLayers;
    movingLayersDirty = false;
    movingLayers = 0;
    for (const BodyRec& b : bodies)
        if (b.rb) movingLayers |= b.childLayers;
    for (const ColliderRec& r : colliders)
        if (r.collider && r.MovesAlone()) movingLayers |= 1u << r.layer;
    return movingLayers;
}

void PhysicsWorld::Impl::Attach(int slot) {
    ColliderRec& r = colliders[slot];
    MarkCollider(slot);
    watchDirty = true;
    if (r.body >= 0) bodies[r.body].ridersRide = false;
    if (!r.shape) {
        if (r.body >= 0) bodies[r.body].others.push_back(slot);
        return;
    }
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
    if (r.body >= 0) {
        bodies[r.body].others.push_back(slot);
        bodyParts.insert(std::lower_bound(bodyParts.begin(), bodyParts.end(), slot), slot);
    }
    r.boxCurrent = false;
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
    r.object->setUserIndex3(kOursTag);
    // A trigger must look for static colliders itself; static solids wait for bodies to come to them.
    r.object->forceActivationState(r.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r.object->setWorldTransform(NodePose(*r.collider->transform()));
    r.shapePose = r.object->getWorldTransform() * r.holder->getChildTransform(0);
    dynamics->addCollisionObject(r.object, 1, -1);
    NoteBroadphaseChange(r);
    // A trigger or a body's part joins the moving proxies with its layer; placing one again changes none.
    // Added to the kept set, not worked out again: a fleet being built casts a ray after each aircraft.
    if (r.MovesAlone()) movingLayers |= 1u << r.layer;
}

void PhysicsWorld::Impl::Detach(int slot) {
    ColliderRec& r = colliders[slot];
    MarkCollider(slot);
    watchDirty = true;
    // Its own version again, before it leaves the body it shared one with.
    if (r.poseVersion == ColliderRec::kRidesBody) r.poseVersion = bodies[r.body].ridersPlacedAt;
    // A moving proxy's layer may leave the moving ones (a part of a body's shape, at the body's rebuild).
    if (r.MovesAlone()) movingLayersDirty = true;
    NoteStaticsChange();
    if (r.object) {
        auto part = std::lower_bound(bodyParts.begin(), bodyParts.end(), slot);
        if (part != bodyParts.end() && *part == slot) bodyParts.erase(part);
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
    if (r.body >= 0) {
        auto& others = bodies[r.body].others;
        auto it = std::find(others.begin(), others.end(), slot);
        if (it != others.end()) others.erase(it);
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
        if (owner == r.body && r.trigger == r.collider->isTrigger()) continue;
        int slot = static_cast<int>(i);
        Detach(slot);
        r.body = owner;
        r.trigger = r.collider->isTrigger();
        r.poseVersion = ~0ull;  // placed against the new owner at the coming sync
        Attach(slot);
    }
    nestedBodies = false;
    writeOrderDirty = true;
    for (BodyRec& b : bodies) {
        if (!b.rb) continue;
        b.depth = 0;
        for (Transform* t = b.rb->transform()->parent(); t; t = t->parent()) {
            ++b.depth;
            for (Rigidbody* above : t->gameObject()->GetComponents<Rigidbody>())
                if (above->physicsSlot_ >= 0) nestedBodies = true;
        }
    }
}

void PhysicsWorld::Impl::SyncCollider(int slot, bool posesMoved) {
    ColliderRec& r = colliders[slot];
    Transform* t = r.collider->transform();
    bool sameShape = r.ShapeFieldsUnchanged();
    if (!sameShape) {
        sameShape = r.collider->ShapeStill(r.desc);
        if (sameShape) r.NoteShapeFields();
        watchDirty |= sameShape && r.fieldsAt;
    }
    // The scale is read again only when one was written in the chain: reading it costs the node's world
    // pose, which a collider riding its body would otherwise rebuild every step. No watched node written
    // since the last sync: no scale or pose of a collider moved.
    Vector3 scale = r.scale;
    if (posesMoved) {
        if (uint64_t v = t->scaleVersion(); v != r.scaleVersion) {
            r.scaleVersion = v;
            scale = t->lossyScale();
        }
    }
    if (!sameShape || scale.x != r.scale.x || scale.y != r.scale.y || scale.z != r.scale.z) {
        Detach(slot);
        r.desc = r.collider->Shape();
        r.NoteShapeFields();
        r.scale = scale;
        BuildShape(r);
        Attach(slot);
        r.poseVersion = ~0ull;
    }
    if (!posesMoved && r.poseVersion != ~0ull) return;
    if (t->poseVersion() == PlacedVersion(r)) return;
    watchDirty |= r.poseVersion == ~0ull;
    PlaceAt(r, t->poseVersion());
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
    b.principalInv = principal.inverse();
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (size_t i = 0; i < b.children.size(); ++i)
        b.compound->addChildShape(b.principalInv * frames[i], colliders[b.children[i]].shape);
    b.compound->recalculateLocalAabb();
    // Layers that come add to the moving ones; one that goes may still be another body's: worked out again.
    const uint32_t before = b.childLayers;
    UpdateChildLayers(b);
    movingLayers |= b.childLayers;
    if ((before & ~b.childLayers) != 0) movingLayersDirty = true;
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

void PhysicsWorld::Impl::TakeWatch() {
    watchDirty = false;
    watch.clear();
    for (size_t i = 0; i < colliders.size(); ++i) {
        const ColliderRec& r = colliders[i];
        if (!r.collider) continue;
        ColliderWatch::Check check;
        if (r.poseVersion == ~0ull || (r.fieldsAt && !r.fieldsNoted))
            check = ColliderWatch::Check::Look;
        else if (!r.fieldsAt)
            check = ColliderWatch::Check::Shape;
        else
            continue;  // its setters count its writes
        watch.push_back({r.collider, static_cast<uint32_t>(i), check});
    }
}

void PhysicsWorld::Impl::Sync() {
    // Layers change only through the game object, which tells us.
    const bool layersChanged = layersDirty;
    if (layersChanged)
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& r = colliders[i];
            if (!r.collider) continue;
            int layer = r.collider->gameObject()->layer();
            if (layer != r.layer) {
                r.layer = layer;
                CleanPairsOfCollider(static_cast<int>(i));
                movingLayersDirty = true;
                NoteStaticsChange();
            }
        }
    const bool posesMoved = Transform::latestWatchedPoseVersion() != syncedPoseCounter;
    if (topologyDirty) AssignOwners();
    // A counted write: the full pass finds the collider by its fields' bytes.
    if (Collider::shapeWrites() != syncedShapeWrites) watchDirty = true;
    // Nothing watched moved, nothing was written and the list is current: only the colliders on it are
    // looked at, and from the first one that changed on they go through the full pass. Those before it
    // would have passed it untouched.
    size_t from = 0;
    if (!posesMoved && !watchDirty) {
        from = colliders.size();
        for (const ColliderWatch& w : watch) {
            if (w.check == ColliderWatch::Check::Shape && w.collider->ShapeStill(colliders[w.slot].desc))
                continue;
            from = w.slot;
            watchDirty = true;
            break;
        }
    }
    for (size_t i = from; i < colliders.size(); ++i) {
        ColliderRec& r = colliders[i];
        if (!r.collider) continue;
        if (r.collider->isTrigger() != r.trigger) {
            // Owners again, then every collider again: the ones before may have been re-attached.
            AssignOwners();
            i = static_cast<size_t>(-1);
            continue;
        }
        // Most steps only the shape needs a look: nothing watched moved and the collider is placed.
        if (!posesMoved && r.poseVersion != ~0ull) {
            if (r.ShapeFieldsUnchanged()) continue;
            if (r.collider->ShapeStill(r.desc)) {
                r.NoteShapeFields();
                watchDirty |= r.fieldsAt != nullptr;
                continue;
            }
        }
        SyncCollider(static_cast<int>(i), posesMoved);
    }
    if (watchDirty) TakeWatch();
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (i + kPrefetchAhead < bodies.size()) Prefetch(bodies[i + kPrefetchAhead].rb, sizeof(Rigidbody));
        BodyRec& b = bodies[i];
        if (!b.rb) continue;
        if (!b.SettingsApplied()) ApplyBodySettings(b);
        if (b.shapeDirty) {
            RebuildBody(static_cast<int>(i));
            ApplyBodySettings(b);
        }
        if (posesMoved && b.rb->transform()->poseVersion() != b.poseVersion) Teleport(b);
        if (layersChanged) UpdateChildLayers(b);
    }
    if (joints.empty())
        jointsDirty = false;
    else
        SyncJoints();
    layersDirty = false;
    syncedPoseCounter = Transform::latestWatchedPoseVersion();
    syncedShapeWrites = Collider::shapeWrites();
}

}  // namespace engine
