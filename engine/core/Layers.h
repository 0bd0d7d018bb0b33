// Names of the 32 object layers, shared by the data files and the layer masks.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    static void SetName(int layer, std::string name);
    // Reads the table file (content/Layers.json) again over the built-in names; done once on first use.
    static void Reload();
};

}  // namespace engine
