/*
 * Attaches components to an object, passes active and layer changes on to the world, and delivers
 * messages by name. A send asks MessageReceivers for the components that handle the name; that
 * list is cached per object and holds only while componentsVersion_ stays the same. MessageSender
 * keeps the last answer in front of that cache, and a broadcast repeats the send down the
 * transform's children. Handlers may change the object while a message is under way, so longer
 * sends and broadcasts work from copies held by Ref.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
Anchor* NewTransformAnchor(Object* transform);  // in Object.cpp, beside the other anchors
}

// The transform is a direct member and has no entry in components_, so its anchor, owner and type
// record are set here by hand.
GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    detail::Release(transform_.anchor_);  // fresh: no handle holds it yet
    transform_.anchor_ = detail::NewTransformAnchor(&transform_);
    transform_.gameObject_ = this;
    transform_.type_ = &TypeOf<Transform>();
    transform_.awoken_ = true;
}

// Names sent here recently with their receivers: an object is sent few names, each again and again,
// so a short list searched by text beats probing each component type's table on every send.
struct GameObject::MessageCache {
    // One name's slice of receivers, kept as indices because the vector may move as it grows. A
    // count of zero is remembered too.
    struct Entry {
        std::string name;
        uint32_t first, count;  // in receivers
    };
    static constexpr size_t kMaxNames = 16;  // past this the list starts over
    uint32_t version = 0;
    std::vector<Entry> entries;
    std::vector<MessageReceiver> receivers;
};

// Defined here because destroying the unique_ptr needs the complete MessageCache, which the header
// only declares.
GameObject::~GameObject() = default;

// Asking for a Transform returns the one the object already has. On an object inactive in the
// hierarchy the component is only attached: neither Awake nor EnableComponent is called here.
Component* GameObject::AddComponent(const TypeInfo& type) {
    if (&type == &TypeOf<Transform>()) return &transform_;
    Component* c = world_->AttachComponent(*this, type);
    if (c && activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have disabled or destroyed the component, or deactivated the object, so all
        // three flags are read after it.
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
    // Setting the same layer again does not notify the world.
    if (layer_ == layer) return;
    layer_ = layer;
    world_->NotifyLayerChanged(*this);
}

// Probes the type tables directly and leaves the cache alone, so asking about names never pushes
// out the ones being sent.
bool GameObject::HandlesMessage(std::string_view name) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && !c->type_->messages.empty() && c->type_->messages.Find(name)) return true;
    return false;
}

// The result points into the cache and holds only until a later look-up adds to it or clears it.
// Test count, not the pointer: with no receivers the pointer may be null or not.
const MessageReceiver* GameObject::MessageReceivers(std::string_view name, size_t& count) {
    if (!messageCache_) {
        // Most objects offer no handlers at all; they never get a cache.
        bool any = false;
        for (const auto& c : components_) any = any || (!c->destroyed_ && !c->type_->messages.empty());
        if (!any) {
            count = 0;
            return nullptr;
        }
        messageCache_ = std::make_unique<MessageCache>();
        messageCache_->version = componentsVersion_;
    }
    MessageCache& m = *messageCache_;
    // The cached receivers are raw component pointers, so they are dropped before use once the set
    // of components has changed.
    if (m.version != componentsVersion_) {
        m.entries.clear();
        m.receivers.clear();
        m.version = componentsVersion_;
    }
    for (const MessageCache::Entry& e : m.entries)
        if (e.name == name) {
            count = e.count;
            return m.receivers.data() + e.first;
        }
    // Entries index into receivers, so both are cleared together; this happens when a seventeenth
    // name arrives.
    if (m.entries.size() >= MessageCache::kMaxNames) {
        m.entries.clear();
        m.receivers.clear();
    }
    // With 3 receivers stored and two components handling the new name, first is 3 and n becomes
    // 2, so the slice is elements 3 and 4.
    const auto first = static_cast<uint32_t>(m.receivers.size());
    for (const auto& c : components_) {
        if (c->destroyed_ || c->type_->messages.empty()) continue;
        if (const MessageTableImpl::Handler* h = c->type_->messages.Find(name))
            m.receivers.push_back({c.get(), h});
    }
    const auto n = static_cast<uint32_t>(m.receivers.size()) - first;
    m.entries.push_back({std::string(name), first, n});
    count = n;
    // Taken only after the appends, which may have moved the array.
    return m.receivers.data() + first;
}

void GameObject::Deliver(const MessageReceiver& to, std::string_view name, const MessageArg& arg) {
    if (to.component->destroyed_) return;
    if (!to.handler->call(to.component, to.handler->member, arg))
        Log::Debug("SendMessage '{}': {} does not take an argument of kind {}", name,
                   to.component->type_->name, arg.KindName());
}

// The active state is tested once: a handler that deactivates the object does not stop the
// remaining calls. Components added by a handler do not get this message.
void GameObject::SendMessageArg(std::string_view name, const MessageArg& arg) {
    if (!activeInHierarchy_) return;
    size_t count = 0;
    const MessageReceiver* found = MessageReceivers(name, count);
    if (count == 0) return;
    // One receiver needs no guard: nothing runs between the look-up and its call.
    if (count == 1) {
        Deliver(*found, name, arg);
        return;
    }
    // The receivers as they are now, each with its handler: a handler may destroy or add components, or
    // send again and so rebuild the cache. Most lists are short and live on the stack.
    struct Target {
        Ref<Component> ref;
        const MessageTableImpl::Handler* handler = nullptr;
    };
    constexpr size_t kLocal = 8;
    Target local[kLocal];
    std::vector<Target> more;
    // With ten receivers, indices 0 to 7 go in local, and 8 and 9 become more[0] and more[1].
    for (size_t i = 0; i < count; ++i) {
        if (i < kLocal)
            local[i] = {Ref<Component>(found[i].component), found[i].handler};
        else
            more.push_back({Ref<Component>(found[i].component), found[i].handler});
    }
    for (size_t i = 0; i < count; ++i) {
        const Target& t = i < kLocal ? local[i] : more[i - kLocal];
        // Read just before the call, since an earlier handler may have destroyed this component.
        Component* c = t.ref.get();
        if (c) Deliver({c, t.handler}, name, arg);
    }
}

// Repeats of the same name to the same object with unchanged components skip the look-up, and with
// a single receiver they go straight to Deliver.
void MessageSender::SendArg(GameObject& to, std::string_view name, const MessageArg& arg) {
    if (!to.activeInHierarchy_) return;
    const bool holds = to.GetInstanceID() == target_ && to.componentsVersion_ == version_ &&
                       name == std::string_view(name_, nameSize_);
    if (!holds) {
        // A name longer than name_ cannot be kept, so this send takes the ordinary path.
        if (name.size() > sizeof(name_)) {
            target_ = 0;
            to.SendMessageArg(name, arg);
            return;
        }
        size_t count = 0;
        const MessageReceiver* found = to.MessageReceivers(name, count);
        target_ = to.GetInstanceID();
        version_ = to.componentsVersion_;
        // Clamped to 2, which stands for several: five receivers are stored as 2 and go through
        // SendMessageArg, which guards its list.
        count_ = static_cast<uint32_t>(std::min<size_t>(count, 2));
        // Copied by value because the object's cache may be rebuilt later, and only for a count of
        // 1, as found may be null for 0.
        if (count == 1) one_ = *found;
        nameSize_ = static_cast<uint8_t>(name.size());
        name.copy(name_, name.size());
    }
    if (count_ == 0) return;
    if (count_ > 1) {
        to.SendMessageArg(name, arg);
        return;
    }
    // Destroying a component changes the version, so the kept one is live; checked all the same.
    GameObject::Deliver(one_, name, arg);
}

void GameObject::BroadcastMessageArg(std::string_view name, const MessageArg& arg) {
    if (!activeInHierarchy_) return;
    // The object's own handlers may destroy it, so this is checked before the children are
    // touched.
    Ref<GameObject> self(this);
    SendMessageArg(name, arg);
    if (!self) return;
    std::vector<Ref<GameObject>> kids;
    // Listed after the object's own handlers ran, so children they added are included. The copy
    // lets a child's handler change the hierarchy during the loop.
    for (Transform* t : transform_.children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (k && k->activeInHierarchy_) k->BroadcastMessageArg(name, arg);
}

bool GameObject::HasMessageHandler(std::string_view name, bool includeChildren) const {
    if (!activeInHierarchy_) return false;
    for (auto& c : components_)
        if (!c->destroyed_ && c->type_->messages.Find(name)) return true;
    if (!includeChildren) return false;
    // An inactive child answers false at once, which leaves out its whole subtree.
    for (const Transform* t : transform_.children())
        if (t->gameObject()->HasMessageHandler(name, true)) return true;
    return false;
}

}  // namespace engine
