/*
 * Gives guarded, read-only access to a nlohmann::json value through an untyped pointer, so that
 * the header needs no JSON library. Each reader first turns the pointer into a value, a missing
 * one becoming JSON null, and tests the kind before converting, which keeps a mismatch from
 * throwing. The views own nothing and point into the parsed tree. A separate process-wide table
 * maps C++ types to the functions that read them.
 */
#include "engine/data/DataValue.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
using json = nlohmann::json;

const json& J(const void* p) {
    static const json null;
    return p ? *static_cast<const json*>(p) : null;
}

// A function-local static exists from its first use, so registering from another file's static
// initialiser works whatever the link order.
std::map<std::type_index, FieldReader>& Readers() {
    static std::map<std::type_index, FieldReader> readers;
    return readers;
}
}  // namespace

DataValue::Kind DataValue::kind() const {
    const json& j = J(value_);
    if (j.is_boolean()) return Kind::Bool;
    if (j.is_number()) return Kind::Number;
    if (j.is_string()) return Kind::String;
    if (j.is_array()) return Kind::Array;
    if (j.is_object()) return Kind::Object;
    return Kind::Null;
}

bool DataValue::isInteger() const {
    return J(value_).is_number_integer();
}

const char* DataValue::kindName() const {
    return J(value_).type_name();
}

bool DataValue::asBool() const {
    const json& j = J(value_);
    return j.is_boolean() && j.get<bool>();
}

double DataValue::asDouble() const {
    const json& j = J(value_);
    return j.is_number() ? j.get<double>() : 0.0;
}

long long DataValue::asInteger() const {
    const json& j = J(value_);
    // Non-negative integers parse as unsigned, so 9223372036854775808 arrives here and gives 0
    // instead of wrapping negative.
    if (j.is_number_unsigned()) {
        auto u = j.get<unsigned long long>();
        return u <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                   ? static_cast<long long>(u)
                   : 0;
    }
    if (j.is_number_integer()) return j.get<long long>();
    if (!j.is_number()) return 0;
    // Truncated toward zero; the cast is only defined below 2^63 in size.
    double d = j.get<double>();
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0 ? static_cast<long long>(d) : 0;
}

std::string DataValue::asString() const {
    const json& j = J(value_);
    return j.is_string() ? j.get<std::string>() : std::string();
}

size_t DataValue::size() const {
    const json& j = J(value_);
    return j.is_array() || j.is_object() ? j.size() : 0;
}

DataValue DataValue::at(size_t index) const {
    const json& j = J(value_);
    return j.is_array() && index < j.size() ? Wrap(&j[index]) : DataValue();
}

// True for a member written as null too, which get() alone cannot tell from an absent one.
bool DataValue::has(std::string_view key) const {
    const json& j = J(value_);
    return j.is_object() && j.find(key) != j.end();
}

DataValue DataValue::get(std::string_view key) const {
    const json& j = J(value_);
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it == j.end() ? DataValue() : Wrap(&*it);
}

std::vector<std::string> DataValue::keys() const {
    std::vector<std::string> out;
    const json& j = J(value_);
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

std::string DataValue::text() const {
    // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw.
    return J(value_).dump(-1, ' ', false, json::error_handler_t::replace);
}

void FieldReaders::Register(std::type_index type, FieldReader reader) {
    Readers()[type] = std::move(reader);
}

const FieldReader* FieldReaders::Find(std::type_index type) {
    auto it = Readers().find(type);
    // Map nodes stay put, so the pointer survives later registrations.
    return it == Readers().end() ? nullptr : &it->second;
}

}  // namespace engine
