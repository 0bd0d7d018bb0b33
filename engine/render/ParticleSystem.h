// A small seeded CPU particle simulation, advanced once per frame by the game delta. Particles live in
// their simulation space: Local and Custom ones follow their transform, World ones stay put.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/math/Bounds.h"
#include "engine/render/AnimationCurve.h"

namespace engine {

// A constant or a range drawn uniformly per particle.
struct MinMaxFloat {
    float constantMin = 0, constantMax = 0;
    bool isRange = false;
    MinMaxFloat() = default;
    MinMaxFloat(float c) : constantMin(c), constantMax(c) {}
    MinMaxFloat(float lo, float hi) : constantMin(lo), constantMax(hi), isRange(true) {}
    float constant() const { return constantMax; }
    float Draw(RandomSource& r) const { return isRange ? r.Range(constantMin, constantMax) : constantMax; }
    template <class V>
    void Fields(V& v) {
        v("min", constantMin), v("max", constantMax), v("range", isRange);
    }
};

struct MinMaxColor {
    Color colorMin = Color::white, colorMax = Color::white;
    bool isRange = false;
    MinMaxColor() = default;
    MinMaxColor(const Color& c) : colorMin(c), colorMax(c) {}
    MinMaxColor(const Color& a, const Color& b) : colorMin(a), colorMax(b), isRange(true) {}
    Color color() const { return colorMax; }
    Color Draw(RandomSource& r) const {
        return isRange ? Color::Lerp(colorMin, colorMax, r.value()) : colorMax;
    }
    template <class V>
    void Fields(V& v) {
        v("min", colorMin), v("max", colorMax), v("range", isRange);
    }
};

enum class ParticleSimulationSpace { Local = 0, World = 1, Custom = 2 };
enum class ParticleStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

struct Particle {
    Vector3 position;  // in the system's simulation space
    Vector3 velocity;
    float startSize = 1;
    Color32 startColor{255, 255, 255, 255};
    float remainingLifetime = 0;
    float startLifetime = 0;
    uint32_t randomSeed = 0;
};

class ParticleSystem final : public Component {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        MinMaxFloat startLifetime = 5;
        MinMaxFloat startSpeed = 5;
        MinMaxFloat startSize = 1;
        MinMaxColor startColor;
        float gravityModifier = 0;
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        Ref<Transform> customSimulationSpace;
        int maxParticles = 1000;
        bool playOnAwake = true;
        template <class V>
        void Fields(V& v) {
            v("duration", duration), v("loop", loop), v("startDelay", startDelay),
                v("startLifetime", startLifetime), v("startSpeed", startSpeed), v("startSize", startSize),
                v("startColor", startColor), v("gravityModifier", gravityModifier),
                v("simulationSpace", simulationSpace), v("customSimulationSpace", customSimulationSpace),
                v("maxParticles", maxParticles), v("playOnAwake", playOnAwake);
        }
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxFloat rateOverTime = 10;
        MinMaxFloat rateOverDistance = 0;
        template <class V>
        void Fields(V& v) {
            v("enabled", enabled), v("rateOverTime", rateOverTime), v("rateOverDistance", rateOverDistance);
        }
    };
    // A cone opening along +Z from a disc of the given radius.
    struct ShapeModule {
        bool enabled = true;
        float angle = 25;
        float radius = 1;
        template <class V>
        void Fields(V& v) {
            v("enabled", enabled), v("angle", angle), v("radius", radius);
        }
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
    };
    struct EmitParams {
        bool hasPosition = false, hasVelocity = false, hasSize = false, hasLifetime = false, hasColor = false;
        Vector3 position, velocity;
        float startSize = 1, startLifetime = 1;
        Color32 startColor;
        void SetPosition(const Vector3& p) { position = p, hasPosition = true; }
        void SetVelocity(const Vector3& v) { velocity = v, hasVelocity = true; }
        void SetStartSize(float s) { startSize = s, hasSize = true; }
        void SetStartLifetime(float l) { startLifetime = l, hasLifetime = true; }
        void SetStartColor(const Color32& c) { startColor = c, hasColor = true; }
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    uint32_t randomSeed = 0;
    bool useAutoRandomSeed = false;  // false: runs replay exactly from randomSeed

