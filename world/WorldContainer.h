// The root of the static world: islands, airports, lakes and the items re-initialised at every mission
// start. Its position is where the world's zero lies after floating-origin shifts; container space is
// world space minus that position, so what must stay fixed to the ground is kept in container space.
// It answers the water height, the safe height over every peak and the closest airport, and draws every
// signal light of the world (obstruction lights and one airport's lights) as particles of one system.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/ExplicitInitBehaviour.h"
#include "foundation/RectSrl.h"
#include "world/Airport.h"
#include "world/IslandGrid.h"

class PhysSystem;

class WorldContainer : public engine::Behaviour {
public:
    enum class IslandsEnum : int { MainIsland = 0, Archipelago = 1 };

    // A lake's surface over some rectangles of the container's XZ plane (the rectangle's Y is z). Authored
    // by centre and size; Init turns them into corner form once.
    struct Lake {
        float WaterLevel = 0;  // metres above the container origin
        std::vector<RectSrl> SubAreas;
        RectSrl FullArea;  // computed: the smallest rectangle holding every sub-area

        template <class V>
        void Fields(V& v) {
            v("WaterLevel", WaterLevel);
            v("SubAreas", SubAreas);
        }

        void Init();
        // Inside the full area and one of the sub-areas, minimum edges in, maximum edges out.
        bool IsInside(const engine::Vector2& pos2D) const;
    };

    // Authored.
    std::vector<engine::Ref<IslandGrid>> Islands;  // indexed by IslandsEnum
    std::vector<engine::Ref<Airport>> Airports;
    std::vector<Lake> Lakes;
    std::vector<engine::Ref<ExplicitInitBehaviour>> ItemsInitOnMissionStart;
    float HighestPeak = 2290;  // metres above the container origin
    engine::Ref<engine::ParticleSystem> SignalLights;

    template <class V>
    void Fields(V& v) {
        v("Islands", Islands);
        v("Airports", Airports);
        v("Lakes", Lakes);
        v("ItemsInitOnMissionStart", ItemsInitOnMissionStart);
        v("HighestPeak", HighestPeak);
        v("SignalLights", SignalLights);
    }

    // Seconds between choices of the lit airport.
    static constexpr float TimeTryRefreshParticles = 2.0f;
    // A signal light never expires during a flight.
    static constexpr float SignalLightLifetime = 1000000;

    engine::Vector3 Origin() const;
    engine::Vector4 Origin4() const;  // w = 0
    float OriginY() const;
    // A height clearing every peak (tankers are spawned there).
    float SafePeakY() const { return OriginY() + HighestPeak + 30; }
    // Game time, seconds.
    float TimeNow() const;

    engine::Vector3 ConvertToWorldCont(const engine::Vector3& pointWorldSpace) const {
        return pointWorldSpace - Origin();
    }
    engine::Vector3 ConvertToWorldSpace(const engine::Vector3& pointWorldCont) const {
        return Origin() + pointWorldCont;
    }
    // World height of the water surface at the point: the first lake holding it, else the sea.
    float GetWaterY(const engine::Vector3& pointWorldSpace) const {
        return WaterYFrom(Origin(), pointWorldSpace);
    }
    // The same, with the container's origin as read already.
    float WaterYFrom(const engine::Vector3& origin, const engine::Vector3& pointWorldSpace) const;
    // The airport nearest in the horizontal plane; the earlier of equals. None when none passes.
    Airport* GetClosestAirport(const engine::Vector3& pos, bool accessibleOnly,
                               int flagTrafficRoutesOnly) const;
    // For where the body will be in `secondsAhead` at its present velocity.
    Airport* GetClosestAirport(const PhysSystem& phys, float secondsAhead, bool accessibleOnly) const;

    // One light at a container-space position: emitted at once during a mission start, otherwise
    // written into the buffer being refreshed (dropped when it is full).
    void AddSignalLight(const engine::Vector3& contLocation, float size, const engine::Color& color);
    // Mission start with the mission's season (a TimeWeatherManager::Season).
    void InitItemsOnMissionStart(int season);
    // Mission clean-up.
    void Clear();
    void SetIslandsMaterialsQuality(bool bump, int numSplats);

    int CrtSeason() const { return crtSeason; }
    Airport* LitAirport() const;
    // Item lights in front of the airport's; the buffer exists once a start in low light had some.
    int IdxFirstParticle() const { return idxFirstParticle; }
    bool HasParticleBuffer() const { return !bufferParticles.empty(); }
    int ParticleBufferSize() const { return static_cast<int>(bufferParticles.size()); }

    void Awake() override;
    void OnDestroy() override;
    // Chooses the lit airport.
    void Update() override;

private:
    void RefreshLitAirport();

    int crtSeason = 0;
    engine::Ref<Airport> litAirport;
    float changingParticles = -1;  // negative: lights are emitted directly
    int idxFirstParticle = 0;
    int crtIdxParticle = 0;
    std::vector<engine::Particle> bufferParticles;  // allocated once, when first needed
};

ENGINE_ENUM(WorldContainer::IslandsEnum, {"MainIsland", 0}, {"Archipelago", 1});
