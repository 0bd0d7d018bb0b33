// A small main scene built in code: the managers, a world container with its authored mission container,
// a parked controllable and the missions the test asks for, all wired as the real scene wires them.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/RealDTUpdate.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"
#include "tests/support/LogLines.h"
#include "tests/support/PlayerSeat.h"
#include "tests/support/TempSettingsStore.h"
#include "tests/support/UsefulSettingsGuard.h"
#include "world/WorldContainer.h"

namespace missionstest {

using namespace engine;

using Seat = testsupport::PlayerSeat;
using testsupport::LinesWith;

// Points the content root at this folder's fixtures for the life of a test.
class FixtureContent {
public:
    FixtureContent() : old_(Paths::ContentRoot()) {
        Paths::SetContentRoot((std::filesystem::path(__FILE__).parent_path() / "fixtures").string());
    }
    ~FixtureContent() { Paths::SetContentRoot(old_); }

private:
    std::string old_;
};

struct MissionSpec {
    const char* code;
    Mission::TypeGameplay type;
};

class MissionsScene {
public:
    // Frames of one fixed step each, so that stage waits are easy to count.
    static constexpr double FrameDt = 0.02;

    explicit MissionsScene(std::vector<MissionSpec> specs = {{"MENU", Mission::TypeGameplay::Menu},
                                                             {"VIEWER", Mission::TypeGameplay::Viewer},
                                                             {"L-01", Mission::TypeGameplay::Route}}) {
        world.Create("Time")->AddComponent<RealDTUpdate>();
        island = world.Create("Island");
        container = world.Create("MissionObjects", island->transform());
        island->AddComponent<WorldContainer>();

        parked = world.Create("Parked");
        seat = parked->AddComponent<Seat>();
        parkedViews = parked->AddComponent<CamViews>();
        GameObject* pivot = world.Create("Pivot", parked->transform());
        parkedViews->Pivots.emplace_back(pivot->AddComponent<CamPivot>());

        GameObject* managers = world.Create("Managers");
        managers->SetActive(false);  // wired first, woken together as a loaded scene would be
        cams = world.Create("Cams", managers->transform())->AddComponent<FollowCams>();
        cams->RepositionObjects.emplace_back(island->transform());
        GameObject* mngObj = world.Create("MissionsManager", managers->transform());
        manager = mngObj->AddComponent<MissionsManager>();
        for (const MissionSpec& s : specs) {
            auto* m = world.Create(s.code, mngObj->transform())->AddComponent<Mission>();
            m->MissionCode = s.code;
            m->TypeOfMission = s.type;
            manager->Missions.emplace_back(m);
            missions.push_back(m);
        }
        panel = world.Create("Panel", managers->transform())->AddComponent<PanelGame>();
        ui = world.Create("UI", managers->transform())->AddComponent<UIManager>();
        manager->UIMng = ui;
        manager->Cams = cams;
        manager->TempMissionObject = container;
        ui->MissionsMng = manager;
        ui->Cams = cams;
        ui->GamePanel = panel;
        managers->SetActive(true);
    }

    Mission* Find(const char* code) const { return manager->FindMission(code, true); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(FrameDt);
    }
    // Frames until the current start has shown its last stage (the fade-in began), at most `limit`.
    int FramesUntilFadeIn(int limit = 20) {
        for (int i = 1; i <= limit; ++i) {
            world.Frame(FrameDt);
            if (ui->FadeOutTime() > 0) return i;
        }
        return -1;
    }

    // First, so that it puts the settings back after the world (and its quitting flag) is gone.
    testsupport::UsefulSettingsGuard settings;
    World world;
    testsupport::TempSettingsStore store{world};
    GameObject* island = nullptr;
    GameObject* container = nullptr;
    GameObject* parked = nullptr;
    Seat* seat = nullptr;
    CamViews* parkedViews = nullptr;
    FollowCams* cams = nullptr;
    MissionsManager* manager = nullptr;
    PanelGame* panel = nullptr;
    UIManager* ui = nullptr;
    std::vector<Mission*> missions;
};

}  // namespace missionstest