    template <class V>
    void Fields(V& v) {
        v("main", main), v("emission", emission), v("shape", shape), v("randomSeed", randomSeed),
            v("useAutoRandomSeed", useAutoRandomSeed);
    }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Until Stop, or a one-shot's end once its last particle died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Playing or not, with the main settings and the shape, in simulation space.
    void Emit(int count);
    void Emit(const EmitParams& params, int count = 1);
    // Emission order, dead ones removed; returns the number copied.
    int GetParticles(std::span<Particle> out) const;
    int GetParticles(std::vector<Particle>& out) const { return GetParticles(std::span<Particle>(out)); }
    // Replaces every particle with the first count of these (zero or less remaining lifetime dies next step).
    void SetParticles(std::span<const Particle> in);
    void SetParticles(const std::vector<Particle>& in, int count) {
        SetParticles(std::span<const Particle>(
            in.data(), static_cast<size_t>(std::max(0, std::min(count, static_cast<int>(in.size()))))));
    }
    // The live particles where they lie, for an owner that edits a few fields of each (emission order).
    std::span<Particle> EditParticles() {
        restBelowDt_ = 0;
        return particles_;
    }
    std::span<const Particle> particles() const { return particles_; }
    // Keeps the first count (no more than maxParticles), as SetParticles of those would.
    void KeepFirstParticles(size_t count);
    // The colour a particle shows now: start colour times colour over lifetime.
    Color CurrentColor(const Particle& p) const;

    // Systems on this object's descendants, pre-order.
    std::vector<ParticleSystem*> children() const;
    // Local to world of the simulation space (identity for World).
    Matrix4x4 simulationToWorld() const;
    // The world box of every live particle with half its size around it; the particles must be live.
    Bounds LiveBox(const Matrix4x4& toWorld) const;
    // Whether a renderer on its own object draws it. Looked up again only once the object's components
    // change: the camera asks of every system with particles, every frame.
    bool hasOwnRenderer() const;
    // The nearest node at or above the simulation space that moves as one (a body), with how far the live
    // particles' centres lie from its origin, at most, in its own space, and the largest half size of their
    // quads. None for the world's space or one under no such node. The distances between the space and that
    // node are measured again only once one there is moved or scaled, so a camera can cull a lamp of traffic
    // far off from its body's pose alone. The particles must be live.
    const Transform* GroupReach(float& reach, float& halfSize) const;

    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne(const EmitParams* params);
    Transform* SpaceTransform() const;
    template <class F>
    void ForTree(bool withChildren, F f);

    std::vector<Particle> particles_;
    RandomSource random_;
    bool seeded_ = false;
    bool playing_ = false, emitting_ = false, paused_ = false;
    float time_ = 0;  // since Play, start delay included
    float emitDebt_ = 0;
    Vector3 lastPosition_;
    bool hasLastPosition_ = false;
    // While it neither plays nor feels gravity, a step shorter than this leaves every particle as it is:
    // all at rest and too long-lived for the step to shorten their lifetimes (0: not known).
    float restBelowDt_ = 0;
    mutable uint32_t rendererSeen_ = ~0u;  // the object's components version hasOwnRenderer last read
    mutable bool ownRenderer_ = false;
    // GroupReach's measure: a point's distance from the group's origin is at most chainA + chainB times its
    // distance from the space's, while the tree is as of parentsSeen and the nodes between as of offsetsSeen.
    struct GroupMeasure {
        const Transform* space = nullptr;
        const Transform* group = nullptr;
        uint64_t parentsSeen = ~0ull;
        uint64_t offsetsSeen = ~0ull;
        float chainA = 0, chainB = 1;
    };
    mutable GroupMeasure group_;
};

// Steps every active particle system at the particles stage.
class ParticleSimulation final : public WorldSystem {
public:
    explicit ParticleSimulation(World&) {}
    void Particles(float dt) override;
    void Add(ParticleSystem& p) {
        systems_.push_back(&p);
        snapshotStale_ = true;
    }
    void Remove(ParticleSystem& p) {
        std::erase(systems_, &p);
        snapshotStale_ = true;
    }
    const std::vector<ParticleSystem*>& systems() const { return systems_; }

private:
    std::vector<ParticleSystem*> systems_;
    std::vector<Ref<ParticleSystem>> snapshot_;  // a system may go while the others step; kept between frames
    bool snapshotStale_ = true;                  // systems came or went since the snapshot was taken
};

}  // namespace engine

ENGINE_ENUM(engine::ParticleSimulationSpace, {"Local", 0}, {"World", 1}, {"Custom", 2});
