// The key map reader on any text. Every entry it keeps has a name and usable numbers (rates not
// negative, all finite); the map written back as text reads as the same map; and with every bound key
// held, then released, no axis driven only by keys ever leaves -1..1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyMap.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace engine;

namespace {

// An input is parsed into a KeyMap, its entries are checked, and the map is written as JSON and
// parsed again for comparison. The map then moves into the input system of a World, where keys are
// pressed and released over a few frames while the axes are read. That World lives as long as the
// process and is shared by all inputs, so each run replaces the key map and ends with the keys
// released. The source names given here must be the ones ParseKeyMap reads, or the comparison
// fails.
const char* SourceName(AxisSource s) {
    switch (s) {
        case AxisSource::Keys:
            return "Keys";
        case AxisSource::PadAxis:
            return "PadAxis";
        case AxisSource::MouseX:
            return "MouseX";
        case AxisSource::MouseY:
            return "MouseY";
        case AxisSource::MouseWheel:
            return "MouseWheel";
    }
    return "?";
}

std::string Write(const KeyMap& map) {
    nlohmann::json axes = nlohmann::json::array();
    for (const AxisEntry& e : map.entries) {
        // Both start as explicit arrays, so an entry without keys is written as [] and not as
        // null.
        nlohmann::json keys[2] = {nlohmann::json::array(), nlohmann::json::array()};
        for (KeyCode k : e.negative) keys[0].push_back(std::string(KeyCodeName(k)));
        for (KeyCode k : e.positive) keys[1].push_back(std::string(KeyCodeName(k)));
        axes.push_back({{"name", e.name},
                        {"source", SourceName(e.source)},
                        {"negative", keys[0]},
                        {"positive", keys[1]},
                        {"sensitivity", e.sensitivity},
                        {"gravity", e.gravity},
                        {"snap", e.snap},
                        {"deadZone", e.deadZone},
                        {"invert", e.invert},
                        {"axis", e.axis}});
    }
    // The strict handler throws on text that is not valid UTF-8 instead of replacing bytes, so a
    // bad name ends the run rather than slipping through altered.
    return nlohmann::json{{"axes", axes}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

bool Same(const AxisEntry& a, const AxisEntry& b) {
    // Floats are compared by their bits, so a dead zone of -0 that came back as 0 would count as a
    // difference.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    return a.name == b.name && a.source == b.source && a.negative == b.negative && a.positive == b.positive &&
           bits(a.sensitivity) == bits(b.sensitivity) && bits(a.gravity) == bits(b.gravity) &&
           a.snap == b.snap && bits(a.deadZone) == bits(b.deadZone) && a.invert == b.invert &&
           a.axis == b.axis;
}

// Built on the first call and kept until the process ends. Axis values carry over from one input
// to the next, and so would a key left down.
World& TheWorld() {
    static std::unique_ptr<World> world = [] {
        auto w = std::make_unique<World>();
        Time::SetTimeScale(0);  // the axes ramp on real time
        return w;
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LogCapture quiet;
    KeyMap map = ParseKeyMap(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    // The comparisons with zero apply to the two rates only; a dead zone may be negative as long
    // as it is finite.
    for (const AxisEntry& e : map.entries) {
        FUZZ_CHECK(!e.name.empty(), "every entry has a name");
        FUZZ_CHECK(std::isfinite(e.sensitivity) && e.sensitivity >= 0, "sensitivity is usable");
        FUZZ_CHECK(std::isfinite(e.gravity) && e.gravity >= 0, "gravity is usable");
        FUZZ_CHECK(std::isfinite(e.deadZone), "the dead zone is finite");
    }
    // Names the reader took as text are valid UTF-8, so the map can always be written back.
    KeyMap again = ParseKeyMap(Write(map), "again.json");
    FUZZ_CHECK(again.entries.size() == map.entries.size(), "the written map has as many entries");
    for (size_t i = 0; i < map.entries.size(); ++i)
        FUZZ_CHECK(Same(map.entries[i], again.entries[i]), "the written map reads the same");

    World& world = TheWorld();
    InputSystem& input = world.GetSystem<InputSystem>();
    std::set<std::string> keysOnly, names;
    for (const AxisEntry& e : map.entries) names.insert(e.name);
    for (const std::string& n : names) {
        // Several entries may share a name. If one "Roll" entry reads keys and another a pad axis,
        // the name is left out, because the limit is claimed only for axes driven by keys alone.
        bool onlyKeys = true;
        for (const AxisEntry& e : map.entries)
            if (e.name == n && e.source != AxisSource::Keys) onlyKeys = false;
        if (onlyKeys) keysOnly.insert(n);
    }
    // The map is moved from here on, so the comparison with the re-read map has to come earlier,
    // and later loops go through input.keyMap(). The name sets hold their own copies.
    input.SetKeyMap(std::move(map));
    // The first pass holds keys and the second starts from the values they reached, so the limit
    // is checked while axes rise and while they fall back.
    for (int phase = 0; phase < 2; ++phase) {
        input.ReleaseAllKeys();
        if (phase == 0)
            for (const AxisEntry& e : input.keyMap().entries) {
                for (KeyCode k : e.positive) input.SetKey(k, true);
            }
        // Three frames of 0.4 s make 1.2 s per pass, and the axes are read after each one, so
        // values in the middle of a ramp are checked as well. A NaN also fails, since its
        // comparison with 1 is false.
        for (int frame = 0; frame < 3; ++frame) {
            world.Frame(0.4);
            for (const std::string& n : keysOnly)
                FUZZ_CHECK(std::fabs(Input::GetAxis(n)) <= 1.0f, "a key-driven axis stays within one");
        }
    }
    // The next input uses the same World, so no key may stay down. The frame of zero length runs
    // the systems once more without advancing time.
    input.ReleaseAllKeys();
    world.Frame(0);
    return 0;
}
