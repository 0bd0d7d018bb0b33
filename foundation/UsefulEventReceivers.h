// An editor-set listener: a component notifies another object by message name through one of these.
#pragma once
#include <string>
#include <utility>

#include "engine/core/GameObject.h"

struct UsefulEventReceivers {
    engine::Ref<engine::GameObject> ReceiverObject;  // empty: the sender's own object
    std::string CallbackFunction;                    // empty: the entry is inactive

    template <class V>
    void Fields(V& v) {
        v("ReceiverObject", ReceiverObject);
        v("CallbackFunction", CallbackFunction);
    }

    bool IsInactive() const { return CallbackFunction.empty(); }
    void SetObjectAndFunc(engine::GameObject* receiver, std::string function) {
        ReceiverObject = receiver;
        CallbackFunction = std::move(function);
    }

    // A receiver without the handler is no error.
    void SendMessage(engine::GameObject* senderObject) const {
        SendMessageArg(engine::MessageArg(), senderObject);
    }
    template <class A>
    void SendMessage(const A& value, engine::GameObject* senderObject) const {
        SendMessageArg(engine::MessageArg::From(value), senderObject);
    }
    void SendMessageArg(const engine::MessageArg& arg, engine::GameObject* senderObject) const {
        if (CallbackFunction.empty()) return;
        engine::GameObject* target = ReceiverObject ? ReceiverObject.get() : senderObject;
        if (target) target->SendMessageArg(CallbackFunction, arg);
    }
};
