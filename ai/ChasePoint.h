// The route follower of the AI pilots and drivers. So far only the points of a scripted route.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class ChasePoint : public engine::Behaviour {
public:
    // Where on its path a route point lies; the follower reads the value strings by the kind.
    enum class LocationKind : int { Undefined = 0, PathStart = 1, PathEnd = 2, Distance = 3, PointIndex = 4 };

    // One point of an AI route: made empty, then filled from a route line.
    struct RoutePoint {
        int PathId = -1;
        LocationKind Kind = LocationKind::Undefined;
        std::vector<std::string> ValueStrings;

        template <class V>
        void Fields(V& v) {
            v("PathId", PathId);
            v("Kind", Kind);
            v("ValueStrings", ValueStrings);
        }

        // The kind a route line names by its second part; unknown words are Undefined.
        static LocationKind IdentifyLocationKind(std::string_view text);
        // Takes parts[firstIdx..] as the point's values (messages and figures for the follower).
        void SetValueStrings(const std::vector<std::string>& parts, int firstIdx);
    };
};

ENGINE_ENUM(ChasePoint::LocationKind, {"Undefined", 0}, {"PathStart", 1}, {"PathEnd", 2}, {"Distance", 3},
            {"PointIndex", 4});
