/*
 * Turns arrays into single text values of the settings store and back. Ints and floats share one
 * layout, a type byte and then four bytes per element; flags are packed eight to a byte behind a
 * count, and strings keep a Base64 header of lengths in front of their plain text. Writers build
 * the whole value before their one store call, so a refused array leaves the old value alone.
 * Typed readers log and return an empty array when the layout or the type byte does not fit; an
 * absent key is not logged.
 */
#include "foundation/StoredArrays.h"

#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/text/Base64.h"
#include "engine/text/Utf.h"

using engine::Log;
using engine::Settings;

namespace {

void LogCorrupt(std::string_view key) {
    Log::Debug("Corrupt preference file for {}", key);
}

// Little-endian on every machine, whatever the host order.
void PutU32(std::vector<std::uint8_t>& bytes, size_t pos, std::uint32_t v) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01. The caller must have sized the
    // buffer up to pos + 3.
    for (int i = 0; i < 4; ++i) bytes[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, size_t pos) {
    std::uint32_t v = 0;
    // Widened before the shift: a plain byte would be promoted to signed int, and 0x80 or more
    // shifted by 24 would reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[pos + i]) << (8 * i);
    return v;
}

std::uint32_t Bits(float f) {
    std::uint32_t u;
    // Copies the bit pattern instead of converting the value: 1.0f gives 0x3F800000, not 1, and
    // FromBits restores the same float.
    std::memcpy(&u, &f, 4);
    return u;
}

float FromBits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Overloaded so that SetWordArray can call Bits for either element type. Here -1 becomes
// 0xFFFFFFFF, which casts back to -1.
std::uint32_t Bits(std::int32_t i) {
    return static_cast<std::uint32_t>(i);
}

// Decodes the stored Base64; a value that is not Base64 counts as a damaged entry.
bool ReadBytes(std::string_view key, std::vector<std::uint8_t>& bytes) {
    if (engine::Base64Decode(Settings::GetString(key), bytes)) return true;
    LogCorrupt(key);
    return false;
}

template <class T>
bool SetWordArray(std::string_view key, std::span<const T> values, StoredArrays::ArrayType type) {
    // Two elements take 1 + 4 * 2 = 9 bytes, with words at offsets 1 and 5. An empty array is
    // still stored, as its lone type byte, so its key exists.
    std::vector<std::uint8_t> bytes(1 + 4 * values.size());
    bytes[0] = static_cast<std::uint8_t>(type);
    size_t pos = 1;
    for (T v : values) {
        PutU32(bytes, pos, Bits(v));
        pos += 4;
    }
    Settings::SetString(key, engine::Base64Encode(bytes));
    return true;
}

// The convert argument must undo the Bits overload used for writing, since the elements arrive
// here as raw 32-bit words.
template <class T, class Convert>
std::vector<T> GetWordArray(std::string_view key, StoredArrays::ArrayType type, Convert convert) {
    if (!Settings::HasKey(key)) return {};
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(key, bytes)) return {};
    // Also an empty value: it lacks the type byte.
    if (bytes.empty() || (bytes.size() - 1) % 4 != 0) {
        LogCorrupt(key);
        return {};
    }
    // Int and float arrays look alike apart from this byte, so without the test one would be read
    // as the other.
    if (bytes[0] != static_cast<std::uint8_t>(type)) {
        Log::Debug("{} is not a {} array", key, StoredArrays::TypeName(type));
        return {};
    }
    std::vector<T> out((bytes.size() - 1) / 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = convert(GetU32(bytes, 1 + 4 * i));
    return out;
}

}  // namespace

const char* StoredArrays::TypeName(ArrayType type) {
    switch (type) {
        case ArrayType::Float:
            return "Float";
        case ArrayType::Int32:
            return "Int32";
        case ArrayType::Bool:
            return "Bool";
        case ArrayType::String:
            return "String";
        case ArrayType::Vector2:
            return "Vector2";
        case ArrayType::Vector3:
            return "Vector3";
        case ArrayType::Quaternion:
            return "Quaternion";
        case ArrayType::Color:
            return "Color";
    }
    return "?";
}

// No type byte is added, so GetByteArray cannot tell raw bytes from a typed array: given the key
// of an int array, it returns the type byte and the words together.
bool StoredArrays::SetByteArray(std::string_view key, std::span<const std::uint8_t> byteArray) {
    Settings::SetString(key, engine::Base64Encode(byteArray));
    return true;
}

std::vector<std::uint8_t> StoredArrays::GetByteArray(std::string_view key) {
    if (!Settings::HasKey(key)) return {};
    std::vector<std::uint8_t> bytes;
    ReadBytes(key, bytes);
    return bytes;
}

bool StoredArrays::SetIntArray(std::string_view key, std::span<const std::int32_t> intArray) {
    return SetWordArray(key, intArray, ArrayType::Int32);
}

std::vector<std::int32_t> StoredArrays::GetIntArray(std::string_view key) {
    return GetWordArray<std::int32_t>(key, ArrayType::Int32,
                                      [](std::uint32_t u) { return static_cast<std::int32_t>(u); });
}

bool StoredArrays::SetFloatArray(std::string_view key, std::span<const float> floatArray) {
    return SetWordArray(key, floatArray, ArrayType::Float);
}

