#include "app/MissionRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "flight/DemoFlight.h"
#include "flight/MissionPilot.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "gameui/UIButtonMessage.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/Checkpoint.h"
#include "missions/modules/Tutorial.h"
#include "shell/AdsSystem.h"
#include "shell/MenuEndMission.h"
#include "shell/MenuLevelsQV.h"
#include "shell/UIManager.h"

using engine::KeyCode;
using engine::Vector3;

namespace {

constexpr double kFrameDt = 0.02;   // one fixed step a frame: the pilot answers every step
constexpr double kMenuSeconds = 2;  // the menu mission is up well within this
constexpr double kStartLimitSeconds = 10;

// Reads a lesson's instruction boxes as they show and presses the button of each box that waits for one,
// through the button's own message, once it has been on screen for a moment.
class LessonReader {
public:
    static constexpr float ReadSeconds = 0.5f;  // of real time, before the slow motion sets in fully

    explicit LessonReader(Tutorial* tutorial) : tutorial_(tutorial) {}

    void Step(float t) {
        Tutorial* tutorial = tutorial_.get();
        Tutorial::TutorialBox* box = tutorial ? tutorial->CurrentBox() : nullptr;
        if (!box || !tutorial->CurrentBoxOn()) return;
        const int idx = tutorial->CurrentBoxIdx();
        if (idx != lastShown_) {
            lastShown_ = idx;
            std::printf("box %d shown t=%.1f\n", idx, t);
        }
        if (pressed_ == idx || tutorial->TimeWaitExit() < ReadSeconds || !WaitsForButton(*box)) return;
        if (UIButtonMessage* button = ChooseButton(*box)) {
            pressed_ = idx;
            button->Click();
        }
    }

private:
    static bool WaitsForButton(const Tutorial::TutorialBox& box) {
        for (const Tutorial::Condition& c : box.ExitConditions)
            if (c.Type == Tutorial::ConditionType::Button) return true;
        return false;
    }
    // The first button, except that the pitch stays as the keys fly it: not inverted.
    static UIButtonMessage* ChooseButton(const Tutorial::TutorialBox& box) {
        if (!box.MessageBox) return nullptr;
        std::vector<UIButtonMessage*> buttons = box.MessageBox->GetComponentsInChildren<UIButtonMessage>();
        for (UIButtonMessage* b : buttons)
            if (b->functionName == "OnButtonPress06") return b;
        return buttons.empty() ? nullptr : buttons.front();
    }

    engine::Ref<Tutorial> tutorial_;
    int lastShown_ = -1;
    int pressed_ = -1;
};

// A press and a release before the next sample: one tap.
void TapKey(engine::InputSystem& input, KeyCode key) {
    input.SetKey(key, true);
    input.SetKey(key, false);
}

// The end menu as the player sees it after Escape: its outcome line and its earnings.
void PrintEndMenu(UIManager& ui) {
    MenuEndMission* end = ui.EndMissionMenu.get();
    if (!end || !end->ActiveSelf()) {
        std::printf("end menu: not shown\n");
        return;
    }
    auto text = [](const engine::Ref<engine::UILabel>& l) { return l ? l->text : std::string(); };
    std::string earnings =
        end->ProgressValLabels.size() > 4 ? text(end->ProgressValLabels[4]) : std::string();
    std::printf("end menu: %s, EARNINGS %s\n", text(end->GeneralInfoLabel).c_str(), earnings.c_str());
    std::printf("rating prompt: %s\n",
                ui.CrtMessage() && ui.CrtMessage() == ui.MessageRate.get() ? "shown" : "none");
}

// As the player starts a mission: Play, the mission's level on the chart, Start. Without a chart (or a
// level for the code) the code is selected as the chart would select it.
void StartFromMissionsMenu(UIManager& ui, const std::string& code) {
    if (MenuBaseMissions* menu = ui.MissionsMenu.get())
        std::printf("missions list opens on: %s\n",
                    menu->StartMissionCode.empty() ? "none" : menu->StartMissionCode.c_str());
    ui.OnPlay();
    auto* chart = dynamic_cast<MenuLevelsQV*>(ui.MissionsMenu.get());
    if (ButtonLevel* level = chart ? chart->FindButton(code) : nullptr)
        chart->OnMissionSelect(level->gameObject());
    else if (MenuBaseMissions* menu = ui.MissionsMenu.get())
        menu->SelectedMissionCode = code;
    ui.OnStart();
}

std::string TypeName(Mission::TypeGameplay type) {
    const engine::EnumInfo* info = engine::EnumNames<Mission::TypeGameplay>::Get();
    const char* name = info ? info->NameOf(static_cast<long long>(type)) : nullptr;
    return name ? name : std::to_string(static_cast<int>(type));
}

}  // namespace

