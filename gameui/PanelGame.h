#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

class MarkersDisplay;
class WarningsDisplay;

// The game panel that links the control modules to what the player controls.
class PanelGame : public engine::Behaviour {
public:
    // Set once the displays exist; named in data files when their types are registered.
    engine::Ref<WarningsDisplay> WarnDisplay;
    engine::Ref<MarkersDisplay> MarkDisplay;
    engine::Color ColorSelected = engine::Color::white;
    engine::Color ColorWarning = engine::Color::yellow;
    engine::Color ColorBad = engine::Color::red;

    template <class V>
    void Fields(V& v) {
        v("ColorSelected", ColorSelected);
        v("ColorWarning", ColorWarning);
        v("ColorBad", ColorBad);
    }

    // Called by the UI manager when it starts; the panel registers here, not when created.
    void OneTimeInit();
};
