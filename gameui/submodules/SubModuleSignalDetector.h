// The signal detector's panel: a roller of the world's signal emitters around the chosen one, its type
// and place, and a range indicator that beeps closer or farther more often as the aircraft nears the
// source; flying close enough over it marks it found.
#pragma once
#include <string>
#include <vector>

#include "flight/VoSimpleDrag.h"
#include "gameui/submodules/SubModuleUI.h"

namespace engine {
class AudioClip;
class AudioSource;
class UILabel;
class UISprite;
}  // namespace engine
class ModuleAircraftCommonUI;
class SignalDetector;
class TrafficManager;

class SubModuleSignalDetector : public SubModuleUI {
public:
    static constexpr int DefaultRollerIncrementSize = 20;
    static constexpr float DefaultCloseRange = 4000;
    static constexpr float BeepLampTime = 0.2f;  // s
    static constexpr float RowAlpha = 0.66f;

    engine::Ref<engine::GameObject> DetectorUI;
    engine::Ref<engine::UILabel> RangeLabel;
    engine::Ref<engine::UISprite> BeepSprite;
    std::vector<engine::Ref<engine::UILabel>> SignalsNumLabel;  // the roller's rows, an odd number
    std::vector<engine::Ref<engine::UILabel>> SignalsNameLabel;
    engine::Ref<engine::UILabel> ChosenSignalTypeLabel;
    engine::Ref<engine::UILabel> ChosenSignalLocLabel;
    engine::Ref<engine::UISprite> ChosenSignalFrameSprite;
    int RollerIncrementSize = DefaultRollerIncrementSize;  // UI units of drag per step
    float TimeCheckRange = 2;                              // s between checks far from the source
    float TimeCheckRangeClose = 0.4f;                      // s between checks at the source
    float CloseRange = DefaultCloseRange;                  // m: the checks quicken inside it
    float FoundRange = 800;                                // m, planar
    float FoundHeightDif = 1000;                           // m
    engine::Ref<engine::AudioClip> BeepClip;
    float BeepVolume = 0.2f;
    float BeepPitchVariation = 0.2f;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<SubModuleSignalDetector>& m);

    // Seconds to the next range check at this planar distance from the source.
    float NextCheckInterval(float planarDist) const;

    void Awake() override;
    void SubLinkTo(ModuleGameUI* module, bool enable) override;
    void UpdateUI() override;

    void ActivateDeactivateDetector(bool activate);
    void MarkUnmarkSignal(bool mark);
    // typeColor: positive the selected colour, negative the warning colour, 0 white; a positive pitch
    // beeps.
    void ChangeIndicators(const std::string& text, int typeColor, float beepPitch);
    void RefreshSignalsInTheList(bool chosenOnly);

    void OnToggleSignalDetector();
    void OnCloseSignalDetector();
    void OnChooseSignal(VoSimpleDrag::DragData dragData);
    void OnResetSignal();

    int ChosenSignal() const { return chosenSignal; }  // index in the traffic manager's list; -1 none
    int Beeps() const { return beeps; }
    float CheckTimer() const { return checkTimer; }
    float RollerDyPile() const { return rollerDyPile; }
    bool IsLinked() const { return detector.object() != nullptr; }

private:
    int CentreRow() const { return static_cast<int>(arrayEmitters.size()) / 2; }
    float PlanarDistToSource() const;
    engine::Color FoundColour(bool found) const;
    void ShowRow(int row, int emitter, float alpha);

    engine::Ref<TrafficManager> trafficMng;
    engine::Ref<ModuleAircraftCommonUI> moduleAircraft;
    engine::Ref<SignalDetector> detector;
    std::vector<int> arrayEmitters;  // one emitter index per row, -1 none
    int chosenSignal = -1;
    float rollerDyPile = 0;
    engine::Ref<engine::AudioSource> beepSource;
    float lastDist = 0, checkTimer = 0, beepTimer = 0;
    int beeps = 0;
};
