#include "engine/ui/UIAtlas.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
std::unordered_map<std::string, std::shared_ptr<UIAtlas>>& Atlases() {
    static std::unordered_map<std::string, std::shared_ptr<UIAtlas>> atlases;
    return atlases;
}

bool ReadFloats(const nlohmann::json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

const UIAtlasSprite* UIAtlas::GetSprite(std::string_view spriteName) const {
    auto it = sprites.find(std::string(spriteName));
    return it == sprites.end() ? nullptr : &it->second;
}

void UIAtlas::Register(std::shared_ptr<UIAtlas> atlas) {
    if (atlas) Atlases()[atlas->name] = std::move(atlas);
}

bool UIAtlas::Parse(std::string_view text, UIAtlas& out) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) return false;
    float size[2];
    if (j.contains("size") && ReadFloats(j["size"], size, 2)) out.textureSize = {size[0], size[1]};
    if (!j.contains("sprites") || !j["sprites"].is_object()) return false;
    for (auto& [key, value] : j["sprites"].items()) {
        UIAtlasSprite s;
        s.name = key;
        float r[4], b[4];
        if (!value.contains("rect") || !ReadFloats(value["rect"], r, 4)) {
            Log::Debug("UIAtlas {}: sprite {} has no rect", out.name, key);
            continue;
        }
        s.outer = {r[0], r[1], r[2], r[3]};
        if (value.contains("border") && ReadFloats(value["border"], b, 4))
            s.border = {b[0], b[1], b[2], b[3]};
        out.sprites[key] = s;
    }
    return true;
}

const UIAtlas* UIAtlas::Find(std::string_view name) {
    auto& atlases = Atlases();
    auto it = atlases.find(std::string(name));
    if (it != atlases.end()) return it->second.get();
    auto atlas = std::make_shared<UIAtlas>();
    atlas->name = std::string(name);
    std::string path = Paths::ContentRoot() + "/UI/" + atlas->name + ".json";
    std::ifstream in(path);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (!in || !Parse(ss.str(), *atlas)) {
        Log::Debug("UIAtlas: no atlas at {}", path);
        atlases[atlas->name] = nullptr;
        return nullptr;
    }
    atlases[atlas->name] = atlas;
    return atlas.get();
}

}  // namespace engine
