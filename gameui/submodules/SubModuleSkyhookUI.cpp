/*
 * Shows the sky hook's state on a lamp, and the outcome of scans and pick-ups on a label that
 * fades out. OnPrepareSkyhook moves the hook and OnScanForSkyhookItems asks it for the next item;
 * the hook holds the state, the current item and its phase. UpdateUI reads them, and while the
 * hook is deployed it calls RefreshScanInfo, which a scan also calls directly. prevState and
 * prevItemPhase hold what was last shown, so much of the work is done on a change, and setting
 * them to Unknown forces it to be shown again.
 */
#include "gameui/submodules/SubModuleSkyhookUI.h"

#include <algorithm>

#include "cargo/SkyHookItem.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleAircraftCommonUI.h"

ENGINE_COMPONENT(SubModuleSkyhookUI);

using State = SkyHook::State;
using Phase = SkyHook::ItemPhase;
using Warn = WarningsDisplay::WarnType;

template <class V>
void SubModuleSkyhookUI::Fields(V& v) {
    v("PrepLightON", PrepLightON);
    v("ScanForItemsBttn", ScanForItemsBttn);
    v("ScanInfoLabel", ScanInfoLabel);
    v("AlphaScanInfo", AlphaScanInfo);
    v("TimeFadeScanInfo", TimeFadeScanInfo);
}
template void SubModuleSkyhookUI::Fields(engine::FieldVisitor&);

void SubModuleSkyhookUI::Messages(engine::MessageTable<SubModuleSkyhookUI>& m) {
    m.On("OnPrepareSkyhook", &SubModuleSkyhookUI::OnPrepareSkyhook);
    m.On("OnScanForSkyhookItems", &SubModuleSkyhookUI::OnScanForSkyhookItems);
}

float SubModuleSkyhookUI::TimeNow() {
    return engine::Time::time();
}

void SubModuleSkyhookUI::SubLinkTo(ModuleGameUI* module, bool enable) {
    auto* aircraftHost = enable ? dynamic_cast<ModuleAircraftCommonUI*>(module) : nullptr;
    AircraftPhysics* ap = aircraftHost ? aircraftHost->AircraftPhys() : nullptr;
    SkyHook* found = ap ? ap->gameObject()->GetComponentInChildren<SkyHook>(true) : nullptr;
    if (!found) {
        // Unmarking comes before the host is dropped, because the marker display is reached
        // through it.
        MarkUnmarkSkyhookItem(nullptr);
        moduleAircraft = nullptr;
        skyHook = nullptr;
        return;
    }
    moduleAircraft = aircraftHost;
    skyHook = found;
    if (engine::UISprite* lamp = PrepLightON.get()) lamp->SetAlpha(0);
    SwitchOnOffUIElements(false);
    resumeScanInfo = true;
    // With both set to Unknown, the first update after linking treats the hook's state and phase
    // as new.
    prevState = State::Unknown;
    prevItemPhase = Phase::Unknown;
}

void SubModuleSkyhookUI::EnableDisableGameplay(bool enable) {
    if (!skyHook || !enable) return;
    // Rebuilt after the pause: an ongoing pick-up is shown again.
    prevState = State::Unknown;
    prevItemPhase = Phase::Unknown;
    resumeScanInfo = true;
}

// time is the moment on the game clock at which the text has faded out, not a duration; UpdateUI
// fades it over the last second before. Zero for both hides the text at once.
void SubModuleSkyhookUI::SetScanInfoParams(float time, float alpha) {
    timeShowScanInfo = time;
    if (engine::UILabel* l = ScanInfoLabel.get()) l->SetAlpha(alpha);
}

// Switching on enables the button and empties the label but leaves its alpha alone:
// RefreshScanInfo sets that when there is something to say.
void SubModuleSkyhookUI::SwitchOnOffUIElements(bool switchOn) {
    if (ButtonGeneric* b = ScanForItemsBttn.get()) b->EnableDisableButton(switchOn);
    if (engine::UILabel* l = ScanInfoLabel.get()) l->SetText("");
    if (!switchOn) SetScanInfoParams(0, 0);
}

