// The designations of the ground vehicles: a class code, a dash, a model code and maybe a subvariant
// ("RFV-12-B"). The class code tells what the vehicle is for, for example a refuelling vehicle.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

class Nomenclature {
public:
    struct VehicleClass {
        std::string_view Letters;  // three-letter code
        std::string_view Meaning;
    };

    static const std::array<VehicleClass, 17> GroundVehicleClasses;
    static const VehicleClass* const RefuelingVehicleClass;

    // The designation split at "-" (empty parts dropped); vc the class whose code is the first part, or
    // none.
    static std::vector<std::string> GetGroundVehicleNameMeaning(std::string_view vehicleName,
                                                                const VehicleClass*& vc);
};
