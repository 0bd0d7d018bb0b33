/*
 * Works out where a path point lies on a turn and which side of it another position falls, in the
 * horizontal plane, with height and climb written in afterwards by ModifyAltitude.
 */
#include "world/paths/GenPointGeom.h"

#include <algorithm>

#include "foundation/Useful.h"

using namespace engine;

GenPointGeom::GenPointGeom(const Vector3& pos, const Vector3& dir, float dirTurn, bool dirNorm) : P(pos) {
    Vector3 d = dirNorm ? dir : Useful::GetPlanarVector(dir, true);
    V = Useful::RotateVectorInPlane90(d, dirTurn);
}

Vector3 GenPointGeom::GetSidePos(float deviation) const {
    return P + Useful::RotateVectorInPlane90(V, 1) * deviation;
}

float GenPointGeom::DotWithSidePoint(const Vector3& p) const {
    return Useful::DotPlanar(V, p - P);
}

float GenPointGeom::CrossWithSidePoint(const Vector3& p) const {
    Vector3 d = p - P;
    return d.z * V.x - d.x * V.z;
}

// Only V and the centre decide the result; P is not read, so rounding in earlier positions does
// not build up. With V north, radius 100 and angle 90, u points south, so the new point lies 100
// north of the centre, heading east.
GenPointGeom GenPointGeom::GetRotatedPointGeom(float angle, float radius, const Vector3& center) const {
    float sg = Useful::Sign(radius);
    Vector3 u = Useful::RotateVectorInPlane(V, (angle + 90) * sg);
    GenPointGeom g;
    g.P = center - u * (sg * radius);
    g.V = Useful::RotateVectorInPlane90(u, -sg);
    return g;
}

float GenPointGeom::ComputeDistToNext(const GenPointGeom& nextPG) {
    HDistNext = Useful::LengthPlanar(nextPG.P - P);
    return HDistNext;
}

void GenPointGeom::ModifyAltitude(float altitude, float slope) {
    P.y = altitude;
    // A zero slope leaves V as it was. Slope 0.75 on a level unit V gives 0.6 up and 0.8 along.
    if (slope != 0) {
        V.y = slope;
        V = V.normalized();
    }
}

float GenPointGeom::ScaleBack(const GenPointGeom& prevPG, float prevDot, const Vector3& center) {
    float dist = (P - prevPG.P).magnitude();
    // prevDot 30 over a 100 step keeps 0.3 of it and returns 30; coincident points give 0 instead
    // of a division by zero.
    float t = dist > 0 ? std::clamp(prevDot / dist, 0.0f, 1.0f) : 0.0f;
    P = Vector3::Lerp(prevPG.P, P, t);
    // Turning right from the centre direction gives the travel direction only with the centre on
    // the left.
    V = Useful::RotateVectorInPlane90((center - P).normalized(), 1);
    return dist * t;
}
