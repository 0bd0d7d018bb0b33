/*
 * Turns an airport's runway ends, approaches and stands into world positions, keeps marks for
 * those in use, and tells whether an aircraft is on or near a runway. Start has to run first,
 * since it initialises the runways, measures the extent used in range tests, links the taxiways to
 * other paths and sizes the use marks. Lookups by group turn a group and its entry into an index
 * into the stand list, from which StandLocation makes a position. UseMarkSlot maps stands, runway
 * ends and approaches into one shared array of marks.
 */
#include "world/Airport.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/text/Format.h"
#include "flight/AircraftPhysics.h"
#include "world/IslandGrid.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"
#include "world/paths/PathsManager.h"
#include "world/paths/TransitionPoint.h"

using namespace engine;

ENGINE_COMPONENT(Airport);

const Color Airport::ColorTowerLights{1, 0, 0, 1};

namespace {

// The taxiway links' projection with a heading test: within 1000 m beside, heading within 45 degrees.
constexpr float kLinkLateralLimitSq = 1000000;
constexpr float kLinkDotMin = 0.707f;

// Where the world's zero lies now; without a world container there is no shift.
Vector3 WorldOrigin() {
    return Useful::UseWorldContainer ? Useful::UseOrigin() : Vector3::zero;
}

void Zero(Vector3& pos, Vector3& eulers) {
    pos = Vector3::zero;
    eulers = Vector3::zero;
}

bool IsRunwayKind(Airport::SpecialLocType t) {
    return static_cast<int>(t) >= 0 && static_cast<int>(t) <= 7;
}

// The groups' kinds: the aprons, terminals, hangars and the fuel station.
bool IsGroupKind(Airport::SpecialLocType t) {
    // Stands has the value 29, inside the range of the group kinds, but it is looked up by stand
    // index and so has to be excluded.
    int v = static_cast<int>(t);
    return v >= 8 && v <= 50 && t != Airport::SpecialLocType::Stands;
}

}  // namespace

// Defined here because the header only declares TransitionPoint, and destroying the list of
// unique_ptr needs the complete type.
Airport::Airport() = default;
Airport::~Airport() = default;

// ---- SpecialLocAssign.

int Airport::SpecialLocAssign::FindLocIndexInArray(int idxStand) const {
    // Turns a stand index into its entry within this group; if the stand is listed twice, the
    // first entry counts.
    auto it = std::find(LocIndices.begin(), LocIndices.end(), idxStand);
    return it == LocIndices.end() ? -1 : static_cast<int>(it - LocIndices.begin());
}

std::string Airport::SpecialLocAssign::GetLocName(int index) const {
    const EnumInfo* info = EnumNames<SpecialLocType>::Get();
    const char* raw = info ? info->NameOf(static_cast<long long>(LocType)) : nullptr;
    // A kind without a registered name shows its number. Entry 2 of a Hangar_B group gives "HANGAR
    // B:3", as the index is shown from 1.
    std::string name = raw ? raw : std::to_string(static_cast<int>(LocType));
    for (char& c : name) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Format("{0}:{1}", name, index + 1);
}

// ---- Set-up.

