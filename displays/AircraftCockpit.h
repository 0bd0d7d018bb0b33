// An aircraft's cockpit: its one head-up display moved between the pilots' glasses and the outside head-up
// view, the missile-threat screen swapped into the pilot's slot, and the controls that follow the
// aircraft (levers, handles, pedals, lights).
#pragma once
#include <string>
#include <vector>

#include "displays/Cockpit.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"

namespace engine {
// Only pointers and Refs to these types appear here, so the full definitions are left to the
// source file.
class Animation;
class AnimationState;
}  // namespace engine

class AircraftPhysics;
class HeadsUpDisplayBase;
class VTOLPhysics;

// The public data members are authored and listed in Fields. The protected ones are worked out at
// run time, and the references among them stay empty until ExplicitInit has run, so accessors
// built on them give null or 0 before that.
class AircraftCockpit : public Cockpit {
public:
    // The names and numbers are repeated in the ENGINE_ENUM lines at the end; change both
    // together.
    enum class RollPitchHandle : int { Stick = 0, Yoke = 1 };
    enum class EngineSequence : int { SimpleOnOff = 0, ConditionLever = 1, C130Sequence = 2 };

    // One place for the head-up display's glass.
    struct SlotHUD {
        // The view this slot serves. SwitchHUDAndScreens takes the first slot in list order that
        // matches and has a pivot.
        HUDPivot TypePivot = HUDPivot::None;
        engine::Ref<engine::Transform> Pivot;  // its parent is the glass that folds
        float DeployedAngleX = 0;              // taken from the glass at initialisation
        // Authored, unlike the deployed angle. With a clip it must agree with the clip's folded
        // pose, because arrival is judged against it.
        float RetractedAngleX = 0;
        std::string AnimRetractClipName;  // when set, the clip moves the glass
        // Used as the animation layer of the clip's state, not as an index into a list.
        int AnimClipIdx = 0;
        // A full cycle of two toggles runs 1, -1, 0, -2, 1. Both moving states are negative, which
        // IsTransitioning relies on.
        int CrtState = 1;  // 1 deployed, 0 retracted, -1 retracting, -2 deploying
        // The code-driven move steps this copy and writes it to the glass, so it does not depend
        // on reading Euler angles back.
        float crtAngleX = 0;
        // Not owned: it comes from the cockpit's Animation. Null means that code turns the glass.
        engine::AnimationState* animState = nullptr;

        // The run-time state is left out on purpose of this list: CrtState, crtAngleX and
        // animState are set again by Init.
        template <class V>
        void Fields(V& v) {
            v("TypePivot", TypePivot);
            v("Pivot", Pivot);
            v("DeployedAngleX", DeployedAngleX);
            v("RetractedAngleX", RetractedAngleX);
            v("AnimRetractClipName", AnimRetractClipName);
            v("AnimClipIdx", AnimClipIdx);
        }

        // False during both moves, so a half-open glass does not count as deployed.
        bool IsDeployed() const { return CrtState == 1; }
        bool IsTransitioning() const { return CrtState < 0; }
        engine::Transform* Glass() const;
        void Init(engine::Animation* animation);
        void Toggle(engine::Animation* animation);
        // Moves a moving glass by at most deltaAngle; true on the step it deploys.
        bool UpdateDeployRetract(float deltaAngle);
    };

