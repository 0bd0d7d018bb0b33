// Arrays kept as one text value per key of the settings store. The text format is what lies in the
// players' stored settings: byte order, type byte and Base64 alphabet must never change.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class StoredArrays {
public:
    StoredArrays() = delete;

    // Stored as the first byte of every typed array.
    enum class ArrayType : int {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7
    };
    static const char* TypeName(ArrayType type);

    // Readers return an empty array when the key is absent or its value is damaged or of another kind.
    static bool SetByteArray(std::string_view key, std::span<const std::uint8_t> byteArray);
    static std::vector<std::uint8_t> GetByteArray(std::string_view key);

    static bool SetIntArray(std::string_view key, std::span<const std::int32_t> intArray);
    static std::vector<std::int32_t> GetIntArray(std::string_view key);

    static bool SetFloatArray(std::string_view key, std::span<const float> floatArray);
    static std::vector<float> GetFloatArray(std::string_view key);
    // An absent key gives defaultSize elements of defaultValue.
    static std::vector<float> GetFloatArray(std::string_view key, float defaultValue, int defaultSize);

    static bool SetBoolArray(std::string_view key, const std::vector<bool>& boolArray);
    static std::vector<bool> GetBoolArray(std::string_view key);

    // Lengths count UTF-16 units, at most 255 per element; a longer element, or one that is not valid
    // UTF-8, refuses the whole array and the stored value stays as it was.
    static bool SetStringArray(std::string_view key, std::span<const std::string> stringArray);
    static std::vector<std::string> GetStringArray(std::string_view key);

    static constexpr int MaxStringLength = 255;
};