void Airport::Start() {
    // Without an island or a matching grid object gridObj stays null; range tests then measure to
    // the airport's own node, and the perimeter test answers no.
    island = gameObject()->GetComponentInParent<IslandGrid>();
    gridObj = island ? island->FindGridObject(NameAsIslandGrid) : nullptr;

    for (const auto& ref : Runways) {
        Runway* r = ref.get();
        if (!r) continue;
        r->OneTimeInit(this);
        Vector3 here = transform()->position();
        float toMain = 0, toBack = 0;
        if (Path* p = r->MainDir.get(); p && p->FirstPoint)
            toMain = (p->FirstPoint->Position() - here).magnitude();
        if (Path* p = r->BackDir.get(); p && p->FirstPoint)
            toBack = (p->FirstPoint->Position() - here).magnitude();
        // Without a main direction path its node's threshold stands in.
        if (!r->MainDir) toMain = (r->ThresholdPosition() - here).magnitude();
        // A radius around the node that takes in half the longest runway and the start of each
        // direction path. A length of 3000 with first points at 1400 and 1700 gives 1700.
        maxExtent = std::max({maxExtent, r->Length * 0.5f, toMain, toBack});
        for (const auto* taxiway :
             {&r->TaxiwayToMain, &r->TaxiwayToBack, &r->TaxiwayFromMain, &r->TaxiwayFromBack}) {
            Path* t = taxiway->get();
            if (!t) continue;
            // Runways may share a taxiway, and listing it twice would give its segments a second
            // set of transition points in LinkTaxiways.
            bool listed = std::any_of(allTaxiwayPaths.begin(), allTaxiwayPaths.end(),
                                      [t](const Ref<Path>& p) { return p.get() == t; });
            if (!listed) allTaxiwayPaths.emplace_back(t);
        }
    }
    LinkTaxiways();
    ComputePerimeterRect();
    for (const Useful::Area& a : Obstacles)
        if (!a.CenterTrans) Log::Debug("Obstacle without Transform at {}", NameAsIslandGrid);

    // Has to follow the runway loop, which settles maxExtent. Distances are compared squared,
    // without a root: 4000 + 1000 gives 25000000.
    float range = LightsRange + maxExtent;
    lightsRangeSq = range * range;
    while (!trafficSchedule.empty()) EraseEntry(trafficSchedule.begin());
    // One mark per stand, then two runway ends and two approaches per runway, in the order
    // UseMarkSlot counts them: 10 stands and 2 runways make 18.
    usedSpecialLocationsStatus.assign(LocAircraftStandsXZRotY.size() + 4 * Runways.size(), false);
}

// Each taxiway segment that names a path to change to gets a transition point where it lands on that path.
void Airport::LinkTaxiways() {
    taxiwaysTransPoints.clear();
    totalNumTaxiwayPoints = 0;
    PathsManager* manager = Useful::UsePathsManager.get();
    std::vector<Path*> taxiways;
    for (const auto& p : allTaxiwayPaths)
        if (p) taxiways.push_back(p.get());

    for (Path* path : taxiways) {
        totalNumTaxiwayPoints += path->Points().Count();
        for (const auto& ref : path->Segments()) {
            PathSegment* s = ref.get();
            if (!s || !s->PointStart || !s->PointEnd) continue;
            // Set afresh for each segment, because PrmsChangePathId leaves both untouched when the
            // parameters hold no location; -1 then leads to the projection below.
            int segId = -1;
            float relLoc = 0;
            int targetId = s->PrmsChangePathId(segId, relLoc);
            if (targetId < 0) continue;
            Path* target = manager ? manager->GetPathById(targetId) : nullptr;
            if (!target) continue;

            // A segment named in the parameters is used together with its relLoc. If none is
            // named, or the target does not have it, the landing place comes from projecting the
            // end point.
            PathSegment* on = segId >= 0 ? target->GetSegment(segId) : nullptr;
            if (!on) {
                Vector3 end = s->PointEnd->Position();
                // The first try wants a target segment that heads roughly the same way, 0.707
                // being the cosine of 45 degrees; the second drops the heading test, so a link can
                // still be made.
                std::optional<SegProj> proj =
                    target->FindClosestSegmentProjection(end, s->PointStart->Forward(), kLinkLateralLimitSq,
                                                         kLinkDotMin, Path::AgentType::Any, false);
                if (!proj) proj = target->FindClosestSegmentProjection(end, Path::AgentType::Any, false);
                if (!proj || !proj->Segment) continue;
                on = proj->Segment.get();
                relLoc = proj->RelativeLoc;
            }
            auto tp = std::make_unique<TransitionPoint>(s->PointEnd.get(), on, relLoc, s->PointStart.get());
            tp->RemChildIfNotOnGivenPaths(taxiways);
            taxiwaysTransPoints.push_back(std::move(tp));
        }
    }
}

