// The world map seen from above, north up. So far it is shown and hidden: its items, zoom and focus
// come with the map itself.
#pragma once
#include "engine/core/Behaviour.h"

class MapDisplay : public engine::Behaviour {
public:
    // Shows or hides the map; it works only while shown.
    void ActivateDeactivate(bool activate);
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};
