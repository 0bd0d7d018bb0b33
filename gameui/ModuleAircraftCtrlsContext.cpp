// The contextual buttons of the flight-control module: candidates scored once a second of game time, a
// button the player pressed kept for a while, and the handlers the candidates name.
#include <algorithm>
#include <climits>
#include <limits>

#include "cargo/CargoBay.h"
#include "cargo/CargoHook.h"
#include "combat/FlaresChaffs.h"
#include "combat/MissileDetector.h"
#include "displays/AircraftCockpit.h"
#include "displays/FollowCams.h"
#include "displays/HUDScreensDisplay.h"
#include "displays/ScreenDTC.h"
#include "displays/ScreenMAP.h"
#include "displays/ScreenNAV.h"
#include "engine/core/Time.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/JATOLSystem.h"
#include "flight/ObjectLights.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleAircraftCtrlsUI.h"
#include "gameui/ModuleCommonUI.h"
#include "gameui/UIButtonMessage.h"
#include "ground/Interior.h"
#include "missions/MissionsManager.h"

using engine::GameObject;
using Kind = ModuleAircraftCtrlsUI::ContextualKind;
using Trigger = UIButtonMessage::Trigger;

namespace {

// A pass every second of game time.
constexpr float kContextPassInterval = 1;
// Below this speed, m/s, the aircraft stands.
constexpr float kStoppedSpeed = 0.01f;
// How long a press keeps a button's function after it acted, s.
constexpr float kKeepAfterHold = 2;
constexpr float kKeepEngines = 1.5f;
constexpr float kKeepLight = 1;
constexpr float kKeepHUDs = 1;
// Later than any game time, so a hold does not run out by itself. It ends when a release sets a
// new time, when a pass finds the function impossible, or on a new link.
constexpr float kKeepForever = std::numeric_limits<float>::max();

float Now() {
    return engine::Time::time();
}

}  // namespace

// ---- Records.

void ModuleAircraftCtrlsUI::ContextualParams::SetMeetingStaticConditions(bool met) {
    // AlwaysMet is sticky: neither a reset nor an evaluation can take it away, so those candidates
    // need no component on the aircraft.
    if (staticConditionsMet == StaticConditionsAlwaysMet) return;
    staticConditionsMet = met ? 1 : 0;
}

// Marks the kinds that depend on no fitted part. In Kind::ManualBrakes the name before the colons
// is looked up among types and namespaces only, so the field called Kind does not get in its way.
void ModuleAircraftCtrlsUI::ContextualParams::OneTimeInit() {
    switch (Kind) {
        case Kind::ManualBrakes:
        case Kind::StartAllEngines:
        case Kind::ScreenMAP:
        case Kind::ScreenNAV:
            staticConditionsMet = StaticConditionsAlwaysMet;
            break;
        default:
            if (staticConditionsMet != StaticConditionsAlwaysMet) staticConditionsMet = 0;
    }
}

// Clears what belongs to one aircraft. Set-up data such as title, priority and reservation is
// untouched.
void ModuleAircraftCtrlsUI::ContextualParams::ResetChangeableData() {
    IsAssignedToButtonNow = false;
    SetMeetingStaticConditions(false);
}

// Returns the title and hands the symbol back through the parameter. With prefix "Open ", title
// "Ramp" and symbol "R" the results are "Open Ramp" and "OR"; an empty prefix leaves both as they
// are.
std::string ModuleAircraftCtrlsUI::ContextualParams::GetPrefixedTitleAndSymbol(const std::string& prefix,
                                                                               std::string& symbol) const {
    symbol = prefix.empty() ? Symbol : prefix.substr(0, 1) + Symbol;
    return prefix + Title;
}

// Copies the texts, the kind, the priorities and the reservation. The handler's name, its hold
// flag and the state of the running game stay those of the target.
void ModuleAircraftCtrlsUI::ContextualParams::EditorCopyDataFrom(const ContextualParams& source) {
    Title = source.Title;
    Symbol = source.Symbol;
    Kind = source.Kind;
    Priority = source.Priority;
    ReducedPriority = source.ReducedPriority;
    ReservedBttnIdx = source.ReservedBttnIdx;
}

