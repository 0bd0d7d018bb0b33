#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Seeded xorshift128 generator. Each call consumes a fixed number of draws, in call order, so a run replays
// exactly from the same seed or a saved State.
class RandomSource {
public:
    struct State {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    explicit RandomSource(uint32_t seed = 0) { InitState(seed); }

    void InitState(uint32_t seed);
    State state() const { return state_; }
    void setState(const State& s);

    // The raw 32-bit draw.
    uint32_t NextUInt();
    // [minInclusive, maxExclusive). One draw; an empty range (maxExclusive <= minInclusive) returns
    // minInclusive and draws nothing.
    int Range(int minInclusive, int maxExclusive);
    // Both ends included; either order. One draw.
    float Range(float a, float b);
    // [0, 1], both included. One draw.
    float value();
    // Two draws.
    Vector2 insideUnitCircle();
    // Two draws.
    Vector3 onUnitSphere();
    // Three draws.
    Vector3 insideUnitSphere();
    // Uniform over all rotations. Three draws.
    Quaternion rotation();

private:
    State state_;
};

}  // namespace engine
