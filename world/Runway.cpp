/*
 * Answers geometric questions about a runway: where to take off, where approaches begin, whether
 * an aircraft is on it or coming in, and where its lights stand. Queries for one direction start
 * from the first segment of that direction's path; approaches are found from another segment that
 * meets the end of that first one, then followed backwards through the point links. The centre
 * line comes from the main direction, so distances along the runway are counted from the main
 * threshold. OneTimeInit has to run before anything that needs the airport or an unauthored
 * Length. The position getters zero their outputs and return -1 when the layout lacks what they
 * need.
 */
#include "world/Runway.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "world/Airport.h"
#include "world/WorldContainer.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"

using namespace engine;

ENGINE_COMPONENT(Runway);

template <class V>
void Runway::Approach::Fields(V& v) {
    v("TypeApproach", TypeApproach);
    v("Segment", Segment);
    v("RelativeLocation", RelativeLocation);
    v("Parameter", Parameter);
}

template <class V>
void Runway::Fields(V& v) {
    v("MainName", MainName);
    v("BackName", BackName);
    v("MainDir", MainDir);
    v("BackDir", BackDir);
    v("TaxiwayToMain", TaxiwayToMain);
    v("TaxiwayToBack", TaxiwayToBack);
    v("TaxiwayFromMain", TaxiwayFromMain);
    v("TaxiwayFromBack", TaxiwayFromBack);
    v("Approaches", Approaches);
    v("Length", Length);
    v("HalfWidth", HalfWidth);
    v("LightYOffset", LightYOffset);
}
// The template's body is in this source file, so the instantiation has to be here for other files
// to link against it.
template void Runway::Fields(FieldVisitor&);

const Color Runway::ColorLightsEdges{1, 1, 1, 0.35f};
const Color Runway::ColorLightsCenter{1, 1, 1, 0.3f};
const Color Runway::ColorLightsEnds{0, 1, 0, 0.35f};

namespace {

// How far beside and along the runway an aircraft still counts as on or over it.
constexpr float kOnRunwayLateralMargin = 5;
constexpr float kOnRunwayAlongMargin = 50;
// Approaching: heading within 45 degrees of the slope, the slope's end within 30 degrees ahead.
constexpr float kApproachHeadingDot = 0.707f;
constexpr float kApproachAheadDot = 0.866f;
// What TanAnglePlanarVectors answers for vectors 90 degrees or more apart; no tangent test passes it.
constexpr float kTanTurnedAway = 1000000;
// Walks along a path stop after this many segments, so that a looped layout cannot hang them.
constexpr int kMaxWalk = 10000;

Vector3 Flat(const Vector3& v) {
    return Vector3(v.x, 0, v.z);
}

// Planar keeps the heading alone, so the pitch of a sloping segment does not reach the aircraft.
Vector3 Planar(const Vector3& eulers, bool planar) {
    return planar ? Vector3(0, eulers.y, 0) : eulers;
}

void Zero(Vector3& pos, Vector3& eulers) {
    pos = Vector3::zero;
    eulers = Vector3::zero;
}

// Unset references in the list are skipped, and a null point gives null, so callers can pass a
// link without testing it first.
PathSegment* FirstIn(PathPoint* p) {
    if (!p) return nullptr;
    for (const auto& s : p->SegmentsIn)
        if (s) return s.get();
    return nullptr;
}

PathSegment* FirstOut(PathPoint* p) {
    if (!p) return nullptr;
    for (const auto& s : p->SegmentsOut)
        if (s) return s.get();
    return nullptr;
}

// From a segment, back along each start point's first incoming segment to the chain's beginning.
PathSegment* WalkBackToStart(PathSegment* s) {
    // A loop has no beginning: there the walk ends at whichever segment the last step reached.
    for (int i = 0; s && i < kMaxWalk; ++i) {
        PathSegment* before = FirstIn(s->PointStart.get());
        if (!before) return s;
        s = before;
    }
    return s;
}

}  // namespace

// ---- Approach.

Vector3 Runway::Approach::Location() const {
    PathSegment* s = Segment.get();
    return s ? s->GetPosition(RelativeLocation) : Vector3::zero;
}

Vector3 Runway::Approach::Direction() const {
    PathSegment* s = Segment.get();
    return s ? s->GetApproxNormalDirection(RelativeLocation) : Vector3::zero;
}

