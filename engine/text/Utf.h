#pragma once

// UTF-8 <-> UTF-16. Stored strings are measured in UTF-16 units, so lengths here count those.
// Invalid input never fails: each ill-formed UTF-8 sequence (its maximal valid prefix, or one byte)
// becomes U+FFFD, and so does an unpaired UTF-16 surrogate.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char16_t kReplacementChar = 0xFFFD;

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Units Utf8ToUtf16 would produce, without building the string.
std::size_t Utf16Length(std::string_view utf8);

// False when any sequence is ill-formed, that is when Utf8ToUtf16 would replace something.
bool IsValidUtf8(std::string_view utf8);

// Decodes the code point at `pos` and moves `pos` past it (U+FFFD for an ill-formed sequence).
// `pos` must be below utf8.size().
char32_t DecodeUtf8(std::string_view utf8, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine
