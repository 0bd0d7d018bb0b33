/*
 * Logs an event with its entries in key order, as in "a = 1, b = 2", then moves them into the
 * stored list.
 */
#include "engine/core/Analytics.h"

#include "engine/core/Log.h"

namespace engine {

void AnalyticsSystem::CustomEvent(std::string_view name, std::map<std::string, int> entries) {
    std::string text;
    for (const auto& [key, value] : entries)
        text += (text.empty() ? "" : ", ") + key + " = " + std::to_string(value);
    Log::Info("Analytics: {} ({})", name, text);
    events_.push_back({std::string(name), std::move(entries)});
}

}  // namespace engine