void Airport::ComputePerimeterRect() {
    Vector3 here = transform()->position();
    // The rectangle starts as the node's own point, so it holds valid bounds without a perimeter
    // and takes in the node even when the areas lie beside it.
    xMinCont = xMaxCont = here.x;
    zMinCont = zMaxCont = here.z;
    for (const Useful::Area& a : Perimeter) {
        if (!a.CenterTrans) {
            Log::Debug("Perimeter without Transform at {}", NameAsIslandGrid);
            continue;
        }
        Useful::QuadDataFloat r = a.ComputeMinMax();
        xMinCont = std::min(xMinCont, r.Data1);
        xMaxCont = std::max(xMaxCont, r.Data2);
        zMinCont = std::min(zMinCont, r.Data3);
        zMaxCont = std::max(zMaxCont, r.Data4);
    }
    // Stored relative to the world's zero, so the bounds stay right when the origin moves: an x of
    // 2500 with the origin at 2000 becomes 500.
    Vector3 origin = WorldOrigin();
    xMinCont -= origin.x;
    xMaxCont -= origin.x;
    zMinCont -= origin.z;
    zMaxCont -= origin.z;
}

// ---- States and lights.

float Airport::LightsCloseFactor() const {
    // A difference of squared distances, so its sign tells in or out of range but its size is no
    // length in metres. With no camera to measure from, the largest float means out of range.
    if (gridObj) return gridObj->LastSqDist - lightsRangeSq;
    // Without a grid object the camera's distance is measured to the airport's own node.
    Camera* cam = Camera::main();
    if (!cam) return std::numeric_limits<float>::max();
    return Useful::LengthPlanarSq(cam->transform()->position() - transform()->position()) - lightsRangeSq;
}

bool Airport::CheckInRange(float range) const {
    float r = maxExtent + range;
    if (gridObj) return gridObj->LastSqDist <= r * r;
    Camera* cam = Camera::main();
    return cam && Useful::LengthPlanarSq(cam->transform()->position() - transform()->position()) <= r * r;
}

float Airport::TarmacHeight() const {
    // The first runway present sets the height for the whole airport, stands included.
    for (const auto& r : Runways)
        if (r) return r->transform()->position().y - PathPoint::HeightFromGround;
    return transform()->position().y - PathPoint::HeightFromGround;
}

bool Airport::IsAccessible() const {
    IslandGrid* grid = island.get();
    return !grid || !grid->HasExclusionZone();
}

void Airport::Reset() {
    // An airport without traffic routes leaves its schedule as it is. Otherwise entries go one by
    // one through EraseEntry and not by clear, because an entry can be tied to its pair in another
    // airport's schedule.
    if (FlagTrafficRoutes == 0) return;
    while (!trafficSchedule.empty()) EraseEntry(trafficSchedule.begin());
}

int Airport::GetTotalNumLights() const {
    int n = 1;
    for (const auto& r : Runways)
        if (r) n += r->NumTotalLights();
    return n;
}

void Airport::RefreshLights(WorldContainer& world) const {
    world.AddSignalLight(world.ConvertToWorldCont(transform()->TransformPoint(PosLightTower)),
                         SizeTowerLights, ColorTowerLights);
    for (const auto& r : Runways)
        if (r) r->TurnLightsOn(world);
}

// ---- Runways.

int Airport::IsOwnRunway(const Path* path) const {
    int dir;
    return IsOwnRunway(path, dir);
}

