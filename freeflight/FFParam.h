#pragma once
#include <string>
#include <utility>

// The kinds of free-flight item parameters (stored numbers). Ranges: 0-29 locations, 30-129 vehicle and
// system items, 130-159 preset values, 160-189 enemies; 255 marks no kind.
enum class FFParamType : int {
    LocationDefault = 0,
    LocationParked = 1,
    LocationInFlight = 2,
    LocationTransported = 3,
    LocationRunway = 4,
    LocationEngOFF = 5,
    LocationEngON = 6,
    LocationTransportedProcessed = 6,  // a record written while the flight is built: carrier id, longitude
    LocationApproach = 7,
    LocationNearParked = 20,
    LocationNearFlying = 21,
    Locations = 29,
    StartLoc = 30,
    ClearCargoBay = 32,
    FuelLoad = 34,
    FuelLoadVehicle = 35,
    ItemLiveryTanker = 39,
    ItemPackages = 40,
    ItemRefuelPods = 41,
    // Options of a configured aircraft.
    ItemSignalDetect = 42,
    ItemSearchCamera = 43,
    ItemSkyhook = 44,
    ItemLivery = 45,
    ItemJATO = 46,
    ItemRadar = 47,
    ItemInFlightRefuel = 48,
    ItemCargoHook = 49,
    ItemHoist = 50,
    ItemRefuelE42 = 51,
    ItemRefuelXV40 = 52,
    ItemCustomColor = 53,
    ItemVehiclePV40 = 54,
    ItemDreamMode = 55,
    ItemInteriorStyle = 56,
    ItemRefuelC130 = 57,
    ItemAuxFuelTanks = 58,
    ItemRadome = 59,
    ItemBackCover = 60,
    ItemSpareWheel = 61,
    ItemParachute = 62,
    ItemAPCParachute = 63,
    ItemTruckPackages = 64,
    ItemRearDevices = 65,
    ItemBowFlap = 66,
    ItemPlatformTrailer = 67,
    ItemMissilesDetector = 83,
    ItemFlaresChaffs = 84,
    ItemDIRCM = 85,
    ItemRadarJammer = 86,
    ItemRemoteAircraft = 89,
    ItemAutoPilot = 90,
    ItemAutoReturn = 91,
    ItemAirTraffic = 100,
    ItemAirTrafficDensity = 101,
    ItemAirParkingDensity = 102,
    ItemAirLocalFlights = 103,
    ItemAirLongRangeFlights = 104,
    ItemAirTrafficControl = 105,
    ItemRoadTraffic = 106,
    ItemRoadTrafficDensity = 107,
    ItemRoadParkingDensity = 108,
    ItemSeaTraffic = 109,
    ItemSeaTrafficDensity = 110,
    ItemSeaDockingDensity = 111,
    ItemCallNewAircraft = 125,
    ItemCallNewVehicle = 126,
    ItemCallSkyhookPickup = 127,
    ItemCallVTOLPickup = 128,
    Items = 129,
    PresetWindStrength = 130,
    PresetWindDirection = 131,
    PresetFogDensity = 135,
    PresetRainIntensity = 140,
    PresetLightningFrequency = 145,
    PresetSeason = 158,
    Presets = 159,
    EnemyTypeSAM = 160,
    EnemyTypeFirst = 160,
    EnemyTypeDestroyer = 161,
    EnemyTypeLast = 161,
    EnemySAM1 = 180,
    EnemySAM2 = 181,
    EnemySAM3 = 182,
    EnemySAM4 = 183,
    EnemyDestroyer1 = 188,
    EnemyDestroyer2 = 189,
    None = 255,
};

// One free-flight parameter of a configured item: its kind, its value text and, for a vehicle's location,
// the location options.
struct FFParam {
    FFParamType PType = FFParamType::None;
    std::string PValue;
    std::string Options;

    FFParam() = default;
    FFParam(FFParamType type, std::string value, std::string options = {})
        : PType(type), PValue(std::move(value)), Options(std::move(options)) {}

    bool HasValue() const { return !PValue.empty(); }
};
