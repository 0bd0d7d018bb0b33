// The one field visitor every authored type offers (template <class V> void Fields(V& v)), with its
// fields erased into FieldRef so that copying, data files and debug dumps share one code path.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;
class Component;
class FieldVisitor;

// Names of an enum's values, for data files that name them.
struct EnumInfo {
    struct Item {
        const char* name;
        long long value;
    };
    std::vector<Item> items;
    const char* NameOf(long long value) const;
    bool ValueOf(std::string_view name, long long& value) const;
};

// Specialise (or use ENGINE_ENUM) to give an enum its names.
template <class E>
struct EnumNames {
    static const EnumInfo* Get() { return nullptr; }
};

// Every table ENGINE_ENUM gives, registered as the program starts, so that one check can walk them all.
struct EnumTable {
    std::type_index type;
    const EnumInfo* (*get)();
};
const std::vector<EnumTable>& EnumTables();
bool RegisterEnumTable(std::type_index type, const EnumInfo* (*get)());

// A container that data files fill element by element; specialised for std::vector here and for the
// game's own growable array where it is defined.
template <class C>
struct ListTraits {
    static constexpr bool isList = false;
};

enum class FieldKind {
    Bool,
    Int,  // any integer type, through getInt/setInt
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Color32,
    Rect,
    Bounds,
    Enum,    // through getInt/setInt, names in enumInfo
    Ref,     // a Ref<T>: trySetRef checks the target's type
    Record,  // a plain record with its own Fields
    List,    // elements through listSize/listResize/listElement
    Other,   // any other type: visitors that know `type` handle it
};

struct FieldRef {
    FieldKind kind = FieldKind::Other;
    void* ptr = nullptr;
    std::type_index type = typeid(void);
    void (*assign)(void* dst, const void* src) = nullptr;

    long long (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, long long) = nullptr;
    // The values setInt keeps unchanged: data files refuse a number outside them.
    long long intMin = 0, intMax = 0;
    const EnumInfo* enumInfo = nullptr;

    Object* (*getRef)(const void*) = nullptr;
    bool (*trySetRef)(void*, Object*) = nullptr;  // false when the object is not of the target type
    bool refToGameObject = false;                 // else a component or an asset
    bool refToComponent = false;
    const char* refTypeName = "";

    void (*visitRecord)(void*, FieldVisitor&) = nullptr;

    size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, size_t) = nullptr;
    FieldRef (*listElement)(void*, size_t) = nullptr;

    template <class T>
    T& as() const {
        return *static_cast<T*>(ptr);
    }
};

template <class F>
FieldRef MakeFieldRef(F& field);

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, const FieldRef& field) = 0;

    template <class F>
    void operator()(const char* name, F& field) {
        Visit(name, MakeFieldRef(field));
    }
};

template <class F>
concept HasFields = requires(F& f, FieldVisitor& v) {
    f.Fields(v);
};

template <class T>
concept IsRef = std::is_base_of_v<RefBase, T>;

namespace detail {
template <class T>
struct RefTarget;
template <class T>
struct RefTarget<Ref<T>> {
    using type = T;
};
}  // namespace detail

template <class T>
struct ListTraits<std::vector<T>> {
    static constexpr bool isList = true;
    using Element = T;
    static size_t Size(const std::vector<T>& c) { return c.size(); }
    static void Resize(std::vector<T>& c, size_t n) { c.resize(n); }
    static T& At(std::vector<T>& c, size_t i) { return c[i]; }
};

namespace detail {
template <class I>
void SetIntRange(FieldRef& r) {
    using L = std::numeric_limits<long long>;
    r.intMin = std::is_signed_v<I> ? static_cast<long long>(std::numeric_limits<I>::min()) : 0;
    r.intMax = static_cast<unsigned long long>(std::numeric_limits<I>::max()) >
                       static_cast<unsigned long long>(L::max())
                   ? L::max()
                   : static_cast<long long>(std::numeric_limits<I>::max());
}
}  // namespace detail

