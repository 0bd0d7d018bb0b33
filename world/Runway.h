// A runway of an airport and its lights. The least of it for now: the direction paths, taxiways and
// approaches come with the path network; until then the runway's own node stands for its centre line
// (at the middle of its length, pointing along the main direction).
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

class Airport;
class WorldContainer;

class Runway : public engine::Behaviour {
public:
    // Authored.
    std::string MainName, BackName;  // designations of the two directions
    float Length = 0;                // metres
    float HalfWidth = 0;             // metres
    float LightYOffset = -0.6f;      // the lights' height relative to the threshold

    template <class V>
    void Fields(V& v) {
        v("MainName", MainName);
        v("BackName", BackName);
        v("Length", Length);
        v("HalfWidth", HalfWidth);
        v("LightYOffset", LightYOffset);
    }

    static constexpr float SizeLightsEdge = 1.5f;
    static constexpr float SizeLightsCenter = 1.4f;
    static constexpr float SizeLightsEnds = 1.0f;
    static constexpr float SpacingLightsEdge = 60;
    static constexpr float SpacingLightsCenter = 30;
    static constexpr float SpacingLightsEnds = 3;
    static constexpr int NumLightsEnds = 4;
    static const engine::Color ColorLightsEdges;
    static const engine::Color ColorLightsCenter;
    static const engine::Color ColorLightsEnds;

    Airport* GetAirport() const;
    int NumDivEdgeLights() const;
    int NumDivCenterLights() const;
    // Exactly the number of lights TurnLightsOn adds.
    int NumTotalLights() const { return NumDivCenterLights() + 2 * NumDivEdgeLights() + 19; }
    // The main direction's threshold, in world space.
    engine::Vector3 ThresholdPosition() const;

    // Called by the airport's set-up.
    void OneTimeInit(Airport* owner);
    // Edge, centre and end lights as the world container's signal lights.
    void TurnLightsOn(WorldContainer& world) const;

private:
    engine::Ref<Airport> airport;
};
