#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_COMPONENT(Transform);

Transform* Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    transform_.gameObject_ = this;
    transform_.type_ = &TypeOf<Transform>();
    transform_.awoken_ = true;
}

GameObject::~GameObject() = default;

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

// ---- type registry ----

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo& info) {
    auto [it, added] = Registry().emplace(info.name, &info);
    if (!added && it->second != &info) Log::Warning("Component type '{}' registered twice", info.name);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : Registry()) out.push_back(info);
    return out;
}

const char* EnumInfo::NameOf(long long value) const {
    for (const auto& i : items)
        if (i.value == value) return i.name;
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view name, long long& value) const {
    for (const auto& i : items)
        if (name == i.name) {
            value = i.value;
            return true;
        }
    return false;
}

namespace detail {
std::string ReadableTypeName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Data files name types without their namespaces.
    size_t cut = name.rfind("::", name.find('<'));
    return cut == std::string::npos ? name : name.substr(cut + 2);
}
}  // namespace detail

}  // namespace engine
