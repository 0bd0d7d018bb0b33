#pragma once

// The kinds of free-flight item parameters (stored numbers).
enum class FFParamType : int {
    LocationDefault = 0,
    // Options of a configured aircraft.
    ItemSignalDetect = 42,
    ItemSearchCamera = 43,
    ItemSkyhook = 44,
    ItemJATO = 46,
    ItemCargoHook = 49,
    ItemRemoteAircraft = 89,
};
