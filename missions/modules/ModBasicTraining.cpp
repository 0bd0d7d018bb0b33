#include "missions/modules/ModBasicTraining.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "gameui/PanelGame.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/TrainingControls.h"
#include "missions/modules/Tutorial.h"

ENGINE_COMPONENT(ModBasicTraining);

using engine::Quaternion;
using engine::Vector3;

namespace {
// Locks of the lesson's steps (LimitedControl values).
constexpr int kAllLocked = 7, kPitchOnly = 5, kRollOnly = 6, kYawOnly = 3, kUnlimited = 0;
}  // namespace

void ModBasicTraining::Messages(engine::MessageTable<ModBasicTraining>& m) {
    m.On("OnEnablePitchControl", &ModBasicTraining::OnEnablePitchControl);
    m.On("OnEnableRollControl", &ModBasicTraining::OnEnableRollControl);
    m.On("OnEnableYawControl", &ModBasicTraining::OnEnableYawControl);
    m.On("OnEnableFullControl", &ModBasicTraining::OnEnableFullControl);
    m.On("OnDisableAllControls", &ModBasicTraining::OnDisableAllControls);
    m.On("OnSetMixedControlMethod", &ModBasicTraining::OnSetMixedControlMethod);
    m.On("OnEnableCheckpoints", &ModBasicTraining::OnEnableCheckpoints);
    m.On("OnEnableFinalCheckpoints", &ModBasicTraining::OnEnableFinalCheckpoints);
    m.On("OnSensitivity", &ModBasicTraining::OnSensitivity);
}

void ModBasicTraining::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModTraining::PrepareBeforeMission(mission, record);
    Controllable* crt = mission ? mission->CrtControllable() : nullptr;
    userInput = dynamic_cast<AircraftUserInput*>(crt);
    aircraft = crt ? dynamic_cast<AircraftPhysics*>(crt->GetPhysSystem()) : nullptr;
    if (!userInput || !aircraft) {
        engine::Log::Warning("Mission '{}', module '{}': the lesson needs the player in an aircraft",
                             mission ? mission->MissionCode : std::string(), name());
        SwitchOff();
        return;
    }
    SetLimit(kAllLocked);
    aircraft->SetWantedSpeed(AutoSpeed, 0.02f, true);

    for (const std::vector<float>& ids : ModDataLines(record)) {
        if (ids.size() < 3) {
            engine::Log::Warning("Mission '{}', module '{}': a series needs two triggers and a gate; {} ids",
                                 mission->MissionCode, name(), ids.size());
            continue;
        }
        SeriesOfCheckpoints series;
        series.Silent1 = dynamic_cast<CheckpointTrigger*>(mission->GetCheckpoint(static_cast<int>(ids[0])));
        series.Silent2 = dynamic_cast<CheckpointTrigger*>(mission->GetCheckpoint(static_cast<int>(ids[1])));
        for (size_t i = 2; i < ids.size(); ++i)
            if (Checkpoint* cp = mission->GetCheckpoint(static_cast<int>(ids[i])))
                series.Visibles.emplace_back(cp);
        seriesCheckpoints.push_back(std::move(series));
    }

    if (PanelGame* panel = gamePanel.get())
        panel->SetStoredCamFlavour(CamPivot::Flavour::Forward_Floating, PhysTypeSystem::Aircraft);
    MoveWarnings(WarningMessagesYOffset);
    PrepSwitchToScreen1();
    if (Tutorial* t = tutorial.get()) {
        sensitivitySlider = t->gameObject()->GetComponentInChildren<engine::UISlider>(true);
        if (engine::UISlider* slider = sensitivitySlider.get())
            slider->SetReceiver(gameObject(), "OnSensitivity");
    }
    sensitivity = {0, 0};
}

void ModBasicTraining::OnDestroy() {
    ModTraining::OnDestroy();
    RestoreWarnings();
}

void ModBasicTraining::SetLimit(int limitedControl) {
    if (AircraftUserInput* input = userInput.get())
        input->SetLimited(static_cast<LimitedControl>(limitedControl));
}