int Airport::IsOwnRunway(const Path* path, int& dir) const {
    // dir doubles as the found flag in the loop, so it is cleared first, whatever the caller
    // passed in.
    dir = -1;
    // A null path is refused here, since it would otherwise equal the MainDir of a runway that has
    // none.
    if (!path) return -1;
    for (size_t i = 0; i < Runways.size(); ++i) {
        Runway* r = Runways[i].get();
        if (!r) continue;
        if (r->MainDir.get() == path)
            dir = 0;
        else if (r->BackDir && r->BackDir.get() == path)
            dir = 1;
        if (dir >= 0) return static_cast<int>(i);
    }
    return -1;
}

int Airport::IsOwnRunway(int pathId) const {
    int dir;
    return IsOwnRunway(pathId, dir);
}

int Airport::IsOwnRunway(int pathId, int& dir) const {
    dir = -1;
    for (size_t i = 0; i < Runways.size(); ++i) {
        Runway* r = Runways[i].get();
        if (!r) continue;
        if (r->MainDir && r->MainDir->PathId == pathId)
            dir = 0;
        else if (r->BackDir && r->BackDir->PathId == pathId)
            dir = 1;
        if (dir >= 0) return static_cast<int>(i);
    }
    return -1;
}

Runway* Airport::GetNearestRunway(const Vector3& pos, bool dontCheckIfUniqueRunway) const {
    // With one runway the flag can skip the deviation test, so the runway is returned even for a
    // position it would reject. With several the flag has no effect, and a negative deviation
    // rules a runway out.
    if (Runways.size() == 1) {
        Runway* only = Runways.front().get();
        if (!only) return nullptr;
        return dontCheckIfUniqueRunway || only->DeviationFromCenterline(pos) >= 0 ? only : nullptr;
    }
    Runway* best = nullptr;
    float bestDev = std::numeric_limits<float>::max();
    for (const auto& ref : Runways) {
        Runway* r = ref.get();
        if (!r) continue;
        float dev = r->DeviationFromCenterline(pos);
        if (dev >= 0 && dev < bestDev) {
            bestDev = dev;
            best = r;
        }
    }
    return best;
}

Useful::DualDataInt Airport::IsAircraftOnOrApproaching(const AircraftPhysics& aircraft,
                                                       float distLimApproach) const {
    // A standing aircraft has no direction of motion, so its forward vector takes over when the
    // squared length is 0.000001 or less.
    Vector3 v = aircraft.VeloNorm();
    Runway::AircraftState s{aircraft.Position(), aircraft.IsGrounded,
                            v.sqrMagnitude() > 0.000001f ? v : aircraft.Forward()};
    return IsAircraftOnOrApproaching(s, distLimApproach);
}

Useful::DualDataInt Airport::IsAircraftOnOrApproaching(const Runway::AircraftState& aircraft,
                                                       float distLimApproach) const {
    // A positive distance asks the runways in list order, and the first with a state of 0 or more
    // wins. Zero or less asks only whether the aircraft is on the airport's ground.
    if (distLimApproach > 0) {
        for (size_t i = 0; i < Runways.size(); ++i) {
            Runway* r = Runways[i].get();
            if (!r) continue;
            int state = r->IsAircraftOnOrApproaching(aircraft, distLimApproach, RunwayDeviationLim);
            if (state >= 0) return {state, static_cast<int>(i)};
        }
        return {Runway::StateNone, -1};
    }
    // The state says on runway but the index is -1, because this test covers the whole perimeter
    // and no single runway. Callers must check the index before using it.
    if (aircraft.Position.y - TarmacHeight() < OnGroundHeightLimit && IsInsidePerimeter(aircraft.Position))
        return {Runway::StateOnRunway, -1};
    return {Runway::StateNone, -1};
}

bool Airport::IsInsidePerimeter(const Vector3& posWS) const {
    IslandGrid* grid = island.get();
    if (!grid || !gridObj || !grid->CheckInsideGridObj(*gridObj, posWS)) return false;
    return std::any_of(Perimeter.begin(), Perimeter.end(),
                       [&posWS](const Useful::Area& a) { return a.CheckInsidePlanar(posWS); });
}

