/*
 * Records where a point projects onto a path segment and how far away it is. The static distance
 * mode decides what the measuring constructor stores: nothing, plain distances or squared ones for
 * cheap comparison. The comparisons look at HDist alone, so they make sense only between
 * projections measured in the same mode. FinalizeHDist then turns a squared winner into a plain
 * distance.
 */
#include "world/paths/SegProj.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "world/paths/Path.h"
#include "world/paths/PathSegment.h"

using namespace engine;

Vector3 SegProj::ToContainerSpace(const Vector3& pointWorldSpace) {
    return Useful::UseWorldContainer ? pointWorldSpace - Useful::UseOrigin() : pointWorldSpace;
}

Vector3 SegProj::ToWorldSpace(const Vector3& pointContainerSpace) {
    return Useful::UseWorldContainer ? pointContainerSpace + Useful::UseOrigin() : pointContainerSpace;
}

SegProj::SegProj(PathSegment* segment, const Vector3& point, const Vector3& location, float relativeLoc,
                 bool isInside)
    : Segment(segment), RelativeLoc(relativeLoc), IsInside(isInside) {
    locationCont = ToContainerSpace(location);
    if (ComputeLateralDistNo0Yes1Sq2 == PlainLateralDist) {
        Vector3 pointCont = ToContainerSpace(point);
        HDist = Useful::LengthPlanar(pointCont - locationCont);
        VDist = pointCont.y - locationCont.y;
    } else if (ComputeLateralDistNo0Yes1Sq2 == SquaredLateralDist) {
        // World positions serve here as well as container ones, since the origin's shift cancels
        // out in the difference. VDist stays plain and signed even in this mode.
        HDist = Useful::LengthPlanarSq(point - location);
        VDist = point.y - location.y;
    }
}

SegProj::SegProj(PathSegment* segment, const Vector3& location, bool dataBool, float data1, float data2,
                 float data3)
    : Segment(segment), RelativeLoc(data1), HDist(data2), VDist(data3), IsInside(dataBool) {
    locationCont = ToContainerSpace(location);
}

Vector3 SegProj::Location() const {
    return ToWorldSpace(locationCont);
}

Vector3 SegProj::ApproxNormal() const {
    return Segment ? Segment->GetApproxNormalDirection(RelativeLoc) : Vector3::forward;
}

// The larger of the two distances, not their combined length: 30 across and 40 up gives 40. HDist
// must already be plain.
float SegProj::ApproxDeviation() const {
    return std::max(HDist, std::fabs(VDist));
}

// Call it once per squared value: 2500 becomes 50, but a second call would take the root again.
float SegProj::FinalizeHDist() {
    if (HDist > 0) HDist = std::sqrt(HDist);
    return HDist;
}

int SegProj::Compare(const SegProj& sp1, const SegProj& sp2) {
    if (sp1.HDist > sp2.HDist) return 1;
    if (sp1.HDist < sp2.HDist) return -1;
    return 0;
}

std::string SegProj::GetDebugDescription() const {
    PathSegment* seg = Segment.get();
    Path* path = seg ? seg->PathParent() : nullptr;
    std::string loc = Format("({0:F2}, {1:F2}, {2:F2})", locationCont.x, locationCont.y, locationCont.z);
    return Format("PathId: {0} | SegId: {1} | RelLoc: {2} | HDist: {3} | {4} | {5}", path ? path->PathId : -1,
                  seg ? seg->SegmentId : -1, RelativeLoc, HDist, IsInside ? "Inside" : "Outside", loc);
}
