#include "engine/input/KeyMap.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Builds the document like the library's own parser but keeps the error text instead of throwing.
class CollectingSax {
public:
    explicit CollectingSax(json& root) : dom_(root, false) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(json::string_t& v) { return dom_.key(v); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        return false;
    }
    std::string error;

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
};

void ReadKeys(const json& value, std::vector<KeyCode>& out, std::string_view origin,
              const std::string& entry) {
    auto one = [&](const json& v) {
        KeyCode key;
        if (v.is_string() && KeyCodeFromName(v.get<std::string>(), key)) {
            out.push_back(key);
        } else if (v.is_string() || v.is_primitive()) {
            Log::Warning("{}: '{}' names an unknown key {}", origin, entry,
                         v.dump(-1, ' ', false, json::error_handler_t::replace));
        } else {
            // Not dumped: printing nests as deep as the value does.
            Log::Warning("{}: '{}' names a key with {}, not a key name", origin, entry, v.type_name());
        }
    };
    if (value.is_array()) {
        for (const auto& v : value) one(v);
    } else if (!value.is_null()) {
        one(value);
    }
}

// Typed reads that fall back to the default on a missing or mistyped value (json::value would throw).
// A number out of the field's range is logged and takes the default too.
float ReadFloat(const json& obj, const char* key, float def, std::string_view origin,
                const std::string& entry, float min = -std::numeric_limits<float>::max()) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return def;
    double v = it->get<double>();
    if (v >= min && v <= std::numeric_limits<float>::max()) return static_cast<float>(v);
    Log::Warning("{}: '{}' has {} {}, out of range; {} is used", origin, entry, key, it->dump(), def);
    return def;
}
int ReadInt(const json& obj, const char* key, int def, std::string_view origin, const std::string& entry) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return def;
    double v = it->get<double>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() && v == std::floor(v))
        return static_cast<int>(v);
    Log::Warning("{}: '{}' has {} {}, not a whole number in range; {} is used", origin, entry, key,
                 it->dump(), def);
    return def;
}
bool ReadBool(const json& obj, const char* key, bool def) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() ? it->get<bool>() : def;
}
std::string ReadString(const json& obj, const char* key, const std::string& def) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : def;
}

}  // namespace

KeyMap ParseKeyMap(std::string_view text, std::string_view origin) {
    KeyMap map;
    json root;
    CollectingSax sax(root);
    bool ok = json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true, true);
    if (!ok || !root.is_object()) {
        Log::Error("{}: not a valid key map ({})", origin, sax.error.empty() ? "no object" : sax.error);
        return map;
    }
    auto axes = root.find("axes");
    if (axes == root.end() || !axes->is_array()) {
        Log::Error("{}: no \"axes\" list", origin);
        return map;
    }
    for (const auto& item : *axes) {
        std::string name = item.is_object() ? ReadString(item, "name", "") : "";
        if (name.empty()) {
            Log::Warning("{}: an entry without a name is skipped", origin);
            continue;
        }
        AxisEntry e;
        e.name = std::move(name);
        std::string source = ReadString(item, "source", "Keys");
        if (source == "Keys") {
            e.source = AxisSource::Keys;
        } else if (source == "PadAxis") {
            e.source = AxisSource::PadAxis;
        } else if (source == "MouseX") {
            e.source = AxisSource::MouseX;
        } else if (source == "MouseY") {
            e.source = AxisSource::MouseY;
        } else if (source == "MouseWheel") {
            e.source = AxisSource::MouseWheel;
        } else {
            Log::Warning("{}: '{}' has an unknown source '{}'", origin, e.name, source);
            continue;
        }
        if (auto it = item.find("negative"); it != item.end()) ReadKeys(*it, e.negative, origin, e.name);
        if (auto it = item.find("positive"); it != item.end()) ReadKeys(*it, e.positive, origin, e.name);
        // Mouse and wheel readings are scaled, keys ramp: the defaults differ.
        float defSensitivity =
            e.source == AxisSource::Keys ? 3.0f : (e.source == AxisSource::PadAxis ? 1.0f : 0.1f);
        // A negative rate would drive a held key's axis away from its target, past ±1 without end;
        // "invert" is the way to turn an axis round.
        e.sensitivity = ReadFloat(item, "sensitivity", defSensitivity, origin, e.name, 0.0f);
        e.gravity = ReadFloat(item, "gravity", 3.0f, origin, e.name, 0.0f);
        e.deadZone = ReadFloat(item, "deadZone", 0.001f, origin, e.name);
        e.snap = ReadBool(item, "snap", true);
        e.invert = ReadBool(item, "invert", false);
        e.axis = ReadInt(item, "axis", 0, origin, e.name);
        if (e.source == AxisSource::PadAxis && (e.axis < 0 || e.axis >= kPadAxisCount)) {
            Log::Warning("{}: '{}' names gamepad axis {}, which does not exist (0 to {})", origin, e.name,
                         e.axis, kPadAxisCount - 1);
            continue;
        }
        map.entries.push_back(std::move(e));
    }
    return map;
}

KeyMap LoadKeyMap() {
    std::string path = Paths::ContentRoot() + "/Input/KeyMap.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Key map not found at {}: no named inputs", path);
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseKeyMap(text.str(), path);
}

}  // namespace engine
