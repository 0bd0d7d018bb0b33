// Base of everything the world owns (game objects, components, assets), and the weak handle to it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared between an object and its handles; the object pointer turns null when the destroy takes effect.
struct Anchor {
    Object* object;
    uint32_t refs;
    // Packed together in creation order: a handle's first read lands among its neighbours'.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceID() const { return id_; }
    // True once Destroy was asked for (the object stays readable until the destroy takes effect).
    bool destroyPending() const { return destroyPending_; }

    static Anchor* AnchorOf(const Object* o) { return o ? o->anchor_ : nullptr; }

    // Objects come from a heap of their own, in creation order, each starting a cache line: the nodes and
    // components of one template instance lie together, away from the strings and arrays they own.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align);
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

    // Type tests: whether this is (or derives from) T, and this as a T or null.
    template <class T>
    bool Is() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }
    template <class T>
    T* As() {
        return dynamic_cast<T*>(this);
    }
    template <class T>
    const T* As() const {
        return dynamic_cast<const T*>(this);
    }

protected:
    Object();
    // Handles read null from here on (the memory may live a little longer).
    void DetachAnchor();

private:
    friend class World;
    friend class GameObject;
    Anchor* anchor_;
    uint64_t id_;
    bool destroyPending_ = false;
};

namespace detail {
inline void Retain(Anchor* a) {
    if (a) ++a->refs;
}
inline void Release(Anchor* a) {
    if (a && --a->refs == 0) delete a;
}
}  // namespace detail

// A weak handle: reads as null once its object is destroyed. Keep other objects this way, never as raw
// pointers across frames. T may be incomplete where a Ref<T> is declared.
class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& o) : anchor_(o.anchor_) { detail::Retain(anchor_); }
    RefBase(RefBase&& o) noexcept : anchor_(o.anchor_) { o.anchor_ = nullptr; }
    RefBase& operator=(const RefBase& o) {
        Reset(o.anchor_);
        return *this;
    }
    RefBase& operator=(RefBase&& o) noexcept {
        if (this != &o) {
            detail::Release(anchor_);
            anchor_ = o.anchor_;
            o.anchor_ = nullptr;
        }
        return *this;
    }
    ~RefBase() { detail::Release(anchor_); }

    Object* object() const { return anchor_ ? anchor_->object : nullptr; }
    // True when the handle was set to an object that is now gone (as opposed to never set).
    bool wasDestroyed() const { return anchor_ && !anchor_->object; }
    // What the handle was set to, without reading it: handles with the same key were set to the same
    // object (while one of them still holds it), whether or not it lives yet.
    const void* key() const { return anchor_; }
    void ResetObject(const Object* o) { Reset(Object::AnchorOf(o)); }

protected:
    explicit RefBase(Anchor* a) : anchor_(a) { detail::Retain(anchor_); }
    void Reset(Anchor* a) {
        if (a == anchor_) return;
        detail::Retain(a);
        detail::Release(anchor_);
        anchor_ = a;
    }
    Anchor* anchor_ = nullptr;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(Object::AnchorOf(p)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : RefBase(o) {}

    Ref& operator=(T* p) {
        Reset(Object::AnchorOf(p));
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return object() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.object() == b.object(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.object() == nullptr; }
    // A template, so that a plain pointer matches exactly: with a `const T*` parameter clang's C++20
    // rules find the built-in pointer comparison (through `operator T*`) just as good, and refuse.
    template <class U>
    requires std::is_convertible_v<U*, const T*>
    friend bool operator==(const Ref& a, U* b) {
        return a.object() == static_cast<const Object*>(static_cast<const T*>(b));
    }
};

}  // namespace engine
