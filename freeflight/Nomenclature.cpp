/*
 * Keeps the table of class codes and matches the first part of a designation against it, by exact
 * comparison. The class handed back points into the static table, so it can be compared by address
 * with the refuelling entry.
 */
#include "freeflight/Nomenclature.h"

#include "engine/text/Strings.h"

const std::array<Nomenclature::VehicleClass, 17> Nomenclature::GroundVehicleClasses{{
    {"AAA", "Anti-Air Artillery"},
    {"AAM", "Anti-Air Missile Battery"},
    {"APC", "Armored Personnel Carrier"},
    {"CAR", "Car"},
    {"CPV", "Cargo Platform Vehicle"},
    {"FFV", "Fire-Fighting Vehicle"},
    {"HAR", "Heavy Artillery"},
    {"LAR", "Light Artillery"},
    {"LFV", "Light Fighting Vehicle"},
    {"LMV", "Light Military Vehicle"},
    {"MAR", "Medium Artillery"},
    {"MFV", "Medium Fighting Vehicle"},
    {"MMV", "Medium Military Vehicle"},
    {"RFV", "Re-Fueling Vehicle"},
    {"TNK", "Tank"},
    {"TRK", "Truck"},
    {"UTV", "Utility Vehicle"},
}};

// Index 13, counted from 0, is the RFV row; adding or removing a row above it means changing this
// number too.
const Nomenclature::VehicleClass* const Nomenclature::RefuelingVehicleClass = &GroundVehicleClasses[13];

std::vector<std::string> Nomenclature::GetGroundVehicleNameMeaning(std::string_view vehicleName,
                                                                   const VehicleClass*& vc) {
    std::vector<std::string> parts = engine::Split(vehicleName, "-", engine::SplitOptions::RemoveEmpty);
    vc = nullptr;
    // A name that is empty or only dashes leaves no parts, so parts[0] must not be read; vc is
    // already null.
    if (parts.empty()) return parts;
    for (const VehicleClass& c : GroundVehicleClasses)
        if (parts[0] == c.Letters) {
            vc = &c;
            break;
        }
    return parts;
}
