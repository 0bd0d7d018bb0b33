// A pilot's infraction. Nothing records one yet, so the reward conditions about infractions always hold.
#pragma once
#include "engine/core/Fields.h"

// One infraction as plain data: its kind, how grave it is and a status number. A default one reads
// None, Minor and 0, so the kind has to be set before the record says anything.
struct Infraction {
    // The values are written out and run from 0 to 31 without a gap; a new kind added at the end
    // leaves the existing numbers unchanged.
    enum class Kind : int {
        None = 0,
        Overshoot_Runway = 1,
        Scrape_Fuselage = 2,
        Bump_Into_Object = 3,
        Stall_Aircraft = 4,
        Exceed_Taxiing_Speed = 5,
        Exceed_Gear_Down_Speed = 6,
        Exceed_Flaps_On_Speed = 7,
        Exceed_Critical_Speed = 8,
        Takeoff_Without_Flaps = 9,
        Land_Without_Flaps = 10,
        Takeoff_With_Ramp_Open = 11,
        Run_Out_Of_Fuel = 12,
        Endanger_Allied_Assets = 13,
        Endanger_Civilian_Assets = 14,
        Damage_Own_Aircraft = 15,
        Damage_Own_Vehicle = 16,
        Damage_Allied_Assets = 17,
        Damage_Civilian_Assets = 18,
        Damage_Cargo = 19,
        Lose_Cargo = 20,
        Land_Dangerously = 21,
        Takeoff_Without_Permission = 22,
        Land_Without_Permission = 23,
        Fire_Without_Permission = 24,
        Enter_Restricted_Area = 25,
        Abandon_Aircraft_In_Flight = 26,
        Disobey_Order = 27,
        Destroy_Own_Aircraft = 28,
        Destroy_Own_Vehicle = 29,
        Destroy_Allied_Assets = 30,
        Destroy_Civilian_Assets = 31,
    };
    // The numbers rise with gravity, so two severities can be compared by value.
    enum class Severity : int { Minor = 0, Major = 1, Severe = 2 };

    Kind InfKind = Kind::None;
    Severity InfSeverity = Severity::Minor;
    int CrtStatus = 0;
};
