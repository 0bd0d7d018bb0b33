/*
 * Answers water height and nearest-airport queries against a movable origin, and manages the
 * signal light particles in two modes chosen by the sign of changingParticles. While it is
 * negative, during a mission start, lights are emitted straight into the particle system;
 * afterwards it holds the time of the next airport check and lights go into bufferParticles. Item
 * lights fill the front of that buffer and the lit airport's lights follow from idxFirstParticle.
 * InitItemsOnMissionStart has to run first, since it counts the item lights and sizes the buffer
 * that Update relies on.
 */
#include "world/WorldContainer.h"

#include <algorithm>
#include <limits>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "foundation/ExplicitInitBehaviour.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "world/Airport.h"
#include "world/IslandGrid.h"
#include "world/TimeWeatherManager.h"

ENGINE_COMPONENT(WorldContainer);

// Must run once per lake: each call shifts the rectangles by half their size, so a centre of 10
// with a width of 4 becomes a corner at 8, and a second call would make it 6. The full area is
// gathered only after the shift, from corner-form rectangles.
void WorldContainer::Lake::Init() {
    for (RectSrl& r : SubAreas) {
        r.X -= r.W / 2;
        r.Y -= r.H / 2;
    }
    if (SubAreas.empty()) return;
    FullArea = SubAreas[0];
    for (size_t i = 1; i < SubAreas.size(); ++i) FullArea.Inflate(SubAreas[i]);
}

bool WorldContainer::Lake::IsInside(const engine::Vector2& pos2D) const {
    // One test against the enclosing rectangle spares most far points the walk over the sub-areas.
    if (!FullArea.Contains(pos2D)) return false;
    return std::any_of(SubAreas.begin(), SubAreas.end(), [&](const RectSrl& r) { return r.Contains(pos2D); });
}

void WorldContainer::Awake() {
    Useful::UseWorldContainer = this;
    for (Lake& lake : Lakes) lake.Init();
}

void WorldContainer::OnDestroy() {
    // Another container may have registered itself since; its registration must survive this one's
    // destruction.
    if (Useful::UseWorldContainer.get() == this) Useful::UseWorldContainer = nullptr;
}

engine::Vector3 WorldContainer::Origin() const {
    return transform()->position();
}

engine::Vector4 WorldContainer::Origin4() const {
    return engine::Vector4(Origin(), 0);
}

float WorldContainer::OriginY() const {
    return transform()->position().y;
}

Airport* WorldContainer::LitAirport() const {
    return litAirport.get();
}

float WorldContainer::TimeNow() const {
    return engine::Time::time();
}

float WorldContainer::WaterYFrom(const engine::Vector3& origin,
                                 const engine::Vector3& pointWorldSpace) const {
    // Lake rectangles are relative to the container, so the point is too. With an origin height of
    // -20, a WaterLevel of 300 gives a world height of 280.
    const engine::Vector3 q = pointWorldSpace - origin;
    const engine::Vector2 p(q.x, q.z);
    for (const Lake& lake : Lakes)
        if (lake.IsInside(p)) return origin.y + lake.WaterLevel;
    return origin.y;
}

// A flag of 0 switches the traffic route filter off. Squared distances are enough for the
// comparison and save the square root.
Airport* WorldContainer::GetClosestAirport(const engine::Vector3& pos, bool accessibleOnly,
                                           int flagTrafficRoutesOnly) const {
    Airport* best = nullptr;
    float bestSq = std::numeric_limits<float>::max();
    for (const auto& ref : Airports) {
        Airport* a = ref.get();
        if (!a || (accessibleOnly && !a->IsAccessible())) continue;
        if (flagTrafficRoutesOnly != 0 && !a->HasTrafficRoutesOfType(flagTrafficRoutesOnly)) continue;
        float sq = Useful::LengthPlanarSq(a->transform()->position() - pos);
        // Strictly nearer: the earlier of equals stays.
        if (sq < bestSq) {
            bestSq = sq;
            best = a;
        }
    }
    return best;
}

Airport* WorldContainer::GetClosestAirport(const PhysSystem& phys, float secondsAhead,
                                           bool accessibleOnly) const {
    return GetClosestAirport(phys.Position() + phys.Velocity() * secondsAhead, accessibleOnly, 0);
}

