/*
 * Forwards layer naming to Layers and builds bit masks from layer names.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Layers.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) {
    return Layers::NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    return Layers::LayerToName(layer);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    Layers::SetName(layer, std::move(name));
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        // An unknown name gives -1, which must not reach the shift. Layers 0 and 2 give 1 | 4 = 5.
        if (l >= 0 && l < Layers::kCount) mask |= 1 << l;
    }
    return mask;
}

}  // namespace engine
