// Messages sent by name to the handlers a component type offers.
#pragma once
#include <any>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Component;
class GameObject;

// One argument of a message: none, int, float, bool, string, Vector2, Vector3, an object or component,
// or any game record passed by value.
class MessageArg {
public:
    enum class Kind { None, Int, Float, Bool, String, Vector2, Vector3, Object, Other };

    MessageArg() = default;
    template <class A>
    static MessageArg From(const A& a);

    Kind kind() const { return kind_; }
    // The value a handler taking A receives; false when the argument does not fit A.
    template <class A>
    bool To(std::decay_t<A>& out) const;
    std::string KindName() const;

private:
    Kind kind_ = Kind::None;
    long long int_ = 0;
    double float_ = 0;
    Object* object_ = nullptr;
    std::any other_;  // strings, vectors and records
};

class MessageTableImpl {
public:
    using Thunk = bool (*)(Component*, const void* member, const MessageArg&);
    struct Handler {
        Thunk call;
        // Member function pointers differ in size; keep the bytes.
        alignas(std::max_align_t) unsigned char member[32];
    };

    template <class U>
    void On(std::string_view name, void (U::*fn)()) {
        Add(name, fn, [](Component* c, const void* m, const MessageArg&) {
            auto f = *static_cast<void (U::*const*)()>(m);
            (static_cast<U*>(c)->*f)();
            return true;
        });
    }
    template <class U, class A>
    void On(std::string_view name, void (U::*fn)(A)) {
        Add(name, fn, [](Component* c, const void* m, const MessageArg& arg) {
            auto f = *static_cast<void (U::*const*)(A)>(m);
            std::decay_t<A> value{};
            if (!arg.To<A>(value)) return false;
            (static_cast<U*>(c)->*f)(value);
            return true;
        });
    }

    const Handler* Find(std::string_view name) const;
    bool empty() const { return handlers_.empty(); }

private:
    template <class M>
    void Add(std::string_view name, M fn, Thunk thunk) {
        static_assert(sizeof(M) <= sizeof(Handler::member));
        Handler h{thunk, {}};
        std::memcpy(h.member, &fn, sizeof(M));
        handlers_[std::string(name)] = h;
    }
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Handler, Hash, std::equal_to<>> handlers_;
};

// What a type's `static void Messages(MessageTable<T>& m)` fills; the parameter only documents the owner,
// so a derived type can pass its table to its base's Messages.
template <class T>
using MessageTable = MessageTableImpl;

// A component with its handler for one message name.
struct MessageReceiver {
    Component* component;
    const MessageTableImpl::Handler* handler;
};

// Sends one message to one object again and again (every step, say), as GameObject::SendMessage does: the
// name's receiver is kept and looked up again only when the name, the object or its components change.
// Longer names than it keeps, and names with several receivers, go through SendMessage.
class MessageSender {
public:
    void SendArg(GameObject& to, std::string_view name, const MessageArg& arg);
    template <class A>
    void Send(GameObject& to, std::string_view name, const A& arg) {
        SendArg(to, name, MessageArg::From(arg));
    }

private:
    uint64_t target_ = 0;  // the object's id; no object has id 0
    uint32_t version_ = 0;
    uint32_t count_ = 0;  // receivers of the name there: 0, 1 or more
    MessageReceiver one_{};
    uint8_t nameSize_ = 0;
    char name_[31] = {};
};

template <class A>
MessageArg MessageArg::From(const A& a) {
    MessageArg m;
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        m.kind_ = Kind::Bool;
        m.int_ = a ? 1 : 0;
    } else if constexpr (std::is_enum_v<D>) {
        m.kind_ = Kind::Other;
        m.int_ = static_cast<long long>(a);
        m.other_ = a;
    } else if constexpr (std::is_integral_v<D>) {
        m.kind_ = Kind::Int;
        m.int_ = a;
        m.float_ = static_cast<double>(a);
    } else if constexpr (std::is_floating_point_v<D>) {
        m.kind_ = Kind::Float;
        m.float_ = a;
    } else if constexpr (std::is_convertible_v<const A&, std::string_view>) {
        m.kind_ = Kind::String;
        m.other_ = std::string(std::string_view(a));
    } else if constexpr (std::is_same_v<D, Vector2>) {
        m.kind_ = Kind::Vector2;
        m.other_ = a;
    } else if constexpr (std::is_same_v<D, Vector3>) {
        m.kind_ = Kind::Vector3;
        m.other_ = a;
    } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_pointer_t<D>>) {
        m.kind_ = Kind::Object;
        m.object_ = const_cast<Object*>(static_cast<const Object*>(a));
    } else if constexpr (std::is_base_of_v<RefBase, D>) {
        m.kind_ = Kind::Object;
        m.object_ = a.object();
    } else {
        m.kind_ = Kind::Other;
        m.other_ = a;
    }
    return m;
}

template <class A>
bool MessageArg::To(std::decay_t<A>& out) const {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (kind_ != Kind::Bool) return false;
        out = int_ != 0;
    } else if constexpr (std::is_enum_v<D>) {
        if (kind_ == Kind::Int) {
            out = static_cast<D>(int_);
            return true;
        }
        const D* v = std::any_cast<D>(&other_);
        if (!v) return false;
        out = *v;
    } else if constexpr (std::is_integral_v<D>) {
        if (kind_ != Kind::Int) return false;
        out = static_cast<D>(int_);
    } else if constexpr (std::is_floating_point_v<D>) {
        if (kind_ != Kind::Float && kind_ != Kind::Int) return false;
        out = static_cast<D>(float_);
    } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_pointer_t<D>>) {
        if (kind_ != Kind::Object) return false;
        if (!object_) {
            out = nullptr;
            return true;
        }
        out = dynamic_cast<D>(object_);
        return out != nullptr;
    } else {
        const D* v = std::any_cast<D>(&other_);
        if (!v) return false;
        out = *v;
    }
    return true;
}

}  // namespace engine
