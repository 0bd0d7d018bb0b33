/*
 * Compares the aircraft's distance to a signal source with that of the previous check and tells
 * the result by words, colour and beep pitch. Update counts checkTimer down and calls Check, which
 * sets the wait until the next one. A find sets checkTimer to FLT_MAX, which is what Found()
 * tests; beepTimer, until then the time left to show the sprite, becomes the delay before the
 * mission ends.
 */
#include "missions/modules/ModSignalDetector.h"

#include <algorithm>

#include "displays/FollowCams.h"
#include "displays/WarningsDisplay.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "missions/MissionsManager.h"

ENGINE_COMPONENT(ModSignalDetector);

using engine::Vector3;

namespace {
constexpr float kBeepShownTime = 0.2f;
constexpr float kFoundToEndTime = 3;
constexpr float kStandingSpeed = 0.1f;
constexpr float kTrackAngleOffset = -20;
}  // namespace

engine::UILabel* ModSignalDetector::RangeLabel() const {
    return rangeLabel.get();
}
engine::UISprite* ModSignalDetector::BeepSprite() const {
    return beepSprite.get();
}
engine::AudioSource* ModSignalDetector::BeepSource() const {
    return beepSource.get();
}

void ModSignalDetector::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModMission::PrepareBeforeMission(mission, record);
    const std::vector<int> ids = ModDataInts(record, 2);
    if (ids.empty() || !mission) return;
    aircraft = mission->GetComponentOfMissionObject<AircraftPhysics>(ids[0]);
    engine::GameObject* source = mission->GetMissionGameObject(ids[1]);
    targetSignal = source ? source->transform() : nullptr;
    if (!aircraft || !targetSignal) {
        SwitchOff();
        return;
    }
    gamePanel = Useful::UseGamePanel.get();
    // The display is optional: without the template or a named child the references stay empty,
    // and the search runs on without those parts.
    if (engine::Transform* ui = CreateCustomMissionUI(PrefabDetectorUI.get(), gamePanel.get())) {
        detectorUI = ui->gameObject();
        if (engine::Transform* t = ui->Find(NameRangeLabel)) rangeLabel = t->GetComponent<engine::UILabel>();
        if (engine::Transform* t = ui->Find(NameBeepSprite)) beepSprite = t->GetComponent<engine::UISprite>();
    }
    // A 2D beep without panning, started by each check.
    beepSource =
        Useful::AddSoundEffect(gameObject(), BeepClip.get(), false, BeepVolume, 1, false, -99, 99, 1, 500);
}

engine::Color ModSignalDetector::PanelColor(bool selected) const {
    if (const PanelGame* p = gamePanel.get()) return selected ? p->ColorSelected : p->ColorWarning;
    return selected ? PanelGame::DefaultColorSelected : PanelGame::DefaultColorWarning;
}

// A null spriteColor shows the sprite in the colour it already has.
void ModSignalDetector::ShowBeep(const engine::Color& labelColor, const engine::Color* spriteColor) {
    if (engine::UILabel* l = rangeLabel.get()) l->SetColor(labelColor);
    if (engine::UISprite* s = beepSprite.get()) {
        if (spriteColor) s->SetColor(*spriteColor);
        s->gameObject()->SetActive(true);
    }
}

// Update has made sure that the aircraft and the source exist before it calls this.
void ModSignalDetector::Check() {
    const Vector3 d = aircraft->Position() - targetSignal->position();
    // Height is left out, so climbing above one spot does not count as moving away.
    const float m = std::hypot(d.x, d.z);
    auto say = [this](const char* text) {
        if (engine::UILabel* l = rangeLabel.get()) l->SetText(text);
    };
    // The aircraft must be higher than the source. With the defaults, 500 m out and 1000 m up is a
    // find, while 500 m out and 1700 m up is not.
    if (m < FoundRange && d.y > 0 && d.y < FoundAltitude) {
        say("FOUND!");
        const engine::Color selected = PanelColor(true);
        ShowBeep(selected, &selected);
        // Puts the module in the found state, so Update goes to the ending and makes no more
        // checks.
        checkTimer = FLT_MAX;
        beepTimer = kFoundToEndTime;
        Useful::UseWarningMessage(static_cast<int>(WarningsDisplay::WarnType::Success));
        if (FollowCams* cams = Useful::UseFollowCams.get()) {
            cams->SelectCamPivot(CamPivot::Flavour::Forward_Floating, true, CamPivot::Grouping::Any);
            cams->SetTrackOther(targetSignal.get(), kTrackAngleOffset, true);
        }
        return;
    }
    float pitch = 1;
    // lastDist starts at FLT_MAX, so the first check reads as closer; an unchanged distance does
    // too.
    if (m <= lastDist) {
        say("GETTING CLOSER");
        ShowBeep(PanelColor(true), nullptr);
        pitch += BeepPitchVariation;
    } else {
        say("MOVING FARTHER");
        const engine::Color warning = PanelColor(false);
        ShowBeep(warning, &warning);
        pitch -= BeepPitchVariation;
    }
    if (engine::AudioSource* src = beepSource.get()) {
        src->pitch = pitch;
        src->Play();
    }
    lastDist = m;
    beepTimer = kBeepShownTime;
    // The wait grows with distance up to CloseRange. With the defaults, 2000 m gives 1.2 s,
    // halfway between 0.4 and 2, and from 4000 m on it stays at 2 s.
    checkTimer =
        engine::Mathf::Lerp(TimeCheckRangeClose, TimeCheckRange, std::clamp(m / CloseRange, 0.0f, 1.0f));
}

void ModSignalDetector::Update() {
    AircraftPhysics* plane = aircraft.get();
    if (!plane || !targetSignal) return;
    const float dt = engine::Time::deltaTime();
    if (Found()) {
        beepTimer -= dt;
        if (beepTimer > 0) return;
        Mission* mission = OwnMission();
        if (MissionsManager* m = mission ? mission->MissionsMng() : nullptr)
            m->OnMissionOver(true, "S.O.S. signal source found!", false, false);
        if (auto* user = plane->GetComponent<AircraftUserInput>()) {
            user->ReceiveThrottleInput({0, 1});
            user->SetLimited(LimitedControl::ForcePitchUp);
        }
        // Without this the mission's end would be reported again next frame.
        SwitchOff();
        return;
    }
    if (!plane->IsAboveGndOrFast()) {
        Mission* mission = OwnMission();
        Controllable* crt = mission ? mission->CrtControllable() : nullptr;
        // The prompt appears only while the mission's current controllable is this aircraft and it
        // stands still; once it rolls, the label keeps its last text.
        if (crt && crt->GetPhysSystem() == plane && plane->ForwardSpeed() < kStandingSpeed)
            if (engine::UILabel* l = rangeLabel.get()) l->SetText("TAKEOFF");
        return;
    }
    // checkTimer starts at 0, so the first check comes in the first frame that gets this far.
    checkTimer -= dt;
    if (checkTimer <= 0) {
        Check();
        return;
    }
    // The sprite shows for 0.2 s, less than the shortest default wait of 0.4 s, so it blinks
    // between checks.
    if (beepTimer > 0) {
        beepTimer -= dt;
        if (beepTimer <= 0)
            if (engine::UISprite* s = beepSprite.get()) s->gameObject()->SetActive(false);
    }
}

void ModSignalDetector::OnDestroy() {
    if (engine::GameObject* ui = detectorUI.get()) world().Destroy(ui);
    if (engine::AudioSource* src = beepSource.get()) Useful::RemoveSoundSource(src, nullptr);
}
