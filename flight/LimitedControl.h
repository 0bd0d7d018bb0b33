// Restrictions that missions, cargo and fuel operations put on the player's controls.
#pragma once
#include <cstdint>

#include "engine/core/Fields.h"

enum class LimitedControl : uint8_t {
    Unlimited = 0,
    NoRoll = 1,
    NoPitch = 2,
    NoYaw = 4,
    RollOnly = 6,  // an exact value, not the union of NoPitch and NoYaw
    ForcePitchUp = 8,
    ForcePitchDown = 16,
    ForceStopByCargo = 32,
    ForceStopByFuelReceive = 64,
    ForceStopByFuelSupply = 128,
    ForceStop = 224,
};

constexpr LimitedControl operator|(LimitedControl a, LimitedControl b) {
    return static_cast<LimitedControl>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr LimitedControl operator&(LimitedControl a, LimitedControl b) {
    return static_cast<LimitedControl>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr LimitedControl operator~(LimitedControl a) {
    return static_cast<LimitedControl>(static_cast<uint8_t>(~static_cast<uint8_t>(a)));
}
constexpr bool HasAny(LimitedControl value, LimitedControl bits) {
    return (value & bits) != LimitedControl::Unlimited;
}
// Any stop bit means full brakes.
constexpr bool IsForcedStop(LimitedControl value) {
    return static_cast<uint8_t>(value) >= static_cast<uint8_t>(LimitedControl::ForceStopByCargo);
}

ENGINE_ENUM(LimitedControl, {"Unlimited", 0}, {"NoRoll", 1}, {"NoPitch", 2}, {"NoYaw", 4}, {"RollOnly", 6},
            {"ForcePitchUp", 8}, {"ForcePitchDown", 16}, {"ForceStopByCargo", 32},
            {"ForceStopByFuelReceive", 64}, {"ForceStopByFuelSupply", 128}, {"ForceStop", 224});
