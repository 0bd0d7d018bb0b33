/*
 * Ranks the missiles that threaten the carrying aircraft or fly near it, and locks on to the
 * foremost. While the aircraft is under the player's control, Update either rebuilds the list from
 * the war manager or, between rebuilds, walks the existing one; both passes set missileLockedOn.
 * The follow camera and the cockpit screens are then driven from that lock. The ranking itself
 * depends on the previous lock, so the order in which the lock is read and cleared matters.
 */
#include "combat/MissileDetector.h"

#include <algorithm>

#include "combat/FlaresChaffs.h"
#include "combat/MissilePhysics.h"
#include "combat/WarManager.h"
#include "displays/AircraftCockpit.h"
#include "displays/CamPivot.h"
#include "displays/FollowCams.h"
#include "displays/HUDScreensDisplay.h"
#include "displays/ScreenDTC.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "gameui/ModuleCommonUI.h"
#include "gameui/PanelGame.h"

ENGINE_COMPONENT(MissileDetector);

using engine::Ref;
using State = MissilePhysics::State;
using Vouch = MissilePhysics::Vouch;

template <class V>
void MissileDetector::Fields(V& v) {
    v("Aircraft", Aircraft);
    v("Cockpit", Cockpit);
    v("FlaresChaffs", FlaresChaffs);
    v("MaxMissilesToDisplay", MaxMissilesToDisplay);
}
template void MissileDetector::Fields(engine::FieldVisitor&);

MissilePhysics* MissileDetector::MissileLockedOn() const {
    return missileLockedOn.get();
}

void MissileDetector::SetIsDisplaying(bool displaying) {
    isDisplaying = displaying;
    // Zero makes the next Update under player control rebuild the list in full.
    if (displaying) timeRefreshData = 0;
}

MissilePhysics* MissileDetector::GetNextMissileToDisplay(int& idx) const {
    const int n = std::min(NumMissilesToDisplay, static_cast<int>(missilesToDisplay.size()));
    while (idx < n) {
        // The index moves past each slot read, so a caller repeats the call with the same variable
        // until it gets null. With slot 0 empty and slot 1 filled, starting at 0 returns slot 1
        // and leaves 2.
        MissilePhysics* m = missilesToDisplay[static_cast<size_t>(idx++)].get();
        if (m) return m;
    }
    return nullptr;
}

bool MissileDetector::AutoCameraHasBeenRefreshed() {
    // Reading consumes the flag: a refresh is reported to one caller only.
    const bool refreshed = AutoCameraRefreshed;
    AutoCameraRefreshed = false;
    return refreshed;
}

AircraftPhysics* MissileDetector::Carrier() {
    // A reference that is already set is kept; the parents are searched only when it is empty.
    if (!Aircraft) Aircraft = GetComponentInParent<AircraftPhysics>();
    return Aircraft.get();
}

// Negative puts left first. Missiles without a target come last and those aimed at this aircraft
// come first, ordered by a score; distance settles the rest.
int MissileDetector::Compare(const MissilePhysics* left, const MissilePhysics* right) const {
    const PhysSystem* tl = left ? left->TargetedPhysSystem() : nullptr;
    const PhysSystem* tr = right ? right->TargetedPhysSystem() : nullptr;
    if (!tl) return tr ? 1 : 0;
    if (!tr) return -1;
    const PhysSystem* a = Aircraft.get();
    if (tl == a && tr != a) return -1;
    if (tl != a && tr == a) return 1;
    if (tl == a) {
        const float el = left->InterceptionETA, er = right->InterceptionETA;
        // Being imminent weighs 2 and arriving sooner 1, so an imminent missile beats one that is
        // not.
        int sl = 2 * (el < ImminentETA) + (el < er);
        int sr = 2 * (er < ImminentETA) + (er < el);
        // Even with the lock's bonus a lost track reaches only -3, below any missile still
        // tracking.
        if (left->HasLostTrack()) sl = -5;
        if (right->HasLostTrack()) sr = -5;
        // The bonus stops the lock from flickering between similar threats: of two imminent
        // missiles the sooner scores 3, but a locked later one scores 2 + 2 = 4 and stays ahead. A
        // locked one that is not imminent has 2 and yields to an imminent one with 3.
        const MissilePhysics* locked = missileLockedOn.get();
        if (left == locked)
            sl += 2;
        else if (right == locked)
            sr += 2;
        if (sl != sr) return sl > sr ? -1 : 1;
    }
    if (!isCrtControllable) return 0;
    const engine::Vector3 o = transform()->position();
    const float dl = (left->Position() - o).sqrMagnitude(), dr = (right->Position() - o).sqrMagnitude();
    return dl < dr ? -1 : 1;
}

