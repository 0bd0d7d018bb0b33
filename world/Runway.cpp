#include "world/Runway.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "world/Airport.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(Runway);

const engine::Color Runway::ColorLightsEdges{1, 1, 1, 0.35f};
const engine::Color Runway::ColorLightsCenter{1, 1, 1, 0.3f};
const engine::Color Runway::ColorLightsEnds{0, 1, 0, 0.35f};

int Runway::NumDivEdgeLights() const {
    return static_cast<int>(std::ceil(Length / SpacingLightsEdge));
}

int Runway::NumDivCenterLights() const {
    return static_cast<int>(std::ceil(Length / SpacingLightsCenter));
}

engine::Vector3 Runway::ThresholdPosition() const {
    return transform()->position() - transform()->forward() * (Length * 0.5f);
}

Airport* Runway::GetAirport() const {
    return airport.get();
}

void Runway::OneTimeInit(Airport* owner) {
    airport = owner;
}

void Runway::TurnLightsOn(WorldContainer& world) const {
    using engine::Vector3;
    Vector3 a = world.ConvertToWorldCont(ThresholdPosition() + Vector3(0, LightYOffset, 0));
    Vector3 f = transform()->forward(), r = transform()->right();
    int e = NumDivEdgeLights(), c = NumDivCenterLights();
    // A runway of no length still gets its one row of each, as NumTotalLights counts them.
    float edgeStep = e > 0 ? Length / e : 0, centerStep = c > 0 ? Length / c : 0;
    for (int i = 0; i <= e; ++i) {
        Vector3 p = a + f * (edgeStep * i);
        world.AddSignalLight(p + r * HalfWidth, SizeLightsEdge, ColorLightsEdges);
        world.AddSignalLight(p - r * HalfWidth, SizeLightsEdge, ColorLightsEdges);
    }
    for (int i = 0; i <= c; ++i)
        world.AddSignalLight(a + f * (centerStep * i), SizeLightsCenter, ColorLightsCenter);
    for (int i = 0; i < NumLightsEnds; ++i) {
        float d = HalfWidth - SpacingLightsEnds * i;
        Vector3 before = a - f * SpacingLightsEnds, after = a + f * (Length + SpacingLightsEnds);
        world.AddSignalLight(before + r * d, SizeLightsEnds, ColorLightsEnds);
        world.AddSignalLight(before - r * d, SizeLightsEnds, ColorLightsEnds);
        world.AddSignalLight(after + r * d, SizeLightsEnds, ColorLightsEnds);
        world.AddSignalLight(after - r * d, SizeLightsEnds, ColorLightsEnds);
    }
}
