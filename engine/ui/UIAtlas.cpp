/*
 * Loads sprite atlases from JSON files on first request and keeps them in a map by name. A lookup
 * returns the stored entry if there is one, and otherwise reads and parses the file and stores the
 * outcome, failure included. Atlases built in code can be put into the same map, where they take
 * the place of an entry with that name.
 */
#include "engine/ui/UIAtlas.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/DataDocument.h"

namespace engine {

namespace {
// A local static is built on first use, so calls during static initialisation work too.
std::unordered_map<std::string, std::shared_ptr<UIAtlas>>& Atlases() {
    static std::unordered_map<std::string, std::shared_ptr<UIAtlas>> atlases;
    return atlases;
}

// May have written some of out before it fails, so the values count only when it returns true.
bool ReadFloats(const DataValue& j, float* out, size_t n) {
    if (!j.isArray() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j.at(i).isNumber()) return false;
        out[i] = j.at(i).asFloat();
    }
    return true;
}
}  // namespace

const UIAtlasSprite* UIAtlas::GetSprite(std::string_view spriteName) const {
    auto it = sprites.find(std::string(spriteName));
    return it == sprites.end() ? nullptr : &it->second;
}

void UIAtlas::Register(std::shared_ptr<UIAtlas> atlas) {
    // std::move is only a cast here; the name is read before the assignment takes the pointer.
    if (atlas) Atlases()[atlas->name] = std::move(atlas);
}

// out.name should be set beforehand, as the messages use it. A sprite without a valid rect is
// skipped and the rest still load; a missing border stays zero.
bool UIAtlas::Parse(std::string_view text, UIAtlas& out) {
    DataDocument doc;
    if (!doc.Parse(text, "UIAtlas " + out.name, LogLevel::Debug)) return false;
    DataValue j = doc.root();
    if (!j.isObject()) return false;
    float size[2];
    if (ReadFloats(j.get("size"), size, 2)) out.textureSize = {size[0], size[1]};
    DataValue sprites = j.get("sprites");
    if (!sprites.isObject()) return false;
    for (const std::string& key : sprites.keys()) {
        DataValue value = sprites.get(key);
        UIAtlasSprite s;
        s.name = key;
        float r[4], b[4];
        if (!ReadFloats(value.get("rect"), r, 4)) {
            Log::Debug("UIAtlas {}: sprite {} has no rect", out.name, key);
            continue;
        }
        s.outer = {r[0], r[1], r[2], r[3]};
        if (ReadFloats(value.get("border"), b, 4)) s.border = {b[0], b[1], b[2], b[3]};
        out.sprites[key] = s;
    }
    return true;
}

const UIAtlas* UIAtlas::Find(std::string_view name) {
    auto& atlases = Atlases();
    auto it = atlases.find(std::string(name));
    // The entry may be a remembered failure, which gives null.
    if (it != atlases.end()) return it->second.get();
    auto atlas = std::make_shared<UIAtlas>();
    atlas->name = std::string(name);
    std::string path = Paths::ContentRoot() + "/UI/" + atlas->name + ".json";
    std::ifstream in(path);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (!in || !Parse(ss.str(), *atlas)) {
        Log::Debug("UIAtlas: no atlas at {}", path);
        // The null entry keeps later lookups from opening the file again; Register can still
        // replace it.
        atlases[atlas->name] = nullptr;
        return nullptr;
    }
    atlases[atlas->name] = atlas;
    return atlas.get();
}

}  // namespace engine