template <class V>
void ModuleAircraftCtrlsUI::ContextualButton::Fields(V& v) {
    v("Bttn", Bttn);
}
template void ModuleAircraftCtrlsUI::ContextualButton::Fields(engine::FieldVisitor&);

// Each depth includes the lower ones: the score and the hold time go first, from 2 the candidate
// too, from 3 also the button's press-and-release record, so a half-finished press is not carried
// over to the next function.
void ModuleAircraftCtrlsUI::ContextualButton::Reset(int depth) {
    CrtUsedPriority = -1;
    CrtUsedTimeAllowChange = 0;
    if (depth >= 2) CrtUsedContextParam = -1;
    if (depth >= 3)
        if (ButtonGeneric* b = Bttn.get()) UIButtonMessage::RemovePressAndReleaseRecord(b->gameObject());
}

// True means the button is still kept and its candidate must not be touched. Otherwise the button
// is emptied for new scoring, and its hold time becomes 0, the value by which the end of the pass
// recognizes buttons it may relabel.
bool ModuleAircraftCtrlsUI::ContextualButton::PrepareForUpdate(float timeNow) {
    if (timeNow < CrtUsedTimeAllowChange) return true;
    CrtUsedPriority = -1;
    CrtUsedTimeAllowChange = 0;
    CrtUsedContextParam = -1;
    return false;
}

void ModuleAircraftCtrlsUI::ContextualButton::UpdateBttnParams(const std::string& title,
                                                               const std::string& symbol,
                                                               const ContextualParams* c) {
    ButtonGeneric* b = Bttn.get();
    if (!b) return;
    if (b->Label) b->Label->SetText(title);
    b->SetFrontTextValue(symbol);
    if (UIButtonMessage* m = b->BttnMessage.get()) {
        // Without a candidate the function name is emptied, so the button no longer names the
        // handler of its former function.
        m->functionName = c ? c->FunctionName : std::string();
        // A hold function needs the release message as well as the press; its handler would
        // otherwise not learn that the finger has left.
        m->trigger = c && c->FunctionHoldPressed ? Trigger::OnPressAndRelease : Trigger::OnPress;
    }
}

void ModuleAircraftCtrlsUI::ContextualButton::SetPressedStatus(bool holdPressed, float durationExclusive) {
    // A press holds the button without limit, and the release replaces that with a deadline:
    // released at 100 s with 2 s to keep, the button is free again from 102 s.
    CrtUsedTimeAllowChange = holdPressed ? kKeepForever : Now() + durationExclusive;
}

// ---- Set-up.

void ModuleAircraftCtrlsUI::OneTimeInitContextualButtons() {
    for (ContextualParams& c : ContextParams) c.OneTimeInit();
    numContextButtons = static_cast<int>(ContextButtons.size());
    const int n = static_cast<int>(ContextParams.size());
    int i = 0;
    for (int j = 0; j < numContextButtons; ++j) {
        ContextualButton& b = ContextButtons[j];
        b.IdxFirstReservedContextParam = i;
        while (i < n && ContextParams[i].ReservedBttnIdx == j) ++i;
        // A button without reservations gets a last index one below its first, so the loop over
        // its range does not run.
        b.IdxLastReservedContextParam = i - 1;
        // The candidates' handlers are this module's.
        if (ButtonGeneric* bttn = b.Bttn.get())
            if (bttn->BttnMessage) bttn->BttnMessage->target = gameObject();
    }
    idxFirstNonReservedContextParam = i;
}

