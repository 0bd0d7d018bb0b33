/*
 * Shows the pods' mode, the phase they are in and what that phase asks of the pilot, and passes
 * mode switches and manual boost on to the aircraft's JATOLSystem. SubLinkTo finds that system;
 * without it the handlers and the frame update return at once. RefreshModeItems lays out the block
 * after a link or a switch and notes whether a transition is running, and UpdateUI follows that
 * transition to its end. UpdateUI also polls the phase and rewrites the two phase labels when the
 * system reports one.
 */
#include "gameui/submodules/SubModuleJATOLUI.h"

#include "displays/WarningsDisplay.h"
#include "engine/core/Transform.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleAircraftCommonUI.h"
#include "gameui/UIButtonMessage.h"

ENGINE_COMPONENT(SubModuleJATOLUI);

using Phase = JATOLSystem::InfoJatoPhase;
using Mode = JATOLSystem::Mode;

template <class V>
void SubModuleJATOLUI::Fields(V& v) {
    v("ModeLabel", ModeLabel);
    v("BoostBttn", BoostBttn);
    v("PhaseInfoLabel", PhaseInfoLabel);
    v("PhaseReqLabel", PhaseReqLabel);
    v("InfoDisplay", InfoDisplay);
    v("BaseHeightInfoDisplay", BaseHeightInfoDisplay);
    v("FullHeightInfoDisplay", FullHeightInfoDisplay);
}
// The template's body lives in this source file, so other sources link against this instantiation;
// another visitor type would need its own line here.
template void SubModuleJATOLUI::Fields(engine::FieldVisitor&);

void SubModuleJATOLUI::Messages(engine::MessageTable<SubModuleJATOLUI>& m) {
    m.On("OnSwitchJATOLMode", &SubModuleJATOLUI::OnSwitchJATOLMode);
    m.On("OnJATOManualBoost", &SubModuleJATOLUI::OnJATOManualBoost);
}

// The phase's numeric value indexes the table, so the titles must keep the order of InfoJatoPhase:
// 0 gives OFF, 17 gives OUT OF FUEL. A value below or above that range gives an empty title.
const char* SubModuleJATOLUI::PhaseTitle(Phase phase) {
    static constexpr const char* titles[] = {
        "OFF",           "DEPLOYED",   "DEPLOYED FWD.", "DEPLOYED BACK", "DEPLOYED LAND", "BOOST FLIGHT",
        "PREP. TAKEOFF", "TAKING OFF", "BOOST TAKEOFF", "PREP. LANDING", "LANDING",       "BOOST LANDING",
        "SLOWING",       "BOOST BACK", "TURNING ON",    "TURNING OFF",   "DAMAGED",       "OUT OF FUEL"};
    const int i = static_cast<int>(phase);
    return i >= 0 && i < static_cast<int>(std::size(titles)) ? titles[i] : "";
}

const char* SubModuleJATOLUI::ModeName(Mode mode) {
    switch (mode) {
        case Mode::AUTO:
            return "AUTO";
        case Mode::MANUAL:
            return "MANUAL";
        case Mode::OFF:
            break;
    }
    return "OFF";
}

// A zero number means no requirement and adds no line; otherwise the sign picks the comparison and
// the size is the limit. A throttle of -0.3 asks for less than 30%, 0.8 for more than 80%. Speed
// and distance are converted to the player's units: 50 m/s with a factor of 3.6 reads 180.
std::string SubModuleJATOLUI::Requirements(float throttle, float speedMps, float distGnd, bool gear,
                                           bool brakes) {
    std::string out = "REQUIREMENTS:";
    auto line = [&out](const std::string& text) { out += "\n" + text; };
    if (gear) line("Gear Down");
    if (brakes) line("Brakes OFF");
    if (throttle != 0)
        line(throttle < 0 ? engine::Format("Throttle < {0:F0}%", -100 * throttle)
                          : engine::Format("Throttle > {0:F0}%", 100 * throttle));
    const auto units = Useful::UnitsMeasureStandard;
    if (speedMps != 0) {
        const float v = std::fabs(speedMps) * Useful::GetSpeedConversion();
        line(engine::Format(speedMps < 0 ? "Spd. < {0:F0} {1}" : "Spd. > {0:F0} {1}", v,
                            Useful::GetSpeedUnitString(units)));
    }
    if (distGnd != 0) {
        const float d = std::fabs(distGnd) * Useful::GetAltitudeConversion();
        line(engine::Format(distGnd < 0 ? "Gnd.Dist. < {0:F0} {1}" : "Gnd.Dist. > {0:F0} {1}", d,
                            Useful::GetAltitudeUnitString()));
    }
    return out;
}

// Disabling takes the same path as a host without rockets: the null host leads to a null system,
// and both references are dropped.
void SubModuleJATOLUI::SubLinkTo(ModuleGameUI* module, bool enable) {
    auto* aircraftHost = enable ? dynamic_cast<ModuleAircraftCommonUI*>(module) : nullptr;
    AircraftPhysics* ap = aircraftHost ? aircraftHost->AircraftPhys() : nullptr;
    JATOLSystem* system = ap ? ap->gameObject()->GetComponentInChildren<JATOLSystem>(true) : nullptr;
    if (!system) {
        host = nullptr;
        jatol = nullptr;
        return;
    }
    host = aircraftHost;
    jatol = system;
    // The phase remembered from a previous aircraft must not pass for this one's.
    info = Phase::None;
    RefreshModeItems();
}