// ---- Button events.

void ModBasicTraining::ExecuteButtonEvent(int idx) {
    switch (idx) {
        case 1:
            TrainingControls::SetUnitsMeasure(0);
            break;
        case 2:
            TrainingControls::SetUnitsMeasure(0.5f);
            break;
        case 3:
            TrainingControls::SetUnitsMeasure(1);
            break;
        case 4:
            SetControlMethod(TrainingControls::IdxBeginnerPreset, true);
            break;
        case 5:
            TrainingControls::SetPitchInvert(true);
            break;
        case 6:
            TrainingControls::SetPitchInvert(false);
            break;
        case 7:
        case 8: {
            const int preset =
                idx == 7 ? TrainingControls::IdxBeginnerPreset : TrainingControls::IdxMixedPreset;
            SetControlMethod(preset, false);
            if (!Useful::UseTouchControls) break;
            idxSensitivity = preset == TrainingControls::IdxBeginnerPreset ? 0 : 1;
            ShowSensitivity(idxSensitivity, sensitivity[static_cast<size_t>(idxSensitivity)]);
            break;
        }
        case Tutorial::IdxBttnEventFinishTutorial:
            FinishLesson();
            break;
        default:
            break;
    }
}

void ModBasicTraining::SetControlMethod(int idxPreset, bool trySave) {
    if (!Useful::UseTouchControls) return;
    if (trySave) TrainingControls::TrySaveCurrentSettingsToPreset();
    TrainingControls::SetPreset(idxPreset);
    // The new input takes effect.
    if (PanelGame* panel = gamePanel.get()) panel->EnableDisableGameplay(true, false, false);
}

void ModBasicTraining::ShowSensitivity(int idx, float value) {
    sensitivity[static_cast<size_t>(idx & 1)] = value;
    engine::UISlider* slider = sensitivitySlider.get();
    if (!slider) return;
    supressSenseSlider = true;
    slider->SetValue(value);
    supressSenseSlider = false;
    shownSensitivity = slider->value();
}

void ModBasicTraining::OnSensitivity(float value) {
    // The slider also tells its value when it first shows: what the code put there is no change.
    if (supressSenseSlider || value == shownSensitivity) return;
    TrainingControls::ChangeRollPitchSensitivityExternal(value);
    sensitivity[static_cast<size_t>(idxSensitivity)] = value;
    shownSensitivity = -1;
}

// ---- Box messages.

void ModBasicTraining::OnEnablePitchControl() {
    Useful::CalibrateTiltControl();
    SetLimit(kPitchOnly);
    if (engine::UISlider* slider = sensitivitySlider.get()) {
        if (engine::Transform* parent = slider->transform()->parent()) parent->gameObject()->SetActive(true);
        idxSensitivity = 0;
        ShowSensitivity(
            0, TrainingControls::GetPreset(TrainingControls::IdxBeginnerPreset).AverageRollPitchSense());
    }
}

void ModBasicTraining::OnEnableRollControl() {
    SetLimit(kRollOnly);
}
void ModBasicTraining::OnEnableYawControl() {
    SetLimit(kYawOnly);
}
void ModBasicTraining::OnEnableFullControl() {
    SetLimit(kUnlimited);
}
void ModBasicTraining::OnDisableAllControls() {
    SetLimit(kAllLocked);
}

void ModBasicTraining::OnSetMixedControlMethod() {
    SetControlMethod(TrainingControls::IdxMixedPreset, false);
    SetLimit(kUnlimited);
    idxSensitivity = 1;
    ShowSensitivity(1, TrainingControls::GetPreset(TrainingControls::IdxMixedPreset).AverageRollPitchSense());
}

void ModBasicTraining::OnEnableCheckpoints() {
    PlaceSeries(0);
}
void ModBasicTraining::OnEnableFinalCheckpoints() {
    PlaceSeries(1);
}

void ModBasicTraining::PlaceSeries(size_t idx) {
    AircraftPhysics* body = aircraft.get();
    if (idx >= seriesCheckpoints.size() || !body) return;
    seriesCheckpoints[idx].PrepareCheckpoints(*body->transform(), DistToCheckpoint, MinAltitude, MaxAltitude);
}