// Starts from empty buttons for whatever is linked now. No aircraft drops the cached components,
// the main tutorial pins the first button to the brakes, and an ordinary mission finds the
// components and settles the static conditions.
void ModuleAircraftCtrlsUI::PrepareContextualButtonsOnLink() {
    // A zero time lets the next pass run at once instead of waiting out the interval.
    timePopulateContextButtons = 0;
    for (ContextualButton& b : ContextButtons) b.Reset(3);
    AircraftPhysics* ap = aircraft.get();
    contextCrtScreenUI = nullptr;
    contextCrtScreenCached = false;
    if (!ap) {
        fullContextFunctionality = false;
        for (ContextualParams& c : ContextParams) c.ResetChangeableData();
        contextCargoBay = nullptr;
        contextCargoHook = nullptr;
        contextJATOL = nullptr;
        contextFlaresChaffs = nullptr;
        contextMsslDetector = nullptr;
        contextInterior = nullptr;
        contextLights = nullptr;
        contextCockpit = nullptr;
        contextScreensDisplay = nullptr;
        return;
    }
    MissionsManager* missions = Useful::UseMissionsMng.get();
    if (missions && missions->IsCrtMissionMainTutorial()) {
        // The tutorial teaches one thing at a time: only the brakes, always.
        fullContextFunctionality = false;
        for (int j = 0; j < numContextButtons; ++j)
            if (ButtonGeneric* b = ContextButtons[j].Bttn.get()) b->gameObject()->SetActive(j == 0);
        if (numContextButtons == 0) return;
        ContextualButton& first = ContextButtons[0];
        for (int k = 0; k < static_cast<int>(ContextParams.size()); ++k)
            if (ContextParams[k].Kind == Kind::ManualBrakes) {
                first.CrtUsedContextParam = k;
                break;
            }
        // The endless hold keeps the brakes on the button, and the texts are written here because
        // a pass does not relabel a held button.
        first.CrtUsedTimeAllowChange = kKeepForever;
        std::string title, symbol;
        GetContextVaraibleTexts(CandidateOf(first), title, symbol);
        first.UpdateBttnParams(title, symbol, CandidateOf(first));
        return;
    }
    fullContextFunctionality = true;
    for (ContextualButton& b : ContextButtons)
        if (ButtonGeneric* bttn = b.Bttn.get()) bttn->gameObject()->SetActive(true);
    // A part counts when it is usable at this moment: an unavailable hook or JATO, disabled decoys
    // or detector, or an interior without doors is stored as null. The static conditions below
    // then only have to test for null.
    GameObject* go = ap->gameObject();
    contextCargoBay = go->GetComponent<CargoBay>();
    CargoHook* hook = go->GetComponentInChildren<CargoHook>(true);
    contextCargoHook = hook && hook->IsAvailable ? hook : nullptr;
    JATOLSystem* jato = go->GetComponentInChildren<JATOLSystem>(true);
    contextJATOL = jato && jato->IsAvailable() ? jato : nullptr;
    FlaresChaffs* decoys = go->GetComponentInChildren<FlaresChaffs>(true);
    contextFlaresChaffs = decoys && decoys->isActiveAndEnabled() ? decoys : nullptr;
    MissileDetector* detector = go->GetComponentInChildren<MissileDetector>(true);
    contextMsslDetector = detector && detector->isActiveAndEnabled() ? detector : nullptr;
    Interior* interior = go->GetComponentInChildren<Interior>(true);
    contextInterior = interior && !interior->DoorsOperations.empty() ? interior : nullptr;
    contextLights = go->GetComponentInChildren<ObjectLights>(true);
    contextCockpit = go->GetComponentInChildren<AircraftCockpit>(true);
    PanelGame* panel = gamePanel.get();
    ModuleCommonUI* common = panel ? panel->ModuleCommon() : nullptr;
    contextScreensDisplay = common ? common->ScreensDisplay.get() : nullptr;
    for (ContextualParams& c : ContextParams) {
        // The reset must come first: the evaluation skips candidates already marked as met, so a
        // yes from the former aircraft would otherwise remain.
        c.ResetChangeableData();
        EvaluateStaticContextConditions(c);
    }
}

