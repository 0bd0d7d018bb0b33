/*
 * Turns a text script of timed key and close events into a sorted list and replays it into a
 * window or straight into a world. Parse or LoadFile fills the list, then PushDue is called
 * repeatedly with the elapsed time. Both overloads advance one shared cursor, so an event is
 * delivered once, whichever target takes it.
 */
#include "engine/platform/EventScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DesktopWindow.h"
#include "engine/text/Parse.h"

namespace engine {

// A bad line empties the list, so after a failed parse PushDue pushes nothing and returns true at
// once.
bool EventScript::Parse(std::string_view text, std::string& error) {
    events_.clear();
    next_ = 0;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string at, action, key;
        if (!(words >> at)) continue;
        words >> action >> key;
        Event e;
        double seconds = 0;
        // A NaN time would break the ordering the sort below relies on.
        bool ok = TryParseFloat(at, seconds) && std::isfinite(seconds) && seconds >= 0;
        e.at = seconds;
        if (ok && action == "close" && key.empty()) {
            e.action = Action::Close;
        } else if (ok && (action == "down" || action == "up") && KeyCodeFromName(key, e.key) &&
                   e.key != KeyCode::None) {
            e.action = action == "down" ? Action::KeyDown : Action::KeyUp;
        } else {
            error = "line " + std::to_string(number) + ": '" + line + "' (SECONDS down KEY | up KEY | close)";
            events_.clear();
            return false;
        }
        events_.push_back(e);
    }
    // Stable, so events at the same time keep their file order: a down and then an up at 1.5 stay
    // a press and a release.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    return true;
}

bool EventScript::LoadFile(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, text)) {
        error = "cannot be read";
        return false;
    }
    return Parse(text, error);
}

bool EventScript::PushDue(double seconds, World& world) {
    InputSystem& input = world.GetSystem<InputSystem>();
    return Push(seconds, [&](const Event& e) {
        if (e.action == Action::Close)
            world.Quit();
        else
            input.SetKey(e.key, e.action == Action::KeyDown);
    });
}

bool EventScript::PushDue(double seconds, DesktopWindow& window) {
    return Push(seconds, [&](const Event& e) {
        if (e.action == Action::Close)
            window.PushClose();
        else
            window.PushKey(e.key, e.action == Action::KeyDown);
    });
}

}  // namespace engine