// ---- Special locations.

Vector3 Airport::IslandPosition() const {
    // Without an island the offsets count from where the world's zero lies now.
    IslandGrid* grid = island.get();
    return grid ? grid->transform()->position() : WorldOrigin();
}

void Airport::StandLocation(int idxStand, Vector3& pos, Vector3& eulers) const {
    // The index is not checked here, so callers have to do it first. The middle component is the
    // heading: with the base at x 1000, z 2000, a stand (50, 90, -20) lies at x 1050, z 1980,
    // turned by 90 degrees.
    const Vector3& s = LocAircraftStandsXZRotY[static_cast<size_t>(idxStand)];
    Vector3 base = IslandPosition();
    pos = Vector3(base.x + s.x, TarmacHeight(), base.z + s.z);
    eulers = Vector3(0, s.y, 0);
}

// When two groups share a kind, lookups by kind reach only the first; marks and parking spots go
// by group index and reach both.
const Airport::SpecialLocAssign* Airport::FirstGroupOfType(SpecialLocType type) const {
    for (const SpecialLocAssign& g : LocAssignments)
        if (g.LocType == type) return &g;
    return nullptr;
}

// The result depends on the kind: runway kinds pass on what the runway returns, stands and groups
// give the index of the stand and not of the group's entry, and ParkApron gives 0.
int Airport::GetSpecialLocation(SpecialLocType locType, Vector3& pos, Vector3& eulers, int idxLoc) {
    int numStands = static_cast<int>(LocAircraftStandsXZRotY.size());
    if (IsRunwayKind(locType)) {
        Runway* r =
            idxLoc >= 0 && idxLoc < static_cast<int>(Runways.size()) ? Runways[idxLoc].get() : nullptr;
        if (!r) {
            Zero(pos, eulers);
            return -1;
        }
        // Relies on the enum's values: half the value picks the sort of position, and an even
        // value means the main direction. BestApproachBackDir is 5, so 5 / 2 = 2 selects the best
        // approach, in the back direction.
        int t = static_cast<int>(locType);
        bool mainDir = t % 2 == 0;
        switch (t / 2) {
            case 0:
                return r->GetTakeoffPos(mainDir, pos, eulers, 0);
            case 1:
                return r->GetCloseApproachPos(mainDir, pos, eulers, true);
            case 2:
                return r->GetBestApproachPos(mainDir, pos, eulers, true, ApproachBackOffDist);
            default:
                return r->GetFarthestApproachPos(mainDir, pos, eulers, true, ApproachBackOffDist);
        }
    }
    if (locType == SpecialLocType::Stands) {
        int stand = idxLoc >= 0 ? idxLoc : useIdxLocAircraftStands;
        // Handed out in turn without wrapping: once all are out, none until the counter is reset.
        if (idxLoc < 0 && stand < numStands) ++useIdxLocAircraftStands;
        if (stand >= numStands) {
            Zero(pos, eulers);
            return -1;
        }
        StandLocation(stand, pos, eulers);
        return stand;
    }
    if (IsGroupKind(locType)) {
        const SpecialLocAssign* g = FirstGroupOfType(locType);
        int entry = idxLoc >= 0 ? idxLoc : 0;
        int stand = g && entry < static_cast<int>(g->LocIndices.size()) ? g->LocIndices[entry] : -1;
        // Group entries are authored numbers that may point past the stand list, so they are
        // checked before StandLocation indexes with them.
        if (stand < 0 || stand >= numStands) {
            Zero(pos, eulers);
            return -1;
        }
        StandLocation(stand, pos, eulers);
        return stand;
    }
    if (locType == SpecialLocType::ParkApron) {
        Vector3 base = IslandPosition();
        const Vector3& s = LocVehiclesStandsXZRotY;
        pos = Vector3(base.x + s.x, TarmacHeight(), base.z + s.z);
        eulers = Vector3(0, s.y, 0);
        return 0;
    }
    // FireStation and ParkLot have no lookup of their own and end here.
    Zero(pos, eulers);
    return -1;
}