// Answers whether the aircraft is equipped for the function at all. Whether it makes sense right
// now is left to EvaluateDynamicContextConditions.
void ModuleAircraftCtrlsUI::EvaluateStaticContextConditions(ContextualParams& c) const {
    if (c.IsMeetingStaticConditions()) return;
    bool met = false;
    switch (c.Kind) {
        case Kind::JATOLBoost:
            met = contextJATOL.get() != nullptr;
            break;
        case Kind::FlaresChaffs:
            met = contextFlaresChaffs.get() != nullptr;
            break;
        case Kind::CargoHook:
            met = contextCargoHook.get() != nullptr;
            break;
        case Kind::CargoFlat:
        case Kind::CargoRamp:
            met = contextCargoBay.get() != nullptr;
            break;
        case Kind::MainDoor:
            met = contextInterior.get() != nullptr;
            break;
        case Kind::MainLight:
            met = contextLights.get() != nullptr;
            break;
        case Kind::ToggleHUDs:
            met = contextCockpit.get() != nullptr;
            break;
        case Kind::MissileCam:
        case Kind::ScreenDTC:
            met = contextMsslDetector.get() != nullptr;
            break;
        default:
            // Weapons, the gun aircraft's modes and the engines' shut-down have no condition yet: never
            // offered.
            break;
    }
    c.SetMeetingStaticConditions(met);
}

// ---- Situation and scores.

ScreenCockpit* ModuleAircraftCtrlsUI::CrtScreenUI() {
    // Several candidates ask for the screen during one pass, so the answer is kept. The separate
    // flag is needed because null, no current screen, is also a valid answer.
    if (!contextCrtScreenCached) {
        HUDScreensDisplay* screens = contextScreensDisplay.get();
        contextCrtScreenUI = screens ? screens->CrtScreen() : nullptr;
        contextCrtScreenCached = true;
    }
    return contextCrtScreenUI.get();
}

template <class T>
bool ModuleAircraftCtrlsUI::CanShowScreenUI() {
    // True when the current screen is of another type, and also when there is none, since a cast
    // of null gives null.
    return dynamic_cast<T*>(CrtScreenUI()) == nullptr;
}

bool ModuleAircraftCtrlsUI::ContextMissileLockedOn() const {
    MissileDetector* d = contextMsslDetector.get();
    return d && d->IsMissileLockedOn();
}

bool ModuleAircraftCtrlsUI::CanBoost() const {
    JATOLSystem* j = contextJATOL.get();
    return j && j->CrtMode() == JATOLSystem::Mode::MANUAL;
}

// Taken once per pass and read by all the scores in it, so they judge the same situation. Without
// an aircraft it is neither grounded nor stopped.
void ModuleAircraftCtrlsUI::MeasureContextSituation() {
    AircraftPhysics* ap = aircraft.get();
    contextIsGrounded = ap && ap->IsGrounded;
    contextIsStopped = ap && ap->Velo() < kStoppedSpeed;
    FollowCams* cams = GetCams();
    contextIsInside = cams && cams->CrtCamGategory() == CamPivot::Category::Interior;
}

