// A node of the taxi-route search that the path network does not hold: a place on a segment where a
// taxiway joins another path or an aircraft leaves or joins the network, a free position, or a stand-in for
// a path point with children of its own. Its position is kept in container space.
#pragma once
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "world/paths/Astar.h"

class Path;
class PathPoint;
class PathSegment;

class TransitionPoint final : public Astar::ItemAstar {
public:
    // On segmentOn at relativeLoc; its first child is the segment's end point, its cost from pointParent (or
    // from the segment's start point) the horizontal distance to it.
    TransitionPoint(PathPoint* pointRef, PathSegment* segmentOn, float relativeLoc, ItemAstar* pointParent);
    explicit TransitionPoint(const engine::Vector3& posWS);
    // Stands for a path point, at its position.
    explicit TransitionPoint(PathPoint* pointRef);

    PathSegment* SegmentOn() const;
    void SetSegmentOn(PathSegment* segment);
    float RelLocOnSeg() const { return relLocOnSeg; }
    void SetRelLocOnSeg(float relLoc) { relLocOnSeg = relLoc; }
    engine::Vector3 Position() const;
    void SetPosition(const engine::Vector3& posWS);
    PathPoint* PointRef() const;
    float DistToParent() const { return distToParent; }

    void AddChild(ItemAstar* childToAdd);
    void ReplaceChild(ItemAstar* replacementChild);
    void SetCostToFirstChild(float cost) { costToFirstChild = cost; }
    // Cuts the first child when it is a path point of none of the given paths.
    void RemChildIfNotOnGivenPaths(std::span<Path* const> paths);

    void SetAstarIndex(int index) override;
    int GetAstarIndex() const override { return astarIndex; }
    engine::Vector3 GetAstarPos() const override { return Position(); }
    ItemAstar* GetAstarChild(int& i) override;
    float GetAstarCost(ItemAstar* otherItem, bool isOtherItemParent) override;
    float GetAstarCostToFirstChild(ItemAstar* childItem) override;
    TransitionPoint* AsTransitionPoint() override { return this; }

private:
    // A child kept across frames: a path point goes with its path, so it is held weakly; other items belong
    // to whoever built the network and outlive it.
    class ChildRef {
    public:
        ChildRef() = default;
        explicit ChildRef(ItemAstar* item);
        ItemAstar* get() const;
        explicit operator bool() const { return get() != nullptr; }

    private:
        engine::Ref<PathPoint> point;
        ItemAstar* other = nullptr;
    };

    engine::Ref<PathSegment> segmentOn;
    float relLocOnSeg = 0;
    engine::Vector3 posCont;
    float distToParent = 0;
    ChildRef child;
    float costToFirstChild = 0;
    std::vector<ChildRef> otherChildren;
    engine::Ref<PathPoint> pointRef;
    int astarIndex = -1;
};
