// The running mission: its checkpoint chain tested once per frame, and the destruction of a controlled
// body.
#include <vector>

#include "displays/CamPivot.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/Checkpoint.h"

using engine::Ref;
using Collected = Checkpoint::Collected;

namespace {

// The wreck view: the camera closes in and lowers over two seconds.
constexpr float kWreckDistFactor = 0.01f;
constexpr float kWreckHeightFactor = 0.9f;
constexpr float kWreckViewSeconds = 2;

}  // namespace

// The checkpoint step comes first, so a checkpoint that settles in this frame has already reached
// the manager through OnCheckpoint when the mission status is updated.
void Mission::Update() {
    UpdateCheckpoints();
    if (MissionsManager* m = manager.get()) m->UpdateMissionStatus();
}

// Tests the active checkpoints against the live bodies and moves the chain on when one settles.
// Without a controllable or a ready active set it does nothing.
void Mission::UpdateCheckpoints() {
    if (!crtControllable || !crtCheckpointsReady) return;
    // The deferred build is tried again each frame until the game panel exists and is active in
    // the hierarchy. PrepCheckpoints clears the flag, and the same frame then goes on to test the
    // set just built.
    if (prepCheckpointsOnFirstUpdate) {
        PanelGame* panel = Useful::UseGamePanel.get();
        if (!panel || !panel->gameObject()->activeInHierarchy()) return;
        PrepCheckpoints();
    }
    std::vector<PhysSystem*> bodies;
    bodies.reserve(physControllables.size());
    for (const Ref<PhysSystem>& p : physControllables)
        if (p) bodies.push_back(p.get());
    if (bodies.empty()) return;
    // A result other than TBD settles the checkpoint. The loop must end there, because both GoTo
    // methods change crtCheckpoints and the index would no longer fit the list.
    for (int i = 0; i < crtCheckpoints.Count(); ++i) {
        Checkpoint* cp = crtCheckpoints[i].get();
        if (!cp || cp->CheckCollected(bodies, layerMaskControllable) == Collected::TBD) continue;
        if (cp->TypeCheckpoint == Checkpoint::CheckType::Flag)
            GoToNextFlagCheckpoint(cp);
        else
            GoToNextCheckpoint(cp);
        // Raised after the chain has moved, so listeners that read crtCheckpoints find the new
        // active set.
        changedCP.Invoke(cp);
        return;  // one settles per frame
    }
}

// With the flag clear it builds the chain from its start; with the flag set it rebuilds a chain
// that may be partly settled.
void Mission::PrepCheckpoints() {
    if (!prepCheckpointsOnFirstUpdate) {
        for (int i = 0; i < checkpoints.Count(); ++i)
            if (Checkpoint* cp = checkpoints[i].get()) cp->SetNextState(true);
        GoToNextCheckpoint(nullptr);
        return;
    }
    // A rebuild keeps what has settled and goes on from where the chain stood.
    Checkpoint* from = nullptr;
    bool first = true;
    for (int i = 0; i < checkpoints.Count(); ++i) {
        Checkpoint* cp = checkpoints[i].get();
        if (!cp || cp->IsCollected() != Collected::TBD) continue;
        cp->SetNextState(true);
        // The chain resumes at the predecessor of the first unsettled checkpoint in list order.
        // With A, B and C in a row and A settled, that is B, so from is A: B becomes active again
        // and C is shown ahead.
        if (first) from = cp->Previous.get();
        first = false;
    }
    // The flag must still be set during this call: GoToNextCheckpoint passes its negation as
    // react, so a rebuild reaches the manager with react false.
    GoToNextCheckpoint(from);
    prepCheckpointsOnFirstUpdate = false;
}

// Replaces the active set with the checkpoints whose Previous is the given one. Several may share
// a Previous, so the chain can fork; null picks those without one.
void Mission::GoToNextCheckpoint(Checkpoint* previous) {
    for (int i = 0; i < crtCheckpoints.Count(); ++i)
        if (Checkpoint* cp = crtCheckpoints[i].get()) cp->SetNextState(false);
    crtCheckpoints.Clear(false, true);
    // Looks in the set as filled so far by the loop below, so a follower is shown ahead when it
    // stands after its Previous in checkpoints.
    auto inActive = [this](const Checkpoint* cp) {
        for (int i = 0; i < crtCheckpoints.Count(); ++i)
            if (crtCheckpoints[i].get() == cp) return true;
        return false;
    };
    for (int i = 0; i < checkpoints.Count(); ++i) {
        Checkpoint* cp = checkpoints[i].get();
        if (!cp) continue;
        if (cp->Previous.get() == previous) {
            crtCheckpoints.Add(cp);
            cp->SetNextState(false);
            cp->ChangeVisibility(true);
        } else if (cp->Previous && inActive(cp->Previous.get())) {
            cp->ChangeVisibility(true);  // one step ahead
        }
    }
    // The manager is told even when nothing follows previous; it then gets an empty list.
    if (MissionsManager* m = manager.get())
        m->OnCheckpoint(previous, crtCheckpoints, true, !prepCheckpointsOnFirstUpdate);
}