// Returns -1 when the function is impossible or pointless now, otherwise a score that is usually
// the full or the reduced priority. A kept button asks here too: a negative answer takes its
// function away.
int ModuleAircraftCtrlsUI::EvaluateDynamicContextConditions(const ContextualParams& c) {
    AircraftPhysics* ap = aircraft.get();
    if (!ap) return -1;
    const int p = c.Priority;
    const int r = c.ReducedPriority;
    const bool air = !contextIsGrounded;
    // Speed alone is not enough: an aircraft hanging motionless in the air counts as flying.
    const bool stopped = contextIsGrounded && contextIsStopped;
    const bool inside = contextIsInside;
    switch (c.Kind) {
        case Kind::ManualBrakes:
            // At a standstill the brakes fall to their own minimum but stay possible, so they can
            // still fill a button that has nothing better.
            if (stopped) return ManualBrakeContextParamMinPriority;
            if (air && ContextMissileLockedOn()) {
                // Under a missile the decoys and their screen come first.
                bool busy = inside ? !MissileDetector::AutoMissileCamera : CanShowScreenUI<ScreenDTC>();
                return busy ? r : p;
            }
            return p;
        case Kind::JATOLBoost:
            return CanBoost() ? p : -1;
        case Kind::FlaresChaffs: {
            FlaresChaffs* d = contextFlaresChaffs.get();
            if (!air || !d || d->CantReleaseDestroyed) return -1;
            MissileDetector* own = d->MissileDetector.get();
            // The decoys ask their own detector, not the module's cached one. A lock gives the
            // full priority; in the air without one they are still offered, at the reduced
            // priority.
            return own && own->IsMissileLockedOn() ? p : r;
        }
        case Kind::CargoHook: {
            CargoHook* h = contextCargoHook.get();
            // The handler tests the same rope state, so a press on an outdated button does
            // nothing.
            return air && h && h->RopeExtendedState == 2 ? p : -1;
        }
        case Kind::CargoFlat: {
            CargoBay* bay = contextCargoBay.get();
            // On the ground the flat ranks fully, loaded or not. In the air it does so only with
            // items in the bay, and is reduced when the bay is empty.
            if (!air) return p;
            return bay && !bay->Items.empty() ? p : r;
        }
        case Kind::CargoRamp:
        case Kind::MainDoor:
            return stopped ? p : -1;
        case Kind::StartAllEngines: {
            if (!stopped) return -1;
            // One engine at zero RPM is enough to offer the start. Engines with a negative
            // malfunction value are passed over, so they alone do not bring up the button.
            for (int i = 0; i < static_cast<int>(ap->Engines.size()); ++i)
                if (ap->GetMalfunction(Damageable::DamageType::Engine1, i) >= 0 && ap->Engines[i].RPM <= 0)
                    return p;
            return -1;
        }
        case Kind::StopAllEngines: {
            if (!stopped || ap->GetMalfunction(Damageable::DamageType::OutOfFuel, 0) < 0) return -1;
            for (int i = 0; i < static_cast<int>(ap->Engines.size()); ++i)
                if (ap->GetMalfunction(Damageable::DamageType::Engine1, i) >= 0 &&
                    !ap->Engines[i].IsStarted(ap->EngineIdleRPM))
                    return -1;
            return p;
        }
        case Kind::MainLight:
            return inside ? r : p;
        case Kind::ToggleHUDs:
            return inside ? p : -1;
        case Kind::MissileCam:
            // Offered only while the automatic camera is off, and its handler turns that on, so
            // the candidate withdraws after being used.
            return inside && !MissileDetector::AutoMissileCamera && ContextMissileLockedOn() ? p : -1;
        case Kind::ScreenDTC:
            return !inside && ContextMissileLockedOn() && CanShowScreenUI<ScreenDTC>() ? p : -1;
        case Kind::ScreenMAP:
            if (inside || !CanShowScreenUI<ScreenMAP>()) return -1;
            // With the gear up the map has its full priority. With the gear down it is reduced
            // below full-lift speed and full again from that speed on.
            if (!ap->GearDown) return p;
            return ap->ForwardSpeed() < ap->FullLiftSpeed ? r : p;
        case Kind::ScreenNAV:
            return !inside && CanShowScreenUI<ScreenNAV>() ? p : -1;
        default:
            return -1;
    }
}

// The prefix names what a press would do, not the present state: a door that is open or opening
// gets the closing text, and a hook with an item gets the release text. A missing door falls back
// to the opening text.
void ModuleAircraftCtrlsUI::GetContextVaraibleTexts(const ContextualParams* c, std::string& title,
                                                    std::string& symbol) const {
    title.clear();
    symbol.clear();
    if (!c) return;
    const std::string* prefix = nullptr;
    auto doorPrefix = [this](const Interior::DoorOperation* door) {
        return door && door->IsOpenOrOpening() ? &DoorCloseContextString : &DoorOpenContextString;
    };
    CargoBay* bay = contextCargoBay.get();
    switch (c->Kind) {
        case Kind::CargoHook: {
            CargoHook* h = contextCargoHook.get();
            prefix = h && h->HasHookedItem() ? &HookReleaseContextString : &HookAttachContextString;
            break;
        }
        case Kind::CargoFlat:
            prefix = doorPrefix(bay ? bay->GetFlatDoorStatus() : nullptr);
            break;
        case Kind::CargoRamp:
            prefix = doorPrefix(bay ? bay->GetRampDoorStatus() : nullptr);
            break;
        case Kind::MainDoor: {
            Interior* interior = contextInterior.get();
            prefix = doorPrefix(interior && !interior->DoorsOperations.empty() ? &interior->DoorsOperations[0]
                                                                               : nullptr);
            break;
        }
        default:
            break;
    }
    if (prefix) {
        title = c->GetPrefixedTitleAndSymbol(*prefix, symbol);
    } else {
        title = c->Title;
        symbol = c->Symbol;
    }
}

