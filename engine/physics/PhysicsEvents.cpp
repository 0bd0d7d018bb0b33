// Contact and trigger events: the pairs touching after a step, compared with those before it.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Turns the contact manifolds of a step into Enter, Stay and Exit callbacks. CollectPairs gathers
// the touching points into `collected`, one PairState per collider pair in key order.
// DeliverEvents then merges that list with `pairs`, the state kept from before, and sends the
// events that come out. Collection has to run first, since the comparison reads collectedCount and
// moves states out of `collected`. The events are all queued before the first callback runs, so no
// callback sees `pairs` half updated.
void PhysicsWorld::Impl::CollectPairs() {
    // Points first, then sorted into pairs by key: a stable sort keeps each pair's points in manifold order.
    collectedPoints.clear();
    const int manifolds = dispatcher->getNumManifolds();
    if (manifolds == 0) {
        collectedCount = 0;
        return;
    }
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        // A manifold with neither side live is left out; ComparePairs then keeps the pair as it
        // was rather than taking its absence for a parting.
        if (m->getNumContacts() == 0 || (!ObjectLive(m->getBody0()) && !ObjectLive(m->getBody1()))) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            // Bullet holds on to points for a while after the surfaces part, with a positive
            // distance, so a point in the manifold is not yet a touch.
            if (cp.getDistance() > kContactDistance) continue;
            // The point's two indices serve as collider slots, so they are range checked before
            // any lookup.
            int s0 = cp.m_index0, s1 = cp.m_index1;
            if (s0 < 0 || s1 < 0 || s0 >= static_cast<int>(colliders.size()) ||
                s1 >= static_cast<int>(colliders.size()))
                continue;
            if (!colliders[s0].collider || !colliders[s1].collider || !MayCollide(s0, s1)) continue;
            // The collider with the lower id becomes a, whichever way round Bullet has the bodies,
            // so a pair keeps one key from step to step. With s0 = 5 (id 9) and s1 = 2 (id 4),
            // swap is true, a is 2 and b is 5.
            bool swap = colliders[s1].id < colliders[s0].id;
            int a = swap ? s1 : s0, b = swap ? s0 : s1;
            // The address points into the manifold itself, so the list is good only until Bullet
            // next changes its manifolds.
            collectedPoints.push_back({{colliders[a].id, colliders[b].id}, a, b, swap, &cp});
        }
    }
    std::stable_sort(collectedPoints.begin(), collectedPoints.end(),
                     [](const CollectedPoint& x, const CollectedPoint& y) { return x.key < y.key; });
    // Only the count goes back to zero: entries past it stay allocated for CollectedPair to
    // refill, so readers must stop at collectedCount, not at the vector's end.
    collectedCount = 0;
    for (const CollectedPoint& p : collectedPoints) {
        PairState& ps = CollectedPair(p);
        if (ps.trigger) continue;
        const btManifoldPoint& cp = *p.point;
        // Bullet's normal points from the point's second collider toward its first.
        btVector3 towardA = p.swap ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
        ContactPoint c;
        c.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
        c.normal = FromBt(towardA);
        c.thisCollider = colliders[p.a].collider;
        c.otherCollider = colliders[p.b].collider;
        c.separation = cp.getDistance();
        ps.contactsA.push_back(c);
        // Each point pushes a along its normal, so the sum is the whole impulse on a; b's is the
        // negative.
        ps.impulseA += towardA * cp.getAppliedImpulse();
    }
}

// The pair of this point: the last one collected when the key matches, else a fresh (reused) entry.
PairState& PhysicsWorld::Impl::CollectedPair(const CollectedPoint& p) {
    // Looking at the last entry is enough because the points come sorted by key, so a pair's
    // points are neighbours.
    if (collectedCount > 0 && collected[collectedCount - 1].first == p.key)
        return collected[collectedCount - 1].second;
    if (collectedCount == collected.size()) collected.emplace_back();
    auto& [key, ps] = collected[collectedCount++];
    key = p.key;
    ps.a = p.a;
    ps.b = p.b;
    ps.trigger = colliders[p.a].trigger || colliders[p.b].trigger;
    // A reused entry still holds an older pair's state, so every field is set again; clear()
    // leaves the contact buffer allocated.
    ps.contactsA.clear();
    ps.impulseA = btVector3(0, 0, 0);
    // A collider without a body counts as standing still.
    btVector3 va = colliders[p.a].body >= 0 ? bodies[colliders[p.a].body].stepVelocity : btVector3(0, 0, 0);
    btVector3 vb = colliders[p.b].body >= 0 ? bodies[colliders[p.b].body].stepVelocity : btVector3(0, 0, 0);
    // The velocity of b as seen from a: along one axis, va = -3 and vb = 0 give 3.
    ps.relVelA = FromBt(vb - va);
    return ps;
}

