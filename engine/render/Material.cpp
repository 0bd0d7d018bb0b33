/*
 * Interns property names into process-wide integer ids and reads a material's property map by
 * those ids. An id is the name's index in a list that only grows, and one mutex guards both the
 * list and the lookup map. The getters search props_ without inserting, and the has bits tell a
 * value that was set from one still at its default.
 */
#include "engine/render/Material.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
struct Names {
    std::mutex lock;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
Names& TheNames() {
    static Names n;
    return n;
}
}  // namespace

int Material::PropertyToID(std::string_view name) {
    Names& n = TheNames();
    std::lock_guard<std::mutex> guard(n.lock);
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end()) return it->second;
    // The size before the append is the new id: the first name gets 0, the next 1.
    int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Material::PropertyName(int id) {
    static const std::string none;
    Names& n = TheNames();
    std::lock_guard<std::mutex> guard(n.lock);
    return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[id] : none;
}

int Material::kColor() {
    static const int id = PropertyToID("_Color");
    return id;
}
int Material::kMainTex() {
    static const int id = PropertyToID("_MainTex");
    return id;
}

// The base is built fresh rather than copied, so of its state just the name carries over.
Material::Material(const Material& src)
    : Asset(), shaderName(src.shaderName), renderQueue(src.renderQueue), props_(src.props_) {
    name_ = src.name_;
}

Color Material::GetColor(int id) const {
    auto it = props_.find(id);
    if (it == props_.end()) return Color(0, 0, 0, 0);
    const Property& p = it->second;
    if (p.has & kHasColor) return p.color;
    // The two kinds stand in for each other, x, y, z, w as r, g, b, a. When both were set, the
    // color wins here and the vector wins in GetVector.
    if (p.has & kHasVector) return Color(p.vector.x, p.vector.y, p.vector.z, p.vector.w);
    return Color(0, 0, 0, 0);
}

Vector4 Material::GetVector(int id) const {
    auto it = props_.find(id);
    if (it == props_.end()) return Vector4();
    const Property& p = it->second;
    if (p.has & kHasVector) return p.vector;
    if (p.has & kHasColor) return Vector4(p.color.r, p.color.g, p.color.b, p.color.a);
    return Vector4();
}

float Material::GetFloat(int id) const {
    auto it = props_.find(id);
    return it != props_.end() && (it->second.has & kHasFloat) ? it->second.number : 0.0f;
}

Texture* Material::GetTexture(int id) const {
    auto it = props_.find(id);
    return it != props_.end() ? it->second.texture.get() : nullptr;
}

Vector2 Material::GetTextureOffset(int id) const {
    auto it = props_.find(id);
    return it != props_.end() ? it->second.offset : Vector2(0, 0);
}

Vector2 Material::GetTextureScale(int id) const {
    auto it = props_.find(id);
    return it != props_.end() ? it->second.scale : Vector2(1, 1);
}

}  // namespace engine
