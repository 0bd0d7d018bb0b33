// A small block of controls for one piece of optional equipment (cargo drop, decoys, fuel, hook, rockets,
// signal detector, skyhook), hosted by the control module of the body. It switches itself on only when the
// host's body carries its equipment and otherwise stays inert: every handler and frame step then finds no
// equipment and returns.
#pragma once
#include "engine/core/Behaviour.h"

class ModuleGameUI;

class SubModuleUI : public engine::Behaviour {
public:
    // Gameplay switched on or off (pause, menus); only the aircraft's host calls it.
    virtual void EnableDisableGameplay(bool /*enable*/) {}
    // enable: the host linked a new body; false: it unlinked. A sub-module keeps the host only when it
    // accepts that kind of host and the body carries its equipment.
    virtual void SubLinkTo(ModuleGameUI* module, bool enable) = 0;
    // Once a frame while the host is linked.
    virtual void UpdateUI() {}
};
