/*
 * Runs a panel on which the player picks one of the traffic manager's signal emitters and homes in
 * on it by text and sound. SubLinkTo finds the aircraft's detector, sizes the row table and
 * restores the on or off state kept in the detector. A choice, a find or a reset goes through
 * RefreshSignalsInTheList, which redraws the chosen signal and either marks it on the display, if
 * found, or restarts the search. During a search UpdateUI measures at timed intervals, compares
 * with the last distance and beeps. These steps share chosenSignal, an index into the manager's
 * list.
 */
#include "gameui/submodules/SubModuleSignalDetector.h"

#include <algorithm>
#include <cmath>

#include "ai/TrafficManager.h"
#include "displays/MarkersDisplay.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleAircraftCommonUI.h"
#include "missions/SignalDetector.h"

ENGINE_COMPONENT(SubModuleSignalDetector);

using Emitter = TrafficManager::SignalEmitter;

template <class V>
void SubModuleSignalDetector::Fields(V& v) {
    v("DetectorUI", DetectorUI);
    v("RangeLabel", RangeLabel);
    v("BeepSprite", BeepSprite);
    v("SignalsNumLabel", SignalsNumLabel);
    v("SignalsNameLabel", SignalsNameLabel);
    v("ChosenSignalTypeLabel", ChosenSignalTypeLabel);
    v("ChosenSignalLocLabel", ChosenSignalLocLabel);
    v("ChosenSignalFrameSprite", ChosenSignalFrameSprite);
    v("RollerIncrementSize", RollerIncrementSize);
    v("TimeCheckRange", TimeCheckRange);
    v("TimeCheckRangeClose", TimeCheckRangeClose);
    v("CloseRange", CloseRange);
    v("FoundRange", FoundRange);
    v("FoundHeightDif", FoundHeightDif);
    v("BeepClip", BeepClip);
    v("BeepVolume", BeepVolume);
    v("BeepPitchVariation", BeepPitchVariation);
}
template void SubModuleSignalDetector::Fields(engine::FieldVisitor&);

void SubModuleSignalDetector::Messages(engine::MessageTable<SubModuleSignalDetector>& m) {
    m.On("OnToggleSignalDetector", &SubModuleSignalDetector::OnToggleSignalDetector);
    m.On("OnCloseSignalDetector", &SubModuleSignalDetector::OnCloseSignalDetector);
    m.On("OnChooseSignal", &SubModuleSignalDetector::OnChooseSignal);
    m.On("OnResetSignal", &SubModuleSignalDetector::OnResetSignal);
}

void SubModuleSignalDetector::Awake() {
    // Both divide: a scene without them is told once, and the defaults used.
    if (RollerIncrementSize <= 0) {
        engine::Log::Debug("{}: RollerIncrementSize {} is not a step; using {}", name(), RollerIncrementSize,
                           DefaultRollerIncrementSize);
        RollerIncrementSize = DefaultRollerIncrementSize;
    }
    // Written as a negated comparison so that a NaN is replaced too; a plain test for zero or less
    // would let it through.
    if (!(CloseRange > 0)) {
        engine::Log::Debug("{}: CloseRange {} is not a distance; using {}", name(), CloseRange,
                           DefaultCloseRange);
        CloseRange = DefaultCloseRange;
    }
}

// Interpolates between the two check times by the share of CloseRange still to go. With the
// defaults, 2000 m is half of 4000 m and gives 0.4 + 0.5 * 1.6 = 1.2 s; from 4000 m outwards the
// clamp holds it at 2 s.
float SubModuleSignalDetector::NextCheckInterval(float planarDist) const {
    return engine::Mathf::Lerp(TimeCheckRangeClose, TimeCheckRange,
                               std::clamp(planarDist / CloseRange, 0.0f, 1.0f));
}

// The colours belong to the host module, so without one the text falls back to white.
engine::Color SubModuleSignalDetector::FoundColour(bool found) const {
    const ModuleAircraftCommonUI* h = moduleAircraft.get();
    if (!h) return engine::Color::white;
    return found ? h->GetColorSelected() : h->GetColorNormal();
}

