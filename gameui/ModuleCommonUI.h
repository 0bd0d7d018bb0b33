// The control module present for every kind of controlled body. So far it knows the body linked now and
// the one the player controls directly, which differ only while a remote aircraft is flown, and the cockpit
// screens of the panel.
#pragma once
#include "gameui/ModuleGameUI.h"

class HUDScreensDisplay;
class PhysSystem;

class ModuleCommonUI : public ModuleGameUI {
public:
    engine::Ref<HUDScreensDisplay> ScreensDisplay;

    template <class V>
    void Fields(V& v);

    void LinkTo(engine::Component* mechanism, bool missionOver) override;

    bool IsRemoteInUse() const { return directPhysSystem.object() != nullptr; }
    // The body the player sits in: the one left behind while flying remotely, else the one linked now.
    PhysSystem* GetDirectCtrlPhys() const;
    PhysSystem* CrtPhysSystem() const;

    // The body of a mechanism: itself when it is one, else the body on its object.
    static PhysSystem* BodyOf(engine::Component* mechanism);
    // Flies another body from here, or, given the direct body, returns to it; the panel then relinks.
    // So far without handing the body left behind to its AI or marking a person left on foot.
    void UseRemote(PhysSystem* physSystemToControl);

private:
    engine::Ref<PhysSystem> crtPhysSystem;
    engine::Ref<PhysSystem> directPhysSystem;
};
