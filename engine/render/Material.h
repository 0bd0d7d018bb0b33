// Material properties by name (or interned id); a copy keeps the name, which the game compares with
// resource names. Unset properties read zero.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// Maps a property id to a slot that can hold a color, a vector, a number and a texture side by
// side. The string overloads intern the name and forward to the id ones, so a caller that touches
// a property often can keep the id and skip the lock and the string lookup.
class Material final : public Asset {
public:
    Material() = default;
    explicit Material(std::string name) { name_ = std::move(name); }
    // The copy `new Material(src)` makes: same name, properties and shader name.
    Material(const Material& src);

    // Same id for the same name, for the whole process.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    std::string shaderName;
    int renderQueue = -1;

    Color color() const { return GetColor(kColor()); }
    void SetColor(const Color& c) { SetColor(kColor(), c); }
    Texture* mainTexture() const { return GetTexture(kMainTex()); }
    void SetMainTexture(Texture* t) { SetTexture(kMainTex(), t); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTex()); }
    Vector2 mainTextureScale() const { return GetTextureScale(kMainTex()); }
    void SetMainTextureOffset(const Vector2& v) { SetTextureOffset(kMainTex(), v); }
    void SetMainTextureScale(const Vector2& v) { SetTextureScale(kMainTex(), v); }

    // Indexing creates the slot when it is absent, and the bit is added to those already there:
    // setting a color keeps an earlier vector or number under the same id.
    void SetColor(int id, const Color& c) { props_[id].color = c, props_[id].has |= kHasColor; }
    void SetVector(int id, const Vector4& v) { props_[id].vector = v, props_[id].has |= kHasVector; }
    void SetFloat(int id, float f) { props_[id].number = f, props_[id].has |= kHasFloat; }
    // Integers share the float slot, so beyond 2^24 they may round: 16777217 reads back as
    // 16777216.
    void SetInt(int id, int i) { SetFloat(id, static_cast<float>(i)); }
    void SetTexture(int id, Texture* t) { props_[id].texture = t, props_[id].has |= kHasTexture; }
    void SetTextureOffset(int id, const Vector2& v) { props_[id].offset = v, props_[id].has |= kHasTexture; }
    void SetTextureScale(int id, const Vector2& v) { props_[id].scale = v, props_[id].has |= kHasTexture; }
    Color GetColor(int id) const;
    Vector4 GetVector(int id) const;
    float GetFloat(int id) const;
    // Truncates toward zero: 2.9 reads as 2 and -2.9 as -2.
    int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
    Texture* GetTexture(int id) const;
    Vector2 GetTextureOffset(int id) const;
    // One when unset.
    Vector2 GetTextureScale(int id) const;
    // True for a slot of any kind, even one without a value. The getters never create a slot, so
    // reading a property does not make it exist.
    bool HasProperty(int id) const { return props_.count(id) != 0; }

    void SetColor(std::string_view n, const Color& c) { SetColor(PropertyToID(n), c); }
    void SetVector(std::string_view n, const Vector4& v) { SetVector(PropertyToID(n), v); }
    void SetFloat(std::string_view n, float f) { SetFloat(PropertyToID(n), f); }
    void SetInt(std::string_view n, int i) { SetInt(PropertyToID(n), i); }
    void SetTexture(std::string_view n, Texture* t) { SetTexture(PropertyToID(n), t); }
    void SetTextureOffset(std::string_view n, const Vector2& v) { SetTextureOffset(PropertyToID(n), v); }
    void SetTextureScale(std::string_view n, const Vector2& v) { SetTextureScale(PropertyToID(n), v); }
    Color GetColor(std::string_view n) const { return GetColor(PropertyToID(n)); }
    Vector4 GetVector(std::string_view n) const { return GetVector(PropertyToID(n)); }
    float GetFloat(std::string_view n) const { return GetFloat(PropertyToID(n)); }
    int GetInt(std::string_view n) const { return GetInt(PropertyToID(n)); }
    Texture* GetTexture(std::string_view n) const { return GetTexture(PropertyToID(n)); }
    Vector2 GetTextureOffset(std::string_view n) const { return GetTextureOffset(PropertyToID(n)); }
    Vector2 GetTextureScale(std::string_view n) const { return GetTextureScale(PropertyToID(n)); }
    // Even a query interns: an unknown name gets a lasting id, though no slot.
    bool HasProperty(std::string_view n) const { return HasProperty(PropertyToID(n)); }
    // Declares a property without a value (what a shader would), so HasProperty finds it.
    void DeclareProperty(std::string_view n) { props_[PropertyToID(n)]; }
    // Replaces the whole map, so properties that src lacks are dropped, while the name and
    // renderQueue stay.
    void CopyPropertiesFrom(const Material& src) { props_ = src.props_, shaderName = src.shaderName; }

private:
    // Separate bits, so one slot can carry several kinds: a color with a texture is 1 | 8 = 9.
    enum : unsigned { kHasColor = 1, kHasVector = 2, kHasFloat = 4, kHasTexture = 8 };
    struct Property {
        unsigned has = 0;
        Color color{0, 0, 0, 0};
        Vector4 vector;
        float number = 0;
        Ref<Texture> texture;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };
    // The id is kept in a function static, so color() and its like intern the name once.
    static int kColor();
    static int kMainTex();
    std::unordered_map<int, Property> props_;
};

}  // namespace engine
