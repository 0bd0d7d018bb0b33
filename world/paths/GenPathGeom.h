// The geometry of the paths the AI pilot asks for at run time: a turn onto a heading with a climb or
// descent, a go-to leg to a position, a spiral to an altitude and the entry into an orbit. Points are laid
// on arcs of a given radius stepped by a fixed angle, joined by straight legs, with heights whose slope
// changes by bounded steps. One shared point list: each build clears it (a go-to may append) and the caller
// reads it before the next build. Flight and taxiing differ only in the step count and spacing.
#pragma once
#include "engine/math/Math.h"
#include "foundation/ArrayR.h"
#include "world/paths/GenPointGeom.h"

class GenPathGeom {
public:
    GenPathGeom() = delete;

    static constexpr float MaxSlopeUp = 0.45f;
    static constexpr float MaxSlopeDown = 0.55f;
    static constexpr float SlopeChangeUp = 0.2f;
    static constexpr float SlopeChangeDown = 0.25f;
    static constexpr int NumDivsFlight = 24;
    static constexpr int NumDivsGround = 6;
    static constexpr float MinDistFlight = 100;
    static constexpr float MinDistGround = 2;
    static constexpr int NumPointsForStartSlopeFlight = 10;
    static constexpr int NumPointsForStartSlopeGround = 2;
    // Steps the orbit entry may take over its three phases.
    static constexpr int OrbitStepBudget = 500;
    // Sign changes the levelling distance waits for before it gives up.
    static constexpr int DistToFlatStepLimit = 101;

    static inline ArrayR<GenPointGeom> Points{0, 64};
    static inline int NumDivs = NumDivsFlight;
    static inline float RotAngle = 360.0f / NumDivsFlight;
    static inline float MinDist = MinDistFlight;
    static inline int NumPointsForStartSlope = NumPointsForStartSlopeFlight;
    static inline bool ForFlight = true;

    static void SetConstantsForFlightOrGround(bool flight);
    // 0: one arc step; 1: the minimum spacing, 0.7 of it; 2: the segments' ends, 0.26 (flight) or 0.33.
    static float GetStandardLength(int arc0Min1Ends2, float radius);
    static float GetMaxSlope(float slopeCoef, float slopeSign);
    static float GetSlopeChange(float slopeCoef, float slopeSign);
    // Rise over horizontal distance; 0 for a vertical or zero direction.
    static float SlopeOf(const engine::Vector3& dir);

    // Each answers Points; a radius or slope coefficient not above 0 leaves it empty (logged).
    static ArrayR<GenPointGeom>& CreateTurnPath(const engine::Vector3& startPos,
                                                const engine::Vector3& startDir, float endAltitude,
                                                const engine::Vector3& endDir, float radius, float distPrep,
                                                float distTotal, float slopeCoef);
    static ArrayR<GenPointGeom>& CreateGoToPath(const engine::Vector3& startPos,
                                                const engine::Vector3& startDir,
                                                const engine::Vector3& endPos, const engine::Vector3& endDir,
                                                float radius, float distPrep, float slopeCoef, bool append);
    static ArrayR<GenPointGeom>& CreateSpiralPath(const engine::Vector3& startPos,
                                                  const engine::Vector3& startDir, float endAltitude,
                                                  float side, float radius, float distPrep, float slopeCoef);
    // A counter-clockwise orbit of radiusIn about center (the centre on the left), at the centre's height;
    // indexLoopBack is where the closing circle starts.
    static ArrayR<GenPointGeom>& CreateOrbitEx(const engine::Vector3& startPos,
                                               const engine::Vector3& startDir, const engine::Vector3& center,
                                               float radiusIn, float radiusOut, int& indexLoopBack);
    // The signed distance that brings the slope of startDir back to level: positive when it descends.
    static float ComputeDistToFlat(const engine::Vector3& startDir, float radius, float slopeCoef);

    // ---- Steps of the builders, on Points.
    // Circle to circle: ends where a straight leg along the heading meets the target circle tangentially.
    static void TurnFromTo(const engine::Vector3& fromCenter, float fromSide, const engine::Vector3& toCenter,
                           float toSide, float radius);
    // Circle to point: ends where the point comes abeam.
    static void TurnFromTo(const engine::Vector3& fromCenter, float fromSide, const engine::Vector3& toPos,
                           float radius);
    // Ends once toPos lies ahead and no longer on the turning side.
    static void TurnToward(const engine::Vector3& fromCenter, float fromSide, const engine::Vector3& toPos,
                           float radius);
    static bool EnsureNotTooClose(const GenPointGeom& pgNew, float minDistPoints, bool canAdd);
    static void EnsureNotTooCloseAndSubdivide(const GenPointGeom& pgNew, float minDistPoints,
                                              float stdDistPoints, int minNumPointsSubdivide,
                                              float dirLength);
    static void SmoothAt(int idx, float f);
    static void ComputeDistances(int startIdx);
    static void ComputeAltitudes(const engine::Vector3& startDir, float endAltitude, float turnParam,
                                 float slopeCoef, int numPrepPoints, int startIdx, bool canAddPoints,
                                 bool stopWhenAltitudeReached);

private:
    static bool CanBuild(const char* what, float radius, float slopeCoef);
};