    // The threat screen's prefab index, also compared with the slot's current one to see whether
    // the threat screen is still showing. While it is negative, SetResetScreenDTC does nothing.
    int IdxPrefabScreenDTC = -1;
    // Indices into SlotsCockpitScreens. The captain's also serves the OtherInterior view, and a
    // negative one leaves that seat without a threat screen.
    int IdxSlotScreenDTCCaptain = -1;
    int IdxSlotScreenDTCCopilot = -1;
    // Without it HasHUD is false, and ExplicitInit neither finds a container nor initialises the
    // slots.
    engine::Ref<HeadsUpDisplayBase> HUD;
    // The order matters where two slots share a view type, as the first with a pivot is used.
    std::vector<SlotHUD> SlotsHUDs;
    // Degrees per second, for glasses without a clip; a clip runs at its own pace.
    float HUDsAngSpeed = 90;
    // The tape settings for the Outside view only. The inside views use the display's own, saved
    // by ExplicitInit.
    float OutsideHUDMaxMoveIntervals = 3;
    int OutsideHUDValPerInterval = 10;
    int OutsideHUDTextMidLineIdx = 5;
    RollPitchHandle RollPitchHandleType = RollPitchHandle::Stick;
    std::vector<engine::Ref<engine::Transform>> Sticks;
    float StickMaxAngleX = 12, StickMaxAngleZ = 12;
    float StickAngSpeedX = 80, StickAngSpeedZ = 80;
    std::vector<engine::Ref<engine::Transform>> Pedals;
    float PedalsMaxDistZ = 0.07f;
    float PedalsSpeed = 0.05f;
    float PedalsFullBrakeAngleX = 0;
    std::vector<engine::Ref<engine::Transform>> Tillers;
    Useful::ElemName TillerAngleType = Useful::ElemName::Y;
    float TillerAngleMultiplicationFactor = 7;
    std::vector<engine::Ref<engine::Transform>> ThrustLevers;
    LeverMotion ThrustLeversMotion = LeverMotion::AngularX;
    float ThrustIdleAngleX = 0, ThrustFullAngleX = 0, ThrustReverseAngleX = 0;
    std::vector<engine::Ref<engine::Transform>> EngineButtonLevers;
    float EngineOffAngle = 0, EngineOnAngle = 0;
    EngineSequence EnginesSequence = EngineSequence::SimpleOnOff;
    engine::Ref<engine::Transform> GearLever;
    float GearDownAngleX = 0, GearUpAngleX = 0;
    engine::Ref<engine::UISprite> GearDownLight;
    engine::Ref<engine::UISprite> GearUnlockLight;
    engine::Ref<engine::GameObject> GearDefaultLever, GearUnlockLitLever;
    engine::Ref<engine::Transform> BrakesLever;
    Useful::ElemName BrakesAngleType = Useful::ElemName::Y;
    float BrakesOffAngle = 0, BrakesOnAngle = 0, BrakesAngSpeed = 0;
    engine::Ref<engine::Transform> FlapsLever;
    float FlapsNoneAngleX = 0, FlapsFullAngleX = 0;
    // The body is looked up as a VTOLPhysics only when this is set; otherwise vtol stays null even
    // on such an aircraft.
    bool UseFlapsLeverThurstVectoring = false;
    std::vector<engine::Ref<engine::Transform>> TandemGearBrakesFlapsLevers;
    std::vector<engine::Ref<engine::UISprite>> TandemGearDownUnlockLights;
    float LeversAngSpeed = 0, LeversLinearSpeed = 0;

    // An authored member has to be added here as well, or the visitor never sees it.
    template <class V>
    void Fields(V& v) {
        Cockpit::Fields(v);
        v("IdxPrefabScreenDTC", IdxPrefabScreenDTC);
        v("IdxSlotScreenDTCCaptain", IdxSlotScreenDTCCaptain);
        v("IdxSlotScreenDTCCopilot", IdxSlotScreenDTCCopilot);
        v("HUD", HUD);
        v("SlotsHUDs", SlotsHUDs);
        v("HUDsAngSpeed", HUDsAngSpeed);
        v("OutsideHUDMaxMoveIntervals", OutsideHUDMaxMoveIntervals);
        v("OutsideHUDValPerInterval", OutsideHUDValPerInterval);
        v("OutsideHUDTextMidLineIdx", OutsideHUDTextMidLineIdx);
        v("RollPitchHandleType", RollPitchHandleType);
        v("Sticks", Sticks);
        v("StickMaxAngleX", StickMaxAngleX);
        v("StickMaxAngleZ", StickMaxAngleZ);
        v("StickAngSpeedX", StickAngSpeedX);
        v("StickAngSpeedZ", StickAngSpeedZ);
        v("Pedals", Pedals);
        v("PedalsMaxDistZ", PedalsMaxDistZ);
        v("PedalsSpeed", PedalsSpeed);
        v("PedalsFullBrakeAngleX", PedalsFullBrakeAngleX);
        v("Tillers", Tillers);
        v("TillerAngleType", TillerAngleType);
        v("TillerAngleMultiplicationFactor", TillerAngleMultiplicationFactor);
        v("ThrustLevers", ThrustLevers);
        v("ThrustLeversMotion", ThrustLeversMotion);
        v("ThrustIdleAngleX", ThrustIdleAngleX);
        v("ThrustFullAngleX", ThrustFullAngleX);
        v("ThrustReverseAngleX", ThrustReverseAngleX);
        v("EngineButtonLevers", EngineButtonLevers);
        v("EngineOffAngle", EngineOffAngle);
        v("EngineOnAngle", EngineOnAngle);
        v("EnginesSequence", EnginesSequence);
        v("GearLever", GearLever);
        v("GearDownAngleX", GearDownAngleX);
        v("GearUpAngleX", GearUpAngleX);
        v("GearDownLight", GearDownLight);
        v("GearUnlockLight", GearUnlockLight);
        v("GearDefaultLever", GearDefaultLever);
        v("GearUnlockLitLever", GearUnlockLitLever);
        v("BrakesLever", BrakesLever);
        v("BrakesAngleType", BrakesAngleType);
        v("BrakesOffAngle", BrakesOffAngle);
        v("BrakesOnAngle", BrakesOnAngle);
        v("BrakesAngSpeed", BrakesAngSpeed);
        v("FlapsLever", FlapsLever);
        v("FlapsNoneAngleX", FlapsNoneAngleX);
        v("FlapsFullAngleX", FlapsFullAngleX);
        v("UseFlapsLeverThurstVectoring", UseFlapsLeverThurstVectoring);
        v("TandemGearBrakesFlapsLevers", TandemGearBrakesFlapsLevers);
        v("TandemGearDownUnlockLights", TandemGearDownUnlockLights);
        v("LeversAngSpeed", LeversAngSpeed);
        v("LeversLinearSpeed", LeversLinearSpeed);
    }