// Height is dropped here because UpdateUI tests it separately against FoundHeightDif. The result
// is also 0 when there is no aircraft, no manager or no valid choice, so a caller must check those
// before reading 0 as being over the source.
float SubModuleSignalDetector::PlanarDistToSource() const {
    const TrafficManager* traffic = trafficMng.get();
    const ModuleAircraftCommonUI* h = moduleAircraft.get();
    const AircraftPhysics* ap = h ? h->AircraftPhys() : nullptr;
    if (!traffic || !ap || chosenSignal < 0 ||
        chosenSignal >= static_cast<int>(traffic->SignalEmitters.size()))
        return 0;
    engine::Vector3 d =
        traffic->SignalEmitters[static_cast<size_t>(chosenSignal)].Position() - ap->transform()->position();
    d.y = 0;
    return d.magnitude();
}

// ---- Links.

void SubModuleSignalDetector::SubLinkTo(ModuleGameUI* module, bool enable) {
    // There are three outcomes: unlinking, linking to an aircraft without a usable detector, and
    // linking to one with it. The first two clear detector, which turns the handlers and UpdateUI
    // off, and fall through to hide the panel; the last returns before that.
    auto* aircraftHost = enable ? dynamic_cast<ModuleAircraftCommonUI*>(module) : nullptr;
    AircraftPhysics* ap = aircraftHost ? aircraftHost->AircraftPhys() : nullptr;
    SignalDetector* found = ap ? ap->gameObject()->GetComponentInChildren<SignalDetector>(true) : nullptr;
    // A detector whose status is NA counts as not fitted.
    if (found && found->Status == SignalDetector::State::NA) found = nullptr;
    if (!enable) {
        if (detector) MarkUnmarkSignal(false);
        detector = nullptr;
        // A permanent emitter stays chosen across an unlink. Another choice is forgotten, so the
        // next activation asks the manager for a first signal again.
        const TrafficManager* traffic = trafficMng.get();
        const bool permanent = traffic && chosenSignal >= 0 &&
                               chosenSignal < static_cast<int>(traffic->SignalEmitters.size()) &&
                               traffic->SignalEmitters[static_cast<size_t>(chosenSignal)].Permanent;
        if (!permanent) chosenSignal = -1;
    } else if (!found) {
        MarkUnmarkSignal(false);
        detector = nullptr;
    } else {
        if (!trafficMng) trafficMng = Useful::UseTrafficManager;
        moduleAircraft = aircraftHost;
        detector = found;
        // The table is sized once, from the shorter of the two label lists, and rounded up to an
        // odd length so that it has a true centre. Four label pairs give five slots with the
        // centre at 2; ShowRow tolerates the slot without labels. No labels at all still give one
        // slot.
        if (arrayEmitters.empty()) {
            const int rows =
                std::max(1, static_cast<int>(std::min(SignalsNumLabel.size(), SignalsNameLabel.size())));
            arrayEmitters.assign(static_cast<size_t>(rows % 2 == 1 ? rows : rows + 1), -1);
        }
        // The detector keeps its own status, so a panel left open on this aircraft opens again
        // here.
        ActivateDeactivateDetector(found->Status == SignalDetector::State::ON);
        // The audio source is created at the first successful link and kept for later ones; clip
        // and volume are taken from the fields at that moment.
        if (!beepSource) {
            auto* source = gameObject()->AddComponent<engine::AudioSource>();
            source->spatialBlend = 0;
            source->dopplerLevel = 99;
            source->panStereo = -99;
            source->clip = BeepClip;
            source->loop = false;
            source->volume = BeepVolume;
            source->pitch = 1;
            source->playOnAwake = false;
            source->minDistance = 1;
            source->maxDistance = 500;
            beepSource = source;
        }
        return;
    }
    if (engine::GameObject* ui = DetectorUI.get()) ui->SetActive(false);
}

