/*
 * Builds a PNG in memory without a compression library, and separately writes bytes to disk. The
 * rows are turned top-down, each led by a filter byte, wrapped in a zlib stream and set between
 * the header and end chunks. A bad size gives an empty result, which WriteFile treats as a
 * failure, so the two can be chained without a check between them.
 */
#include "engine/render/PngEncoder.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The table holds the effect of each byte value after eight bit steps and is built on the first
// call. Inverting on entry and exit lets a previous result be passed as `crc` to continue over
// more data.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// High byte first, as PNG fields and the zlib checksum need: 1280 becomes 0, 0, 5, 0.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    Put32(out, static_cast<uint32_t>(body.size()));
    // Taken after the length is written, since the checksum covers the type and body but not the
    // length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
    // A stored block's length field has 16 bits, so this is the most one block can hold.
    constexpr size_t kBlock = 65535;
    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    // Runs at least once, so empty input still gets a final block. For 70000 bytes it writes
    // 65535, then 4465 marked as last.
    do {
        size_t n = std::min(kBlock, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Deflate wants the length low byte first, unlike Put32, followed by its bitwise
        // complement.
        z.push_back(static_cast<uint8_t>(n)), z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n)), z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    // Adler-32: b adds the a just updated, so the order matters. The modulo keeps both sums within
    // 16 bits for the packing below.
    for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    Put32(z, (b << 16) | a);
    return z;
}

}  // namespace

std::vector<uint8_t> PngEncoder::EncodeBottomUp(int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) return {};
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * height);
    // PNG rows run from the top: the last row read back comes first. Each row starts with filter 0.
    for (int y = height - 1; y >= 0; --y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<long>(row * y),
                   rgb.begin() + static_cast<long>(row * (y + 1)));
    }
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", ZlibStored(raw));
    Chunk(out, "IEND", {});
    return out;
}

bool PngEncoder::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // An error here is not reported by itself: if the folder is missing, the file fails to open
    // and the test below catches it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good() || bytes.empty()) {
        Log::Warning("Cannot write the image {}", path);
        return false;
    }
    return true;
}

}  // namespace engine