    void ExplicitInit() override;
    bool HasHUD() const override;
    int HUDCrtState() const override;
    void RefreshCockpit() override;
    // Call it after ExplicitInit, which saves the inside tape settings and finds the container
    // that this moves.
    void SwitchHUDAndScreens(HUDPivot pivotType) override;
    void PrepareForInsideView(bool inside) override;
    void OnToggleHUD() override;

    // Starts the move on the captain's and copilot's glasses together, whichever of them holds the
    // container.
    void TogglePilotHUDs(bool playSound);
    // True shows the threat screen, false restores the preset one. Both act on the slot of the
    // current view, so a change of view between the two calls can address another slot.
    void SetResetScreenDTC(bool setScreenDTC);
    // True for the two values that SlotHUD uses for deployed and deploying; 0, -1 and any other
    // number give false.
    static bool IsGearLeverDown(int gearState) { return gearState == 1 || gearState == -2; }

    // Null before ExplicitInit, or when the cockpit's body is not an aircraft.
    AircraftPhysics* Aircraft() const;
    // Null without a head-up display or its container. Its parent changes with the view, so do not
    // keep anything that depends on that parent.
    engine::Transform* HUDContainerTransform() const { return hudContainer.get(); }
    // The HUD slot that holds the container now, or none.
    SlotHUD* SlotHoldingHUD();
    bool HasTandemControls() const { return hasTandemControls; }
    bool SingleThrustLever() const { return singleThrustLever; }

    // The lever's target for one engine: it never leads the engine's own spool.
    float ThrustLeverTarget(size_t engine) const;
    float EngineLeverTarget(size_t engine) const;
    // The parking-brake lever's share between off and on.
    float ParkingBrakeShare() const;

protected:
    // What the controls take from the authored cockpit once.
    void InitControls();
    // The per-frame stages of the controls, in order.
    void UpdateHandles(float dt);
    void UpdatePedals(float dt);
    void UpdateTillers(float dt);
    void UpdateThrustAndEngineLevers(float dt);
    void UpdateGear(float dt);
    void UpdateParkingBrake(float dt);
    void UpdateFlaps(float dt);
    // Takes the frame time and scales it by HUDsAngSpeed itself. Unlike the stages above, it needs
    // neither the inside view nor an aircraft.
    void UpdateHUDGlasses(float dt);
    // The second seat's copy of a control list entry, if the list has one.
    engine::Transform* Tandem(const std::vector<engine::Ref<engine::Transform>>& list, size_t i) const;

    // Tested again on each refresh before the controls are moved, so it may be empty.
    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<VTOLPhysics> vtol;
    // Taken from the cockpit's own object. When there is none, no slot gets a clip state and all
    // glasses are turned by code.
    engine::Ref<engine::Animation> ownAnimation;
    // Its parent doubles as the record of the slot in use, so reparenting it elsewhere makes
    // SlotHoldingHUD return null and a toggle fold nothing.
    engine::Ref<engine::Transform> hudContainer;
    // These three defaults hold only until ExplicitInit copies the display's own values over them.
    float insideHUDMaxMoveIntervals = 3;
    int insideHUDValPerInterval = 5;
    int insideHUDTextMidLineIdx = 5;
    float defaultPedalsZPos = 0;
    bool hasLinearPitch = false, hasTandemControls = false, singleThrustLever = false;
};

// A new enumerator needs its name and number here too.
ENGINE_ENUM(AircraftCockpit::RollPitchHandle, {"Stick", 0}, {"Yoke", 1});
ENGINE_ENUM(AircraftCockpit::EngineSequence, {"SimpleOnOff", 0}, {"ConditionLever", 1}, {"C130Sequence", 2});