void SubModuleJATOLUI::EnableDisableGameplay(bool enable) {
    JATOLSystem* system = jatol.get();
    if (!system) return;
    if (enable)
        info = Phase::None;  // the next frame writes the phase again
    else
        system->TurnBoostOnOff(false);
}

// During a transition even OFF is spelled out, so the label has something to flicker; once
// settled, OFF leaves it empty. The boost button is shown in manual mode alone and stays disabled
// until the transition ends.
void SubModuleJATOLUI::RefreshModeItems() {
    JATOLSystem* system = jatol.get();
    if (!system) return;
    isTransitioning = system->IsTransitioning();
    const Mode mode = system->CrtMode();
    if (engine::UILabel* l = ModeLabel.get())
        l->SetText(isTransitioning || mode != Mode::OFF ? ModeName(mode) : "");
    const bool manual = mode == Mode::MANUAL;
    if (ButtonGeneric* b = BoostBttn.get()) {
        b->gameObject()->SetActive(manual);
        if (manual) b->EnableDisableButton(!isTransitioning);
    }
    if (engine::Transform* t = InfoDisplay.get()) {
        engine::Vector3 s = t->localScale();
        s.y = manual ? BaseHeightInfoDisplay : FullHeightInfoDisplay;
        t->SetLocalScale(s);
    }
}

void SubModuleJATOLUI::UpdateUI() {
    JATOLSystem* system = jatol.get();
    if (!system) return;
    engine::UILabel* mode = ModeLabel.get();
    // RefreshModeItems raises the flag; the first frame that finds the transition over lowers it
    // here. That frame also undoes the flicker's alpha, blanks a settled OFF and, in manual mode,
    // enables the boost button that was held back.
    if (isTransitioning) {
        if (system->IsTransitioning()) {
            if (mode) mode->SetAlpha(Useful::FlickerAnim);
        } else {
            isTransitioning = false;
            if (mode) {
                mode->SetAlpha(1);
                if (system->CrtMode() == Mode::OFF) mode->SetText("");
            }
            if (ButtonGeneric* b = BoostBttn.get(); b && system->CrtMode() == Mode::MANUAL)
                b->EnableDisableButton(true);
        }
    }
    // info goes in as the phase last shown and comes back as the current one; a negative result
    // leaves both labels untouched.
    const int result = system->GetPhaseInfo(info);
    if (result < 0) return;
    RefreshPhaseInfoTitle();
    RefreshPhaseInfoRequirements(result);
}

void SubModuleJATOLUI::RefreshPhaseInfoTitle() {
    ++titleWrites;
    if (engine::UILabel* l = PhaseInfoLabel.get()) l->SetText(PhaseTitle(info));
}

void SubModuleJATOLUI::RefreshPhaseInfoRequirements(int result) {
    JATOLSystem* system = jatol.get();
    engine::UILabel* l = PhaseReqLabel.get();
    if (!system || !l) return;
    // Results 1 and 2 pick a set of requirements; another result clears the label, so an earlier
    // phase's lines do not linger.
    if (result != 1 && result != 2) {
        l->SetText("");
        return;
    }
    // Zero and false stand for no requirement, so a value the system leaves alone adds no line.
    float throttle = 0, speed = 0, dist = 0;
    bool gear = false, brakes = false;
    system->GetPhaseInfoRequirements(result, throttle, speed, dist, gear, brakes);
    l->SetText(Requirements(throttle, speed, dist, gear, brakes));
}

void SubModuleJATOLUI::OnSwitchJATOLMode(engine::GameObject* sender) {
    JATOLSystem* system = jatol.get();
    ModuleAircraftCommonUI* h = host.get();
    if (!system || !h) return;
    // A refused switch warns and leaves the block as it is. After an accepted one RefreshModeItems
    // has to run, because it picks up the new transition for UpdateUI.
    if (!system->SwitchMode()) {
        h->DisplayWarning(WarningsDisplay::WarnType::JatoSwitchingOnOff);
        return;
    }
    RefreshModeItems();
    if (sender) Useful::PlayClickButtonSound();
}

// The button's press and release both arrive here: a press asks for boost, a release ends it. If
// the system refuses, a warning replaces the click sound.
void SubModuleJATOLUI::OnJATOManualBoost(engine::GameObject* sender) {
    JATOLSystem* system = jatol.get();
    ModuleAircraftCommonUI* h = host.get();
    if (!system || !h) return;
    using Trigger = UIButtonMessage::Trigger;
    const Trigger state = UIButtonMessage::GetPressAndReleaseState(sender, Useful::PressAndReleaseIdJATOL);
    if (state == Trigger::Unknown) return;
    if (system->TurnBoostOnOff(state == Trigger::OnPress))
        Useful::PlayClickButtonSound();
    else
        h->DisplayWarning(WarningsDisplay::WarnType::JatoCantUseNow);
}
