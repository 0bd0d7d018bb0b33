/*
 * Keeps a process-wide map from type name to TypeInfo, filled by the registrars that
 * ENGINE_COMPONENT defines, and turns compiler type names into the short names used as its keys.
 */
#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Built on first use, because registrars in other source files run during static initialization,
// in no fixed order among files.
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo& info) {
    // The map keeps a pointer, so the info must outlive it; on a name clash the first one stays.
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
    // For "engine::Box<std::string>" the search starts at '<' and goes backwards, so the inner
    // "::" is ignored and "Box<std::string>" remains.
    return cut == std::string::npos ? name : name.substr(cut + 2);
}
}  // namespace detail

}  // namespace engine
