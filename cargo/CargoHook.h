// The sling hook under an aircraft. So far the state its buttons read and the attach or release of a
// load; the rope's own motion and the pick-up of nearby items come with the cargo operations.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class CargoItem;

class CargoHook : public engine::Behaviour {
public:
    bool IsAvailable = false;   // written true by a mission: the device may be used
    int RopeExtendedState = 0;  // 0 retracted, 1 extending, 2 fully out, -1 retracting
    engine::Ref<CargoItem> hookedItem;

    template <class V>
    void Fields(V& v) {
        v("IsAvailable", IsAvailable);
    }

    bool HasHookedItem() const { return hookedItem.object() != nullptr; }
    // Sends the rope out, or back in; false while the hook may not be used. The rope's travel itself
    // comes with its motion: until then it is told as extending or retracting.
    bool ExtendRetractHook();
    // Detaches the load; hooking one needs the items in reach, which the hook does not know yet.
    void AttachDetachHook();
};
