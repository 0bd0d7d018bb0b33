/*
 * Converts bytes to padded Base64 text and back. Both directions pass three bytes at a time
 * through a 24-bit value, first byte highest, that splits into four 6-bit symbols. The decoder
 * skips spaces, tabs and line breaks, and on malformed text returns false with the output emptied.
 */
#include "engine/text/Base64.h"

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' too, so the decoder must handle padding before it calls this.
int SymbolValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // A lone last byte 0x4D gives symbols 19 and 16, then two pads: "TQ==".
        std::uint32_t v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int inGroup = 0, padding = 0;
    for (char c : text) {
        if (IsSkipped(c)) continue;
        if (c == '=') {
            // Padding only in the last two places of the final group.
            if (inGroup < 2) {
                out.clear();
                return false;
            }
            ++padding;
            // Shifting in zeros keeps the data bits in place: "TQ==" yields one byte, "TWE=" two.
            acc <<= 6;
            if (++inGroup == 4) {
                out.push_back(static_cast<std::uint8_t>(acc >> 16));
                if (padding == 1) out.push_back(static_cast<std::uint8_t>(acc >> 8));
                inGroup = 0;
            }
            continue;
        }
        int v = SymbolValue(c);
        // The padding count is never reset, so a symbol after any '=' is refused, even once the
        // padded group is complete.
        if (v < 0 || padding > 0) {
            out.clear();
            return false;
        }
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        if (++inGroup == 4) {
            out.push_back(static_cast<std::uint8_t>(acc >> 16));
            out.push_back(static_cast<std::uint8_t>(acc >> 8));
            out.push_back(static_cast<std::uint8_t>(acc));
            inGroup = 0;
            acc = 0;
        }
    }
    // An incomplete group is refused, so unpadded "TQ" fails, while empty or all-whitespace text
    // succeeds with no bytes.
    if (inGroup != 0) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace engine