// Writes the state to the detector first, since SubLinkTo reads it back at the next link, then
// brings the panel and the host's button in line. Switching off removes the marker but keeps the
// chosen signal.
void SubModuleSignalDetector::ActivateDeactivateDetector(bool activate) {
    SignalDetector* d = detector.get();
    if (!d) return;
    d->Status = activate ? SignalDetector::State::ON : SignalDetector::State::OFF;
    if (engine::GameObject* ui = DetectorUI.get()) ui->SetActive(activate);
    if (ModuleAircraftCommonUI* h = moduleAircraft.get())
        if (ButtonGeneric* b = h->SignalDetectorButton.get()) b->EnableDisableFrontSprites(activate);
    if (!activate) {
        MarkUnmarkSignal(false);
        return;
    }
    // A world without emitters leaves nothing to choose: the rows stay empty and nothing is checked.
    if (chosenSignal < 0)
        if (const TrafficManager* traffic = trafficMng.get())
            chosenSignal = traffic->GetFirstInterestingSignalEmitter();
    RefreshSignalsInTheList(false);
}

// The marker is registered under the traffic manager, so removing it first keeps a single marker
// that moves with the choice. Marking with no signal chosen therefore just removes the old one.
void SubModuleSignalDetector::MarkUnmarkSignal(bool mark) {
    TrafficManager* traffic = trafficMng.get();
    const ModuleAircraftCommonUI* h = moduleAircraft.get();
    MarkersDisplay* markers = h ? h->MarkDisplay() : nullptr;
    if (!traffic || !markers) return;
    markers->RemoveMarker(traffic);
    if (mark && chosenSignal >= 0) markers->AddMarker(traffic, chosenSignal, MarkersDisplay::Relation::Own);
}

void SubModuleSignalDetector::ChangeIndicators(const std::string& text, int typeColor, float beepPitch) {
    const ModuleAircraftCommonUI* h = moduleAircraft.get();
    const engine::Color c = !h              ? engine::Color::white
                            : typeColor > 0 ? h->GetColorSelected()
                            : typeColor < 0 ? h->GetColorWarning()
                                            : engine::Color::white;
    if (engine::UILabel* l = RangeLabel.get()) {
        l->SetText(text);
        l->SetColor(c);
    }
    if (engine::UISprite* lamp = BeepSprite.get()) lamp->SetColor(c);
    // A beep also lights the lamp. Nothing here puts it out again: UpdateUI does so when beepTimer
    // runs down. A pitch of 0 changes text and colours silently.
    if (beepPitch > 0) {
        ++beeps;
        if (engine::AudioSource* source = beepSource.get()) {
            source->pitch = beepPitch;
            source->Play();
        }
        if (engine::UISprite* lamp = BeepSprite.get()) lamp->SetEnabled(true);
    }
}

void SubModuleSignalDetector::ShowRow(int row, int emitter, float alpha) {
    const TrafficManager* traffic = trafficMng.get();
    engine::UILabel* num = row < static_cast<int>(SignalsNumLabel.size())
                               ? SignalsNumLabel[static_cast<size_t>(row)].get()
                               : nullptr;
    engine::UILabel* nameLabel = row < static_cast<int>(SignalsNameLabel.size())
                                     ? SignalsNameLabel[static_cast<size_t>(row)].get()
                                     : nullptr;
    // An emitter index outside the list, such as the -1 of an empty slot, leaves e null, and the
    // row is blanked instead of keeping its former text.
    const Emitter* e = traffic && emitter >= 0 && emitter < static_cast<int>(traffic->SignalEmitters.size())
                           ? &traffic->SignalEmitters[static_cast<size_t>(emitter)]
                           : nullptr;
    engine::Color c = FoundColour(e && e->Found);
    c.a = alpha;
    for (engine::UILabel* l : {num, nameLabel})
        if (l) l->SetColor(c);
    if (num) num->SetText(e ? e->GetNumString() : "");
    if (nameLabel) nameLabel->SetText(e ? e->GetNameString() : "");
}

