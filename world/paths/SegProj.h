// The answer of a projection on a path segment; its location is kept in container space so that it stays on
// the ground when the floating origin shifts. Other subsystems also use it as a small record of their own.
#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

class PathSegment;

class SegProj {
public:
    // Which neighbours a local search visits from each segment.
    enum class SearchDir : int {
        BackOnly = 1,
        ForwardOnly = 2,
        BackFirst = 4,
        ForwardFirst = 8,
        Siblings = 16
    };
    // The distance mode: searches set Squared on entry and Plain on exit, so that they compare without roots.
    static constexpr int NoLateralDist = 0;
    static constexpr int PlainLateralDist = 1;
    static constexpr int SquaredLateralDist = 2;

    engine::Ref<PathSegment> Segment;
    float RelativeLoc = 0;
    float HDist = 0;  // horizontal distance to the point, squared while a search runs
    float VDist = 0;  // the point's height above the location
    bool IsInside = false;
    engine::Vector3 locationCont;

    static inline int ComputeLateralDistNo0Yes1Sq2 = PlainLateralDist;

    SegProj() = default;
    // A projection of `point`, measured in the current distance mode.
    SegProj(PathSegment* segment, const engine::Vector3& point, const engine::Vector3& location,
            float relativeLoc, bool isInside);
    // A record: the location and four values as the caller gives them.
    SegProj(PathSegment* segment, const engine::Vector3& location, bool dataBool, float data1, float data2,
            float data3);

    engine::Vector3 Location() const;
    engine::Vector3 ApproxNormal() const;
    float ApproxDeviation() const;

    // The record's names for the same four values.
    bool& DataBool() { return IsInside; }
    float& Data1() { return RelativeLoc; }
    float& Data2() { return HDist; }
    float& Data3() { return VDist; }

    // Turns a squared distance back into a plain one.
    float FinalizeHDist();

    friend bool operator<(const SegProj& a, const SegProj& b) { return a.HDist < b.HDist; }
    friend bool operator>(const SegProj& a, const SegProj& b) { return a.HDist > b.HDist; }
    friend bool operator<=(const SegProj& a, const SegProj& b) { return a.HDist <= b.HDist; }
    friend bool operator>=(const SegProj& a, const SegProj& b) { return a.HDist >= b.HDist; }
    static int Compare(const SegProj& sp1, const SegProj& sp2);

    std::string GetDebugDescription() const;

    // Container space is world space less the world container's origin (none registered: no shift).
    static engine::Vector3 ToContainerSpace(const engine::Vector3& pointWorldSpace);
    static engine::Vector3 ToWorldSpace(const engine::Vector3& pointContainerSpace);
};
