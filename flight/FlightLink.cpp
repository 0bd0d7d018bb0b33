#include "flight/FlightLink.h"

#include "engine/core/GameObject.h"

using namespace engine;

// The engine's own rigid body and wheel collider, when they are part of the build.
bool FlightLinkEngineRigid(GameObject& go, Component*& component, std::unique_ptr<FlightRigid>& adapter);
void FlightLinkEngineWheels(GameObject& go, std::vector<FlightWheel*>& out,
                            std::vector<std::unique_ptr<FlightWheel>>& adapters);

FlightRigid* FlightLink::FindRigid(GameObject& go, Component*& component,
                                   std::unique_ptr<FlightRigid>& adapter) {
    component = nullptr;
    for (int i = 0, n = go.componentCount(); i < n; ++i) {
        Component* c = go.componentAt(i);
        if (auto* rigid = dynamic_cast<FlightRigid*>(c)) {
            component = c;
            return rigid;
        }
    }
    if (FlightLinkEngineRigid(go, component, adapter)) return adapter.get();
    return nullptr;
}

void FlightLink::FindWheels(GameObject& go, std::vector<FlightWheel*>& out,
                            std::vector<std::unique_ptr<FlightWheel>>& adapters) {
    out.clear();
    for (FlightWheel* w : go.GetComponentsInChildren<FlightWheel>(true)) out.push_back(w);
    if (out.empty()) FlightLinkEngineWheels(go, out, adapters);
}

FlightWheel* FlightLink::WheelOf(Component* c, const std::vector<FlightWheel*>& wheels) {
    if (!c) return nullptr;
    for (FlightWheel* w : wheels)
        if (dynamic_cast<Component*>(w) == c ||
            (w->wheelTransform() && w->wheelTransform() == c->transform()))
            return w;
    return nullptr;
}