// Turns the stored index into a candidate. Null stands for an empty button, whose index is -1, and
// for an index outside the list.
const ModuleAircraftCtrlsUI::ContextualParams* ModuleAircraftCtrlsUI::CandidateOf(
    const ContextualButton& b) const {
    int k = b.CrtUsedContextParam;
    return k >= 0 && k < static_cast<int>(ContextParams.size()) ? &ContextParams[k] : nullptr;
}

// ---- The pass.

void ModuleAircraftCtrlsUI::UpdateContextualButtons() {
    const float now = Now();
    if (now < timePopulateContextButtons) return;
    timePopulateContextButtons = now + kContextPassInterval;
    MeasureContextSituation();

    for (ContextualParams& c : ContextParams) c.IsAssignedToButtonNow = false;
    int free = numContextButtons;
    int lowest = -1;
    int lowestScore = INT_MAX;
    int prefix = 0;
    bool allHeldSoFar = true;
    for (int j = 0; j < numContextButtons; ++j) {
        ContextualButton& b = ContextButtons[j];
        if (b.PrepareForUpdate(now)) {
            const ContextualParams* kept = CandidateOf(b);
            // Keeping a button still requires its function to be possible. Being marked as
            // assigned stops the same candidate from appearing on a second button.
            if (kept && EvaluateDynamicContextConditions(*kept) >= 0) {
                b.CrtUsedPriority = HeldPriority;
                ContextParams[b.CrtUsedContextParam].IsAssignedToButtonNow = true;
                --free;
                // Counts the unbroken run of kept buttons from the start. The later search for the
                // weakest button can skip exactly those.
                if (allHeldSoFar) ++prefix;
                continue;
            }
            // Its function became impossible: emptied like any other.
            b.Reset(3);
        }
        allHeldSoFar = false;
        for (int k = b.IdxFirstReservedContextParam; k <= b.IdxLastReservedContextParam; ++k) {
            ContextualParams& c = ContextParams[k];
            if (!c.IsMeetingStaticConditions()) continue;
            int score = EvaluateDynamicContextConditions(c);
            // An emptied button starts at -1, so a score of 0 already wins. On a tie the earlier
            // candidate in the list stays.
            if (score >= 0 && score > b.CrtUsedPriority) {
                b.CrtUsedPriority = score;
                b.CrtUsedContextParam = k;
                c.IsAssignedToButtonNow = true;
            }
        }
        if (b.CrtUsedPriority < lowestScore) {
            lowest = j;
            lowestScore = b.CrtUsedPriority;
        }
    }

    const int n = static_cast<int>(ContextParams.size());
    // Two empty buttons and unreserved scores of 80, 60 and 40: 80 goes to the first button, 60 to
    // the second, which is still at -1, and the loop stops at 40 because the weakest button now
    // has 60. When all buttons are kept, free is 0 and the loop does not start.
    for (int k = idxFirstNonReservedContextParam; k < n && free > 0 && lowest >= 0; ++k) {
        ContextualParams& c = ContextParams[k];
        // Candidates come by falling priority: nothing later can beat the weakest button.
        if (c.Priority < lowestScore) break;
        if (!c.IsMeetingStaticConditions() || c.IsAssignedToButtonNow) continue;
        int score = EvaluateDynamicContextConditions(c);
        if (score < 0) continue;
        ContextualButton& target = ContextButtons[lowest];
        target.CrtUsedContextParam = k;
        target.CrtUsedPriority = score;
        c.IsAssignedToButtonNow = true;
        lowestScore = INT_MAX;
        // The weakest button is sought again after each assignment. Kept buttons behind the prefix
        // are scanned as well, so HeldPriority has to lie above every score, or a button under the
        // player's finger could be replaced.
        for (int j = prefix; j < numContextButtons; ++j)
            if (ContextButtons[j].CrtUsedPriority < lowestScore) {
                lowest = j;
                lowestScore = ContextButtons[j].CrtUsedPriority;
            }
    }

    for (ContextualButton& b : ContextButtons) {
        // A kept button is not rewritten, so its text and handler cannot change between press and
        // release. A button left empty goes on and gets empty texts.
        if (b.CrtUsedTimeAllowChange != 0) continue;
        std::string title, symbol;
        const ContextualParams* c = CandidateOf(b);
        GetContextVaraibleTexts(c, title, symbol);
        b.UpdateBttnParams(title, symbol, c);
    }
    // The remembered screen is dropped so that the next pass asks for the current one again.
    contextCrtScreenUI = nullptr;
    contextCrtScreenCached = false;
}

