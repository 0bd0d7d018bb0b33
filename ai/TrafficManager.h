#pragma once
#include <string>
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
    // A source of distress signals: numbered, named, placed, and found by the player or not. The found
    // states of permanent ones are stored and outlive missions.
    struct SignalEmitter {
        engine::Ref<engine::Transform> Source;  // the transform a signal marker points at
        int Num = 0;
        std::string Name{};
        std::string Type = "DISTRESS BEACON";
        std::string Location{};
        bool Permanent = true;
        bool Found = false;

        template <class V>
        void Fields(V& v) {
            v("Source", Source);
            v("Num", Num);
            v("Name", Name);
            v("Type", Type);
            v("Location", Location);
            v("Permanent", Permanent);
        }

        engine::Vector3 Position() const;
        std::string GetNumString() const;
        const std::string& GetNameString() const { return Name; }
        const std::string& GetTypeString() const { return Type; }
        const std::string& GetLocationString() const { return Location; }
        // A permanent emitter's state is stored in the settings under its number.
        void SetFound(bool found, TrafficManager* manager);
        std::string FoundKey() const;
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

    // ---- Signal emitters. Indices into SignalEmitters; -1 for none.
    // The first not yet found, else the first; -1 with no emitter at all.
    int GetFirstInterestingSignalEmitter() const;
    // Fills `rows` (2 × half + 1 entries) with the emitters around `mid`, mid at the centre and none past
    // the list's ends; -1, and the rows left as they were, when mid is not in the list.
    int FillArraySignalEmitters(int mid, std::vector<int>& rows, int half) const;
    // The stored found states of the permanent emitters.
    void LoadSignalsFound();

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
