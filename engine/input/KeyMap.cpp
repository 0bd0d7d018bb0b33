/*
 * Reads the key map's JSON into the entries behind the named inputs. LoadKeyMap fetches the text
 * and ParseKeyMap walks its "axes" array, passing fields to small readers that check type and
 * range. Damage stays local: a bad number takes its default, an entry without a usable name,
 * source or gamepad axis is skipped, and only an unreadable file or a missing list gives an empty
 * map.
 */
#include "engine/input/KeyMap.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/DataDocument.h"

namespace engine {

namespace {

// Accepts one key name or an array of them; null adds nothing. A bad name is logged and the others
// are kept: ["A", "Foo", "D"] gives A and D.
void ReadKeys(const DataValue& value, std::vector<KeyCode>& out, std::string_view origin,
              const std::string& entry) {
    auto one = [&](const DataValue& v) {
        KeyCode key;
        if (v.isString() && KeyCodeFromName(v.asString(), key)) {
            out.push_back(key);
        } else if (!v.isArray() && !v.isObject()) {
            Log::Warning("{}: '{}' names an unknown key {}", origin, entry, v.text());
        } else {
            // Not dumped: printing nests as deep as the value does.
            Log::Warning("{}: '{}' names a key with {}, not a key name", origin, entry, v.kindName());
        }
    };
    if (value.isArray()) {
        for (size_t i = 0; i < value.size(); ++i) one(value.at(i));
    } else if (!value.isNull()) {
        one(value);
    }
}

// Typed reads that fall back to the default on a missing or mistyped value.
// A number out of the field's range is logged and takes the default too.
float ReadFloat(const DataValue& obj, const char* key, float def, std::string_view origin,
                const std::string& entry, float min = -std::numeric_limits<float>::max()) {
    DataValue v = obj.get(key);
    if (!v.isNumber()) return def;
    double d = v.asDouble();
    // A NaN fails these comparisons and so takes the default. The test guards the cast, because
    // converting a double beyond float's range has no defined result.
    if (d >= min && d <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    Log::Warning("{}: '{}' has {} {}, out of range; {} is used", origin, entry, key, v.text(), def);
    return def;
}
int ReadInt(const DataValue& obj, const char* key, int def, std::string_view origin,
            const std::string& entry) {
    DataValue v = obj.get(key);
    if (!v.isNumber()) return def;
    double d = v.asDouble();
    // 3.0 passes and 2.5 does not, since only a whole number equals its floor. The range test
    // guards the cast: converting a double that int can't hold is undefined.
    if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == std::floor(d))
        return static_cast<int>(d);
    Log::Warning("{}: '{}' has {} {}, not a whole number in range; {} is used", origin, entry, key, v.text(),
                 def);
    return def;
}
bool ReadBool(const DataValue& obj, const char* key, bool def) {
    DataValue v = obj.get(key);
    return v.isBool() ? v.asBool() : def;
}
std::string ReadString(const DataValue& obj, const char* key, const std::string& def) {
    DataValue v = obj.get(key);
    return v.isString() ? v.asString() : def;
}

}  // namespace

KeyMap ParseKeyMap(std::string_view text, std::string_view origin) {
    KeyMap map;
    DataDocument doc;
    std::string error;
    bool ok = doc.Parse(text, error);
    DataValue root = doc.root();
    if (!ok || !root.isObject()) {
        Log::Error("{}: not a valid key map ({})", origin, ok ? "no object" : error);
        return map;
    }
    DataValue axes = root.get("axes");
    if (!axes.isArray()) {
        Log::Error("{}: no \"axes\" list", origin);
        return map;
    }
    for (size_t i = 0; i < axes.size(); ++i) {
        DataValue item = axes.at(i);
        std::string name = item.isObject() ? ReadString(item, "name", "") : "";
        if (name.empty()) {
            Log::Warning("{}: an entry without a name is skipped", origin);
            continue;
        }
        AxisEntry e;
        // name is moved from here, so the messages below use e.name.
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
            // Only this entry is dropped; the rest of the list is still read.
            continue;
        }
        ReadKeys(item.get("negative"), e.negative, origin, e.name);
        ReadKeys(item.get("positive"), e.positive, origin, e.name);
        // Mouse and wheel readings are scaled, keys ramp: the defaults differ.
        float defSensitivity =
            e.source == AxisSource::Keys ? 3.0f : (e.source == AxisSource::PadAxis ? 1.0f : 0.1f);
        // A negative rate would drive a held key's axis away from its target, past ±1 without end;
        // "invert" is the way to turn an axis round.
        e.sensitivity = ReadFloat(item, "sensitivity", defSensitivity, origin, e.name, 0.0f);
        // In units per second: at 3, a released key's axis falls from 1 to 0 in a third of a
        // second; at 0 it stays where it was.
        e.gravity = ReadFloat(item, "gravity", 3.0f, origin, e.name, 0.0f);
        // No lower bound is needed: no magnitude is below a negative dead zone, so such a value
        // cuts nothing off.
        e.deadZone = ReadFloat(item, "deadZone", 0.001f, origin, e.name);
        e.snap = ReadBool(item, "snap", true);
        e.invert = ReadBool(item, "invert", false);
        e.axis = ReadInt(item, "axis", 0, origin, e.name);
        // Other sources don't use axis, so a stray number there doesn't cost them their entry.
        if (e.source == AxisSource::PadAxis && (e.axis < 0 || e.axis >= kPadAxisCount)) {
            Log::Warning("{}: '{}' names gamepad axis {}, which does not exist (0 to {})", origin, e.name,
                         e.axis, kPadAxisCount - 1);
            continue;
        }
        map.entries.push_back(std::move(e));
    }
    return map;
}

// A missing file is logged and yields an empty map rather than a failure for the caller to handle:
// every name is then unknown and reads 0 or false.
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
