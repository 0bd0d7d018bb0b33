// The control module that stays linked to the player's aircraft in every aircraft mode (piloting,
// autopilot, search camera): the three mode buttons and the shelves of the aircraft's drawer, the notice
// that the AI is flying with the hand-back of control, and the flight-path vector icon pointing at the
// checkpoint ahead.
#pragma once
#include <vector>

#include "gameui/ModuleGameUI.h"

namespace engine {
class Transform;
class UISprite;
}  // namespace engine

class AircraftAIInput;
class AircraftCockpit;
class AircraftPhysics;
class AircraftUserInput;
class ButtonGeneric;
class CargoBay;
class Checkpoint;
class HeadsUpDisplay;
class MarkersDisplay;
class SubModuleUI;

class ModuleAircraftCommonUI : public ModuleGameUI {
public:
    static constexpr const char* NameSwitchToPersonCallback = "OnSwitchAircraftToInPerson";
    // The vector icon grows as the checkpoint nears: full size within the near distance, least beyond
    // the far one.
    static constexpr float VectorNearDist = 50;    // m
    static constexpr float VectorFarDist = 1600;   // m
    static constexpr float VectorMinScale = 0.4f;  // at the far distance
    static constexpr float VectorScaleSpan = 0.8f;

    // What decides the drawer's shelves: the mission's type, the aircraft's components and, in a free
    // flight, the player's options for it.
    struct ShelfInputs {
        int MissionType = 0;  // Mission::TypeGameplay
        const ModeParams* Record = nullptr;
        bool HasCargoBay = false;
        bool HasCargoHook = false;
        bool HasSignalDetector = false;  // fitted (status not NA)
        bool HasSkyHook = false;
        bool HasJato = false;
        bool JatoAvailable = false;
        bool HasAIInput = false;
        bool HasAimController = false;
        bool RemoteInUse = false;
        // Free-flight options.
        bool OptCargoHook = false;
        bool OptSignalDetect = false;
        bool OptSkyhook = false;
        bool OptJato = false;
        bool OptSearchCamera = false;
    };
    struct ShelfChoice {
        std::vector<MultiDrawerShelves::ShelfType> Shelves;  // in the order they are populated
        bool AutoPilotMode = false;
        bool SearchCamMode = false;
    };
    static ShelfChoice ChooseShelves(const ShelfInputs& in);
    static float VectorIconScale(float checkDist);
    // Where the elevation companion points, seen from the aircraft: the flat forward direction turned
    // about the flat right axis by the wanted elevation (radians, positive down) less the in-flight pitch
    // offset (degrees). None while the pitch output is a rate or the aircraft may be landing.
    static bool ElevationIconShown(bool mightBeLanding);
    static engine::Vector3 ElevationDirection(const engine::Vector3& forward, const engine::Vector3& right,
                                              float pitchElevation, float pitchOffsetDeg);

    std::vector<engine::Ref<SubModuleUI>> SubModules;
    std::vector<ModeParams> ModesParams;
    engine::Ref<HeadsUpDisplay> HUD;
    engine::Ref<ButtonGeneric> PilotModeButton;
    engine::Ref<ButtonGeneric> AutoPilotModeButton;
    engine::Ref<ButtonGeneric> SearchCamModeButton;
    engine::Ref<ButtonGeneric> SignalDetectorButton;
    engine::Ref<engine::Transform> VectorIcon;
    engine::Ref<engine::Transform> ElevationIcon;
    engine::Ref<engine::UISprite> VectorIconSprite;
    engine::Ref<engine::UISprite> ElevationIconSprite;
    engine::Ref<MultiDrawerShelves> MultipurposeDrawer;
    engine::Ref<engine::GameObject> AIFlyingMessage;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleAircraftCommonUI>& m);

    void EnableDisableInput(bool enable, bool inMainMenu) override;
    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void UpdateUI() override;
    void ResetOnLinkOrCamChanged() override;

    void ConfigureMultipurposeDrawer(bool populate, const ModeParams* record);
    // 1 pilot, 2 autopilot, 3 search camera; the mode already active and any other value do nothing.
    void SwitchMode(int idxMode);

    void OnSwitchToPilotMode();
    void OnSwitchToAutoPilotMode();
    void OnSwitchToSearchCamMode();
    void OnSwitchAircraftToInPerson();

    AircraftPhysics* AircraftPhys() const;
    CargoBay* AircraftCargoBay() const;
    MarkersDisplay* MarkDisplay() const;
    Checkpoint* PointedCheckpoint() const;
    // The checkpoint the vector icon points at now (none: it points at none): the one before gets its
    // arrow back, the new one hides its arrow unless it is a landing checkpoint.
    void PointCheckpoint(Checkpoint* checkpoint);
    float LastCheckDist() const { return lastCheckDist; }

private:
    void StepModeButtonsAfterLink();
    void StepHandBackFromAI();
    void StepVectorIcon();
    void LinkSubModules(bool enable);

    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<AircraftUserInput> userInput;
    engine::Ref<AircraftAIInput> aiInput;
    engine::Ref<AircraftCockpit> cockpit;
    engine::Ref<CargoBay> cargoBay;
    float lastCheckDist = 0;
    engine::Ref<Checkpoint> lastCheckpoint;
    bool refreshAfterLink = false;
};