int Airport::GetSpecialLocation(Vector3& pos, Vector3& eulers, int counter) {
    for (const SpecialLocAssign& g : LocAssignments) {
        int size = static_cast<int>(g.LocIndices.size());
        // With groups of 3 and 2 entries, counter 4 becomes 1 after the first group and picks the
        // second entry of the second group.
        if (counter < size) return GetSpecialLocation(g.LocType, pos, eulers, counter);
        counter -= size;
    }
    Zero(pos, eulers);
    // Differs from the -1 of an entry with a bad stand, so a caller counting upwards can skip that
    // entry and still know where to stop.
    return CounterPastLastGroup;
}

int Airport::UseMarkSlot(int parked0Runway1Appr2, int idxParent, int idxChild) const {
    if (idxParent < 0 || idxChild < 0) return -1;
    int numStands = static_cast<int>(LocAircraftStandsXZRotY.size());
    int numRunways = static_cast<int>(Runways.size());
    if (parked0Runway1Appr2 == static_cast<int>(UseMarkKind::Stand)) {
        if (idxParent >= static_cast<int>(LocAssignments.size())) return -1;
        const std::vector<int>& entries = LocAssignments[idxParent].LocIndices;
        if (idxChild >= static_cast<int>(entries.size())) return -1;
        // The slot is the stand's own index, so groups that share a stand share its mark.
        int stand = entries[idxChild];
        return stand >= 0 && stand < numStands ? stand : -1;
    }
    if (idxParent >= numRunways || idxChild > 1) return -1;
    // With 10 stands and 2 runways, the back end of runway 1 is 10 + 2 + 1 = 13 and its back
    // approach 14 + 2 + 1 = 17, the last slot.
    int base = parked0Runway1Appr2 == static_cast<int>(UseMarkKind::RunwayEnd) ? numStands
                                                                               : numStands + 2 * numRunways;
    return base + 2 * idxParent + idxChild;
}

bool Airport::CheckAvailableSpecialLocation(int parked0Runway1Appr2, int idxParent, int idxChild,
                                            int verify0Mark1Unmark2) {
    int slot = UseMarkSlot(parked0Runway1Appr2, idxParent, idxChild);
    // False here means there is no such slot, so in mode 0 a false does not prove that the place
    // is in use.
    if (slot < 0 || slot >= static_cast<int>(usedSpecialLocationsStatus.size())) return false;
    // vector<bool> packs its bits, so this is a proxy object; assigning to it writes into the
    // array.
    std::vector<bool>::reference used = usedSpecialLocationsStatus[static_cast<size_t>(slot)];
    switch (verify0Mark1Unmark2) {
        case 0:
            return !used;
        case 1:
            if (used) return false;
            used = true;
            return true;
        default:
            used = false;
            return true;
    }
}

bool Airport::GetAvailableSpecialLocation(int parked0Runway1Appr2, int& idxParent, int& idxChild) {
    // Mode 1 tests and marks in one step, so the place found is already taken on return and stays
    // so until its mark is cleared.
    if (parked0Runway1Appr2 == static_cast<int>(UseMarkKind::Stand)) {
        for (size_t g = 0; g < LocAssignments.size(); ++g)
            for (size_t e = 0; e < LocAssignments[g].LocIndices.size(); ++e)
                if (CheckAvailableSpecialLocation(parked0Runway1Appr2, static_cast<int>(g),
                                                  static_cast<int>(e), 1)) {
                    idxParent = static_cast<int>(g);
                    idxChild = static_cast<int>(e);
                    return true;
                }
    } else {
        for (size_t r = 0; r < Runways.size(); ++r)
            for (int d = 0; d <= 1; ++d)
                if (CheckAvailableSpecialLocation(parked0Runway1Appr2, static_cast<int>(r), d, 1)) {
                    idxParent = static_cast<int>(r);
                    idxChild = d;
                    return true;
                }
    }
    idxParent = idxChild = -1;
    return false;
}