// Redraws the chosen signal in the centre row at full alpha and its details at RowAlpha, then sets
// up the found or the searching state. With chosenOnly the neighbours are left alone, which
// suffices when the found flag changed but the choice did not.
void SubModuleSignalDetector::RefreshSignalsInTheList(bool chosenOnly) {
    TrafficManager* traffic = trafficMng.get();
    if (!traffic || chosenSignal < 0 || chosenSignal >= static_cast<int>(traffic->SignalEmitters.size()))
        return;
    const Emitter& chosen = traffic->SignalEmitters[static_cast<size_t>(chosenSignal)];
    ShowRow(CentreRow(), chosenSignal, 1);
    engine::Color c = FoundColour(chosen.Found);
    c.a = RowAlpha;
    if (engine::UILabel* l = ChosenSignalTypeLabel.get()) {
        l->SetText(chosen.GetTypeString());
        l->SetColor(c);
    }
    if (engine::UILabel* l = ChosenSignalLocLabel.get()) {
        l->SetText(chosen.GetLocationString());
        l->SetColor(c);
    }
    if (engine::UISprite* frame = ChosenSignalFrameSprite.get()) frame->SetColor(c);
    // The table is refilled around the new choice, because OnChooseSignal later looks up its
    // target there. A negative result leaves the neighbouring rows as drawn.
    if (!chosenOnly && traffic->FillArraySignalEmitters(chosenSignal, arrayEmitters, CentreRow()) >= 0)
        for (int row = 0; row < static_cast<int>(arrayEmitters.size()); ++row)
            if (row != CentreRow()) ShowRow(row, arrayEmitters[static_cast<size_t>(row)], RowAlpha);
    // A found signal needs no search: it gets its marker and a steady lamp, and the timers are
    // left alone.
    if (chosen.Found) {
        MarkUnmarkSignal(true);
        if (engine::UISprite* lamp = BeepSprite.get()) lamp->SetEnabled(true);
        return;
    }
    MarkUnmarkSignal(false);
    ChangeIndicators("LOCKING ON SIGNAL...", 0, 0);
    if (engine::UISprite* lamp = BeepSprite.get()) lamp->SetEnabled(false);
    beepTimer = 0;
    // The present distance becomes the reference, so the first check does not compare with another
    // signal's distance. It comes after half the far interval, 1 s by default.
    lastDist = PlanarDistToSource();
    checkTimer = TimeCheckRange / 2;
}

// ---- The frame.