template <class F>
FieldRef MakeFieldRef(F& field) {
    FieldRef r;
    r.ptr = &field;
    r.type = typeid(F);
    if constexpr (std::is_copy_assignable_v<F>)
        r.assign = [](void* d, const void* s) { *static_cast<F*>(d) = *static_cast<const F*>(s); };
    if constexpr (std::is_same_v<F, bool>) {
        r.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<F>) {
        r.kind = FieldKind::Enum;
        r.enumInfo = EnumNames<F>::Get();
        r.getInt = [](const void* p) { return static_cast<long long>(*static_cast<const F*>(p)); };
        r.setInt = [](void* p, long long v) { *static_cast<F*>(p) = static_cast<F>(v); };
        detail::SetIntRange<std::underlying_type_t<F>>(r);
    } else if constexpr (std::is_integral_v<F>) {
        r.kind = FieldKind::Int;
        r.getInt = [](const void* p) { return static_cast<long long>(*static_cast<const F*>(p)); };
        r.setInt = [](void* p, long long v) { *static_cast<F*>(p) = static_cast<F>(v); };
        detail::SetIntRange<F>(r);
    } else if constexpr (std::is_same_v<F, float>) {
        r.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<F, double>) {
        r.kind = FieldKind::Double;
    } else if constexpr (std::is_same_v<F, std::string>) {
        r.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<F, Vector2>) {
        r.kind = FieldKind::Vector2;
    } else if constexpr (std::is_same_v<F, Vector3>) {
        r.kind = FieldKind::Vector3;
    } else if constexpr (std::is_same_v<F, Vector4>) {
        r.kind = FieldKind::Vector4;
    } else if constexpr (std::is_same_v<F, Quaternion>) {
        r.kind = FieldKind::Quaternion;
    } else if constexpr (std::is_same_v<F, Color>) {
        r.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<F, Color32>) {
        r.kind = FieldKind::Color32;
    } else if constexpr (std::is_same_v<F, Rect>) {
        r.kind = FieldKind::Rect;
    } else if constexpr (std::is_same_v<F, Bounds>) {
        r.kind = FieldKind::Bounds;
    } else if constexpr (IsRef<F>) {
        using T = typename detail::RefTarget<F>::type;
        r.kind = FieldKind::Ref;
        r.refToGameObject = std::is_same_v<T, GameObject>;
        r.refToComponent = std::is_base_of_v<Component, T>;
        r.refTypeName = typeid(T).name();
        r.getRef = [](const void* p) { return static_cast<const RefBase*>(p)->object(); };
        r.trySetRef = [](void* p, Object* o) {
            T* t = o ? dynamic_cast<T*>(o) : nullptr;
            if (o && !t) return false;
            *static_cast<Ref<T>*>(p) = t;
            return true;
        };
    } else if constexpr (ListTraits<F>::isList) {
        using L = ListTraits<F>;
        r.kind = FieldKind::List;
        r.listSize = [](const void* p) { return L::Size(*static_cast<const F*>(p)); };
        r.listResize = [](void* p, size_t n) { L::Resize(*static_cast<F*>(p), n); };
        r.listElement = [](void* p, size_t i) { return MakeFieldRef(L::At(*static_cast<F*>(p), i)); };
    } else if constexpr (HasFields<F>) {
        r.kind = FieldKind::Record;
        r.visitRecord = [](void* p, FieldVisitor& v) { static_cast<F*>(p)->Fields(v); };
    } else {
        r.kind = FieldKind::Other;
    }
    return r;
}

}  // namespace engine

// Gives an enum the names data files may use: ENGINE_ENUM(Windsock::Style, {"Pole", 0}, {"Mast", 1}).
#define ENGINE_ENUM(E, ...)                                                               \
    template <>                                                                           \
    struct engine::EnumNames<E> {                                                         \
        static const engine::EnumInfo* Get() {                                            \
            static const engine::EnumInfo info{{__VA_ARGS__}};                            \
            return &info;                                                                 \
        }                                                                                 \
        static inline const bool registered = engine::RegisterEnumTable(typeid(E), &Get); \
    }
