// A directed link between two points of a path, travelled as three straight parts: a start part along the
// start point's forward, a middle part, and an end part along the end point's forward. The short end parts
// stand for the curves at the points; their turn radii give movers their cornering speed. The segment's own
// object sits at the middle part's centre and faces along it.
//
// A relative location r in [0, 1] runs along the start part over [0, StartRelLength], the middle part up to
// 1 - EndRelLength and the end part after it; distances convert linearly over the whole length instead. The
// two are different measures (the relative lengths are fractions of the points' distance) and both are used
// as they stand.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "world/paths/Path.h"
#include "world/paths/PathItem.h"
#include "world/paths/PathSegmentParam.h"
#include "world/paths/SegProj.h"

class PathPoint;
class PathsManager;

class PathSegment : public PathItem {
public:
    using Param = PathSegmentParam;
    using ParamKind = PathSegmentParamKind;

    // The two special ends-length arguments.
    static constexpr float CurvedFlag = -1;
    static constexpr float StraightFlag = 0;
    static constexpr float DefaultCurveRelLengths = 0.25f;
    static constexpr float DefaultStraightRelLengths = 0.05f;
    static constexpr float DefaultCurveRelLengthsEditor = 0.31f;
    static constexpr float DefaultMinStraightLengthsEditor = 10;
    static constexpr float ExtremitiesMinLen = 0.1f;
    static constexpr float ExtremitiesMinLen2 = 0.2f;
    static constexpr float TurnRadiusLarge = 1e6f;
    static constexpr float SpeedLimitLarge = 1e5f;
    static constexpr float TaxiwaySpeedLimitMS = 22.222223f;    // 80 km/h
    static constexpr float TaxiwaySpeedTurnMS = 8.333334f;      // 30 km/h
    static constexpr float ApproachSpeedLimitMS = 111.111115f;  // 400 km/h
    static constexpr float AngleRad179Deg = 3.1241393f;
    static constexpr float AngleRad170Deg = 2.9670596f;
    static constexpr float GizmoDim = 1.2f;
    // Nearer points count as this far apart, so that no length divides by zero.
    static constexpr float MinPointsDistance = 0.001f;
    // A length given for an end part is held to this share of the points' distance.
    static constexpr float MaxEndShare = 0.45f;
    // A length given at creation in game is held to this share.
    static constexpr float MaxCreatedEndShare = 0.4f;

    static constexpr engine::Color C1{0.0f, 0.8f, 0.2f, 1.0f};
    static constexpr engine::Color C2{0.5f, 0.9f, 0.6f, 0.55f};  // halfway to (1, 1, 1, 0.1)
    static inline engine::Vector3 GizmoSize{GizmoDim, GizmoDim, GizmoDim};
    static inline float DefaultHighLengthsEditor = 30;

    int SegmentId = 0;
    engine::Ref<PathPoint> PointStart;
    engine::Ref<PathPoint> PointEnd;
    float StartRelLength = DefaultCurveRelLengths;
    float EndRelLength = DefaultCurveRelLengths;
    std::vector<Param> Params;

    // Defined beside the type's registration, where the referenced types are complete.
    template <class V>
    void Fields(V& v);

    // ---- Creation and links.
    // A copy of the manager's segment template under the start point's path; both ends get the same
    // relative length from endsLength (CurvedFlag, StraightFlag or metres).
    static PathSegment* Create(PathPoint* pointStart, PathPoint* pointEnd, float endsLength,
                               PathsManager* manager);
    static void RefreshGizmosScale(float scaleXZ, float scaleY);
    // The authoring end length of curves: long for flight paths.
    static void SetEndsHighLength(bool forFlight);
    void ResetName();
    // Detaches the segment from both points.
    void PrepareDestroy();
    void SetParams(const std::vector<Param>& prms);
    // Only when other has parameters.
    void CopyParamsFrom(const PathSegment* other);
    void PrmsCopyFromOther(const PathSegment* src);

    ::Path* PathParent() const override;
    int PathItemId() const override { return SegmentId; }
    engine::Color SelectedGizmoColor() const override { return C1; }
    engine::Color NormalGizmoColor() const override { return C2; }
    bool CanLinkTo(const PathItem*) const override { return false; }

