// A point of a generated path's geometry: a position, a unit direction and the horizontal distance to the
// next point of the list. Sides are +1 right and -1 left of the direction of travel.
#pragma once
#include "engine/math/Math.h"

class GenPointGeom {
public:
    engine::Vector3 P;
    engine::Vector3 V;
    float HDistNext = 0;

    GenPointGeom() = default;
    // dir is flattened and normalised unless dirNorm; dirTurn > 0 turns it 90 degrees right, < 0 left.
    GenPointGeom(const engine::Vector3& pos, const engine::Vector3& dir, float dirTurn, bool dirNorm);

    engine::Vector3 GetSidePos(float deviation) const;
    // Planar: positive when p lies ahead.
    float DotWithSidePoint(const engine::Vector3& p) const;
    // Positive when p lies to the left.
    float CrossWithSidePoint(const engine::Vector3& p) const;
    // One step along the circle of |radius| about center: the direction turns by angle, clockwise for a
    // positive radius (a right turn, the centre on the right).
    GenPointGeom GetRotatedPointGeom(float angle, float radius, const engine::Vector3& center) const;
    float ComputeDistToNext(const GenPointGeom& nextPG);
    void ModifyAltitude(float altitude, float slope);
    // Pulls the point back towards prevPG where the centre came abeam; answers how far from prevPG it lies.
    float ScaleBack(const GenPointGeom& prevPG, float prevDot, const engine::Vector3& center);
};