// Keeps at most one marker, remembered by its id, with -1 for none. The old one is removed before
// a new one is added, so a new item takes the marker over and a null item just clears it.
void SubModuleSkyhookUI::MarkUnmarkSkyhookItem(SkyHookItem* item) {
    const ModuleAircraftCommonUI* h = moduleAircraft.get();
    MarkersDisplay* markers = h ? h->MarkDisplay() : nullptr;
    if (markerUniqueId >= 0 && markers) markers->RemoveMarker(markerUniqueId);
    markerUniqueId = -1;
    if (item && markers) markerUniqueId = markers->AddMarker(item, 0, MarkersDisplay::Relation::Own);
}

void SubModuleSkyhookUI::UpdateUI() {
    SkyHook* hook = skyHook.get();
    if (!hook) return;
    const State state = hook->crtState;
    engine::UISprite* lamp = PrepLightON.get();
    switch (state) {
        case State::Damaged:
            if (prevState == State::Damaged) return;
            if (lamp) lamp->SetAlpha(0);
            SwitchOnOffUIElements(false);
            break;
        case State::Deployed: {
            if (prevState != State::Deployed) {
                if (lamp) lamp->SetAlpha(1);
                SwitchOnOffUIElements(true);
            }
            const float now = TimeNow();
            RefreshScanInfo(false, now, 0);
            const float t = timeShowScanInfo - now;
            // t is the time left, and in the last second it scales the alpha: 0.25 s left gives a
            // quarter of AlphaScanInfo. Going on to -1 lets a frame that jumps past the end still
            // write zero; after that the label is left alone.
            if (t > -1 && t <= 1)
                if (engine::UILabel* l = ScanInfoLabel.get())
                    l->SetAlpha(engine::Mathf::Lerp(0, AlphaScanInfo, std::clamp(t, 0.0f, 1.0f)));
            break;
        }
        case State::Retracted:
            if (prevState != State::Retracted && lamp) lamp->SetAlpha(0);
            break;
        // States without a case of their own flicker the lamp.
        default:
            if (lamp) lamp->SetAlpha(Useful::FlickerAnim);
            break;
    }
    // Cleared after the switch because RefreshScanInfo reads it there; a resume therefore takes
    // effect in one update.
    resumeScanInfo = false;
    prevState = state;
}