Vector3 Runway::Approach::Eulers() const {
    PathSegment* s = Segment.get();
    return s ? s->GetApproxEulers(RelativeLocation) : Vector3::zero;
}

// Compares the parent path of the segment with the runway's two paths: 0 is main, 1 is back, -1 is
// neither or not linked.
int Runway::Approach::RunwayDir(const Runway* runway) const {
    PathSegment* s = Segment.get();
    if (!runway || !s) return -1;
    Path* parent = s->PathParent();
    if (!parent) return -1;
    if (parent == runway->MainDir.get()) return 0;
    if (parent == runway->BackDir.get()) return 1;
    return -1;
}

float Runway::Approach::LimitTangent() const {
    // Worked out from the authored angle at each test: the authored value never changes form, so a
    // limit cannot drift however often it is asked. Beyond 90 degrees the tangent turns negative; the
    // tangent test already refuses an aircraft turned away, so such a limit means "any heading ahead".
    if (Parameter >= 90) return kTanTurnedAway;
    // A limit of 45 degrees gives 1 and one of 30 about 0.577, so tangents can be compared without
    // an arctangent.
    return std::tan(Parameter * Mathf::Deg2Rad);
}

bool Runway::Approach::IsValidApproachFor(const Vector3& posAircraft, const Vector3& dirAircraft) const {
    switch (TypeApproach) {
        case ApproachType::Entry:
            return true;
        case ApproachType::StartFF:
            return false;
        case ApproachType::EntryLim:
            break;
    }
    // Both the aircraft's heading and its bearing to the approach point must lie within the limit
    // of the approach direction. With a limit of 45 degrees, an aircraft 1000 m short of the point
    // and 500 m to one side has a bearing tangent of 0.5 in size, below 1, and passes the second
    // test.
    float limit = LimitTangent();
    Vector3 dir = Direction();
    return Useful::TanAnglePlanarVectors(dir, dirAircraft) < limit &&
           Useful::TanAnglePlanarVectors(dir, Location() - posAircraft) < limit;
}

// ---- Runway.

Airport* Runway::GetAirport() const {
    return airport.get();
}

