// Content files the audio module reads: clip descriptions ("kind": "AudioClip"), rendered into samples
// when first played, so no sound files ship and a run that plays nothing renders nothing.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRecipe.h"
#include "engine/core/Log.h"
#include "engine/data/DataValue.h"
#include "engine/data/JsonText.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {
struct AudioLoaders {
    AudioLoaders() {
        Resources::RegisterLoader(
            "AudioClip", [](World&, const ResourceSource& source) -> std::unique_ptr<Object> {
                nlohmann::json doc;
                std::string error;
                if (!data::ParseJson(source.contents, doc, error)) {
                    Log::Error("{}: {}", source.file, error);
                    return nullptr;
                }
                std::vector<std::string> errors;
                ClipRecipe recipe = ClipRecipe::Read(DataValue::Wrap(&doc), errors);
                for (const std::string& e : errors) Log::Error("{}: {}", source.file, e);
                size_t slash = source.path.find_last_of('/');
                std::string name = slash == std::string::npos ? source.path : source.path.substr(slash + 1);
                size_t frames = recipe.Frames();
                int frequency = recipe.frequency;
                return AudioClip::Deferred(std::move(name), frames, 1, frequency,
                                           [recipe = std::move(recipe)] { return recipe.Render(); });
            });
    }
};
const AudioLoaders g_audioLoaders;
}  // namespace

}  // namespace engine
