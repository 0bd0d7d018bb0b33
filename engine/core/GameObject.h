// A named node of the world: a transform, components and children.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class GameObject final : public Object {
public:
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // A resource template: never live, SetActive only sets the flag its copies take.
    bool isAsset() const { return asset_; }
    int scene() const { return scene_; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    World& world() const { return *world_; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    // By type info, as data files do; null for an abstract type.
    Component* AddComponent(const TypeInfo& type);
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // Components in order, the transform first.
    int componentCount() const { return static_cast<int>(components_.size()) + 1; }
    Component* componentAt(int i) const {
        return i == 0 ? const_cast<Transform*>(&transform_) : components_[i - 1].get();
    }
    // Changes whenever a component is added or removed: a component may keep what it looked up beside it.
    uint32_t componentsVersion() const { return componentsVersion_; }

    // Calls the handler of that name on every component that has one (disabled ones too); an object
    // inactive in the hierarchy receives nothing. No receiver is no error.
    void SendMessage(std::string_view name) { SendMessageArg(name, MessageArg()); }
    template <class A>
    void SendMessage(std::string_view name, const A& arg) {
        SendMessageArg(name, MessageArg::From(arg));
    }
    // Also to every active descendant, pre-order.
    void BroadcastMessage(std::string_view name) { BroadcastMessageArg(name, MessageArg()); }
    template <class A>
    void BroadcastMessage(std::string_view name, const A& arg) {
        BroadcastMessageArg(name, MessageArg::From(arg));
    }
    void SendMessageArg(std::string_view name, const MessageArg& arg);
    // Whether any live component here has a handler of that name (active or not).
    bool HandlesMessage(std::string_view name) const;
    void BroadcastMessageArg(std::string_view name, const MessageArg& arg);
    // Whether a send of that name would reach a handler here (with includeChildren: here or on an active
    // descendant); an object inactive in the hierarchy has none. For callers that report a name nobody
    // answers.
    bool HasMessageHandler(std::string_view name, bool includeChildren = false) const;

private:
    friend class World;
    friend class Transform;
    friend class MessageSender;
    friend std::default_delete<GameObject>;
    GameObject(World& world, std::string name);
    ~GameObject() override;

    // Per message name, the components with a handler for it, as of one components version.
    struct MessageCache;
    const MessageReceiver* MessageReceivers(std::string_view name, size_t& count);
    // Calls the handler unless its component is destroyed.
    static void Deliver(const MessageReceiver& to, std::string_view name, const MessageArg& arg);

    template <class T>
    static T* Match(Component* c) {
        if constexpr (std::is_same_v<T, Component>)
            return c;
        else if constexpr (std::is_final_v<T>)
            // A final type has no subtypes: its one type record names it, without walking the hierarchy.
            return c->type_ == &TypeOf<T>() ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }

    // What the frame reads of every object shares the first cache line with the object's header; the
    // transform starts the next line, so its hot fields fall on lines of their own; names come last.
    World* world_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool everActive_ = false;
    bool asset_ = false;
    int scene_ = 0;
    uint32_t componentsVersion_ = 0;
    size_t slot_ = 0;  // index in the world's object table
    alignas(64) Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<MessageCache> messageCache_;  // made at the first send to a component with handlers
    std::string name_;
    std::string tag_ = "Untagged";
};

template <class T>
T* GameObject::GetComponent() const {
    for (int i = 0, n = componentCount(); i < n; ++i) {
        Component* c = componentAt(i);
        if (!c->destroyed_)
            if (T* t = Match<T>(c)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (int i = 0, n = componentCount(); i < n; ++i) {
        Component* c = componentAt(i);
        if (!c->destroyed_)
            if (T* t = Match<T>(c)) out.push_back(t);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !asset_) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : transform_.children()) {
        GameObject* go = child->gameObject();
        if (!includeInactive && !go->activeSelf_) continue;
        if (T* c = go->GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !asset_) return;
    GetComponents(out);
    for (Transform* child : transform_.children()) {
        GameObject* go = child->gameObject();
        if (!includeInactive && !go->activeSelf_) continue;
        go->GetComponentsInChildren(out, includeInactive);
    }
}

// Component look-ups forward to the object.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