void WorldContainer::AddSignalLight(const engine::Vector3& contLocation, float size,
                                    const engine::Color& color) {
    engine::ParticleSystem* system = SignalLights.get();
    if (!system) return;
    if (changingParticles < 0) {
        engine::ParticleSystem::EmitParams p;
        p.SetPosition(contLocation);
        p.SetVelocity(engine::Vector3::zero);
        p.SetStartSize(size);
        p.SetStartColor(engine::Color32(color));
        p.SetStartLifetime(SignalLightLifetime);
        system->Emit(p, 1);
        return;
    }
    // Only the buffer's own size limits a refresh; a light beyond it is dropped without moving the
    // index, so the count given to SetParticles stays valid.
    if (crtIdxParticle >= static_cast<int>(bufferParticles.size())) return;
    engine::Particle& light = bufferParticles[crtIdxParticle++];
    // The slot still holds what GetParticles or an earlier refresh left there, so every field goes
    // back to its default first.
    light = engine::Particle{};
    light.position = contLocation;
    light.startSize = size;
    light.startColor = engine::Color32(color);
    light.remainingLifetime = light.startLifetime = SignalLightLifetime;
}

void WorldContainer::InitItemsOnMissionStart(int season) {
    for (const auto& island : Islands)
        if (island) island->InitOnMissionStart();

    engine::ParticleSystem* system = SignalLights.get();
    if (system) system->Clear();
    // Clearing the system wiped the airport's lights as well; forgetting the lit airport makes the
    // next check draw them again even if the same one is chosen.
    litAirport = nullptr;
    changingParticles = -1;

    TimeWeatherManager* weather = Useful::UseTimeWeatherMng.get();
    bool lowLight = weather && weather->LowLighting();
    if (system) {
        if (lowLight)
            system->Play();
        else
            system->Stop();
    }

    for (const auto& item : ItemsInitOnMissionStart)
        if (item) item->ExplicitInit();

    // Whatever the system holds now came from the items, so this count marks where airport lights
    // may begin. It must be read after the loop above and before any refresh.
    idxFirstParticle = system ? system->particleCount() : 0;
    // A time above zero ends direct emission and puts the first airport check one second off.
    changingParticles = TimeNow() + 1;

    if (bufferParticles.empty() && idxFirstParticle >= 1) {
        int most = 0;
        for (const auto& a : Airports)
            if (a) most = std::max(most, a->GetTotalNumLights());
        // Room for the item lights plus the airport with the most lights: 12 item lights and
        // airports of 30 and 40 lights make 52 slots.
        bufferParticles.resize(static_cast<size_t>(most + idxFirstParticle));
    }

    if (season != crtSeason) {
        // SetIslandsMaterialsQuality reads crtSeason, so the new season is stored before the call.
        crtSeason = season;
        SetIslandsMaterialsQuality(Useful::TerrainBump, 3);
    }
}

void WorldContainer::Clear() {
    for (const auto& a : Airports)
        if (a) a->Reset();
}

void WorldContainer::SetIslandsMaterialsQuality(bool bump, int numSplats) {
    for (const auto& island : Islands)
        if (island) island->SetMaterialsQuality(bump, numSplats, crtSeason);
}

void WorldContainer::Update() {
    TimeWeatherManager* weather = Useful::UseTimeWeatherMng.get();
    if (!weather || !weather->LowLighting() || bufferParticles.empty()) return;
    if (TimeNow() <= changingParticles) return;
    changingParticles = TimeNow() + TimeTryRefreshParticles;
    RefreshLitAirport();
}

// Picks the airport with the smallest LightsCloseFactor, the earlier one on a tie, and rewrites
// the particles only when the choice changes.
void WorldContainer::RefreshLitAirport() {
    Airport* candidate = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& ref : Airports) {
        Airport* a = ref.get();
        if (!a) continue;
        float f = a->LightsCloseFactor();
        if (!candidate || f < best) {
            candidate = a;
            best = f;
        }
    }
    if (candidate == litAirport.get()) return;
    litAirport = candidate;
    engine::ParticleSystem* system = SignalLights.get();
    if (!system || !candidate) return;
    // Reading the live particles back keeps the item lights at the front; writing then starts
    // behind them, over the previous airport's lights.
    system->GetParticles(bufferParticles);
    crtIdxParticle = idxFirstParticle;
    candidate->RefreshLights(*this);
    // The index now equals the number of lights in use, so leftovers of a larger airport are cut
    // off: 12 item lights and 30 new ones pass 42.
    system->SetParticles(bufferParticles, crtIdxParticle);
}
