#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

class Runway;

// Registers itself in Useful::UseTrafficManager when it is created. So far it also keeps the signal
// emitters the player searches for; a mission's clean-up already clears it and checks what is left.
class Mission;

class TrafficManager : public engine::Behaviour {
public:
    // A source of distress signals.
    struct SignalEmitter {
        engine::Ref<engine::Transform> Source;  // the transform a signal marker points at

        template <class V>
        void Fields(V& v) {
            v("Source", Source);
        }
    };

    // An air-traffic route from a start runway to a destination runway; the airports' schedules read which
    // airport each belongs to. The least of it for now: the route's waypoints and flight come with the
    // traffic.
    struct RouteMovableItem {
        engine::Ref<Runway> StartRunway;
        engine::Ref<Runway> DestRunway;
    };

    std::vector<SignalEmitter> SignalEmitters;

    template <class V>
    void Fields(V& v) {
        v("SignalEmitters", SignalEmitters);
    }

    void Awake() override;

    // Reads the mission's traffic settings; the traffic itself comes with the traffic system.
    void PrepBeforeMission(Mission* mission);
    float AirTrafficDensity() const { return airTrafficDensity; }
    float AirParkingDensity() const { return airParkingDensity; }

    // Forgets the mission's traffic.
    void Clear();
    // After a mission's objects are gone: nothing of its traffic may be left.
    void PostMissionSanityCheck();
    // The player's view jumped far (a change of controlled body): every item's level of detail starts
    // again and the next check refreshes them all.
    void ResetLODsForLongDistJump() { ++numLongDistJumps; }
    int NumLongDistJumps() const { return numLongDistJumps; }

private:
    float airTrafficDensity = 0, airParkingDensity = 0;
    int numLongDistJumps = 0;
};
