// One aircraft or ground vehicle as the free-flight configurator holds it: its names and its parameters,
// the first of which is where it starts (kind, value and, for an aircraft, the location options).
#pragma once
#include <string>
#include <vector>

#include "freeflight/FFParam.h"

class ControllableItem {
public:
    // Location options: speed, altitude, distance, then the flags and the special state, blank-separated.
    static constexpr int DefaultLocSpeed = 500;      // km/h
    static constexpr int DefaultLocAltitude = 2500;  // m
    static constexpr int DefaultLocDistance = 1000;  // m
    static constexpr const char* FlagLocAutoPilotOn = "A";
    static constexpr const char* FlagLocDoorsOpened = "D";
    static constexpr const char* FlagLocEnginesOn = "E";
    static constexpr const char* FlagLocCargoDoorFlat = "F";
    static constexpr const char* FlagLocInMotionTakeOff = "I";
    static constexpr const char* FlagNone = "-";

    std::string Name;  // the designation shown
    std::string UnlockId;
    std::vector<FFParam> Params;  // the first is the start location

    ControllableItem() = default;
    ControllableItem(std::string name, std::string unlockId, std::vector<FFParam> params)
        : Name(std::move(name)), UnlockId(std::move(unlockId)), Params(std::move(params)) {}

    // The template and stored key of the item: its unlock id, or its name without one.
    const std::string& ReliablePrefabName() const { return UnlockId.empty() ? Name : UnlockId; }

    // The first parameter; an item without parameters reads as not placed.
    FFParamType LocationType() const {
        return Params.empty() ? FFParamType::LocationDefault : Params[0].PType;
    }
    const std::string& LocationValue() const;
    const std::string& LocationOptions() const;

    bool IsFlying() const;
    bool IsOnGround() const;

    // The options' flags (tokens 4-8 set to their letters) and the special state (token 9, "-" without).
    void DecodeAirportOptionsParams(bool& autoPilot, bool& doorsOpen, bool& enginesOn, bool& cargoDoorFlat,
                                    bool& inMotion, std::string& special) const;
    // The options' speed (km/h), altitude and distance (m); the defaults where a token is missing.
    void DecodeFlightParams(int& speed, int& altitude, int& distance) const;
};
