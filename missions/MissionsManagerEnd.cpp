// The end of a mission and the exclusion zones of locked islands: the outcome, the pass of a successful
// mission, the freeze of the controlled body, the panel's end mode, the message and the sound.
#include <cfloat>
#include "displays/WarningsDisplay.h"

#include "engine/core/Log.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/MessageDisplay.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"

using engine::Log;

// Settles the outcome once: MissionOver is 0 until a result is set and becomes 1 or -1 here, so a
// later call returns at once and can neither check the rewards again nor replace the title.
// Without a current mission the outcome is still recorded, just without rewards.
void MissionsManager::OnMissionOver(bool success, std::string_view msg, bool playSound, bool directToMenu) {
    if (MissionOver != 0) return;
    Mission* mission = CrtMission.get();
    MissionOver = success ? 1 : -1;
    if (success && mission) {
        // A failure skips this block, so it neither checks rewards nor changes the mission's lock
        // status.
        mission->CheckRewardsWon(TimerMission, NumCheckpointsReached);
        ChangeMissionLockStatus(mission, LockChangePassed);
        Log::Info("Mission '{}' rewards: {} coins earned, {} coins in all", mission->MissionCode,
                  LatestEarningsTotal(), GetCrtNumW());
    }
    // Success is tested first, so a free flight that succeeds still reads as a completed level.
    const char* title = success                                     ? "LEVEL COMPLETED"
                        : mission && mission->IsFreeFlightMission() ? "FREE-FLIGHT ENDED"
                                                                    : "LEVEL FAILED";
    MissionOverTitle = title;
    MissionOverMsg = std::string(msg);
    Log::Info("Mission '{}' over: {} {}", mission ? mission->MissionCode : std::string(), title, msg);
    // On this path the title and message are already stored, but the body is not frozen here, and
    // the message box and the sound are skipped whatever playSound says.
    if (directToMenu) {
        if (UIManager* ui = UIMng.get()) ui->OnPause();
        return;
    }
    if (Controllable* c = Useful::UseCrtControllable().get()) c->DisableOnMissionEnded();
    if (PanelGame* panel = Useful::UseGamePanel.get())
        panel->EnableDisableGameUI(success ? PanelGame::UIMode::EndSuccess : PanelGame::UIMode::EndFailure);
    // Shown until the menus hide it.
    if (PanelGame* panel = Useful::UseGamePanel.get())
        if (MessageDisplay* box = panel->MsgDisplay.get()) box->ShowMessage(title, std::string(msg), FLT_MAX);
    if (playSound)
        Useful::UseWarningMessage(static_cast<int>(success ? WarningsDisplay::WarnType::Success
                                                           : WarningsDisplay::WarnType::Failure));
}

void MissionsManager::OnEnteringExclusionZone(const engine::Vector3& center, float sqRadiusWarn,
                                              float sqRadiusStop) {
    if (MissionOver != 0) return;
    Controllable* c = Useful::UseCrtControllable().get();
    PhysSystem* body = c ? c->GetPhysSystem() : nullptr;
    if (!body) return;
    // Both radii arrive squared, so no root is needed. With a stop value of 250000 and a warn
    // value of 1000000, a body 600 away gives 360000 and is warned, while one 400 away gives
    // 160000 and ends the mission.
    float sqDist = Useful::LengthPlanarSq(body->Position() - center);
    if (sqDist < sqRadiusStop) {
        OnMissionOver(false, MsgExclusionZone, false, true);
    } else if (sqDist < sqRadiusWarn) {
        Useful::UseWarningMessage(static_cast<int>(WarningsDisplay::WarnType::ExclusionZone));
    }
}
