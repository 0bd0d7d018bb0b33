/*
 * Runs a particle system: seeds its random stream, emits by time and by distance travelled, ages
 * and moves the particles, and measures the space they fill. OnEnable registers the system with
 * ParticleSimulation, whose Particles step calls Simulate on each live system in a snapshot. Play,
 * Stop and Pause mostly set flags and clocks that Simulate reads. Particles are stored in the
 * space SpaceTransform picks, where null means world space. restBelowDt_ lets a stopped system
 * skip steps that would change nothing, so adding or replacing particles resets it to 0.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace engine {

ENGINE_COMPONENT(ParticleSystem);

// Seeds once; a later call leaves the stream where it is. EmitOne calls this too, for particles
// emitted before the system has been seeded.
void ParticleSystem::Awake() {
    if (!seeded_) {
        random_.InitState(useAutoRandomSeed ? world().random().NextUInt() : randomSeed);
        seeded_ = true;
    }
}

void ParticleSystem::OnEnable() {
    world().GetSystem<ParticleSimulation>().Add(*this);
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    world().GetSystem<ParticleSimulation>().Remove(*this);
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

namespace {

// See restBelowDt_, measured just after a step: a velocity of +0 (not -0) stays +0 under a gravity of ±0
// and leaves the position as that step left it, and a lifetime x loses nothing to a step shorter than half
// the gap below the shortest (x - dt rounds back to x).
float RestBelowDt(const std::vector<Particle>& particles) {
    float shortest = std::numeric_limits<float>::infinity();
    for (const Particle& p : particles) {
        // Compares bits, because -0 == 0 holds for floats while a step can turn -0 into +0.
        for (float v : {p.velocity.x, p.velocity.y, p.velocity.z})
            if (std::bit_cast<uint32_t>(v) != 0) return 0;
        if (!(p.remainingLifetime > 0)) return 0;
        shortest = std::min(shortest, p.remainingLifetime);
    }
    // Longer lifetimes have gaps at least as wide, so the shortest one bounds them all. For 1.0
    // the gap below is 2^-24, so the limit is 2^-25. An empty list gives infinity.
    return (shortest - std::nextafter(shortest, 0.0f)) * 0.5f;
}

}  // namespace

template <class F>
void ParticleSystem::ForTree(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

std::vector<ParticleSystem*> ParticleSystem::children() const {
    std::vector<ParticleSystem*> all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    // Compares objects rather than pointers, so this system is left out along with any other on
    // the same object.
    std::erase_if(all, [this](ParticleSystem* p) { return p->gameObject() == gameObject(); });
    return all;
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // Resuming keeps the clock, the emission debt and the random stream, and leaves emitting_
        // as it was, so a run past its end does not start emitting again.
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        if (!p.playing_) {
            // A fixed seed replays the same run each time it starts.
            if (!p.useAutoRandomSeed) p.random_.InitState(p.randomSeed), p.seeded_ = true;
            p.time_ = 0;
            p.emitDebt_ = 0;
            // Otherwise a move made while stopped would count as distance travelled and come out
            // as a burst.
            p.hasLastPosition_ = false;
        }
        p.playing_ = true;
        p.emitting_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) {
        p.playing_ = p.emitting_ = p.paused_ = false;
        p.time_ = 0;
        // With another behavior the living particles stay, and Simulate goes on ageing them though
        // playing_ is off.
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) p.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // A stopped system must not be marked paused, or the next Play would just lift the pause
        // and return without starting it.
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

Transform* ParticleSystem::SpaceTransform() const {
    switch (main.simulationSpace) {
        case ParticleSimulationSpace::World:
            return nullptr;
        case ParticleSimulationSpace::Custom:
            // With no custom transform set, the system's own is used.
            if (Transform* t = main.customSimulationSpace.get()) return t;
            return transform();
        default:
            return transform();
    }
}

Matrix4x4 ParticleSystem::simulationToWorld() const {
    Transform* t = SpaceTransform();
    return t ? t->localToWorldMatrix() : Matrix4x4::identity;
}

// Needs at least one particle, as the box starts from the first. Positions go through toWorld, but
// startSize is used unscaled.
Bounds ParticleSystem::LiveBox(const Matrix4x4& toWorld) const {
    Bounds b(toWorld.MultiplyPoint3x4(particles_[0].position), Vector3::zero);
    for (const Particle& q : particles_) {
        const Vector3 p = toWorld.MultiplyPoint3x4(q.position);
        const Vector3 half(q.startSize * 0.5f, q.startSize * 0.5f, q.startSize * 0.5f);
        b.Encapsulate(p - half);
        b.Encapsulate(p + half);
    }
    return b;
}

bool ParticleSystem::hasOwnRenderer() const {
    const GameObject* go = gameObject();
    // The lookup is repeated only when the object's component version has moved.
    if (go->componentsVersion() != rendererSeen_) {
        ownRenderer_ = go->GetComponent<ParticleSystemRenderer>() != nullptr;
        rendererSeen_ = go->componentsVersion();
    }
    return ownRenderer_;
}

// Gives a radius about the group's origin, in the group's own space, that holds the particle
// centres, and the largest half size separately. Returns null and leaves both outputs alone in
// world space or when there is no moving group.
const Transform* ParticleSystem::GroupReach(float& reach, float& halfSize) const {
    const Transform* space = SpaceTransform();
    if (!space) return nullptr;
    GroupMeasure& m = group_;
    const uint64_t parents = Transform::parentsVersion();
    if (space != m.space || parents != m.parentsSeen) {
        m.space = space;
        m.parentsSeen = parents;
        m.group = space->movingGroup();
        // A value no real count reaches, which forces the chain to be measured again for the new
        // group.
        m.offsetsSeen = ~0ull;
    }
    if (!m.group) return nullptr;
    if (m.group->offsetWritesBelow() != m.offsetsSeen) {
        // Up each node: a ball about its origin lies, in its parent's space, within its local distance plus
        // its largest scale times the radius (its rotation moves nothing about its origin).
        float a = 0, b = 1;
        // Two nodes, the inner at distance 2 with scale 3, the outer at distance 1 with scale 2: a
        // goes 2, then 1 + 2 * 2 = 5, and b goes 3, then 6. A particle 0.5 from the inner origin
        // then reaches at most 5 + 6 * 0.5 = 8.
        for (const Transform* t = space; t != m.group; t = t->parent()) {
            const Vector3 s = t->localScale();
            const float stretch = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            a = t->localPosition().magnitude() + stretch * a;
            b *= stretch;
        }
        m.chainA = a;
        m.chainB = b;
        m.offsetsSeen = m.group->offsetWritesBelow();
    }
    float far = 0, size = 0;
    for (const Particle& q : particles_) {
        // Squared lengths order the same way, so one square root after the loop is enough. This
        // part is not cached, since particles move without any transform changing.
        far = std::max(far, q.position.sqrMagnitude());
        size = std::max(size, std::fabs(q.startSize));
    }
    reach = m.chainA + m.chainB * std::sqrt(far);
    halfSize = size * 0.5f;
    return m.group;
}

void ParticleSystem::EmitOne(const EmitParams* params) {
    // At the limit the particle is dropped, not postponed: Simulate has already taken it off
    // emitDebt_.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    if (!seeded_) Awake();
    Particle p;
    p.randomSeed = random_.NextUInt();
    // Shape: a point on the disc, a direction inside the cone, both in the system's own space.
    Vector3 pos, dir = Vector3::forward;
    if (shape.enabled) {
        Vector2 disc = random_.insideUnitCircle();
        pos = Vector3(disc.x, disc.y, 0) * shape.radius;
        // Kept below 90 degrees, where the tangent has no finite value. The lean grows with
        // distance from the centre: at 45 degrees a rim point (1, 0) heads along (1, 0, 1), while
        // the centre goes straight ahead.
        float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.9f) * Mathf::Deg2Rad);
        dir = Vector3(disc.x * spread, disc.y * spread, 1).normalized();
    }
    // These draws are made even for values that params replaces, so an override does not shift the
    // random stream for later particles.
    float speed = main.startSpeed.Draw(random_);
    p.startSize = main.startSize.Draw(random_);
    p.startLifetime = main.startLifetime.Draw(random_);
    p.startColor = Color32(main.startColor.Draw(random_));
    Vector3 vel = dir * speed;
    // Skipped when both would be overwritten below. Positions and velocities in params are taken
    // as already in the simulation space.
    if (!params || !params->hasPosition || !params->hasVelocity) {
        // From the system's space to the simulation space.
        Transform* own = transform();
        Transform* space = SpaceTransform();
        if (space != own) {
            Vector3 wp = own->TransformPoint(pos), wv = own->TransformDirection(vel);
            pos = space ? space->InverseTransformPoint(wp) : wp;
            vel = space ? space->InverseTransformDirection(wv) : wv;
        }
    }
    if (params) {
        if (params->hasPosition) pos = params->position;
        if (params->hasVelocity) vel = params->velocity;
        if (params->hasSize) p.startSize = params->startSize;
        if (params->hasLifetime) p.startLifetime = params->startLifetime;
        if (params->hasColor) p.startColor = params->startColor;
    }
    p.position = pos;
    p.velocity = vel;
    // Set after the overrides, so a lifetime from params counts down from its full value.
    p.remainingLifetime = p.startLifetime;
    particles_.push_back(p);
    restBelowDt_ = 0;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) EmitOne(&params);
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
    // A negative maximum counts as 0; cast directly, it would become a huge size.
    size_t n = std::min(in.size(), static_cast<size_t>(std::max(0, main.maxParticles)));
    particles_.assign(in.begin(), in.begin() + static_cast<long>(n));
    restBelowDt_ = 0;
}

void ParticleSystem::KeepFirstParticles(size_t count) {
    size_t n = std::min(count, static_cast<size_t>(std::max(0, main.maxParticles)));
    // Never grows the list. restBelowDt_ can stay, since a limit that holds for all particles
    // holds for the first n.
    if (n < particles_.size()) particles_.resize(n);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    Color c = p.startColor;
    if (!colorOverLifetime.enabled) return c;
    // With a start lifetime of 4 and 1 left, age is 1 - 0.25 = 0.75. A start lifetime of zero or
    // less counts as fully aged, which also avoids the division.
    float age = p.startLifetime > 0 ? 1.0f - p.remainingLifetime / p.startLifetime : 1.0f;
    return c * colorOverLifetime.color.Evaluate(Mathf::Clamp01(age));
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    if (particles_.empty() && !playing_) return;  // idle: nothing to age, nothing to emit
    // Age and move what exists; the dead leave, the survivors keep their order.
    // Without gravity the space's pose is not read: out of view, nothing else may have brought it up to date.
    Vector3 localGravity = Vector3::zero;
    if (main.gravityModifier != 0) {
        const Vector3 gravity = Vector3(0, -9.81f, 0) * main.gravityModifier;
        Transform* space = SpaceTransform();
        localGravity = space ? space->InverseTransformDirection(gravity) : gravity;
    }
    const bool weightless = localGravity.x == 0 && localGravity.y == 0 && localGravity.z == 0;
    // Only for a stopped system: a playing one must still advance its clock and emit. A limit of 0
    // never passes, as dt is positive here.
    if (!playing_ && weightless && dt < restBelowDt_) return;
    restBelowDt_ = 0;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // Velocity first, so the new speed already moves the particle in this step: from rest,
        // -9.81 over 0.1 s gives -0.981, and a drop of 0.0981.
        p.velocity += localGravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (!playing_) {
        if (weightless) restBelowDt_ = RestBelowDt(particles_);
        return;
    }
    float before = time_;
    time_ += dt;
    float start = main.startDelay, end = main.startDelay + main.duration;
    if (emitting_ && emission.enabled) {
        // The part of this step that falls inside the emitting window.
        float from = std::max(before, start);
        float to = main.loop ? time_ : std::min(time_, end);
        float span = std::max(0.0f, to - from);
        // Fractions carry over: at 10 per second and steps of 0.04 s the debt goes 0.4, 0.8, 1.2,
        // then one particle leaves and 0.2 remains.
        emitDebt_ += span * emission.rateOverTime.Draw(random_);
        Vector3 here = transform()->position();
        // Distance counts once the delay is over. The position is still recorded during the delay,
        // so that movement is not charged later.
        if (hasLastPosition_ && time_ > start)
            emitDebt_ += (here - lastPosition_).magnitude() * emission.rateOverDistance.Draw(random_);
        lastPosition_ = here;
        hasLastPosition_ = true;
        // The margin lets a debt that rounding left just short, such as 0.99995, count as whole.
        // The debt may then dip slightly below zero, which later steps make up.
        int n = static_cast<int>(std::floor(emitDebt_ + 1e-4f));
        if (n > 0) {
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
        }
    }
    // After the end, playing_ stays on until the last particle has died; from then on Simulate
    // returns early.
    if (!main.loop && time_ >= end) {
        emitting_ = false;
        if (particles_.empty()) playing_ = false;
    }
}

void ParticleSimulation::Particles(float dt) {
    if (snapshotStale_) {
        // The loop runs over a copy, so a change to systems_ while systems are being stepped
        // cannot invalidate it; references that have become null are skipped.
        snapshot_.assign(systems_.begin(), systems_.end());
        snapshotStale_ = false;
    }
    for (auto& ref : snapshot_)
        if (ParticleSystem* p = ref.get()) p->Simulate(dt);
}

}  // namespace engine
