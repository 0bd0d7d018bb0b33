// Textures are known by resource name and size; pixels stay with the backend.
#pragma once
#include <string>

#include "engine/render/Asset.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

class Texture : public Asset {
public:
    Texture() = default;
    Texture(std::string name, int width, int height) : width_(width), height_(height) {
        name_ = std::move(name);
    }
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    int anisoLevel = 1;

protected:
    int width_ = 0, height_ = 0;
};

class Texture2D final : public Texture {
public:
    Texture2D() = default;
    Texture2D(int width, int height, bool mipChain = true) : mipChain_(mipChain) {
        width_ = width, height_ = height;
    }
    Texture2D(std::string name, int width, int height) : Texture(std::move(name), width, height) {}
    bool mipChain() const { return mipChain_; }
    void Reinitialize(int width, int height) { width_ = width, height_ = height; }

private:
    bool mipChain_ = true;
};

// A camera or material target.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depth) : depth_(depth) { width_ = width, height_ = height; }
    int depth() const { return depth_; }
    void SetSize(int width, int height) { width_ = width, height_ = height; }
    void SetDepth(int depth) { depth_ = depth; }
    int antiAliasing = 1;
    bool useMipMap = false;
    bool created() const { return created_; }
    bool Create() { return created_ = true; }
    void Release() { created_ = false; }

private:
    int depth_ = 0;
    bool created_ = false;
};

}  // namespace engine
