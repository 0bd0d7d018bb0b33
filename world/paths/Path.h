// A directed graph of points and three-part segments along which AI aircraft, vehicles and traffic move.
// The points and segments are child objects of the path's object; an authored network is collected from
// its first point when the path is created, one made by code fills its lists as it grows.
#pragma once
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "foundation/ArrayR.h"
#include "world/paths/PathSegmentParam.h"
#include "world/paths/SegProj.h"

class PathPoint;
class PathSegment;
class PathsManager;

class Path : public engine::Behaviour {
public:
    // Who moves along a path.
    enum class AgentType : int { Any = 0, Aircraft = 20, Vehicle = 40, Vessel = 60, Person = 80, Cam = 100 };

    int PathId = -1;
    engine::Ref<PathPoint> FirstPoint;
    int NumPoints = 0;
    int NextPointId = 0;
    int NextSegmentId = 0;
    engine::Ref<PathsManager> Manager;
    int CurrentOperationMarker = 1;
    bool VisibleInTheEditor = true;

    // Set while an extension is appended: the items made meanwhile carry "Ex_" in their names.
    static inline bool ExtendingPath = false;

    // Defined beside the type's registration, where the referenced types are complete.
    template <class V>
    void Fields(V& v);

    bool IsMissionOrCargoPath() const;
    bool IsTransitPath() const;

    PathSegment* FirstSegment() const;
    PathSegment* LastSegment() const;
    ArrayR<engine::Ref<PathPoint>>& Points() { return points; }
    const std::vector<engine::Ref<PathSegment>>& Segments() const { return segments; }
    PathSegment* GetSegment(int segmentId) const;
    float CalculateTotalLength() const;

    // A new point at pos facing fwd, linked from linkToPrevPoint when one is given.
    PathPoint* AddPoint(const engine::Vector3& pos, const engine::Vector3& fwd, PathPoint* linkToPrevPoint,
                        bool curvedSegment);
    PathPoint* AddPoint(const engine::Vector3& pos, const engine::Vector3& fwd, PathPoint* linkToPrevPoint,
                        float endsLength);
    // A straight segment from the end of appendAfterSegment (none: the last segment) to a new point.
    PathSegment* AddSegment(PathSegment* appendAfterSegment, const engine::Vector3& pos,
                            const engine::Vector3& dir, bool copyPrms);
    PathSegment* AddSegment(PathSegment* appendAfterSegment, float dist, bool planar, bool copyPrms);
    // Appends the extension the segment's ExtendPath parameter asks for.
    bool TryExtendPath(PathSegment* segmentToExtendFrom);
    void ModifyAllSegmentsParam(const PathSegmentParam& prm, bool allowAppendPrm);

    // From a relative location on a segment, moveDistance metres along the path (backwards when negative);
    // moveDistance comes back with what could not be travelled.
    SegProj GetPositionAlongPath(PathSegment* segment, float relLocation, float& moveDistance,
                                 AgentType agentType) const;

    std::optional<SegProj> FindClosestSegmentProjection(const engine::Vector3& point, AgentType agentType,
                                                        bool atStart) const;
    static std::optional<SegProj> FindClosestSegmentProjection(
        const engine::Vector3& point, std::span<const engine::Ref<PathSegment>> segments, AgentType agentType,
        bool atStart);
    // Also within a lateral distance (squared) and a heading (planar dot product with the segment's way).
    std::optional<SegProj> FindClosestSegmentProjection(const engine::Vector3& point,
                                                        const engine::Vector3& forward, float lateralLimitSq,
                                                        float dotProdMin, AgentType agentType,
                                                        bool atStart) const;
    static std::optional<SegProj> FindClosestSegmentProjection(
        const engine::Vector3& point, const engine::Vector3& forward, float lateralLimitSq, float dotProdMin,
        std::span<const engine::Ref<PathSegment>> segments, AgentType agentType, bool atStart);
    // A local search from a known segment through its neighbours.
    static std::optional<SegProj> FindClosestSegmentProjection(const engine::Vector3& point,
                                                               PathSegment* initialSeg, float lateralDim,
                                                               SegProj::SearchDir searchDir);
    // The nearest crossing of the horizontal line through point along dirNormPlanar; its HDist stays squared.
    std::optional<SegProj> FindClosestSegmentPlanarInters(const engine::Vector3& point,
                                                          const engine::Vector3& dirNormPlanar,
                                                          AgentType agentType, bool atStart) const;
    static std::optional<SegProj> FindClosestSegmentPlanarInters(
        const engine::Vector3& point, const engine::Vector3& dirNormPlanar,
        std::span<const engine::Ref<PathSegment>> segments, AgentType agentType, bool atStart);

protected:
    void Awake() override;

private:
    friend class PathPoint;
    void CollectNetwork();

    ArrayR<engine::Ref<PathPoint>> points{0, 8};
    // In order of collection or creation; segments destroyed while authoring read as null.
    std::vector<engine::Ref<PathSegment>> segments;
};

ENGINE_ENUM(Path::AgentType, {"Any", 0}, {"Aircraft", 20}, {"Vehicle", 40}, {"Vessel", 60}, {"Person", 80},
            {"Cam", 100});
