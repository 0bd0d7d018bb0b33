// The small records of Useful: averagers and areas.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

// The count a limited averager keeps: it grows while the grown count stays below the limit.
int LimitedCount(int count, int limitDataPoints) {
    // The count settles at limit - 1: with limit 10 it rises to 9 and stays there. It is never
    // lowered, so a count already above the limit remains.
    if (count + 1 < limitDataPoints) ++count;
    return std::max(count, 1);  // a limit below 2 would leave nothing to divide by
}

}  // namespace

// With a zero count the next point has weight 1 and replaces the average completely.
void Useful::Averager::Reset() {
    CrtAverage = 0;
    CrtNumDataPoints = 0;
}

// The start value counts as one real data point, so the next point moves the average halfway.
void Useful::Averager::Reset(float startValue) {
    CrtAverage = startValue;
    CrtNumDataPoints = 1;
}

// Running mean without storing the points: an average of 4 over two points plus a new 10 gives 4 +
// 6 / 3 = 6. The count must grow first, or the first point would divide by zero.
void Useful::Averager::AddDataPoint(float dataPoint) {
    ++CrtNumDataPoints;
    CrtAverage += (dataPoint - CrtAverage) / CrtNumDataPoints;
}

// Once the count stops growing, each point keeps a fixed weight, so old data fades out and the
// average follows recent values.
void Useful::Averager::AddDataPoint(float dataPoint, int limitDataPoints) {
    CrtNumDataPoints = LimitedCount(CrtNumDataPoints, limitDataPoints);
    CrtAverage += (dataPoint - CrtAverage) / CrtNumDataPoints;
}

void Useful::AveragerVector3::Reset() {
    CrtAverage = Vector3::zero;
    CrtNumDataPoints = 0;
}

void Useful::AveragerVector3::Reset(const Vector3& startValue) {
    CrtAverage = startValue;
    CrtNumDataPoints = 1;
}

void Useful::AveragerVector3::AddDataPoint(const Vector3& dataPoint) {
    ++CrtNumDataPoints;
    CrtAverage += (dataPoint - CrtAverage) / static_cast<float>(CrtNumDataPoints);
}

void Useful::AveragerVector3::AddDataPoint(const Vector3& dataPoint, int limitDataPoints) {
    CrtNumDataPoints = LimitedCount(CrtNumDataPoints, limitDataPoints);
    CrtAverage += (dataPoint - CrtAverage) / static_cast<float>(CrtNumDataPoints);
}

// Extents are half sizes along the centre's local axes, and a point exactly on the border is
// inside. An area without a centre contains nothing.
bool Useful::Area::CheckInside(const Vector3& worldPos) const {
    const Transform* t = CenterTrans.get();
    if (!t) return false;
    const Vector3 local = t->InverseTransformPoint(worldPos);
    return std::fabs(local.x) <= Extents.x && std::fabs(local.y) <= Extents.y &&
           std::fabs(local.z) <= Extents.z;
}

// Ignores the height difference by projecting the x and z offset onto the centre's right and
// forward. Unlike CheckInside, a point on the border is outside.
bool Useful::Area::CheckInsidePlanar(const Vector3& worldPos) const {
    const Transform* t = CenterTrans.get();
    if (!t) return false;
    const Vector3 d = worldPos - t->position();
    const Vector3 right = t->right(), forward = t->forward();
    return std::fabs(d.x * right.x + d.z * right.z) < Extents.x &&
           std::fabs(d.x * forward.x + d.z * forward.z) < Extents.z;
}

// World-aligned rectangle around the rotated area, ordered min x, max x, min z, max z. Summing
// absolute parts covers all corners: half sizes 10 by 20 turned 90 degrees reach 20 in x and 10 in
// z.
Useful::QuadDataFloat Useful::Area::ComputeMinMax() const {
    const Transform* t = CenterTrans.get();
    if (!t) return {};
    const Vector3 c = t->position();
    const Vector3 f = t->forward() * Extents.z, r = t->right() * Extents.x;
    const float dx = std::fabs(f.x) + std::fabs(r.x), dz = std::fabs(f.z) + std::fabs(r.z);
    return {c.x - dx, c.x + dx, c.z - dz, c.z + dz};
}
