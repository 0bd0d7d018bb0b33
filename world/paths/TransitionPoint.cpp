/*
 * Gives the route search nodes that can lie between path points. Each node has one first child,
 * which may carry its own cost, and a list of further children; the search walks them through
 * GetAstarChild with a cursor and prices the steps with GetAstarCost. Stored costs of 0 mean "none
 * known" and fall back to the planar distance.
 */
#include "world/paths/TransitionPoint.h"

#include <algorithm>

#include "foundation/Useful.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"
#include "world/paths/PathSegment.h"

using namespace engine;

TransitionPoint::ChildRef::ChildRef(ItemAstar* item) {
    if (!item) return;
    if (PathPoint* pp = item->AsPathPoint())
        point = pp;
    else
        other = item;
}

// A path point that has gone reads as null here, so the child counts as absent.
Astar::ItemAstar* TransitionPoint::ChildRef::get() const {
    return other ? other : point.get();
}

TransitionPoint::TransitionPoint(PathPoint* pointRef, PathSegment* segmentOn, float relativeLoc,
                                 ItemAstar* pointParent)
    : segmentOn(segmentOn), relLocOnSeg(relativeLoc), pointRef(pointRef) {
    if (!segmentOn) return;
    Vector3 pos = segmentOn->GetPosition(relativeLoc);
    SetPosition(pos);
    // At the segment's very start no distance is stored, and GetAstarCost works it out when asked.
    if (relativeLoc > 0) {
        ItemAstar* parent = pointParent ? pointParent : segmentOn->PointStart.get();
        if (parent) distToParent = Useful::LengthPlanar(pos - parent->GetAstarPos());
    }
    child = ChildRef(segmentOn->PointEnd.get());
}

TransitionPoint::TransitionPoint(const Vector3& posWS) {
    SetPosition(posWS);
}

TransitionPoint::TransitionPoint(PathPoint* pointRef) : pointRef(pointRef) {
    if (pointRef) SetPosition(pointRef->Position());
}

PathSegment* TransitionPoint::SegmentOn() const {
    return segmentOn.get();
}

void TransitionPoint::SetSegmentOn(PathSegment* segment) {
    segmentOn = segment;
}

Vector3 TransitionPoint::Position() const {
    return SegProj::ToWorldSpace(posCont);
}

void TransitionPoint::SetPosition(const Vector3& posWS) {
    posCont = SegProj::ToContainerSpace(posWS);
}

PathPoint* TransitionPoint::PointRef() const {
    return pointRef.get();
}

// A first child that has expired also leaves its place free, so the new one takes it.
void TransitionPoint::AddChild(ItemAstar* childToAdd) {
    if (!child)
        child = ChildRef(childToAdd);
    else
        otherChildren.emplace_back(childToAdd);
}

void TransitionPoint::ReplaceChild(ItemAstar* replacementChild) {
    child = ChildRef(replacementChild);
}

// Children that are not path points stay, and the further children are not looked at.
void TransitionPoint::RemChildIfNotOnGivenPaths(std::span<Path* const> paths) {
    ItemAstar* first = child.get();
    PathPoint* pp = first ? first->AsPathPoint() : nullptr;
    if (!pp) return;
    if (std::find(paths.begin(), paths.end(), pp->Path.get()) == paths.end()) child = ChildRef();
}

// The referenced point must have its index already, as it is copied now and not followed later.
void TransitionPoint::SetAstarIndex(int index) {
    // Standing for a path point, it takes that point's node.
    astarIndex = pointRef ? pointRef->GetAstarIndex() : index;
}

// With a first child and two others, i goes 0, 1, 2, 3 and then null is returned; expired entries
// are skipped. Without a first child i stays 0 and the others are not reached.
Astar::ItemAstar* TransitionPoint::GetAstarChild(int& i) {
    if (i == 0) {
        ItemAstar* first = child.get();
        if (first) i = 1;
        return first;
    }
    while (i >= 1 && i - 1 < static_cast<int>(otherChildren.size())) {
        ItemAstar* next = otherChildren[i - 1].get();
        ++i;
        if (next) return next;
    }
    return nullptr;
}

// Towards a parent, the distance stored at construction comes first, then the parent's own price
// for its first child.
float TransitionPoint::GetAstarCost(ItemAstar* otherItem, bool isOtherItemParent) {
    if (isOtherItemParent) {
        if (distToParent > 0) return distToParent;
        float viaParent = otherItem->GetAstarCostToFirstChild(this);
        if (viaParent > 0) return viaParent;
    }
    return Useful::LengthPlanar(Position() - otherItem->GetAstarPos());
}

float TransitionPoint::GetAstarCostToFirstChild(ItemAstar* childItem) {
    ItemAstar* first = child.get();
    if (costToFirstChild != 0 && first && childItem && first->GetAstarIndex() == childItem->GetAstarIndex())
        return costToFirstChild;
    return 0;
}
