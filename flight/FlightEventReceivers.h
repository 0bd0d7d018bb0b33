// One editor-set listener: a message name and the object it goes to (the sender's own object when empty).
#pragma once
#include <string>

#include "engine/core/GameObject.h"

struct FlightEventReceivers {
    engine::Ref<engine::GameObject> ReceiverObject;
    std::string CallbackFunction;

    template <class V>
    void Fields(V& v) {
        v("ReceiverObject", ReceiverObject);
        v("CallbackFunction", CallbackFunction);
    }

    // An empty name switches the listener off: both SendMessage overloads return before they look
    // for a target, so a ReceiverObject set without a name has no effect.
    bool IsInactive() const { return CallbackFunction.empty(); }
    template <class A>
    void SendMessage(const A& value, engine::GameObject* sender) const {
        if (IsInactive()) return;
        // The target is chosen anew at each send; with neither a receiver nor a sender the message
        // is dropped silently.
        engine::GameObject* target = ReceiverObject ? ReceiverObject.get() : sender;
        if (target) target->SendMessage(CallbackFunction, value);
    }
    void SendMessage(engine::GameObject* sender) const {
        if (IsInactive()) return;
        engine::GameObject* target = ReceiverObject ? ReceiverObject.get() : sender;
        if (target) target->SendMessage(CallbackFunction);
    }
};
