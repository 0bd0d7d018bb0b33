// Input events at chosen real times, pushed into the window's queue as if a person had pressed the keys
// or closed the window: the window test drives the real event path with it. One event a line,
// "SECONDS down KEY", "SECONDS up KEY" or "SECONDS close"; blank lines and lines from '#' are skipped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {

class DesktopWindow;
class World;

class EventScript {
public:
    enum class Action { KeyDown, KeyUp, Close };
    struct Event {
        double at = 0;
        Action action = Action::KeyDown;
        KeyCode key = KeyCode::None;
    };

    // False with the first bad line in `error`.
    bool Parse(std::string_view text, std::string& error);
    // Parse of a file's text; false with the reason in `error` when it cannot be read or parsed.
    bool LoadFile(const std::string& file, std::string& error);
    // Pushes every event due by `seconds` since the run began; true once all were pushed.
    bool PushDue(double seconds, DesktopWindow& window);
    // Without a window: keys straight into the world's input, "close" as a quit.
    bool PushDue(double seconds, World& world);
    const std::vector<Event>& events() const { return events_; }

private:
    template <class Sink>
    bool Push(double seconds, Sink&& sink) {
        for (; next_ < events_.size() && events_[next_].at <= seconds; ++next_) sink(events_[next_]);
        return next_ >= events_.size();
    }

    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace engine
