// The answers a scripted network gives to one kind of call, in the order queued. Answers may be queued for
// one identifier (an advert unit, a placement); calls for it take those first, then the shared ones, then
// the default. With none of these the call is never answered, as a network that does not reply.
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "engine/ads/AdAnswer.h"

namespace engine {

class AdAnswerQueue {
public:
    void Push(AdAnswer answer, const std::string& id = {});
    void SetDefault(AdAnswer answer) { default_ = std::move(answer); }
    void ClearDefault() { default_.reset(); }
    std::optional<AdAnswer> Take(const std::string& id);
    size_t Queued() const;

private:
    std::map<std::string, std::deque<AdAnswer>> byId_;  // the empty identifier: shared
    std::optional<AdAnswer> default_;
};

}  // namespace engine