int ModuleAircraftCtrlsUI::ContextualButtonOf(const GameObject* senderButton) const {
    for (int j = numContextButtons - 1; j >= 0; --j)
        if (ButtonGeneric* b = ContextButtons[j].Bttn.get(); b && b->gameObject() == senderButton) return j;
    return -1;
}

// The common end of the handlers: it keeps the button for its function and plays the click.
// Handlers call it after the action was accepted, so a refused press makes no click sound.
void ModuleAircraftCtrlsUI::SetPressedStatusContextualButton(GameObject* senderButton, bool holdPressed,
                                                             float durationExclusive) {
    int j = ContextualButtonOf(senderButton);
    if (j >= 0) ContextButtons[j].SetPressedStatus(holdPressed, durationExclusive);
    // With nothing to keep, the next pass is due at once. A toggled door or hook thus gets its new
    // text without waiting up to a second.
    if (!holdPressed && durationExclusive <= 0) timePopulateContextButtons = 0;
    Useful::PlayClickButtonSound();
}

// ---- Handlers.

void ModuleAircraftCtrlsUI::OnContextualBrakes(GameObject* sender) {
    AircraftUserInput* input = userInput.get();
    if (!input) return;
    Trigger t = UIButtonMessage::GetPressAndReleaseState(sender, Useful::PressAndReleaseIdBrakes);
    // Without a known press or release there is nothing to pass on, and the brakes and the button
    // stay as they are.
    if (t == Trigger::Unknown) return;
    const bool press = t == Trigger::OnPress;
    input->ReceiveBrakesInput(press, false);
    // The press keeps the button without limit, and the release keeps it two seconds more, so a
    // quick second press still meets the brakes.
    SetPressedStatusContextualButton(sender, press, kKeepAfterHold);
}

void ModuleAircraftCtrlsUI::OnContextualStartEngines(GameObject* sender) {
    if (AircraftPhysics* ap = aircraft.get(); ap && ap->StartStopAllEngines(true))
        SetPressedStatusContextualButton(sender, false, kKeepEngines);
}

void ModuleAircraftCtrlsUI::OnContextualStopEngines(GameObject* sender) {
    if (AircraftPhysics* ap = aircraft.get(); ap && ap->StartStopAllEngines(false))
        SetPressedStatusContextualButton(sender, false, kKeepEngines);
}

void ModuleAircraftCtrlsUI::OnContextualJATOL(GameObject* sender) {
    JATOLSystem* jato = contextJATOL.get();
    if (!jato) return;
    Trigger t = UIButtonMessage::GetPressAndReleaseState(sender, Useful::PressAndReleaseIdJATOL);
    if (t == Trigger::Unknown) return;
    const bool press = t == Trigger::OnPress;
    // Only a refused press warns and returns. A release goes on whatever the answer, because
    // returning there would leave the button in its endless hold.
    if (!jato->TurnBoostOnOff(press) && press) {
        DisplayWarning(WarningsDisplay::WarnType::JatoCantUseNow);
        return;
    }
    SetPressedStatusContextualButton(sender, press, kKeepAfterHold);
}

void ModuleAircraftCtrlsUI::OnContextualHook(GameObject* sender) {
    CargoHook* hook = contextCargoHook.get();
    if (!hook || hook->RopeExtendedState != 2) return;
    // A zero duration brings the next pass forward, where the text is chosen anew from whether an
    // item hangs on the hook.
    hook->AttachDetachHook();
    SetPressedStatusContextualButton(sender, false, 0);
}

