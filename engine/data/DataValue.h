// A read-only view of one value of a data file, for readers of field types the loader does not know.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class DataValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    DataValue() = default;
    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isInteger() const;
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    // "number", "string", "array"...: for error messages.
    const char* kindName() const;

    // Zero, false or empty when the value is of another kind; asInteger truncates toward zero and gives
    // zero for a number beyond long long.
    bool asBool() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    long long asInteger() const;
    std::string asString() const;

    // Arrays: elements; objects: members (a null view when absent).
    size_t size() const;
    DataValue at(size_t index) const;
    bool has(std::string_view key) const;
    DataValue get(std::string_view key) const;
    std::vector<std::string> keys() const;
    // The value as compact JSON text, for messages.
    std::string text() const;

    // For the loader only: wraps a parsed value it keeps alive.
    static DataValue Wrap(const void* value) {
        DataValue v;
        v.value_ = value;
        return v;
    }
    const void* raw() const { return value_; }

private:
    const void* value_ = nullptr;
};

// Reads a field of a type the loader does not know (an animation curve, a gradient...). Return false with
// a short message in `error` to report the value as wrong; the field then keeps its default.
using FieldReader = std::function<bool(const DataValue& value, void* field, std::string& error)>;

class FieldReaders {
public:
    static void Register(std::type_index type, FieldReader reader);
    static const FieldReader* Find(std::type_index type);
};

}  // namespace engine
