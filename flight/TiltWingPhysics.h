// A VTOL aircraft whose whole wing tilts with its engines: the propeller blades grow for hover and slow
// flight and shrink for fast cruise, the wing meets the air at its own angle with the propeller wash adding
// lift, and the control surfaces mix differently once the wing is tilted.
#pragma once
#include <vector>

#include "flight/VTOLPhysics.h"

class TiltWingPhysics : public VTOLPhysics {
public:
    // ---- Authored (speeds in km/h converted to m/s at initialisation).
    float MaxThrustAccFull = 11.2f;                         // m/s² with the blades fully extended
    std::vector<engine::Ref<engine::Transform>> WingAxles;  // turned about their local x by the tilt
    float WingsTiltedDragFactor = 120;
    float BladesMaxExtension = 1.68f;  // local units of the blade parts
    float BladesMaxExtTiltForward = 1;
    float BladesExtSpeed = 0.9f;  // per second
    float BladesMaxExtFromTiltAng = -30;
    float BladesMaxExtUntilSpeed = 400;
    float BladesFullyRetractAtSpeed = 580;
    std::vector<engine::Ref<engine::Transform>> BladesPositiveExt;  // moved along +x
    std::vector<engine::Ref<engine::Transform>> BladesNegativeExt;  // along -x, same order
    float BladesAngleAtMaxExt = 80;
    float RPMCoefAtMaxBladesExt = 0.61f;

    template <class V>
    void Fields(V& v) {
        VTOLPhysics::Fields(v);
        v("MaxThrustAccFull", MaxThrustAccFull);
        v("WingAxles", WingAxles);
        v("WingsTiltedDragFactor", WingsTiltedDragFactor);
        v("BladesMaxExtension", BladesMaxExtension);
        v("BladesMaxExtTiltForward", BladesMaxExtTiltForward);
        v("BladesExtSpeed", BladesExtSpeed);
        v("BladesMaxExtFromTiltAng", BladesMaxExtFromTiltAng);
        v("BladesMaxExtUntilSpeed", BladesMaxExtUntilSpeed);
        v("BladesFullyRetractAtSpeed", BladesFullyRetractAtSpeed);
        v("BladesPositiveExt", BladesPositiveExt);
        v("BladesNegativeExt", BladesNegativeExt);
        v("BladesAngleAtMaxExt", BladesAngleAtMaxExt);
        v("RPMCoefAtMaxBladesExt", RPMCoefAtMaxBladesExt);
    }
    static void Messages(engine::MessageTable<TiltWingPhysics>& m);

    float NormalizedCrtBladesExt() const { return normalizedCrtBladesExt; }
    float CrtBladesExt() const { return crtBladesExt; }
    float WingsActualAoA() const { return wingsActualAoA; }
    float LerpThrustDir() const { return lerpThrustDir; }
    float LerpThrustFull() const { return lerpThrustFull; }
    engine::Vector3 WingsAxis() const { return axisWings; }

    void ExplicitInit() override;
    void CalculateGeneralValues(float dt) override;
    void CalculateAngleOfAttackAndDeflection() override;
    void CalculateDrag(float suplimentaryDragFactor) override;
    float CalculateLiftFactor() override;
    float GetAdjustedThrustAcc() const override;
    void UpdateControlSurfaces(float dt) override;
    float GetBladeAngle() const override;
    float GetInterlinkedRPMCoef() const override;
    bool ToggleReverserState(bool canIssueWarning) override;
    void SetInitialVTOLElements(float normalizedState) override;
    bool ChangeThrustAngle(float dt) override;
    void ComputeThrustLerpFactors() override;

private:
    void SetWingAxles();
    void MoveBlades();

    float normalizedCrtBladesExt = 0;
    float ratioThrustAcc = 1;
    float ratioFwdToMaxExt = 1;
    float crtBladesExt = 0, targetBladesExt = 0;
    float bladesMaxExtInv = 1;
    float wingsActualAoA = 0;
};