void ModuleAircraftCtrlsUI::OnContextualDecoys(GameObject* sender) {
    FlaresChaffs* decoys = contextFlaresChaffs.get();
    if (!decoys) return;
    Trigger t = UIButtonMessage::GetPressAndReleaseState(sender, Useful::PressAndReleaseIdDecoys);
    if (t == Trigger::Unknown) return;
    const bool press = t == Trigger::OnPress;
    // Press and release send opposite signs, so the release undoes the direction given by the
    // press.
    decoys->ChangeProgram(press ? 1.0f : -1.0f, 1, false);
    SetPressedStatusContextualButton(sender, press, kKeepAfterHold);
}

void ModuleAircraftCtrlsUI::OnContextualLight(GameObject* sender) {
    // The button is kept for a second after a successful toggle, so a pass cannot put another
    // function under a finger that is tapping repeatedly.
    if (ObjectLights* lights = contextLights.get(); lights && lights->OnToggleLight(nullptr))
        SetPressedStatusContextualButton(sender, false, kKeepLight);
}

void ModuleAircraftCtrlsUI::OnContextualScreenDTC(GameObject* sender) {
    HUDScreensDisplay* screens = contextScreensDisplay.get();
    if (!screens) return;
    // Once this screen is the current one its candidate scores -1, so the button becomes free for
    // another function.
    screens->SwitchToScreen<ScreenDTC>(0);
    SetPressedStatusContextualButton(sender, false, 0);
}

void ModuleAircraftCtrlsUI::OnContextualScreenMAP(GameObject* sender) {
    HUDScreensDisplay* screens = contextScreensDisplay.get();
    if (!screens) return;
    screens->SwitchToScreen<ScreenMAP>(0);
    SetPressedStatusContextualButton(sender, false, 0);
}

void ModuleAircraftCtrlsUI::OnContextualScreenNAV(GameObject* sender) {
    HUDScreensDisplay* screens = contextScreensDisplay.get();
    if (!screens) return;
    screens->SwitchToScreen<ScreenNAV>(0);
    SetPressedStatusContextualButton(sender, false, 0);
}

void ModuleAircraftCtrlsUI::OnContextualMissileCam(GameObject* sender) {
    if (!contextMsslDetector) return;
    // The flag is static and so shared by all detectors, not a setting of this aircraft alone. The
    // screen is switched only if it is not already showing.
    MissileDetector::AutoMissileCamera = true;
    if (HUDScreensDisplay* screens = contextScreensDisplay.get(); screens && CanShowScreenUI<ScreenDTC>())
        screens->SwitchToScreen<ScreenDTC>(0);
    SetPressedStatusContextualButton(sender, false, 0);
}

void ModuleAircraftCtrlsUI::OnContextualFlat(GameObject* sender) {
    CargoBay* bay = contextCargoBay.get();
    Interior::DoorOperation* door = bay ? bay->GetFlatDoorStatus() : nullptr;
    // The button reacts only if the door accepted the toggle; otherwise its text stays and no
    // click is heard.
    if (door && door->Toggle()) SetPressedStatusContextualButton(sender, false, 0);
}

void ModuleAircraftCtrlsUI::OnContextualRamp(GameObject* sender) {
    CargoBay* bay = contextCargoBay.get();
    Interior::DoorOperation* door = bay ? bay->GetRampDoorStatus() : nullptr;
    if (door && door->Toggle()) SetPressedStatusContextualButton(sender, false, 0);
}

void ModuleAircraftCtrlsUI::OnContextualDoor(GameObject* sender) {
    // Door 0 is the same one from which GetContextVaraibleTexts takes the text, so the title and
    // the action must keep using one index.
    if (Interior* interior = contextInterior.get(); interior && interior->DoorOperationToggle(0, false))
        SetPressedStatusContextualButton(sender, false, 0);
}

void ModuleAircraftCtrlsUI::OnContextualHUDs(GameObject* sender) {
    AircraftCockpit* cockpit = contextCockpit.get();
    if (!cockpit) return;
    cockpit->TogglePilotHUDs(false);
    // The button stays on this function for a second, so the displays can be switched straight
    // back with a second tap.
    SetPressedStatusContextualButton(sender, false, kKeepHUDs);
}
