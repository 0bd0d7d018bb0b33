// Assets (meshes, materials, textures, clips) made at run time: the world's asset store owns them until
// they are destroyed, as nothing else would free a copy made on first read.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Asset : public Object {
public:
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

protected:
    Asset() = default;
    std::string name_;
};

class AssetStore final : public WorldSystem {
public:
    explicit AssetStore(World&) {}
    template <class T>
    T* Adopt(std::unique_ptr<T> asset) {
        T* raw = asset.get();
        assets_.push_back(std::move(asset));
        return raw;
    }
    size_t count() const { return assets_.size(); }
    // Frees assets whose handles were nulled by Destroy/DestroyImmediate.
    void Reclaim();
    void EndFrame() override { Reclaim(); }

private:
    std::vector<std::unique_ptr<Object>> assets_;
};

// A new asset owned by the current world.
template <class T, class... A>
T* NewAsset(A&&... args) {
    return World::Current().GetSystem<AssetStore>().Adopt(std::make_unique<T>(std::forward<A>(args)...));
}

}  // namespace engine
