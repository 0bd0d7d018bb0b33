// The game panel inside the running shell: a regular mission with the twin turboprop starts through the UI
// manager's stages, the panel links its modules to the aircraft, and Escape pauses the player's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Resources.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "gameui/ModuleAircraftCtrlsUI.h"
#include "tests/gameui/PanelFixture.h"
#include "tests/shell/ShellFixture.h"

namespace gameuitest {
namespace {

using shelltest::ShellScene;
using shelltest::StoreFolder;

// Drops each line that contains "UpdateUI" and keeps the others in their order. The number of
// frames a fade takes is no part of what the test promises, so an exact comparison of the whole
// log would depend on timing.
std::vector<std::string> WithoutFrameSteps(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.find("UpdateUI") == std::string::npos) out.push_back(line);
    return out;
}

TEST(PanelShellRunTest, ARegularMissionLinksThePanelAndEscapePausesThePlayersInput) {
    StoreFolder store;
    std::vector<std::string> log;
    // The recording module keeps a pointer to the log and the scene is given the store, so both
    // are declared before the scene: locals are destroyed in reverse order, and the scene goes
    // first.
    ShellScene s(store, [&log](ShellScene& scene) {
        PanelGame* panel = scene.ui->GamePanel.get();
        auto* module = scene.world.Create("Recorder", panel->transform())->AddComponent<RecordingModule>();
        module->log = &log;
        module->tag = "M";
        panel->Modules.emplace_back(module);
        panel->Modules.emplace_back(
            scene.world.Create("Pilot", panel->transform())->AddComponent<ModuleAircraftCtrlsUI>());
    });
    s.FramesUntilFadeInEnds();
    ASSERT_TRUE(s.AtMainScreen());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "M OneTimeInit");

    // The loaded template is only the source for Instantiate. What joins the mission is the copy,
    // so the checks below compare against the copy's components.
    auto* tpl = dynamic_cast<GameObject*>(
        s.world.GetSystem<ResourceCache>().Load("Templates/Aircraft/TwinTurboprop"));
    ASSERT_NE(tpl, nullptr);
    GameObject* plane = s.world.Instantiate(*tpl);
    auto* input = plane->GetComponent<AircraftUserInput>();
    // The input is added only if the template brings none, so the plane is not given a second one
    // and the mission gets the very input that is checked later.
    if (!input) input = plane->AddComponent<AircraftUserInput>();
    Mission* mission = s.Find("T-01");
    mission->AddControllable(input, 0);

    // Start-up lines such as "M OneTimeInit" are dropped here, so the exact list below holds just
    // what this mission start causes.
    log.clear();
    s.ui->MissionsMenu->SelectedMissionCode = "T-01";
    s.ui->OnStart();
    ASSERT_GT(s.FramesUntilFadeInEnds(), 0);
    PanelGame* panel = s.ui->GamePanel.get();
    EXPECT_TRUE(s.GameShown());
    EXPECT_EQ(panel->LinkedMission(), mission);
    EXPECT_EQ(panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftPilot);
    EXPECT_EQ(panel->ModuleAircraftCtrls()->Aircraft(), plane->GetComponent<AircraftPhysics>());
    EXPECT_EQ(input->State(), ControlStatus::Active);
    const std::string name = plane->name();
    // The order is part of the check: the module first hears of a link to nothing, then of the
    // plane, then of the reset, and input is switched on last, once the link is complete.
    EXPECT_EQ(WithoutFrameSteps(log),
              (std::vector<std::string>{"M LinkTo none over", "M LinkTo " + name, "M ResetOnLinkOrCamChanged",
                                        "M AfterLinkToMission", "M EnableDisableInput on"}));
    EXPECT_EQ(log.back(), "M UpdateUI") << "the linked panel steps its modules every frame";

    log.clear();
    s.Press(KeyCode::Escape);
    EXPECT_FALSE(s.GameShown());
    EXPECT_EQ(input->State(), ControlStatus::Paused);
    // The log is compared unfiltered here, unlike above, so a single "M UpdateUI" after Escape
    // would fail the test.
    EXPECT_EQ(log, std::vector<std::string>{"M EnableDisableInput off"}) << "the hidden panel steps nothing";
    s.ui->OnResume();
    s.Frames(1);
    EXPECT_EQ(input->State(), ControlStatus::Active);
    // The log was not cleared after Escape, so the list has both halves of the pause: off from
    // Escape, on from the resume.
    EXPECT_EQ(WithoutFrameSteps(log),
              (std::vector<std::string>{"M EnableDisableInput off", "M EnableDisableInput on"}));
}

}  // namespace
}  // namespace gameuitest
