#include <gtest/gtest.h>

#include "engine/render/PngEncoder.h"

using namespace engine;

namespace {

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// The rows back out of the stored blocks of the one IDAT chunk.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& png) {
    size_t at = 8;
    std::vector<uint8_t> z;
    while (at + 8 <= png.size()) {
        uint32_t len = Be32(png, at);
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        if (type == "IDAT") z.insert(z.end(), png.begin() + at + 8, png.begin() + at + 8 + len);
        at += 12 + len;
    }
    std::vector<uint8_t> raw;
    size_t p = 2;
    for (bool last = false; !last;) {
        last = z[p] & 1;
        size_t n = z[p + 1] | (z[p + 2] << 8);
        raw.insert(raw.end(), z.begin() + p + 5, z.begin() + p + 5 + n);
        p += 5 + n;
    }
    return raw;
}

}  // namespace

TEST(PngEncoderTest, WritesTopRowFirstWithValidChunks) {
    // Two rows of two pixels from the bottom up: the bottom red and green, the top blue and white.
    std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::vector<uint8_t> png = PngEncoder::EncodeBottomUp(2, 2, rgb);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(Be32(png, 16), 2u);  // width
    EXPECT_EQ(Be32(png, 20), 2u);  // height
    // The header chunk's CRC as zlib computes it over "IHDR" and its 13 bytes.
    EXPECT_EQ(Be32(png, 29), 0xFDD49A73u) << std::hex << Be32(png, 29);
    std::vector<uint8_t> raw = Inflate(png);
    std::vector<uint8_t> expected = {0, 0, 0, 255, 255, 255, 255, 0, 255, 0, 0, 0, 255, 0};
    EXPECT_EQ(raw, expected);
    EXPECT_TRUE(PngEncoder::EncodeBottomUp(0, 2, rgb).empty());
    EXPECT_TRUE(PngEncoder::EncodeBottomUp(3, 2, rgb).empty());  // too few pixels
}
