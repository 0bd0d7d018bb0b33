/*
 * Lets one value name several kinds of body, combined and tested with the operators below.
 */
#pragma once
#include <cstdint>

// The kinds of simulated body, as flags.
enum class PhysTypeSystem : uint8_t {
    None = 0,
    Aircraft = 1,
    Vehicle = 2,
    Person = 4,
    Ship = 8,
    Trailer = 16,
    Missile = 32,
    // 1 + 2 + 8 + 32, so Trailer is left out. Person & AllMechanical is 4 & 43 = 0, for which Any
    // returns false.
    AllMechanical = 43,
    CargoItem = 128,
    All = 255,
};

constexpr PhysTypeSystem operator|(PhysTypeSystem a, PhysTypeSystem b) {
    return static_cast<PhysTypeSystem>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr PhysTypeSystem operator&(PhysTypeSystem a, PhysTypeSystem b) {
    return static_cast<PhysTypeSystem>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool Any(PhysTypeSystem t) {
    return t != PhysTypeSystem::None;
}
