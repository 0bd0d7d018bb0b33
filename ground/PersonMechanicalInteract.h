#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

// The person's interaction with an aircraft or vehicle it sits in. So far only the muffling of the
// sound while the search camera of that body is in use.
class PersonMechanicalInteract : public engine::Behaviour {
public:
    float InsideCockpitAttenuation = 1;  // 0 open air .. 1 fully inside

    template <class V>
    void Fields(V& v) {
        v("InsideCockpitAttenuation", InsideCockpitAttenuation);
    }

    // The search camera hangs under the body: the sound is heard as from the seat.
    void SetSoundAttenForSearchCam();
};
