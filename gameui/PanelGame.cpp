#include "gameui/PanelGame.h"

#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/MessageDisplay.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(PanelGame);

void PanelGame::OneTimeInit() {
    Useful::UseGamePanel = this;
    cams = Useful::UseFollowCams;
    if (!MsgDisplay) MsgDisplay = GetComponentInChildren<MessageDisplay>(true);
    if (MessageDisplay* box = MsgDisplay.get()) box->OneTimeInit();
}

Mission* PanelGame::LinkedMission() const {
    return mission.get();
}

PhysSystem* PanelGame::GetDirectCtrlPhys() const {
    Mission* m = mission.get();
    Controllable* c = m ? m->CrtControllable() : nullptr;
    return c ? c->GetPhysSystem() : nullptr;
}

void PanelGame::LinkToMission(Mission* newMission) {
    if (newMission) {
        mission = newMission;
        LinkToControllable(-1, nullptr);
        return;
    }
    mission = nullptr;
    // Read as "restore Active" by the next enable.
    inputPrevState = ControlStatus::Paused;
}

bool PanelGame::LinkToControllable(int idxControllable, const engine::TypeInfo* mechanismType) {
    Mission* m = mission.get();
    if (!m) return false;
    Controllable* crt = m->CrtControllable();
    if (idxControllable >= 0 && idxControllable < m->Controllables().Count()) {
        // An AI still flying the previous body keeps it.
        if (crt && crt->State() != ControlStatus::ExternalInput) crt->SetState(ControlStatus::NoUserInput);
        crt = m->Controllables()[idxControllable].get();
        if (crt) {
            if (!mechanismType) {
                crt->SetState(ControlStatus::Active);
                // An AI that cannot hand over yet refuses the change: the player only watches.
                if (crt->State() == ControlStatus::ExternalInput)
                    crt->SetStateUI(ControlStatusUI::ExclusiveAI);
            } else {
                crt->SetState(ControlStatus::ExternalInput);
            }
        }
        m->SetCrtControllable(crt);
    }
    if (crt && (m->TypeOfMission == Mission::TypeGameplay::Menu ||
                m->TypeOfMission == Mission::TypeGameplay::Viewer)) {
        if (FollowCams* c = cams.get())
            c->ResetCamViews(crt->GetComponent<CamViews>(), CamPivot::Flavour::Invalid,
                             CamPivot::Grouping::Any);
        mission = nullptr;
        return false;
    }
    return true;
}

void PanelGame::EnableDisableGameplay(bool enable, bool inMainMenu, bool /*adjustCamera*/) {
    Mission* m = mission.get();
    if (!m) return;
    Controllable* crt = m->CrtControllable();
    if (!crt) return;
    if (enable) {
        crt->SetState(inputPrevState == ControlStatus::Paused ? ControlStatus::Active : inputPrevState);
    } else {
        inputPrevState = crt->State();
        crt->SetState(inMainMenu ? ControlStatus::NoUserInput : ControlStatus::Paused);
    }
}

void PanelGame::EnableDisableGameUI(UIMode mode) {
    uiMode = mode;
    if (engine::GameObject* sub = SubPanel.get()) sub->SetActive(mode == UIMode::Play);
    if (engine::GameObject* end = EndContainer.get())
        end->SetActive(mode == UIMode::EndSuccess || mode == UIMode::EndFailure);
}
