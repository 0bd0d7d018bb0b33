/*
 * Keeps one first-in, first-out list of answers per identifier; taking an answer uses it up, while
 * the default is copied out and stays for later calls.
 */
#include "engine/ads/AdAnswerQueue.h"

namespace engine {

void AdAnswerQueue::Push(AdAnswer answer, const std::string& id) {
    byId_[id].push_back(std::move(answer));
}

std::optional<AdAnswer> AdAnswerQueue::Take(const std::string& id) {
    auto takeFrom = [this](const std::string& key) -> std::optional<AdAnswer> {
        auto it = byId_.find(key);
        // A list stays in the map after its last answer is taken, so a key can be found with
        // nothing left.
        if (it == byId_.end() || it->second.empty()) return std::nullopt;
        AdAnswer a = std::move(it->second.front());
        it->second.pop_front();
        return a;
    };
    if (auto own = takeFrom(id)) return own;
    if (auto shared = takeFrom({})) return shared;
    return default_;
}

size_t AdAnswerQueue::Queued() const {
    size_t n = 0;
    for (const auto& [id, answers] : byId_) n += answers.size();
    return n;
}

}  // namespace engine