void SubModuleSignalDetector::UpdateUI() {
    TrafficManager* traffic = trafficMng.get();
    const ModuleAircraftCommonUI* h = moduleAircraft.get();
    const AircraftPhysics* ap = h ? h->AircraftPhys() : nullptr;
    const engine::GameObject* ui = DetectorUI.get();
    // A closed panel stops the search; a scene without a DetectorUI object counts as open.
    if (!detector || !traffic || !ap || (ui && !ui->activeSelf())) return;
    if (chosenSignal < 0 || chosenSignal >= static_cast<int>(traffic->SignalEmitters.size())) return;
    Emitter& chosen = traffic->SignalEmitters[static_cast<size_t>(chosenSignal)];
    const engine::Vector3 here = ap->transform()->position();
    if (chosen.Found) {
        // Once found, the label shows the straight-line distance, height included, unlike the
        // planar one used in the search. Metres become kilometres, then the player's unit.
        const float d =
            (chosen.Position() - here).magnitude() * 0.001f * Useful::GetDistanceConversionFromKM();
        ChangeIndicators(engine::Format("SIGNAL FOUND : {0:F2} {1}", d,
                                        Useful::GetDistanceUnitString(false, Useful::UnitsMeasureStandard)),
                         1, 0);
        return;
    }
    // While idle the method returns before the timers, so both stand still and go on from the same
    // values afterwards.
    if (!ap->IsAboveGndOrFast()) {
        ChangeIndicators("IDLE", 0, 0);
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (beepTimer > 0) {
        beepTimer -= dt;
        if (beepTimer <= 0)
            if (engine::UISprite* lamp = BeepSprite.get()) lamp->SetEnabled(false);
    }
    checkTimer -= dt;
    if (checkTimer > 0) return;
    const float d = PlanarDistToSource();
    const float dy = here.y - chosen.Position().y;
    // Both limits must hold: with the defaults, 700 m away on the plane and 900 m above finds the
    // signal, while 700 m and 1100 m does not.
    if (d < FoundRange && std::fabs(dy) < FoundHeightDif) {
        // The flag is set before the refresh, which reads it to choose between the marker and a
        // new search.
        chosen.SetFound(true, traffic);
        RefreshSignalsInTheList(true);
        return;
    }
    // An unchanged distance counts as closer. With the default variation, closer beeps at pitch
    // 1.2 and farther at 0.8.
    if (d <= lastDist)
        ChangeIndicators("GETTING CLOSER", 1, 1 + BeepPitchVariation);
    else
        ChangeIndicators("MOVING FARTHER", -1, 1 - BeepPitchVariation);
    lastDist = d;
    // The next check comes sooner the nearer the source is. The lamp's 0.2 s is shorter than the
    // default minimum interval of 0.4 s, so it goes dark between beeps.
    checkTimer = NextCheckInterval(d);
    beepTimer = BeepLampTime;
}

// ---- Handlers.

void SubModuleSignalDetector::OnToggleSignalDetector() {
    if (!detector) return;
    const engine::GameObject* ui = DetectorUI.get();
    ActivateDeactivateDetector(!(ui && ui->activeSelf()));
    Useful::PlayClickButtonSound();
}

void SubModuleSignalDetector::OnCloseSignalDetector() {
    if (!detector) return;
    ActivateDeactivateDetector(false);
    Useful::PlayClickButtonSound();
}

// Drag is piled up in UI units, and whole steps are taken off it while the rest carries over. With
// a step of 20, a pile of 47 gives two steps and leaves 7; -47 gives two the other way and leaves
// -7. A drag event that is not Normal empties the pile.
void SubModuleSignalDetector::OnChooseSignal(VoSimpleDrag::DragData dragData) {
    if (!detector) return;
    if (dragData.Flag != VoSimpleDrag::DragFlag::Normal) {
        rollerDyPile = 0;
        return;
    }
    rollerDyPile += dragData.DeltaY * Useful::UseUIScreenHeight;
    const int s = rollerDyPile >= 0 ? 1 : -1;
    const int steps = static_cast<int>(std::floor(std::fabs(rollerDyPile))) / RollerIncrementSize;
    if (steps < 1) return;
    rollerDyPile -= static_cast<float>(RollerIncrementSize * s * steps);
    // One event moves the choice by at most two rows, though the full number of steps has left the
    // pile: 65 takes off 60 and still moves two.
    const int k = steps == 1 ? 1 : 2;
    const int centre = CentreRow();
    // Tries the farther row first and falls back to the adjacent one if that slot is empty or
    // outside the table. With three rows the centre is 1, so two steps up miss at -1 and land on
    // row 0. If neither has an emitter, the choice stays and no sound plays.
    for (int reach = k; reach >= 1; --reach) {
        const int row = centre - reach * s;
        if (row < 0 || row >= static_cast<int>(arrayEmitters.size())) continue;
        const int emitter = arrayEmitters[static_cast<size_t>(row)];
        if (emitter < 0) continue;
        chosenSignal = emitter;
        RefreshSignalsInTheList(false);
        Useful::PlayRollerSound();
        return;
    }
}

// Applies to a found signal alone. Clearing the flag makes the refresh remove the marker and begin
// the search for the same emitter anew.
void SubModuleSignalDetector::OnResetSignal() {
    TrafficManager* traffic = trafficMng.get();
    if (!detector || !traffic || chosenSignal < 0 ||
        chosenSignal >= static_cast<int>(traffic->SignalEmitters.size()))
        return;
    Emitter& chosen = traffic->SignalEmitters[static_cast<size_t>(chosenSignal)];
    if (!chosen.Found) return;
    chosen.SetFound(false, traffic);
    RefreshSignalsInTheList(true);
    Useful::PlayClickButtonSound();
}