void MissileDetector::Start() {
    Carrier();
    // The slot count is fixed here; the later passes fill and clear slots but do not resize the
    // list.
    missilesToDisplay.assign(static_cast<size_t>(std::max(MaxMissilesToDisplay, 0)), nullptr);
}

void MissileDetector::EmptyList() {
    for (auto& m : missilesToDisplay) m = nullptr;
    NumMissilesToDisplay = 0;
}

void MissileDetector::SortUsedEntries() {
    // Only the used front is sorted; the empty slots behind it stay where they are.
    const auto end = missilesToDisplay.begin() + NumMissilesToDisplay;
    std::stable_sort(missilesToDisplay.begin(), end,
                     [this](const auto& l, const auto& r) { return Compare(l.get(), r.get()) < 0; });
}

// Fills the slots in the war manager's order and sorts once at the end. If more missiles qualify
// than there are slots, it sorts when the first extra one turns up and from then on inserts each
// in its place, so the list holds the foremost ones without storing them all.
void MissileDetector::UpdateGetMissilesArray() {
    const int slots = static_cast<int>(missilesToDisplay.size());
    int used = 0;
    bool overflowed = false;
    const PhysSystem* a = Aircraft.get();
    const engine::Vector3 o = transform()->position();
    if (WarManager* war = Useful::UseWarManager.get()) {
        const auto& missiles = war->Missiles;
        for (int i = 0; i < missiles.Count(); ++i) {
            MissilePhysics* m = missiles[i].get();
            if (!m || m->state < State::Ascending || m->state > State::Exploded) continue;
            // A missile aimed at this aircraft counts at any distance; others must be within the
            // squared limit.
            if (m->TargetedPhysSystem() != a && (m->Position() - o).sqrMagnitude() > MaxDistVouchForSq)
                continue;
            if (used < slots) {
                missilesToDisplay[static_cast<size_t>(used++)] = m;
                continue;
            }
            if (slots == 0) continue;
            if (!overflowed) {
                // SortUsedEntries reads this count, which still holds the previous rebuild's
                // value.
                NumMissilesToDisplay = used;
                SortUsedEntries();
                overflowed = true;
            }
            // Before the first entry it ranks no lower than; the last entry falls off.
            for (int k = 0; k < slots; ++k)
                if (Compare(m, missilesToDisplay[static_cast<size_t>(k)].get()) <= 0) {
                    // Shifting runs from the back so that no entry is overwritten before it is
                    // copied: with 4 slots and k = 1, 2 goes to 3 and 1 to 2, then the new one
                    // takes 1. A missile that ranks behind all four is not stored.
                    for (int j = slots - 1; j > k; --j)
                        missilesToDisplay[static_cast<size_t>(j)] =
                            missilesToDisplay[static_cast<size_t>(j - 1)];
                    missilesToDisplay[static_cast<size_t>(k)] = m;
                    break;
                }
        }
    }
    // Clears what a longer earlier list left behind.
    for (int k = used; k < slots; ++k) missilesToDisplay[static_cast<size_t>(k)] = nullptr;
    NumMissilesToDisplay = used;
    if (!overflowed) SortUsedEntries();
    if (used == 0) {
        missileLockedOn = nullptr;
        return;
    }
    for (int k = 0; k < used; ++k)
        if (MissilePhysics* m = missilesToDisplay[static_cast<size_t>(k)].get())
            m->SetMarkerVouchedFor(Vouch::Normal);
    // Cleared only after sorting, because Compare favours the previous lock.
    missileLockedOn = nullptr;
    // Missiles with a target sort first, so if this one is refused for lack of a target, none
    // behind it has one.
    SetLockedOnMissile(missilesToDisplay[0].get());
}

// The light pass between rebuilds: the order stays as it was, and the first entry that still has a
// target takes the lock.
void MissileDetector::UpdateCrtMissilesArray() {
    missileLockedOn = nullptr;
    for (int k = 0; k < NumMissilesToDisplay && k < static_cast<int>(missilesToDisplay.size()); ++k) {
        MissilePhysics* m = missilesToDisplay[static_cast<size_t>(k)].get();
        if (!m) continue;
        // Once a lock is found the call is skipped, so the alarm is asked for at most once in a
        // pass.
        const bool locked = !missileLockedOn && SetLockedOnMissile(m);
        if (!locked && m->state <= State::Defeated) m->SetMarkerVouchedFor(Vouch::Normal);
    }
}

bool MissileDetector::SetLockedOnMissile(MissilePhysics* m) {
    if (!m || !m->TargetedPhysSystem()) return false;
    missileLockedOn = m;
    // Beyond Defeated the missile keeps the lock, but its marker and the alarm are left alone.
    if (m->state > State::Defeated) return true;
    Vouch level = isDisplaying ? Vouch::LockedOn : Vouch::Normal;
    // A missile aimed at this aircraft sounds the alarm and is marked as locked even while the
    // detector is not displaying.
    if (m->TargetedPhysSystem() == Aircraft.get()) {
        if (WarningsDisplay* w = Useful::UseWarnDisplay().get()) w->PlayMissileAlarm(MissileAlarmLinger);
        level = Vouch::LockedOn;
    }
    m->SetMarkerVouchedFor(level);
    return true;
}