int RunMission(const MissionRunOptions& options) {
    // Whole lines: the log writes to stderr between them, and a reader of both streams sees them in order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    auto wallStart = std::chrono::steady_clock::now();
    engine::World world;
    // Nothing looks at the frames' draws: the cameras only cull.
    if (engine::NullRenderBackend* null = world.GetSystem<engine::RenderSystem>().nullBackend())
        null->recordDraws = false;
    if (!world.GetSystem<engine::SceneSystem>().LoadScene("Main")) return 1;
    MissionsManager* manager = Useful::UseMissionsMng.get();
    Mission* mission = manager ? manager->FindMission(options.code, true) : nullptr;
    if (!mission || mission->TypeOfMission == Mission::TypeGameplay::Menu) {
        std::fprintf(stderr, "islandflight: no mission %s\n", options.code.c_str());
        world.Shutdown();
        return 2;
    }
    UIManager* ui = Useful::UseUIManager.get();
    if (!ui) return 1;
    for (double t = 0; t < kMenuSeconds; t += kFrameDt) world.Frame(kFrameDt);
    // A first start asks for consent at the end of its fade-in: the pilot closes the box, as a player
    // who will not choose.
    engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
    bool asked = ui->CrtMessage() && ui->CrtMessage() == ui->MessageGDPR.get();
    std::printf("consent box: %s\n", asked ? "shown" : "none");
    if (asked) {
        TapKey(input, KeyCode::Escape);
        world.Frame(kFrameDt);
    }
    if (::AdsSystem* ads = ui->AdsSystem.get()) std::printf("consent: %d\n", ads->Consent);
    {
        // What the stored progress made of the mission, for a run on the same player's data.
        std::string rewards;
        for (const Mission::Reward& r : mission->Rewards) rewards += " " + std::to_string(r.wonFlag);
        const engine::EnumInfo* states = engine::EnumNames<LockState>::Get();
        const char* state = states ? states->NameOf(static_cast<long long>(mission->LockStatus)) : nullptr;
        engine::Log::Info("Mission '{}' before the start: {}, rewards{}", options.code, state ? state : "?",
                          rewards);
    }
    StartFromMissionsMenu(*ui, options.code);

    // Stage 4 has run once the mission is current and the game view shows.
    auto started = [&]() {
        PanelGame* panel = Useful::UseGamePanel.get();
        return manager->CrtMission.get() == mission && panel && panel->gameObject()->activeInHierarchy();
    };
    for (double t = 0; !started(); t += kFrameDt) {
        if (t > kStartLimitSeconds) {
            engine::Log::Error("mission {}: did not start", options.code);
            return 1;
        }
        world.Frame(kFrameDt);
    }
    std::printf("mission %s started type=%s checkpoints=%d\n", options.code.c_str(),
                TypeName(mission->TypeOfMission).c_str(), mission->NumCheckpoints);

    Controllable* crt = mission->CrtControllable();
    auto* aircraft = crt ? dynamic_cast<AircraftPhysics*>(crt->GetPhysSystem()) : nullptr;
    if (!aircraft) {
        engine::Log::Error("mission {}: the player controls no aircraft", options.code);
        return 1;
    }
    MissionPilot pilot(input, *aircraft);
    DemoFlightPilot status(input, *aircraft);  // for its status line only
    PanelGame* panel = Useful::UseGamePanel.get();
    LessonReader lesson(panel ? panel->gameObject()->GetComponentInChildren<Tutorial>(true) : nullptr);
    float lockedSpeedDev = 0;  // the largest relative departure from a held speed with every control locked

    std::map<const Checkpoint*, Checkpoint::Collected> settled;
    const double startTime = world.clock().time;
    int nextSecond = 0;
    auto now = [&]() { return static_cast<float>(world.clock().time - startTime); };
    auto counts = [&]() {
        return " reached=" + std::to_string(manager->NumCheckpointsReached) +
               " missed=" + std::to_string(manager->NumCheckpointsMissed);
    };
    int result = 1;
    while (true) {
        float t = now();
        if (t >= nextSecond) {
            std::printf("%s%s\n", status.StatusLine(t).c_str(), counts().c_str());
            ++nextSecond;
        }
        if (manager->MissionOver != 0) {
            if (lockedSpeedDev > 0)
                std::printf("held speed with every control locked: within %.2f %%\n", lockedSpeedDev * 100);
            std::printf("mission %s over: %s t=%.1f%s msg=\"%s\"\n", options.code.c_str(),
                        manager->MissionOverTitle.c_str(), t, counts().c_str(),
                        manager->MissionOverMsg.c_str());
            result = manager->MissionOver > 0 && engine::Log::errorCount() == 0 ? 0 : 1;
            // The player's Escape: the end menu opens at the end of the frame.
            TapKey(input, KeyCode::Escape);
            world.Frame(kFrameDt);
            world.Frame(kFrameDt);
            PrintEndMenu(*ui);
            break;
        }
        if (t >= options.seconds) {
            std::printf("mission %s timeout t=%.1f\n", options.code.c_str(), t);
            break;
        }
        // An invisible checkpoint waits for something else than the aircraft's place: fly on.
        const Checkpoint* target = mission->FirstCrtCheckpoint();
        if (target && !target->Visible) target = nullptr;
        const Vector3 targetPos = target ? target->Position() : Vector3::zero;
        pilot.Think(target ? &targetPos : nullptr);
        world.Frame(kFrameDt);
        lesson.Step(now());
        if (crt->Limited() == (LimitedControl::NoRoll | LimitedControl::NoPitch | LimitedControl::NoYaw) &&
            aircraft->WantedSpeed() > 0)
            lockedSpeedDev =
                std::max(lockedSpeedDev, std::fabs(aircraft->ForwardSpeed() / aircraft->WantedSpeed() - 1));
        for (int i = 0; i < mission->AllCheckpoints().Count(); ++i) {
            const Checkpoint* cp = mission->AllCheckpoints()[i].get();
            if (!cp || cp->IsCollected() == Checkpoint::Collected::TBD || settled.count(cp)) continue;
            settled[cp] = cp->IsCollected();
            std::printf("checkpoint %d %s t=%.1f\n", cp->Id,
                        cp->IsCollected() == Checkpoint::Collected::Yes ? "reached" : "missed", now());
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::fprintf(stderr, "islandflight: %.1f s of game time in %.2f s (%.0f times real time)\n", now(), wall,
                 wall > 0 ? now() / wall : 0.0);
    world.Shutdown();
    return result;
}
