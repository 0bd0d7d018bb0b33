/*
 * Expands one seed into four words of state, steps them with shifts and xors, and shapes the raw
 * draws into ranges, points and rotations. The shaped results all come from NextUInt, the float
 * ones through value(), so one sequence serves every method. Adding, dropping or reordering a draw
 * therefore changes what a replay produces from there on.
 */
#include "engine/math/RandomSource.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// SplitMix64 step: nearby seeds give unrelated states, so the first draws after a reseed do not follow the
// seed.
uint32_t NextSeedWord(uint64_t& z) {
    // z is the caller's counter, moved on by each call, so four calls on one seed yield four
    // different words.
    z += 0x9E3779B97F4A7C15ull;
    uint64_t r = z;
    r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9ull;
    r = (r ^ (r >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((r ^ (r >> 31)) >> 32);
}

}  // namespace

void RandomSource::InitState(uint32_t seed) {
    uint64_t z = seed;
    state_.s0 = NextSeedWord(z);
    state_.s1 = NextSeedWord(z);
    state_.s2 = NextSeedWord(z);
    state_.s3 = NextSeedWord(z);
    if (state_.s0 == 0 && state_.s1 == 0 && state_.s2 == 0 && state_.s3 == 0) state_.s3 = 1;
}

void RandomSource::setState(const State& s) {
    // An all-zero state would only ever produce zeros.
    if (s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0) {
        InitState(0);
        return;
    }
    state_ = s;
}

uint32_t RandomSource::NextUInt() {
    uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the span can exceed an int: INT_MIN to INT_MAX gives 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift instead of modulo: no bias toward small values.
    uint64_t offset = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    // Range(10, 16) has span 6, so a draw of 0x80000000 gives offset 3 and returns 13.
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float RandomSource::value() {
    // Dividing the low 23 bits by their largest value, 2^23 - 1, makes exactly 1 reachable.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float RandomSource::Range(float a, float b) {
    float t = value();
    return a + (b - a) * t;
}

Vector2 RandomSource::insideUnitCircle() {
    // Separate statements: argument evaluation order would make the draw order compiler-dependent.
    float angle = value() * 2.0f * Mathf::PI;
    // Area grows with the radius squared; without the root, points would crowd the centre.
    float radius = std::sqrt(value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector3 RandomSource::onUnitSphere() {
    // Slices of equal height on a sphere have equal area, so an even z spreads points evenly.
    float z = value() * 2.0f - 1.0f;
    float angle = value() * 2.0f * Mathf::PI;
    float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {std::cos(angle) * r, std::sin(angle) * r, z};
}

Vector3 RandomSource::insideUnitSphere() {
    Vector3 dir = onUnitSphere();
    // Cube root, since volume grows with the radius cubed.
    float radius = std::cbrt(value());
    return dir * radius;
}

Quaternion RandomSource::rotation() {
    float u1 = value();
    float u2 = value() * 2.0f * Mathf::PI;
    float u3 = value() * 2.0f * Mathf::PI;
    // The squares of a and b sum to 1, so the four components already have unit length up to
    // rounding.
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}

}  // namespace engine
