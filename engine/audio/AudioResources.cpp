// Content files the audio module reads: clip descriptions ("kind": "AudioClip"), rendered into samples
// when first loaded, so no sound files ship.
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
                return AudioClip::FromSamples(std::move(name), recipe.Render(), 1, recipe.frequency);
            });
    }
};
const AudioLoaders g_audioLoaders;
}  // namespace

}  // namespace engine