// Found by identity in the airport's list; -1 until OneTimeInit has set the owner.
int Runway::IdxRunwayInAirport() const {
    Airport* a = airport.get();
    if (!a) return -1;
    for (size_t i = 0; i < a->Runways.size(); ++i)
        if (a->Runways[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Counts gaps, not lights. Rounding up keeps the gaps no wider than the spacing: 1000 m at a
// spacing of 60 would give 17 gaps of about 58.8 m.
int Runway::NumDivEdgeLights() const {
    return static_cast<int>(std::ceil(Length / SpacingLightsEdge));
}

int Runway::NumDivCenterLights() const {
    return static_cast<int>(std::ceil(Length / SpacingLightsCenter));
}

Path* Runway::DirPath(bool mainDir) const {
    return mainDir ? MainDir.get() : BackDir.get();
}

// The point links come first; the path's own first segment serves only when its first point is
// unset or nothing leaves it.
PathSegment* Runway::FirstSegment(bool mainDir) const {
    Path* p = DirPath(mainDir);
    if (!p) return nullptr;
    if (PathSegment* s = FirstOut(p->FirstPoint.get())) return s;
    return p->FirstSegment();
}

// The approach meets the runway where the first segment ends, so this takes the first other
// segment that comes into that point. Null means that no approach joins, and the callers each have
// their own answer for that.
PathSegment* Runway::JoiningSegment(bool mainDir) const {
    PathSegment* s = FirstSegment(mainDir);
    if (!s || !s->PointEnd) return nullptr;
    for (const auto& in : s->PointEnd->SegmentsIn)
        if (in && in.get() != s) return in.get();
    return nullptr;
}

Runway::CenterLine Runway::GetCenterLine() const {
    // Position and direction are taken from the first segment alone, so the runway is treated as
    // one straight line from there.
    if (PathSegment* s = FirstSegment(true)) {
        PathPoint* threshold = MainDir->FirstPoint.get();
        Vector3 p0 = threshold ? threshold->Position() : s->PointStart->Position();
        return {p0, s->Forward(), s->transform()->right()};
    }
    // Without a main path the transform is taken as the middle of the runway, and the threshold
    // lies half a length behind it.
    Transform* t = transform();
    return {t->position() - t->forward() * (Length * 0.5f), t->forward(), t->right()};
}

Vector3 Runway::ThresholdPosition() const {
    return GetCenterLine().p0;
}

void Runway::OneTimeInit(Airport* owner) {
    airport = owner;
    // An authored length wins. Otherwise it is the first segment plus the one after it, for
    // example 300 + 2200 = 2500 m; segments further on are not counted.
    if (Length > 0) return;
    PathSegment* first = FirstSegment(true);
    if (!first) return;
    float total = first->TotalLength();
    if (PathSegment* next = FirstOut(first->PointEnd.get())) total += next->TotalLength();
    Length = total;
}

std::string Runway::GetRunwayHeadingCode(int mainDir0) const {
    const std::string& name = mainDir0 == 0 ? MainName : BackName;
    if (name.empty()) return {};
    // A name ending in a digit gives its last two characters, one ending in a letter its last
    // three: "X09" gives "09" and "X27L" gives "27L". The cast is needed because isdigit is
    // undefined for negative char values.
    size_t n = std::isdigit(static_cast<unsigned char>(name.back())) ? 2 : 3;
    return name.size() <= n ? name : name.substr(name.size() - n);
}

int Runway::GetTakeoffPos(bool mainDir, Vector3& pos, Vector3& eulers, float offsetAlongRunway) const {
    PathSegment* s = FirstSegment(mainDir);
    if (!s) {
        Zero(pos, eulers);
        return -1;
    }
    pos = s->GetPosition(TakeoffRelLocation) - Vector3(0, TakeoffLowering, 0);
    // The shift is horizontal and keeps the height; an offset of zero or less is ignored.
    if (offsetAlongRunway > 0) pos += Flat(s->Forward()) * offsetAlongRunway;
    eulers = s->transform()->eulerAngles();
    return 1;
}

PathSegment* Runway::GetFarthestApproachSegment(bool mainDir) const {
    PathSegment* join = JoiningSegment(mainDir);
    return join ? WalkBackToStart(join) : FirstSegment(mainDir);
}

// On entry dist is how far to go back from the joining point; on return it is how far the wanted
// place lies from the start of the returned segment. With a joining segment of 1000 m, one of 3000
// m before it and dist 3000, the remainder goes 2000, then -1000: the 3000 m segment is returned
// with dist 1000. A chain that is too short gives its first segment and 0.
PathSegment* Runway::GetFarthestApproachSegment(bool mainDir, float& dist) const {
    PathSegment* s = JoiningSegment(mainDir);
    if (!s) {
        // With no approach to walk, only a negative distance has a meaning: it becomes a positive
        // offset into the runway's first segment.
        dist = std::max(0.0f, -dist);
        return FirstSegment(mainDir);
    }
    float remainder = dist;
    for (int i = 0; i < kMaxWalk; ++i) {
        remainder -= s->TotalLength();
        if (remainder <= 0) break;
        PathSegment* before = FirstIn(s->PointStart.get());
        if (!before) break;
        s = before;
    }
    dist = std::max(0.0f, -remainder);
    return s;
}

// The segment just before the joining one, so null when the approach has a single segment.
PathSegment* Runway::GetGlideSlopeSegment(bool mainDir) const {
    PathSegment* join = JoiningSegment(mainDir);
    return join ? FirstIn(join->PointStart.get()) : nullptr;
}

// Stops where the outgoing links stop, whatever Length says.
PathSegment* Runway::GetEndOfRunway(bool mainDir) const {
    PathSegment* s = FirstSegment(mainDir);
    for (int i = 0; s && i < kMaxWalk; ++i) {
        PathSegment* next = FirstOut(s->PointEnd.get());
        if (!next) return s;
        s = next;
    }
    return s;
}

int Runway::GetCloseApproachPos(bool mainDir, Vector3& pos, Vector3& eulers, bool planar) const {
    PathSegment* a = GetFarthestApproachSegment(mainDir);
    if (!a || !a->PointStart) {
        Zero(pos, eulers);
        return -1;
    }
    // The place is part of the way along the farthest segment, while the angles are those of its
    // start point.
    pos = a->GetPosition(CloseApproachRelLocation) + Vector3(0, CloseApproachAddedAltitude, 0);
    eulers = Planar(a->PointStart->transform()->eulerAngles(), planar);
    return 1;
}

int Runway::GetFarthestApproachPos(bool mainDir, Vector3& pos, Vector3& eulers, bool planar,
                                   float backOffDist) const {
    PathSegment* a = GetFarthestApproachSegment(mainDir);
    if (!a || !a->PointStart) {
        Zero(pos, eulers);
        return -1;
    }
    // Backing off is horizontal, so the height stays that of the start point.
    pos = a->PointStart->Position() - Flat(a->Forward()) * backOffDist;
    eulers = Planar(a->PointStart->transform()->eulerAngles(), planar);
    return 1;
}

// Returns the first approach of the preferred type in this direction, or else the last one of the
// other entry type. StartFF is never chosen.
int Runway::GetApproachIndex(bool mainDir, bool priorityLim) const {
    Path* dir = DirPath(mainDir);
    if (!dir) return -1;
    ApproachType first = priorityLim ? ApproachType::EntryLim : ApproachType::Entry;
    ApproachType fallback = priorityLim ? ApproachType::Entry : ApproachType::EntryLim;
    int found = -1;
    for (size_t i = 0; i < Approaches.size(); ++i) {
        const Approach& a = Approaches[i];
        PathSegment* s = a.Segment.get();
        if (!s || s->PathParent() != dir) continue;
        if (a.TypeApproach == first) return static_cast<int>(i);
        // No return here, since one of the preferred type may still follow.
        if (a.TypeApproach == fallback) found = static_cast<int>(i);
    }
    return found;
}

// The pointer leads into Approaches and is good only until that vector changes.
const Runway::Approach* Runway::GetApproach(bool mainDir, bool priorityLim) const {
    int i = GetApproachIndex(mainDir, priorityLim);
    return i < 0 ? nullptr : &Approaches[static_cast<size_t>(i)];
}

int Runway::GetBestApproachPos(bool mainDir, Vector3& pos, Vector3& eulers, bool planar,
                               float backOffDist) const {
    int i = GetApproachIndex(mainDir, true);
    if (i < 0) {
        Zero(pos, eulers);
        return -1;
    }
    const Approach& a = Approaches[static_cast<size_t>(i)];
    // Backs off along the full direction, height included, unlike GetSameFarApproachPos, which
    // stays level.
    pos = a.Location() - a.Direction() * backOffDist;
    eulers = Planar(a.Eulers(), planar);
    return i;
}

// Prefers an Entry approach and starts from the beginning of its segment, but takes the angles at
// the approach's own location. Success returns the index in Approaches, which may be 0.
int Runway::GetSameFarApproachPos(bool mainDir, Vector3& pos, Vector3& eulers, bool planar,
                                  float backOffDist) const {
    int i = GetApproachIndex(mainDir, false);
    const Approach* a = i < 0 ? nullptr : &Approaches[static_cast<size_t>(i)];
    if (!a || !a->Segment || !a->Segment->PointStart) {
        Zero(pos, eulers);
        return -1;
    }
    pos = a->Segment->PointStart->Position() - Flat(a->Direction()) * backOffDist;
    eulers = Planar(a->Eulers(), planar);
    return i;
}

float Runway::DeviationFromCenterline(const Vector3& pos) const {
    CenterLine c = GetCenterLine();
    Vector3 v = pos - c.p0;
    float along = Useful::DotPlanar(c.f, v);
    // -1 means beyond the ends, so callers must test for it before comparing with a limit.
    if (along < -DeviationEndsMargin || along > Length + DeviationEndsMargin) return -1;
    return std::fabs(Useful::CrossPlanar(c.f, v));
}

int Runway::IsAircraftOnOrApproaching(const AircraftPhysics& aircraft, float distLimApproach,
                                      float deviationLim) const {
    // At almost no speed the velocity has no useful direction, so the nose direction stands in for
    // it.
    Vector3 v = aircraft.VeloNorm();
    AircraftState s{aircraft.Position(), aircraft.IsGrounded,
                    v.sqrMagnitude() > 0.000001f ? v : aircraft.Forward()};
    return IsAircraftOnOrApproaching(s, distLimApproach, deviationLim);
}

int Runway::IsAircraftOnOrApproaching(const AircraftState& aircraft, float distLimApproach,
                                      float deviationLim) const {
    CenterLine c = GetCenterLine();
    Vector3 v = aircraft.Position - c.p0;
    float along = Useful::DotPlanar(c.f, v);
    float lateral = std::fabs(Useful::CrossPlanar(c.f, v));
    float height = aircraft.Position.y - c.p0.y;

    // Tested before the approach, so an aircraft low over the runway is not reported as
    // approaching. On the ground inside this box the answer is final either way.
    if (height < deviationLim && along > -kOnRunwayAlongMargin && along < Length + kOnRunwayAlongMargin) {
        if (aircraft.IsGrounded)
            return lateral <= HalfWidth + kOnRunwayLateralMargin ? StateOnRunway : StateNone;
        // A corridor that widens with height.
        float t = std::clamp(deviationLim > 0 ? height / deviationLim : 1.0f, 0.0f, 1.0f);
        // With HalfWidth 30 and deviationLim 100, the half-width allowed is 35 m at the ground,
        // 82.5 m at a height of 50 and close to 130 m just below 100.
        if (lateral <= HalfWidth + kOnRunwayLateralMargin + (deviationLim - kOnRunwayLateralMargin) * t)
            return StateOverRunway;
    }
    if (distLimApproach <= 0) return StateNone;

    // The nearer half decides which approach is tested: on a 2000 m runway, 900 m along means main
    // and 1100 m means back.
    bool mainDir = along < Length / 2;
    // No back direction, or an approach of one segment: that way is not approached.
    PathSegment* g = GetGlideSlopeSegment(mainDir);
    if (!g || !g->PointEnd) return StateNone;
    // Distance is measured in space to the end of the glide slope, not to the threshold.
    Vector3 w = g->PointEnd->Position() - aircraft.Position;
    float dist = w.magnitude();
    if (dist > distLimApproach) return StateNone;
    Vector3 slope = g->Forward();
    bool heading = Vector3::Dot(slope, aircraft.MoveDir) > kApproachHeadingDot;
    // The test for a positive distance comes first to keep the division from dividing by zero.
    bool ahead = dist > 0 && Vector3::Dot(slope, w / dist) > kApproachAheadDot;
    if (!heading || !ahead) return StateNone;
    return mainDir ? StateApproachingMain : StateApproachingBack;
}

void Runway::TurnLightsOn(WorldContainer& world) const {
    CenterLine c = GetCenterLine();
    // Only the starting point is converted; the directions are used as they are, so the conversion
    // must not rotate.
    Vector3 a = world.ConvertToWorldCont(c.p0 + Vector3(0, LightYOffset, 0));
    Vector3 f = c.f, r = c.r;
    int e = NumDivEdgeLights(), n = NumDivCenterLights();
    // A runway of no length still gets its one row of each, as NumTotalLights counts them.
    float edgeStep = e > 0 ? Length / e : 0, centerStep = n > 0 ? Length / n : 0;
    // One more row than there are gaps, so that lights stand at both ends: 17 gaps take 18 pairs.
    // A change in the number of lights here must be matched in NumTotalLights.
    for (int i = 0; i <= e; ++i) {
        Vector3 p = a + f * (edgeStep * i);
        world.AddSignalLight(p + r * HalfWidth, SizeLightsEdge, ColorLightsEdges);
        world.AddSignalLight(p - r * HalfWidth, SizeLightsEdge, ColorLightsEdges);
    }
    for (int i = 0; i <= n; ++i)
        world.AddSignalLight(a + f * (centerStep * i), SizeLightsCenter, ColorLightsCenter);
    // The end rows stand one spacing outside the runway, before the threshold and past the far
    // end.
    Vector3 before = a - f * SpacingLightsEnds, after = a + f * (Length + SpacingLightsEnds);
    for (int i = 0; i < NumLightsEnds; ++i) {
        // Rows fill inwards from both edges: with HalfWidth 30 and a spacing of 3 the offsets are
        // 30, 27, 24 and so on. Each pass adds four lights.
        float d = HalfWidth - SpacingLightsEnds * i;
        world.AddSignalLight(before + r * d, SizeLightsEnds, ColorLightsEnds);
        world.AddSignalLight(before - r * d, SizeLightsEnds, ColorLightsEnds);
        world.AddSignalLight(after + r * d, SizeLightsEnds, ColorLightsEnds);
        world.AddSignalLight(after - r * d, SizeLightsEnds, ColorLightsEnds);
    }
}