    // ---- Geometry.
    float TotalLength() const { return totalLength; }
    float StartLength() const { return startLength; }
    float EndLength() const { return endLength; }
    float MidLengthHalf() const { return midLengthHalf; }
    float MidLength() const { return 2 * midLengthHalf; }
    float MidRelLength() const { return 1 - StartRelLength - EndRelLength; }
    float TurnRadStart() const { return turnRadStart; }
    float TurnRadEnd() const { return turnRadEnd; }
    float TurnSignStart() const { return turnSignStart; }
    float TurnSignEnd() const { return turnSignEnd; }
    void SetTurnRadStart(float v) { turnRadStart = v; }
    void SetTurnRadEnd(float v) { turnRadEnd = v; }
    void SetTurnSignStart(float v) { turnSignStart = v; }
    void SetTurnSignEnd(float v) { turnSignEnd = v; }

    // Lengths above 0 fix the end parts in metres; others keep the relative lengths.
    void ComputeGeometry(float lengthStart, float lengthEnd);
    void ComputeGeometrySidesLengths();
    void ComputeTurnRadii();
    // sideSign -1: the start of the middle part; +1: its end.
    engine::Vector3 GetMidPoint(float sideSign) const;

    engine::Vector3 GetPosition(float r) const;
    engine::Vector3 GetPositionByDist(float dist) const;
    float ConvertRelLocationToDist(float r) const;
    float ConvertDistToRelLocation(float dist) const;
    engine::Vector3 GetApproxNormalDirection(float r) const;
    engine::Vector3 GetApproxEulers(float r) const;
    // Blends into and out of the middle part's direction over twice the end parts, up to half the segment.
    engine::Vector3 GetNormalDirection(float r) const;
    float GetTurnRadius(float r) const;
    float GetTurnRadius(float r, float& turnSign) const;
    // Moves r by moveDistance metres; past an end it stops there and moveDistance keeps what is left.
    engine::Vector3 MovePosition(float& r, float& moveDistance, bool snapToEnd) const;

    SegProj FindPointProjection(const engine::Vector3& point);
    // Against the horizontal line through point along dirNormPlanar (both ways).
    std::optional<SegProj> FindPlanarApproxIntersection(const engine::Vector3& point,
                                                        const engine::Vector3& dirNormPlanar,
                                                        bool returnClosestDeviation);

    // ---- Parameters, scanned in order.
    bool PrmsIsFirstOfKind(ParamKind paramKind) const;
    bool PrmsIsOfKind(ParamKind paramKind) const;
    bool PrmsIsOfKinds(ParamKind paramKind1, ParamKind paramKind2) const;
    int PrmsIdxOfKind(ParamKind paramKind) const;
    // The smallest int when there is none.
    int PrmsIntValue(ParamKind paramKind) const;
    // The lowest float when there is none.
    float PrmsFloatValue(ParamKind paramKind) const;
    int PrmsForwardReverse() const;
    // The first stop or direction change; None with paramValue untouched when there is none.
    ParamKind PrmsConditionalStop(float& paramValue) const;
    bool PrmsStartTakeOff(float relLocation) const;
    bool PrmsLandingApproach() const;
    bool PrmsFinalApproachLanding(float relLocation) const;
    int PrmsChangePathId() const;
    // Also where on the target path the change lands; segId and relLoc stay untouched without it.
    int PrmsChangePathId(int& segId, float& relLoc) const;
    float PrmsExtendableDist() const;
    float PrmsSpeedLimitMS(float relLocation) const;
    bool PrmsCanChoose(Path::AgentType agentType) const;
    bool PrmsCanChooseAtStart(Path::AgentType agentType) const;
    bool PrmsCanIntersAtStart(Path::AgentType agentType) const;
    float PrmsAstarCostMultiplier() const;
    // No flavour asked: any segment will do.
    bool PrmsHasCrossRoadFlavour(std::optional<std::string_view> flavour) const;
    void AppendModifyParams(const Param& prm, bool allowAppend);

    // ---- Authoring.
    void EditorSubDivide(int divisions, PathsManager* manager);
    void EditorAppendParam(ParamKind kind);
    void EditorRemParam(int idx);

protected:
    void OnEnable() override;

private:
    const Param* FirstOfKind(ParamKind kind) const;
    // Agent-type parameters: true when one of those kinds has the value 0 (every agent) or agentType.
    bool PrmsNamesAgent(ParamKind kind1, ParamKind kind2, Path::AgentType agentType) const;
    // The turn at one end: alpha between the legs, the end part's length, the planar cross of the legs.
    void EndTurn(float alpha, float partLength, float cross, float& radius, float& sign) const;

    float turnRadStart = TurnRadiusLarge;
    float turnRadEnd = TurnRadiusLarge;
    float turnSignStart = 0;
    float turnSignEnd = 0;
    float totalLength = 0;
    float startLength = 0;
    float endLength = 0;
    float midLengthHalf = 0;
};