std::vector<float> StoredArrays::GetFloatArray(std::string_view key) {
    return GetWordArray<float>(key, ArrayType::Float, FromBits);
}

std::vector<float> StoredArrays::GetFloatArray(std::string_view key, float defaultValue, int defaultSize) {
    // The default stands in for an absent key only; a stored empty, damaged or differently typed
    // value still gives an empty array.
    if (Settings::HasKey(key)) return GetFloatArray(key);
    return std::vector<float>(static_cast<size_t>(defaultSize > 0 ? defaultSize : 0), defaultValue);
}

bool StoredArrays::SetBoolArray(std::string_view key, const std::vector<bool>& boolArray) {
    // The count is read back as a signed 32-bit number, so a longer array would return with a
    // negative count and be rejected.
    if (boolArray.size() > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) return false;
    // Ten flags need (10 + 7) / 8 = 2 bytes, 7 in all with type and count. The vector starts
    // zeroed, so the loop only sets bits: flag 9 is bit 1 of byte 5 + 1 = 6.
    std::vector<std::uint8_t> bytes(5 + (boolArray.size() + 7) / 8);
    bytes[0] = static_cast<std::uint8_t>(ArrayType::Bool);
    for (size_t i = 0; i < boolArray.size(); ++i)
        if (boolArray[i]) bytes[5 + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    PutU32(bytes, 1, static_cast<std::uint32_t>(boolArray.size()));
    Settings::SetString(key, engine::Base64Encode(bytes));
    return true;
}

std::vector<bool> StoredArrays::GetBoolArray(std::string_view key) {
    if (!Settings::HasKey(key)) return {};
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(key, bytes)) return {};
    // Guards the reads of type and count, and keeps the unsigned bytes.size() - 5 below from
    // wrapping around.
    if (bytes.size() < 5) {
        LogCorrupt(key);
        return {};
    }
    if (bytes[0] != static_cast<std::uint8_t>(ArrayType::Bool)) {
        Log::Debug("{} is not a boolean array", key);
        return {};
    }
    // The count comes from the file: never trust it further than the flag bytes that follow it.
    auto count = static_cast<std::int32_t>(GetU32(bytes, 1));
    // Two flag bytes admit up to 16 flags: a count of 17 is rejected, while 10 leaves six padding
    // bits unread.
    if (count < 0 || static_cast<size_t>(count) > (bytes.size() - 5) * 8) {
        LogCorrupt(key);
        return {};
    }
    std::vector<bool> out(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i) out[i] = (bytes[5 + i / 8] >> (i % 8)) & 1;
    return out;
}

bool StoredArrays::SetStringArray(std::string_view key, std::span<const std::string> stringArray) {
    std::vector<std::uint8_t> header(1 + stringArray.size());
    header[0] = static_cast<std::uint8_t>(ArrayType::String);
    std::string text;
    for (size_t i = 0; i < stringArray.size(); ++i) {
        // Lengths are counted in decoded characters: a broken sequence (a character split between two
        // elements, say) would be counted one way here and read back another, losing the whole array.
        if (!engine::IsValidUtf8(stringArray[i])) {
            Log::Warning("Element {} of the strings for {} is not valid UTF-8: nothing is stored", i, key);
            return false;
        }
        // A character outside the basic plane counts as 2 here, just as it takes two units in
        // GetStringArray's walk.
        size_t len = engine::Utf16Length(stringArray[i]);
        if (len > MaxStringLength) {
            Log::Debug("Strings cannot be longer than 255 characters when setting {}", key);
            return false;
        }
        header[1 + i] = static_cast<std::uint8_t>(len);
        text += stringArray[i];
    }
    // For "ab" and "c" the header bytes are 3, 2, 1, and the stored value is their Base64 followed
    // by |abc.
    Settings::SetString(key, engine::Base64Encode(header) + "|" + text);
    return true;
}

std::vector<std::string> StoredArrays::GetStringArray(std::string_view key) {
    if (!Settings::HasKey(key)) return {};
    // Lengths count UTF-16 units, so walk the value in those.
    std::u16string s = engine::Utf8ToUtf16(Settings::GetString(key));
    // The first bar is the separator, because Base64 text contains none; later bars belong to the
    // strings.
    size_t p = s.find(u'|');
    if (p == std::u16string::npos || p < 4) {
        LogCorrupt(key);
        return {};
    }
    std::vector<std::uint8_t> header;
    // The header is Base64, hence ASCII: the UTF-8 prefix is the same text.
    if (!engine::Base64Decode(engine::Utf16ToUtf8(std::u16string_view(s).substr(0, p)), header) ||
        header.empty()) {
        LogCorrupt(key);
        return {};
    }
    if (header[0] != static_cast<std::uint8_t>(ArrayType::String)) {
        Log::Debug("{} is not a string array", key);
        return {};
    }
    std::vector<std::string> out;
    out.reserve(header.size() - 1);
    size_t q = p + 1;
    for (size_t i = 1; i < header.size(); ++i) {
        size_t len = header[i];
        // Without this test substr would quietly cut a string short at the end of the text. One
        // bad length also discards the strings already read.
        if (q + len > s.size()) {
            LogCorrupt(key);
            return {};
        }
        out.push_back(engine::Utf16ToUtf8(std::u16string_view(s).substr(q, len)));
        q += len;
    }
    return out;
}
