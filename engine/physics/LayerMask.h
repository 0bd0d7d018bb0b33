// Layer masks and layer names. The engine fixes "Default" 0 and "IgnoreRaycast" 2; content names the rest.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // Unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... N>
    static int GetMask(const N&... names) {
        return GetMask({std::string_view(names)...});
    }
    static int NameToLayer(std::string_view name);  // -1 if no layer has the name
    static std::string LayerToName(int layer);      // empty if unnamed
    static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
