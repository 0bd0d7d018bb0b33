#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

// An item the skyhook can pick up in flight: a person waiting for rescue or a box.
class SkyHookItem : public engine::Behaviour {
public:
    enum class ItemType : int { Person = 0, CargoBox = 1, AmmoBox = 2, Unknown = 99 };
    ItemType Type = ItemType::Unknown;

    template <class V>
    void Fields(V& v) {
        v("Type", Type);
    }

    const char* ItemName() const;
};

ENGINE_ENUM(SkyHookItem::ItemType, {"Person", 0}, {"CargoBox", 1}, {"AmmoBox", 2}, {"Unknown", 99});
