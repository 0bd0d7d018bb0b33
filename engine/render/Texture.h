// Textures by resource name and size. A Texture2D keeps its pixels (generated images, read-backs); a
// render texture's pixels stay with the backend until something reads them back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/render/Asset.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };
enum class TextureFormat { RGB24 = 3, RGBA32 = 4 };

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
    // Opaque black pixels, RGBA32 unless asked otherwise.
    Texture2D(int width, int height, bool mipChain = true)
        : Texture2D(width, height, TextureFormat::RGBA32, mipChain) {}
    Texture2D(int width, int height, TextureFormat format, bool mipChain);
    Texture2D(std::string name, int width, int height);

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    // New size (and format), pixels back to opaque black.
    void Reinitialize(int width, int height) { Reinitialize(width, height, format_); }
    void Reinitialize(int width, int height, TextureFormat format);

    // Pixels from the bottom-left; reads outside the image clamp to its edge.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color32& c);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& pixels);
    void Fill(const Color32& c);
    // Rows of format() bytes from the bottom up. A texture known only by its size (content without art)
    // gets its black pixels when something first reads or writes them.
    const std::vector<uint8_t>& rawData() const { return Pixels(); }
    // False until something wrote pixels (painted, read back, loaded): the backend then draws the
    // material's colour alone instead of a black picture.
    bool hasPixels() const { return written_; }
    std::vector<uint8_t>& rawData() { return written_ = true, Pixels(); }

    // Copies `source` (pixels from the bottom-left) of the active render texture, or of the screen when
    // none is active, as last drawn, to (destX, destY) of this texture; what falls outside either is
    // skipped. False (logged once) when the backend had nothing drawn there.
    bool ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);
    // Marks the pixels changed, so the backend uploads them before the next draw.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Bumped by Apply: the backend re-uploads when it differs from what it holds.
    uint64_t version() const { return version_; }

    // The pixels as a PNG file (alpha kept for RGBA32).
    std::vector<uint8_t> EncodeToPNG() const;
    // Replaces size, format and pixels with a PNG's; false (and nothing changed) for bad bytes.
    bool LoadImage(const std::vector<uint8_t>& png);

private:
    int channels() const { return static_cast<int>(format_); }
    std::vector<uint8_t>& Pixels() const;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool mipChain_ = true;
    mutable std::vector<uint8_t> pixels_;
    bool written_ = false;
    uint64_t version_ = 1;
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
    bool autoGenerateMips = false;
    bool isPowerOfTwo = false;
    bool created() const { return created_; }
    bool Create() { return created_ = true; }
    void Release() { created_ = false; }

    // What Texture2D::ReadPixels reads: null for the screen. Per world.
    static RenderTexture* active();
    static void SetActive(RenderTexture* target);

private:
    int depth_ = 0;
    bool created_ = false;
};

}  // namespace engine

ENGINE_ENUM(engine::FilterMode, {"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2});
ENGINE_ENUM(engine::TextureWrapMode, {"Repeat", 0}, {"Clamp", 1});
