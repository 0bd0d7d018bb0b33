/*
 * Drops each stored asset whose anchor is null, which frees it.
 */
#include "engine/render/Asset.h"

namespace engine {

void AssetStore::Reclaim() {
    std::erase_if(assets_,
                  [](const std::unique_ptr<Object>& a) { return Object::AnchorOf(a.get()) == nullptr; });
}

}  // namespace engine