void ModBasicTraining::SeriesOfCheckpoints::PrepareCheckpoints(const engine::Transform& aircraftTr,
                                                               float distToCheckpoint, float minAltitude,
                                                               float maxAltitude) {
    for (CheckpointTrigger* silent : {Silent1.get(), Silent2.get()})
        if (silent) silent->Trigger = CheckpointTrigger::TriggerType::ExternalReached;
    Checkpoint* first = Visibles.empty() ? nullptr : Visibles[0].get();
    if (!first) return;
    // The series' shape in its first gate's frame.
    const Vector3 p0 = first->transform()->position();
    const Quaternion q0Inv = Quaternion::Inverse(first->transform()->rotation());
    struct Relative {
        Vector3 pos;
        Quaternion rot;
    };
    std::vector<Relative> shape;
    for (size_t i = 1; i < Visibles.size(); ++i)
        if (Checkpoint* cp = Visibles[i].get())
            shape.push_back(
                {q0Inv * (cp->transform()->position() - p0), q0Inv * cp->transform()->rotation()});
        else
            shape.push_back({});

    const Vector3 p = aircraftTr.position();
    const Vector3 f = aircraftTr.forward();
    Vector3 h(f.x, 0, f.z);
    // Half as steep as the aircraft.
    const Vector3 d = (f + h).normalized();
    const float originY = Useful::UseOriginY();
    const float y = std::clamp(p.y + d.y * distToCheckpoint, originY + minAltitude, originY + maxAltitude);
    // Straight up or down the heading is lost: the aircraft's up gives the way it is heading to.
    if (h.sqrMagnitude() < 1e-8f) h = Vector3(aircraftTr.up().x, 0, aircraftTr.up().z) * -Useful::Sign(f.y);
    if (h.sqrMagnitude() < 1e-8f) h = Vector3::forward;
    h.Normalize();
    Vector3 firstPos = p + h * (std::fabs(p.y - y) + distToCheckpoint);
    firstPos.y = y;
    const Quaternion firstRot = Quaternion::LookRotation(h);
    first->transform()->SetPositionAndRotation(firstPos, firstRot);
    for (size_t i = 1; i < Visibles.size(); ++i)
        if (Checkpoint* cp = Visibles[i].get())
            cp->transform()->SetPositionAndRotation(firstPos + firstRot * shape[i - 1].pos,
                                                    firstRot * shape[i - 1].rot);
}

// ---- Per frame and the coloured text.

void ModBasicTraining::Update() {
    if (engine::Time::timeScale() <= 0.000001f) {
        toResetSenseSlider = true;
        return;
    }
    if (!toResetSenseSlider) return;
    toResetSenseSlider = false;
    // The pause menu's controls may have changed it.
    if (sensitivitySlider) ShowSensitivity(idxSensitivity, TrainingControls::GetCrtAverageSensitivity());
}

std::string ModBasicTraining::RecolorMarkers(std::string text, int idx) {
    static constexpr char kTable[3][3] = {{'0', 'F', 'F'}, {'F', '0', 'F'}, {'F', '0', '0'}};
    static constexpr const char* kMarkers[3] = {"]1", "]2", "]3"};
    for (int m = 0; m < 3; ++m) {
        const size_t at = text.find(kMarkers[m]);
        // A marker closer than six characters to the start has no colour code before it.
        if (at == std::string::npos || at < 6) continue;
        const char c = idx >= 1 && idx <= 3 ? kTable[idx - 1][m] : 'F';
        for (size_t back : {6, 5, 2, 1}) text[at - back] = c;
    }
    return text;
}

void ModBasicTraining::ExecuteAnimationEvent(int idx) {
    Tutorial* t = tutorial.get();
    Tutorial::TutorialBox* box = t ? t->CurrentBox() : nullptr;
    engine::UILabel* label = box ? box->GetMessageLabel() : nullptr;
    if (label) label->SetText(RecolorMarkers(label->text, idx));
}
