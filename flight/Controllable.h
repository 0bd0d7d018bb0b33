// Base of every component through which the player (or an AI in its place) steers a body.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "flight/ControlStatusUI.h"
#include "flight/LimitedControl.h"
#include "foundation/ExplicitInitBehaviour.h"
#include "foundation/PhysTypeSystem.h"
#include "foundation/UsefulEventReceivers.h"

class PhysSystem;

class Controllable : public ExplicitInitBehaviour {
public:
    using EventReceivers = UsefulEventReceivers;

    // A key or named axis that acts like a tap on an on-screen button.
    struct AuxCommand {
        std::string AxisName;  // also the key by which the command is found, e.g. "Gear", "Engine1"
        bool OnDownOnly = true;
        EventReceivers CommandReceiver{};
        float InputValue = 0;  // last value read; cleared after every check

        template <class V>
        void Fields(V& v) {
            v("AxisName", AxisName);
            v("OnDownOnly", OnDownOnly);
            v("CommandReceiver", CommandReceiver);
            v("InputValue", InputValue);
        }

        void Process(bool useKeyboard, engine::GameObject* ownObject);
    };

    std::vector<AuxCommand> AuxiliaryCommands;

    Controllable() { InitializationOrder = 100; }

    template <class V>
    void Fields(V& v) {
        ExplicitInitBehaviour::Fields(v);
        v("AuxiliaryCommands", AuxiliaryCommands);
        v("Limited", limited);
        v("StateUI", stateUI);
        v("state", state);
    }

    virtual ControlStatus State() const = 0;
    virtual void SetState(ControlStatus value) = 0;
    virtual LimitedControl Limited() const { return limited; }
    virtual void SetLimited(LimitedControl value) { limited = value; }
    // The warning receivers of the controlled body; null when it has none.
    virtual std::vector<EventReceivers>* WarningEventReceivers() = 0;
    // Subclasses that override it call this first.
    void Update() override;
    virtual void DisableOnMissionEnded() { SetState(ControlStatus::NoUserInput); }

    // Read-modify-write of some flags through the virtual slots, so that bits others set survive.
    void ChangeLimitedFlags(LimitedControl bits, bool set);

    PhysSystem* GetPhysSystem() const;
    void SetPhysSystem(PhysSystem* body);
    PhysTypeSystem PhysType() const;
    ControlStatusUI StateUI() const { return stateUI; }
    void SetStateUI(ControlStatusUI value) { stateUI = value; }

    // Points the first command of that name at a button; false (nothing changed) when none has it.
    bool LinkAuxCommandToButton(std::string_view axisName, engine::GameObject* button,
                                std::string buttonFunc);

protected:
    LimitedControl limited = LimitedControl::Unlimited;
    engine::Ref<::PhysSystem> physSystem;
    ControlStatusUI stateUI = ControlStatusUI::Full;
    ControlStatus state = ControlStatus::Paused;
};