// A flag just leaves the active set: the others stay active and can be taken in any order, and no
// follower is activated.
void Mission::GoToNextFlagCheckpoint(Checkpoint* checkpoint) {
    if (!checkpoint) return;
    checkpoint->SetNextState(false);
    for (int i = 0; i < crtCheckpoints.Count(); ++i)
        if (crtCheckpoints[i].get() == checkpoint) {
            crtCheckpoints.RemAt(i);
            break;
        }
    if (MissionsManager* m = manager.get()) m->OnCheckpoint(checkpoint, crtCheckpoints, false, true);
}

// The same minDist goes through each test in turn, and a later hit replaces an earlier one. The
// result is null when no active checkpoint reports a hit.
Checkpoint* Mission::DirectionOverCheckpoint(const engine::Vector3& origin, const engine::Vector3& direction,
                                             float& minDist) const {
    Checkpoint* found = nullptr;
    for (int i = 0; i < crtCheckpoints.Count(); ++i)
        if (Checkpoint* cp = crtCheckpoints[i].get();
            cp && cp->DirectionIntersectApprox(origin, direction, minDist))
            found = cp;
    return found;
}

// Ends the mission as a failure on full or dead damage, then turns the camera to the wreck. Once
// MissionOver is set, further damage is ignored.
void Mission::OnApplyDamageEffect(Damageable::DamageData dmgData) {
    MissionsManager* m = manager.get();
    if (!m || m->MissionOver != 0 || !Damageable::IsDamageTypeFullOrDead(dmgData.DamageType)) return;
    Damageable* damaged = dmgData.Dmgable.get();
    engine::GameObject* damagedObj = damaged ? damaged->gameObject() : nullptr;
    Controllable* crt = crtControllable.get();
    PhysSystem* causeBody = nullptr;
    if (IsFreeFlightMission()) {
        if (!damaged) return;
        // Only the body the player is in counts: another aircraft of the flight may crash.
        PanelGame* panel = Useful::UseGamePanel.get();
        PhysSystem* direct = panel ? panel->GetDirectCtrlPhys() : nullptr;
        if (!direct && crt) direct = crt->GetPhysSystem();
        if (!direct || direct->gameObject() != damagedObj) return;
        causeBody = direct;
    } else if (crt && damagedObj && crt->gameObject() == damagedObj) {
        causeBody = crt->GetPhysSystem();
    } else if (damagedObj) {
        causeBody = damagedObj->GetComponent<PhysSystem>();
    }
    // Without a body the text falls back to the vehicle wording.
    bool aircraft = causeBody && causeBody->PhysType() == PhysTypeSystem::Aircraft;
    std::string text = aircraft ? "CAUSE: Aircraft destroyed" : "CAUSE: Vehicle destroyed";
    if (IsFreeFlightMission()) text += " while being in it";
    m->OnMissionOver(false, text, false, false);

    engine::Transform* wreck = damaged ? damaged->WreckPartCamTrack.get() : nullptr;
    FollowCams* c = cams.get();
    // The mission is over by now; a missing wreck part or camera merely skips the view.
    if (!wreck || !c) return;
    CamPivot::Category category = c->CrtCamGategory();
    // A cinematic view is left alone, and a floating one is kept and just given the wreck to
    // track.
    if (category != CamPivot::Category::Cinematic) {
        if (category != CamPivot::Category::Floating)
            c->SelectCamPivot(CamPivot::Flavour::Forward_Floating, true, CamPivot::Grouping::Any);
        c->SetTrackOther(wreck, 0, true);
        if (aircraft)
            StartRoutine(
                c->SetReducedDistHeightFactor(kWreckDistFactor, kWreckHeightFactor, kWreckViewSeconds));
    }
}
