// A point of a path: the direction of travel through it is its forward; the segments that end and start
// here are kept in two arrays. Also a node of the A* search.
#pragma once
#include <vector>

#include "world/paths/Astar.h"
#include "world/paths/PathItem.h"

class PathSegment;
class PathsManager;

class PathPoint : public PathItem, public Astar::ItemAstar {
public:
    static constexpr float HeightFromGround = 0.8f;
    static constexpr engine::Color C1{0.8f, 0.0f, 0.8f, 1.0f};
    static constexpr engine::Color C2{0.9f, 0.5f, 0.9f, 0.55f};  // halfway to (1, 1, 1, 0.1)
    static constexpr float GizmoBaseSize = 2 * HeightFromGround;
    static inline engine::Vector3 GizmoSize{GizmoBaseSize, GizmoBaseSize, GizmoBaseSize};

    int PointId = 0;
    engine::Ref<::Path> Path;
    std::vector<engine::Ref<PathSegment>> SegmentsIn;
    std::vector<engine::Ref<PathSegment>> SegmentsOut;

    // Defined beside the type's registration, where the referenced types are complete.
    template <class V>
    void Fields(V& v);

    // A copy of the manager's point template under the path's object; the caller advances NextPointId.
    static PathPoint* Create(::Path* path, const engine::Vector3& position,
                             const engine::Quaternion& rotation, PathsManager* manager);
    static void RefreshGizmosScale(float scaleXZ, float scaleY);

    // A new segment from this point to point; the path's list and NextSegmentId are the caller's.
    PathSegment* LinkToPoint(PathPoint* point, float endsLength, PathsManager* manager);
    PathSegment* LinkToPoint(PathPoint* point, bool curved, PathsManager* manager);
    void AddSegment(PathSegment* segment, bool inSegment);
    // The last element takes the removed one's place.
    void RemoveSegment(PathSegment* segment, bool inSegment);
    PathSegment* GetSharedSegment(const PathPoint* otherPP, bool forward) const;
    // Appends the segments not yet stamped with marker (a negative marker: all of them, unstamped).
    void AddSegmentsToList(std::vector<engine::Ref<PathSegment>>& list, int marker);
    // Authoring: these destroy segments at once.
    void UnlinkPoint(PathPoint* point);
    void UnlinkAll();
    void RecomputeSegmentsGeometry(bool useSideLengths);

    ::Path* PathParent() const override { return Path.get(); }
    int PathItemId() const override { return PointId; }
    engine::Color SelectedGizmoColor() const override { return C1; }
    engine::Color NormalGizmoColor() const override { return C2; }
    bool CanLinkTo(const PathItem* other) const override;

    void SetAstarIndex(int index) override { astarIndex = index; }
    int GetAstarIndex() const override { return astarIndex; }
    engine::Vector3 GetAstarPos() const override { return Position(); }
    ItemAstar* GetAstarChild(int& i) override;
    float GetAstarCost(ItemAstar* otherItem, bool isOtherItemParent) override;
    float GetAstarCostToFirstChild(ItemAstar*) override { return 0; }
    PathPoint* AsPathPoint() override { return this; }

private:
    int astarIndex = -1;
};
