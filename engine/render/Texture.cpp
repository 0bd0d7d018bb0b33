/*
 * Keeps a texture's pixels as packed rows of bytes and moves them in and out as single colours,
 * whole arrays, render-target read-backs and PNG files. Access goes through Pixels(), which
 * allocates the buffer on first use to fit the current size and format. Painting and ReadPixels
 * change bytes only, so Apply has to follow to raise the version; Reinitialize and LoadImage raise
 * it themselves. The active render target is kept by the current world's RenderSystem.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/PngCodec.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : mipChain_(mipChain) {
    Reinitialize(width, height, format);
}

Texture2D::Texture2D(std::string name, int width, int height) : Texture(std::move(name), width, height) {
    Reinitialize(width, height, format_);
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format) {
    // Negative sizes become 0, which gives an empty image.
    width_ = std::max(0, width), height_ = std::max(0, height);
    format_ = format;
    // Emptying the buffer is enough: the next Pixels() call finds the wrong length and allocates
    // black again.
    pixels_.clear();
    written_ = false;
    ++version_;
}

std::vector<uint8_t>& Texture2D::Pixels() const {
    // Widened to size_t first, so that large sizes don't overflow int.
    const size_t n = static_cast<size_t>(width_) * height_ * channels();
    // The length alone tells whether the buffer is current. A fresh 2x2 RGBA32 image gets 16 zero
    // bytes, then 255 at 3, 7, 11 and 15 to make it opaque.
    if (pixels_.size() != n) {
        pixels_.assign(n, 0);
        if (format_ == TextureFormat::RGBA32)
            for (size_t i = 3; i < n; i += 4) pixels_[i] = 255;
    }
    return pixels_;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    // An empty image has no edge to clamp to, so it reads as transparent black.
    if (width_ <= 0 || height_ <= 0) return Color32(0, 0, 0, 0);
    x = std::clamp(x, 0, width_ - 1), y = std::clamp(y, 0, height_ - 1);
    // For example, (1, 2) in an RGBA32 texture 4 wide starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &Pixels()[(static_cast<size_t>(y) * width_ + x) * channels()];
    return Color32(p[0], p[1], p[2], format_ == TextureFormat::RGBA32 ? p[3] : 255);
}

void Texture2D::SetPixel(int x, int y, const Color32& c) {
    // Unlike reads, writes outside the image are dropped, and don't count as written.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    written_ = true;
    uint8_t* p = &Pixels()[(static_cast<size_t>(y) * width_ + x) * channels()];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
    if (format_ == TextureFormat::RGBA32) p[3] = c.a;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(GetPixel(x, y));
    return out;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    // A wrong count is refused whole, before any pixel changes.
    if (pixels.size() != static_cast<size_t>(width_) * height_) {
        Log::Debug("Texture '{}': SetPixels32 with {} pixels for {}x{}", name_, pixels.size(), width_,
                   height_);
        return;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, pixels[static_cast<size_t>(y) * width_ + x]);
}

void Texture2D::Fill(const Color32& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

bool Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
    RenderSystem& rs = World::Current().GetSystem<RenderSystem>();
    RenderTexture* target = RenderTexture::active();
    std::vector<uint8_t> rgb;
    const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    // The backend is asked only for a non-empty area, and its answer must hold three bytes for
    // each pixel, since the loops below index that far.
    if (w <= 0 || h <= 0 || !rs.backend().ReadPixels(target, source, rgb) ||
        rgb.size() < static_cast<size_t>(w) * h * 3) {
        Log::Once(std::string("readpixels-") + (target ? target->name() : "screen"), LogLevel::Warning,
                  "ReadPixels: nothing drawn into {} to read",
                  target ? "'" + target->name() + "'" : "the screen");
        return false;
    }
    const int n = channels();
    // The non-const rawData() also marks the texture as written; coming after the check, a failed
    // read leaves that mark alone.
    std::vector<uint8_t>& pixels = rawData();
    for (int y = 0; y < h; ++y) {
        int ty = destY + y;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < w; ++x) {
            int tx = destX + x;
            if (tx < 0 || tx >= width_) continue;
            const uint8_t* s = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            uint8_t* d = &pixels[(static_cast<size_t>(ty) * width_ + tx) * n];
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
            // The read-back carries no alpha, so the copied pixels become opaque.
            if (n == 4) d[3] = 255;
        }
    }
    return true;
}

void Texture2D::Apply(bool, bool) {
    ++version_;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    return PngCodec::Encode(width_, height_, channels(), Pixels(), true);
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& png) {
    PngCodec::Image image;
    std::string why;
    // Both refusals come before Reinitialize, which keeps the old picture intact. An empty `why`
    // means that decoding worked but the depth wasn't 8 bits.
    if (!PngCodec::Decode(png, image, &why) || image.bitDepth != 8) {
        Log::Warning("Texture '{}': cannot load the image: {}", name_, why.empty() ? "16-bit" : why);
        return false;
    }
    // Two channels are grey with alpha, four are colour with alpha.
    bool alpha = image.channels == 2 || image.channels == 4;
    Reinitialize(image.width, image.height, alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
    const int n = channels();
    std::vector<uint8_t>& pixels = rawData();
    for (int y = 0; y < image.height; ++y) {
        // Files run from the top; textures from the bottom.
        const uint8_t* row =
            &image.pixels[static_cast<size_t>(image.height - 1 - y) * image.width * image.channels];
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* s = row + static_cast<size_t>(x) * image.channels;
            uint8_t* d = &pixels[(static_cast<size_t>(y) * width_ + x) * n];
            bool grey = image.channels <= 2;
            // Grey files repeat their one value in red, green and blue.
            d[0] = s[0], d[1] = grey ? s[0] : s[1], d[2] = grey ? s[0] : s[2];
            // Alpha is the last channel of the source: index 1 for grey, 3 for colour.
            if (n == 4) d[3] = s[image.channels - 1];
        }
    }
    ++version_;
    return true;
}

RenderTexture* RenderTexture::active() {
    // With no world or no RenderSystem this gives null, the same answer as for the screen, whereas
    // SetActive goes straight to the current world.
    World* w = World::CurrentOrNull();
    RenderSystem* rs = w ? w->FindSystem<RenderSystem>() : nullptr;
    return rs ? rs->activeTarget() : nullptr;
}

void RenderTexture::SetActive(RenderTexture* target) {
    World::Current().GetSystem<RenderSystem>().SetActiveTarget(target);
}

}  // namespace engine
