/*
 * Gives the upper-case name of an item's type; Unknown and values outside the enum both come out
 * as UNKNOWN.
 */
#include "cargo/SkyHookItem.h"

ENGINE_COMPONENT(SkyHookItem);

const char* SkyHookItem::ItemName() const {
    switch (Type) {
        case ItemType::Person:
            return "PERSON";
        case ItemType::CargoBox:
            return "CARGO BOX";
        case ItemType::AmmoBox:
            return "AMMO BOX";
        case ItemType::Unknown:
            break;
    }
    return "UNKNOWN";
}
