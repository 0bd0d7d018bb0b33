// A runway of an airport, described by paths: a direction path for each way of use, four taxiways and the
// approach paths that join each direction from the air. It answers where to line up, where approaches
// begin, which approach to fly, where the runway ends, how far a point lies from the centre line and
// whether an aircraft is on, over or approaching it, and it draws its lights.
//
// A direction path's first point is the threshold; its first segment leads to the join point, where an
// approach path comes in by a second incoming segment; from there the path runs on to the far end.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

class Airport;
class AircraftPhysics;
class Path;
class PathSegment;
class WorldContainer;

class Runway : public engine::Behaviour {
public:
    enum class ApproachType : int {
        EntryLim = 0,  // valid only within an angle of its direction
        Entry = 1,     // valid from anywhere
        StartFF = 2,   // a free-flight start, never chosen as an entry
    };

    struct Approach {
        ApproachType TypeApproach = ApproachType::Entry;
        engine::Ref<PathSegment> Segment;
        float RelativeLocation = 0;  // 0..1 along the segment
        float Parameter = 0;         // EntryLim: the limit angle, degrees

        template <class V>
        void Fields(V& v);

        engine::Vector3 Location() const;
        engine::Vector3 Direction() const;
        engine::Vector3 Eulers() const;
        // 0 on the runway's main direction path, 1 on its back direction path, -1 otherwise.
        int RunwayDir(const Runway* runway) const;
        bool IsValidApproachFor(const engine::Vector3& posAircraft, const engine::Vector3& dirAircraft) const;
        // The tangent an aircraft's angles must stay below; a limit of 90 degrees or more admits every
        // heading that is not turned away.
        float LimitTangent() const;
    };

    // What the on-or-approaching test reads of an aircraft.
    struct AircraftState {
        engine::Vector3 Position;
        bool IsGrounded = false;
        engine::Vector3 MoveDir;  // its velocity's direction, or its forward when it stands
    };

    // The answers of IsAircraftOnOrApproaching.
    static constexpr int StateNone = -1;
    static constexpr int StateApproachingMain = 0;
    static constexpr int StateApproachingBack = 1;
    static constexpr int StateOnRunway = 2;
    static constexpr int StateOverRunway = 3;

    // Authored.
    std::string MainName, BackName;  // designations of the two directions
    engine::Ref<Path> MainDir, BackDir;
    engine::Ref<Path> TaxiwayToMain, TaxiwayToBack, TaxiwayFromMain, TaxiwayFromBack;
    std::vector<Approach> Approaches;
    float Length = 0;            // metres; 0 or less: computed from the main direction at set-up
    float HalfWidth = 0;         // metres
    float LightYOffset = -0.6f;  // the lights' height relative to the threshold

    template <class V>
    void Fields(V& v);

    static constexpr float CloseApproachAddedAltitude = 0.5f;
    static constexpr float DistToTouchDownLoc = 310;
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
    // Along the centre line, how far beyond the ends a point still counts as beside the runway.
    static constexpr float DeviationEndsMargin = 30;
    // Take-off position: how far along the first segment, and how far below it the aircraft's pivot sits.
    static constexpr float TakeoffRelLocation = 0.1f;
    static constexpr float TakeoffLowering = 0.8f;
    static constexpr float CloseApproachRelLocation = 0.8f;

    Airport* GetAirport() const;
    int IdxRunwayInAirport() const;
    int NumDivEdgeLights() const;
    int NumDivCenterLights() const;
    // Exactly the number of lights TurnLightsOn adds.
    int NumTotalLights() const { return NumDivCenterLights() + 2 * NumDivEdgeLights() + 19; }
    // The main direction's threshold, in world space.
    engine::Vector3 ThresholdPosition() const;
    Path* DirPath(bool mainDir) const;

    // Called by the airport's set-up.
    void OneTimeInit(Airport* owner);
    // "09" of "RWY 09", "27L" of "RWY 27L".
    std::string GetRunwayHeadingCode(int mainDir0) const;

    // Each answers 1 (or the approach's index) and -1 with zero vectors when the direction has nothing.
    int GetTakeoffPos(bool mainDir, engine::Vector3& pos, engine::Vector3& eulers,
                      float offsetAlongRunway) const;
    int GetCloseApproachPos(bool mainDir, engine::Vector3& pos, engine::Vector3& eulers, bool planar) const;
    int GetBestApproachPos(bool mainDir, engine::Vector3& pos, engine::Vector3& eulers, bool planar,
                           float backOffDist) const;
    int GetSameFarApproachPos(bool mainDir, engine::Vector3& pos, engine::Vector3& eulers, bool planar,
                              float backOffDist) const;
    int GetFarthestApproachPos(bool mainDir, engine::Vector3& pos, engine::Vector3& eulers, bool planar,
                               float backOffDist) const;
    // priorityLim: the first limited entry wins, else the last free one; otherwise the other way round.
    int GetApproachIndex(bool mainDir, bool priorityLim) const;
    const Approach* GetApproach(bool mainDir, bool priorityLim) const;

    // The first segment of the approach that joins the direction; the direction's first segment without
    // one.
    PathSegment* GetFarthestApproachSegment(bool mainDir) const;
    // Walking dist metres back from the join point: the segment reached, and dist how far into it from its
    // start (0 when the approach is shorter).
    PathSegment* GetFarthestApproachSegment(bool mainDir, float& dist) const;
    // The approach segment before the one that joins the runway.
    PathSegment* GetGlideSlopeSegment(bool mainDir) const;
    // The direction's last segment.
    PathSegment* GetEndOfRunway(bool mainDir) const;

    // Edge, centre and end lights as the world container's signal lights.
    void TurnLightsOn(WorldContainer& world) const;
    // One of the State values.
    int IsAircraftOnOrApproaching(const AircraftPhysics& aircraft, float distLimApproach,
                                  float deviationLim) const;
    int IsAircraftOnOrApproaching(const AircraftState& aircraft, float distLimApproach,
                                  float deviationLim) const;
    // The horizontal distance from the centre line; -1 beyond the ends and their margins.
    float DeviationFromCenterline(const engine::Vector3& pos) const;

private:
    // The threshold, the main direction's forward and right; the runway's own node stands for the centre
    // line when it has no main direction path.
    struct CenterLine {
        engine::Vector3 p0, f, r;
    };
    CenterLine GetCenterLine() const;
    PathSegment* FirstSegment(bool mainDir) const;
    // The incoming segment of the join point that is not the runway's own.
    PathSegment* JoiningSegment(bool mainDir) const;

    engine::Ref<Airport> airport;
};

ENGINE_ENUM(Runway::ApproachType, {"EntryLim", 0}, {"Entry", 1}, {"StartFF", 2});