void MissileDetector::UpdateScreensDisplay() {
    const float now = engine::Time::time();
    if (missileLockedOn) {
        if (!hasDisplayedOnce) {
            PanelGame* panel = Useful::UseGamePanel.get();
            ModuleCommonUI* common = panel ? panel->ModuleCommon() : nullptr;
            if (HUDScreensDisplay* screens = common ? common->ScreensDisplay.get() : nullptr) {
                screens->SwitchToScreen<ScreenDTC>(0);
                // Set only once the screens were reached, so the switch is tried again on later
                // updates until then.
                hasDisplayedOnce = true;
            }
        }
        // While a lock lasts, the cockpit request is renewed once per TimeCockpitScreen, not on
        // every update.
        if (now >= timeCockpitScreenDTC) {
            if (AircraftCockpit* c = Cockpit.get()) c->SetResetScreenDTC(true);
            timeCockpitScreenDTC = now + TimeCockpitScreen;
        }
    } else if (timeCockpitScreenDTC > 0 && now > timeCockpitScreenDTC) {
        // The screen is released only after the last renewal has run out, so a brief loss of lock
        // does not switch it back.
        if (AircraftCockpit* c = Cockpit.get()) c->SetResetScreenDTC(false);
        timeCockpitScreenDTC = 0;
    }
}

void MissileDetector::UpdateAutoCamera(const MissilePhysics* prevLocked) {
    using Track = AutoCameraTrack;
    // The lambda captures nothing, so the state and the refresh flag are static and shared between
    // detectors.
    auto become = [](Track state) {
        AutoCameraTrackState = state;
        AutoCameraRefreshed = true;
    };
    PanelGame* panel = Useful::UseGamePanel.get();
    // Not while the player looks through special views, nor outside a mission.
    if (!panel || panel->CrtUIMechanismUsesSpecialCams() || !panel->LinkedMission()) {
        if (AutoCameraTrackState != Track::IDLE) become(Track::IDLE);
        return;
    }
    ModuleGameUI* module = panel->ModuleCommon();
    FollowCams* cams = module ? module->GetCams() : Useful::UseFollowCams.get();
    MissilePhysics* m = missileLockedOn.get();
    if (m && m->TargetedPhysSystem() == Aircraft.get() && AutoMissileCamera) {
        // The camera already follows this missile.
        if (m == prevLocked && AutoCameraTrackState == Track::ON) return;
        // When the lock passes from one missile to another the views are not reset; only the
        // tracked transform changes.
        const bool wasOn = AutoCameraTrackState == Track::ON;
        if (!wasOn) {
            become(Track::ON);
            if (module)
                module->SubModuleResetCamViews(CamPivot::Flavour::Incoming_Missile,
                                               CamPivot::Grouping::AirIncoming);
        }
        if (cams) cams->SetTrackOther(m->transform(), TrackVerticalAngle, wasOn);
        return;
    }
    // The return to the normal views happens once, not on every update without a threat.
    if (AutoCameraTrackState == Track::AUTO) return;
    become(Track::AUTO);
    if (module) module->SubModuleResetCamViews(CamPivot::Flavour::Invalid, CamPivot::Grouping::Any);
    if (cams) cams->SetTrackOther(nullptr, 0, false);
}

void MissileDetector::Update() {
    const bool was = isCrtControllable;
    AircraftPhysics* a = Carrier();
    isCrtControllable = a && a->IsCrtControllable();
    if (isCrtControllable) {
        const float now = engine::Time::time();
        // Gaining control forces a rebuild, as the list was not maintained meanwhile.
        if (!was) timeRefreshData = 0;
        // Both passes overwrite the lock, and UpdateAutoCamera has to compare it with the earlier
        // one.
        const Ref<MissilePhysics> prevLocked = missileLockedOn;
        // The test for zero is needed when the clock itself still reads 0.
        if (now > timeRefreshData || timeRefreshData == 0) {
            UpdateGetMissilesArray();
            timeRefreshData = now + TimeUpdateFull;
        } else {
            UpdateCrtMissilesArray();
        }
        UpdateAutoCamera(prevLocked.get());
        UpdateScreensDisplay();
        return;
    }
    // Done only on the update in which control is lost.
    if (was && NumMissilesToDisplay > 0) EmptyList();
    // Without automatic decoys an aircraft the player does not fly needs no lock.
    missileLockedOn = nullptr;
}
