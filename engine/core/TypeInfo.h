// What the engine knows of each component type: its name, factory, overridden callbacks, fields and
// messages. Types register once with ENGINE_COMPONENT(Type) in their .cpp.
#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Fields.h"
#include "engine/core/Messages.h"

namespace engine {

class Component;
class Behaviour;

// Callbacks a type overrides, so that idle components cost nothing per frame.
enum CallbackBits : uint32_t {
    kCallFixedUpdate = 1u << 0,
    kCallUpdate = 1u << 1,
    kCallLateUpdate = 1u << 2,
    kCallStart = 1u << 3,
    kCallCollision = 1u << 4,
    kCallTrigger = 1u << 5,
    kCallCamera = 1u << 6,
    kCallQuit = 1u << 7,
};

struct TypeInfo {
    std::string name;
    Component* (*create)() = nullptr;  // null for abstract types
    uint32_t callbacks = 0;
    bool isBehaviour = false;
    void (*visitFields)(Component&, FieldVisitor&) = nullptr;
    MessageTableImpl messages;
};

// All registered types by name (the data files name them).
class TypeRegistry {
public:
    static void Register(const TypeInfo& info);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

template <class T>
const TypeInfo& TypeOf();

namespace detail {

template <class T>
uint32_t CallbacksOf();

template <class T>
TypeInfo MakeTypeInfo(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    TypeInfo info;
    info.name = std::string(name);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = []() -> Component* { return new T(); };
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        info.isBehaviour = true;
        info.callbacks = CallbacksOf<T>();
    }
    if constexpr (requires(T & t, FieldVisitor & v) { t.Fields(v); })
        info.visitFields = [](Component& c, FieldVisitor& v) { static_cast<T&>(c).Fields(v); };
    if constexpr (requires(MessageTableImpl & m) { T::Messages(m); }) T::Messages(info.messages);
    return info;
}

std::string ReadableTypeName(const char* mangled);

template <class T>
struct AutoName {
    static std::string Get() { return ReadableTypeName(typeid(T).name()); }
};

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = detail::MakeTypeInfo<T>(detail::AutoName<T>::Get());
    return info;
}

namespace detail {
struct TypeRegistrar {
    explicit TypeRegistrar(const TypeInfo& info) { TypeRegistry::Register(info); }
};
}  // namespace detail

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

// Registers a component type under its own (unqualified) name for data files.
#define ENGINE_COMPONENT(T)                                                                      \
    static const ::engine::detail::TypeRegistrar ENGINE_CONCAT(engineTypeRegistrar_, __LINE__) { \
        ::engine::TypeOf<T>()                                                                    \
    }