namespace {

using Phase = PendingEvent::Phase;

bool ObjectListens(const GameObject& go, uint32_t bit) {
    for (int i = 1, n = go.componentCount(); i < n; ++i)
        if (go.componentAt(i)->type().callbacks & bit) return true;
    return false;
}

// Asks the same objects that ForSide later calls: the collider's own, and its body's when that is
// another one.
bool Listens(Collider* c, Rigidbody* rb, uint32_t bit) {
    GameObject* go = c->gameObject();
    return ObjectListens(*go, bit) || (rb && rb->gameObject() != go && ObjectListens(*rb->gameObject(), bit));
}

GameObject* ObjectOfSide(Collider* c, Rigidbody* rb) {
    return rb ? rb->gameObject() : c->gameObject();
}

// The collider's object comes first, then the body's if it differs, so a shared object is called
// once. `f` may be used twice and is therefore not forwarded.
template <class F>
void ForSide(World& world, Collider* c, Rigidbody* rb, uint32_t bit, F&& f) {
    GameObject* first = c->gameObject();
    world.ForEachBehaviour(*first, bit, f);
    if (rb && rb->gameObject() != first && rb->gameObject())
        world.ForEachBehaviour(*rb->gameObject(), bit, f);
}

}  // namespace

void PhysicsWorld::Impl::DeliverEvents() {
    ComparePairs();
    if (!events.empty()) SendEvents();
}

// Walks two lists sorted by key side by side. With k1 and k3 collected and k1 and k2 in `pairs`,
// k1 gets Stay, k2 gets Exit (or Stay if neither side is live), and k3 gets Enter. Both lists must
// keep the same order, or pairs would be taken for new or parted.
void PhysicsWorld::Impl::ComparePairs() {
    events.clear();
    // Nothing touched before and nothing touches now: no event, only the next collection's stamp.
    if (collectedCount == 0 && pairs.empty()) {
        ++collectStamp;
        return;
    }
    auto make = [&](Phase ph, const PairState& ps) {
        // Most pairs have no listener on either side: skip building their reports.
        uint32_t bit = ps.trigger ? kCallTrigger : kCallCollision;
        if (!Listens(colliders[ps.a].collider, BodyOf(ps.a), bit) &&
            !Listens(colliders[ps.b].collider, BodyOf(ps.b), bit))
            return;
        // The event takes copies of the contacts and vectors, so the caller may move, swap or
        // erase the state straight afterwards.
        PendingEvent& e = events.emplace_back();
        e.phase = ph;
        e.trigger = ps.trigger;
        e.a = colliders[ps.a].collider;
        e.b = colliders[ps.b].collider;
        e.ra = BodyOf(ps.a);
        e.rb = BodyOf(ps.b);
        e.contactsA = ps.contactsA;
        e.impulseA = FromBt(ps.impulseA);
        e.relVelA = ps.relVelA;
    };
    auto velocityOf = [&](int slot) {
        int b = colliders[slot].body;
        return b >= 0 ? bodies[b].stepVelocity : btVector3(0, 0, 0);
    };
    // `collected` holds the pairs collected again (those with a live side); the others stay as they were.
    auto it = collected.begin(), end = collected.begin() + static_cast<std::ptrdiff_t>(collectedCount);
    auto jt = pairs.begin();
    while (it != end || jt != pairs.end()) {
        if (jt == pairs.end() || (it != end && it->first < jt->first)) {
            make(Phase::Enter, it->second);
            // The new key belongs just before jt, which makes it an exact hint. The event is made
            // first because the move empties the state.
            pairs.emplace_hint(jt, it->first, std::move(it->second));
            ++it;
        } else if (it == end || jt->first < it->first) {
            PairState& ps = jt->second;
            // CollectPairs skips manifolds without a live side, so for two such colliders a
            // missing key does not mean they parted. The pair goes on with its old contacts and
            // impulse, as long as the two may still collide.
            bool kept = !SideLive(ps.a) && !SideLive(ps.b) && MayCollide(ps.a, ps.b);
            if (kept) {
                ps.relVelA = FromBt(velocityOf(ps.b) - velocityOf(ps.a));
                make(Phase::Stay, ps);
                ++jt;
            } else {
                // An Exit reports no contacts, but still carries the last impulse and relative
                // velocity.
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
            // The old state goes back to the scratch entry, which keeps its buffers for the next step.
            std::swap(jt->second, it->second);
            ++it;
            ++jt;
        }
    }
    ++collectStamp;
}

void PhysicsWorld::Impl::SendEvents() {
    for (PendingEvent& e : events) {
        // Earlier callbacks may have destroyed a collider, so the handles are resolved again for
        // each event.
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
            // The first side's callbacks may have destroyed either collider, so both are looked up
            // again before the second side is told.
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
        // The other side gets the same contacts mirrored: normals turned round and each point's
        // colliders exchanged, to match the negated velocity and impulse below.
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
    events.clear();
}

}  // namespace engine
