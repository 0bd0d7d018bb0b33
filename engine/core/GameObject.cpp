#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    transform_.gameObject_ = this;
    transform_.type_ = &TypeOf<Transform>();
    transform_.awoken_ = true;
}

GameObject::~GameObject() = default;

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (&type == &TypeOf<Transform>()) return &transform_;
    Component* c = world_->AttachComponent(*this, type);
    if (c && activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && activeInHierarchy_ && !c->destroyed_) world_->EnableComponent(*c);
    }
    return c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        Log::Debug("AddComponent: unknown type '{}'", typeName);
        return nullptr;
    }
    return AddComponent(*type);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->UpdateHierarchyState(*this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Debug("SetLayer: layer {} out of range on '{}'", layer, name_);
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    world_->NotifyLayerChanged(*this);
}

bool GameObject::HandlesMessage(std::string_view name) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && !c->type_->messages.empty() && c->type_->messages.Find(name)) return true;
    return false;
}

void GameObject::SendMessageArg(std::string_view name, const MessageArg& arg) {
    if (!activeInHierarchy_) return;
    // The receivers as they are now, each with its handler: a handler may destroy or add components.
    // Most objects have one or two, so the list lives on the stack unless it grows past a few.
    struct Target {
        Ref<Component> ref;
        const MessageTableImpl::Handler* handler = nullptr;
    };
    constexpr size_t kLocal = 8;
    Target local[kLocal];
    std::vector<Target> more;
    size_t count = 0;
    for (auto& c : components_) {
        if (c->destroyed_ || c->type_->messages.empty()) continue;
        const MessageTableImpl::Handler* h = c->type_->messages.Find(name);
        if (!h) continue;
        if (count < kLocal)
            local[count] = {Ref<Component>(c.get()), h};
        else
            more.push_back({Ref<Component>(c.get()), h});
        ++count;
    }
    for (size_t i = 0; i < count; ++i) {
        const Target& t = i < kLocal ? local[i] : more[i - kLocal];
        Component* c = t.ref.get();
        if (!c || c->destroyed_) continue;
        if (!t.handler->call(c, t.handler->member, arg))
            Log::Debug("SendMessage '{}': {} does not take an argument of kind {}", name, c->type_->name,
                       arg.KindName());
    }
}

void GameObject::BroadcastMessageArg(std::string_view name, const MessageArg& arg) {
    if (!activeInHierarchy_) return;
    Ref<GameObject> self(this);
    SendMessageArg(name, arg);
    if (!self) return;
    std::vector<Ref<GameObject>> kids;
    for (Transform* t : transform_.children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (k && k->activeInHierarchy_) k->BroadcastMessageArg(name, arg);
}

bool GameObject::HasMessageHandler(std::string_view name, bool includeChildren) const {
    if (!activeInHierarchy_) return false;
    for (auto& c : components_)
        if (!c->destroyed_ && c->type_->messages.Find(name)) return true;
    if (!includeChildren) return false;
    for (const Transform* t : transform_.children())
        if (t->gameObject()->HasMessageHandler(name, true)) return true;
    return false;
}

}  // namespace engine
