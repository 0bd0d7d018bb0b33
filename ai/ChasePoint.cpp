/*
 * Turns the words of a scripted route line into the kind and values of a route point.
 */
#include "ai/ChasePoint.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

ENGINE_COMPONENT(ChasePoint);

namespace {

constexpr std::array<std::pair<std::string_view, ChasePoint::LocationKind>, 4> kKindWords{{
    {"PathStart", ChasePoint::LocationKind::PathStart},
    {"PathEnd", ChasePoint::LocationKind::PathEnd},
    {"Distance", ChasePoint::LocationKind::Distance},
    {"PointIndex", ChasePoint::LocationKind::PointIndex},
}};

}  // namespace

// The match is exact and case-sensitive, so "pathstart" gives Undefined.
ChasePoint::LocationKind ChasePoint::RoutePoint::IdentifyLocationKind(std::string_view text) {
    for (const auto& [word, kind] : kKindWords)
        if (word == text) return kind;
    return LocationKind::Undefined;
}

// Earlier values are replaced. A negative firstIdx counts as 0, and one past the end leaves the
// list empty.
void ChasePoint::RoutePoint::SetValueStrings(const std::vector<std::string>& parts, int firstIdx) {
    ValueStrings.clear();
    for (size_t i = static_cast<size_t>(std::max(firstIdx, 0)); i < parts.size(); ++i)
        ValueStrings.push_back(parts[i]);
}