void SubModuleSkyhookUI::RefreshScanInfo(bool newScan, float timeNow, int scanResult) {
    SkyHook* hook = skyHook.get();
    ModuleAircraftCommonUI* h = moduleAircraft.get();
    if (!hook || !h) return;
    engine::UILabel* label = ScanInfoLabel.get();
    ButtonGeneric* scan = ScanForItemsBttn.get();
    const Phase p = hook->crtItemPhase;
    SkyHookItem* item = hook->crtItem.get();
    const auto units = Useful::UnitsMeasureStandard;
    // The phase names an item that is no longer there. Marker and text are cleared once; Unknown
    // then marks that as done, and later frames return at once.
    if (p != Phase::None && !item) {
        if (prevItemPhase == Phase::Unknown) return;
        MarkUnmarkSkyhookItem(nullptr);
        SetScanInfoParams(0, 0);
        if (scan) scan->EnableDisableButton(true);
        prevItemPhase = Phase::Unknown;
        return;
    }
    // While the item waits to be caught, this branch runs each time without comparing phases,
    // since the distance in the text keeps changing. Marker, display time and warnings are set up
    // on a new scan or a resume alone.
    if (p == Phase::Deploying || p == Phase::Ready) {
        if (newScan || resumeScanInfo) {
            MarkUnmarkSkyhookItem(item);
            SetScanInfoParams(LongTime, AlphaScanInfo);
            warningFlag = 0;
        }
        const float dist = hook->DistToCrtItem();
        if (label) {
            label->SetText(engine::Format("ITEM FOUND\n- {0}\n- {1:F2} {2}", item->ItemName(),
                                          dist * 0.001f * Useful::GetDistanceConversionFromKM(),
                                          Useful::GetDistanceUnitStringUpper(false, units)));
            label->alignment = engine::UILabel::Alignment::Left;
        }
        // Bit 2 stands for the speed warning and bit 1 for the gear warning, so neither repeats
        // until the next scan or resume clears them. Speed comes first: the gear is looked at once
        // the aircraft is slow enough.
        if (dist < NearItem) {
            if (hook->TooFastToCatch()) {
                if (!(warningFlag & 2)) h->DisplayWarning(Warn::SkyhookWarnTooFast);
                warningFlag |= 2;
            } else if (hook->IsGearUnretracted()) {
                if (!(warningFlag & 1)) h->DisplayWarning(Warn::SkyhookWarnGearDown);
                warningFlag |= 1;
            }
        }
        prevItemPhase = p;
        return;
    }
    if (p != Phase::None) {
        if (p == prevItemPhase) return;
        if (resumeScanInfo) SetScanInfoParams(LongTime, AlphaScanInfo);
        // With an item on the line scanning is disabled; the phases in the other branch end the
        // pick-up and enable it again.
        if (p == Phase::Caught || p == Phase::Towed || p == Phase::Reeling || p == Phase::Storing) {
            if (label)
                label->SetText(p == Phase::Caught || p == Phase::Towed ? "ITEM CAUGHT"
                                                                       : "PULLING THE ITEM INSIDE");
            if (scan) scan->EnableDisableButton(false);
        } else {
            const float until = timeNow + TimeFadeScanInfo;
            // A real change of phase shows the outcome for TimeFadeScanInfo. Coming from Unknown,
            // it is shown if the text was due to stay longer than that, as a resume may have just
            // arranged. After OnPrepareSkyhook the time is 0, so an old outcome does not reappear
            // when the hook is deployed again.
            if (prevItemPhase != Phase::Unknown || until < timeShowScanInfo)
                SetScanInfoParams(until, AlphaScanInfo);
            if (scan) scan->EnableDisableButton(true);
            const char* text = p == Phase::Stored        ? "ITEM SECURED"
                               : p == Phase::CutAlign    ? "WIRE CUT [WRONG ALIGNMENT]"
                               : p == Phase::CutSpeed    ? "WIRE CUT [TOO FAST]"
                               : p == Phase::Dropped     ? "ITEM DROPPED"
                               : p == Phase::DroppedGear ? "ITEM DROPPED [GEAR DN]"
                                                         : nullptr;
            if (label && text) label->SetText(text);
        }
        if (label) label->alignment = engine::UILabel::Alignment::Center;
        MarkUnmarkSkyhookItem(nullptr);
        prevItemPhase = p;
        return;
    }
    // No item is current. A new scan gives its message a fresh display time; otherwise earlier
    // text may run out its time.
    if (newScan)
        SetScanInfoParams(timeNow + TimeFadeScanInfo, AlphaScanInfo);
    else if (timeNow > timeShowScanInfo)
        return;
    // A repeated scan without a result gets past this because OnScanForSkyhookItems has set
    // prevItemPhase to Unknown.
    if (prevItemPhase == Phase::None) return;
    if (newScan && label) {
        label->SetText(scanResult == -1
                           ? std::string("NO OTHER ITEMS FOUND")
                           : engine::Format("NO ITEMS FOUND [{0:F1} {1} AHEAD]",
                                            hook->ScanRangeKM * Useful::GetDistanceConversionFromKM(),
                                            Useful::GetDistanceUnitStringUpper(false, units)));
        label->alignment = engine::UILabel::Alignment::Center;
    }
    MarkUnmarkSkyhookItem(nullptr);
    prevItemPhase = Phase::None;
}

void SubModuleSkyhookUI::OnPrepareSkyhook(engine::GameObject* sender) {
    SkyHook* hook = skyHook.get();
    ModuleAircraftCommonUI* h = moduleAircraft.get();
    if (!hook || !h) return;
    const int result = hook->DeployRetract();
    // A result of 1 means the hook accepted the move, out or in. The block is cleared for both,
    // and UpdateUI enables it again when the hook reports Deployed. A malfunction is announced
    // only if a button sent the request.
    if (result == 1) {
        MarkUnmarkSkyhookItem(nullptr);
        SwitchOnOffUIElements(false);
        prevItemPhase = Phase::Unknown;
        if (sender) Useful::PlayClickButtonSound();
    } else if (result == -1 && sender) {
        h->DisplayWarning(Warn::Malfunction);
    }
}

void SubModuleSkyhookUI::OnScanForSkyhookItems(engine::GameObject* sender) {
    SkyHook* hook = skyHook.get();
    if (!hook || !moduleAircraft) return;
    // Forgetting the shown phase must precede the refresh, or a second empty scan would leave its
    // message unwritten. The scan itself runs before the refresh too, which reads the item and
    // phase from the hook.
    prevItemPhase = Phase::Unknown;
    const int result = hook->ScanForNextItem();
    RefreshScanInfo(true, TimeNow(), result);
    if (sender) Useful::PlayClickButtonSound();
}
