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

void GameObject::SendMessageArg(std::string_view name, const MessageArg& arg) {
    if (!activeInHierarchy_) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : components_)
        if (!c->destroyed_ && c->type_->messages.Find(name)) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || c->destroyed_) continue;
        const MessageTableImpl::Handler* h = c->type_->messages.Find(name);
        if (!h->call(c, h->member, arg))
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

}  // namespace engine
