// The analytics service's custom events, held in memory (and logged) instead of being sent anywhere: the
// game reports what the player chose, tests read it back.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class AnalyticsSystem final : public WorldSystem {
public:
    struct Event {
        std::string name;
        std::map<std::string, int> entries;
    };

    explicit AnalyticsSystem(World&) {}
    void CustomEvent(std::string_view name, std::map<std::string, int> entries);
    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;
};

class Analytics {
public:
    static void CustomEvent(std::string_view name, std::map<std::string, int> entries) {
        World::Current().GetSystem<AnalyticsSystem>().CustomEvent(name, std::move(entries));
    }
    static AnalyticsSystem& System() { return World::Current().GetSystem<AnalyticsSystem>(); }
};

}  // namespace engine
