// Content files the render module reads: animation clips ("kind": "AnimationClip").
#include <memory>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/Animation.h"

namespace engine {

namespace {
struct RenderLoaders {
    RenderLoaders() {
        Resources::RegisterLoader(
            "AnimationClip", [](World&, const ResourceSource& source) -> std::unique_ptr<Object> {
                size_t slash = source.path.find_last_of('/');
                auto clip = std::make_unique<AnimationClip>(
                    slash == std::string::npos ? source.path : source.path.substr(slash + 1));
                if (!clip->ReadJson(source.contents)) {
                    Log::Error("{}: not a valid animation clip", source.file);
                    return nullptr;
                }
                return clip;
            });
    }
};
const RenderLoaders g_renderLoaders;
}  // namespace

}  // namespace engine