void Airport::ResetUsedSpecialLocationsStatus() {
    std::fill(usedSpecialLocationsStatus.begin(), usedSpecialLocationsStatus.end(), false);
}

bool Airport::GetParkingSpotLocation(int idxParkingCateg, int idxParkingIdxInCateg, Vector3& pos,
                                     Vector3& eulers) const {
    // Tells only where the spot is; a use mark on it makes no difference.
    int stand = UseMarkSlot(static_cast<int>(UseMarkKind::Stand), idxParkingCateg, idxParkingIdxInCateg);
    if (stand < 0) {
        Zero(pos, eulers);
        return false;
    }
    StandLocation(stand, pos, eulers);
    return true;
}

bool Airport::GetFreeParkingSpotLocation(int& idxParkingCateg, int& idxParkingIdxInCateg, Vector3& pos,
                                         Vector3& eulers, bool closestToRefPos) {
    idxParkingCateg = idxParkingIdxInCateg = -1;
    // pos is input here and output at the end. It is made relative to the island because the
    // stands are stored as offsets from it.
    Vector3 ref = pos - IslandPosition();
    float bestSq = std::numeric_limits<float>::max();
    int bestStand = -1;
    for (size_t g = 0; g < LocAssignments.size(); ++g) {
        for (size_t e = 0; e < LocAssignments[g].LocIndices.size(); ++e) {
            int stand = UseMarkSlot(0, static_cast<int>(g), static_cast<int>(e));
            if (stand < 0 || usedSpecialLocationsStatus[static_cast<size_t>(stand)]) continue;
            const Vector3& s = LocAircraftStandsXZRotY[static_cast<size_t>(stand)];
            // With ref at x 10, z 0, a stand at x 13, z 4 scores 9 + 16 = 25; height plays no
            // part. Without a reference the score is 0 and the loops stop at the first free stand.
            float sq = closestToRefPos ? (s.x - ref.x) * (s.x - ref.x) + (s.z - ref.z) * (s.z - ref.z) : 0;
            // Strictly nearer wins, so of equals the first stays.
            if (bestStand < 0 || sq < bestSq) {
                bestSq = sq;
                bestStand = stand;
                idxParkingCateg = static_cast<int>(g);
                idxParkingIdxInCateg = static_cast<int>(e);
            }
            if (!closestToRefPos) break;
        }
        if (!closestToRefPos && bestStand >= 0) break;
    }
    // On failure pos and eulers keep their values and both indices stay at -1, whereas
    // GetParkingSpotLocation zeroes the vectors.
    if (bestStand < 0) return false;
    usedSpecialLocationsStatus[static_cast<size_t>(bestStand)] = true;
    StandLocation(bestStand, pos, eulers);
    return true;
}

std::string Airport::GetParkingSpotName(int idxParkingCateg, int idxParkingIdxInCateg) const {
    if (idxParkingCateg < 0 || idxParkingCateg >= static_cast<int>(LocAssignments.size())) return {};
    const SpecialLocAssign& g = LocAssignments[idxParkingCateg];
    if (idxParkingIdxInCateg < 0 || idxParkingIdxInCateg >= static_cast<int>(g.LocIndices.size())) return {};
    return g.GetLocName(idxParkingIdxInCateg);
}

std::string Airport::GetParkingSpotName(SpecialLocType parkingCateg, int idxParkingIdxInCateg) const {
    // A temporary group serves only to format the name, so neither the group nor the entry has to
    // exist at this airport.
    SpecialLocAssign named;
    named.LocType = parkingCateg;
    return named.GetLocName(idxParkingIdxInCateg);
}
