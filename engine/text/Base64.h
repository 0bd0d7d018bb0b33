#pragma once

// Base64 of RFC 4648 (standard alphabet, '=' padding, no line breaks).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

// Blanks, tabs and line breaks are skipped anywhere. Fails (out cleared) on any other character
// outside the alphabet, a length that is not a multiple of 4, or padding other than one or two
// final '='. Unused low bits of the last symbol are not checked.
bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace engine
