// An editor-set listener: a component notifies other objects by message name through a list of these.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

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

    // Without a value: the message goes without argument. A receiver that lacks the handler is no error.
    void SendMessage(engine::GameObject* senderObject) const {
        SendMessageArg(engine::MessageArg(), senderObject);
    }
    template <class A>
    void SendMessage(const A& value, engine::GameObject* senderObject) const {
        if constexpr (std::is_pointer_v<A> || std::is_null_pointer_v<A>) {
            if (value == nullptr) {
                SendMessageArg(engine::MessageArg(), senderObject);
                return;
            }
        }
        SendMessageArg(engine::MessageArg::From(value), senderObject);
    }
    void SendMessageArg(const engine::MessageArg& arg, engine::GameObject* senderObject) const {
        if (CallbackFunction.empty()) return;
        engine::GameObject* target = ReceiverObject ? ReceiverObject.get() : senderObject;
        if (target) target->SendMessageArg(CallbackFunction, arg);
    }
};
