/*
 * Keeps two body references, the one controlled now and the direct one, and drives the common part
 * of the panel from them; a set direct reference is what marks remote control as running. LinkTo
 * stores the controlled body and redraws the drawer, in-person button and screens for it. The
 * roller handlers move an index through the mission's aircraft, and taking control passes the
 * chosen one to UseRemote, which updates both references before asking the panel to change mode.
 * Damage messages come back to the same state: a fatal one can end remote control, a lesser one
 * goes to the damage screen.
 */
#include "gameui/ModuleCommonUI.h"

#include <cmath>

#include "ai/AircraftAIInput.h"
#include "combat/AimController.h"
#include "combat/FlaresChaffs.h"
#include "displays/HUDScreensDisplay.h"
#include "displays/MarkersDisplay.h"
#include "displays/ScreenDMG.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "freeflight/FFParam.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "ground/PersonUserInput.h"
#include "ground/ProxyColliders.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(ModuleCommonUI);

using Shelf = MultiDrawerShelves::ShelfType;
using DamageType = Damageable::DamageType;

template <class V>
void ModuleCommonUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    v("ScreensDisplay", ScreensDisplay);
    v("InPersonBttn", InPersonBttn);
    v("ModesParams", ModesParams);
    v("MultipurposeDrawer", MultipurposeDrawer);
    v("LocMechanical", LocMechanical);
    v("LocPerson", LocPerson);
    v("ToChooseForRemoteNameLabel", ToChooseForRemoteNameLabel);
    v("ToChooseForRemoteInfoLabel", ToChooseForRemoteInfoLabel);
    v("ControlByRemoteBttn", ControlByRemoteBttn);
    // The scene may set any integer here; OneTimeInit replaces zero or less before the roller
    // divides by it.
    v("RemoteRollerIncrementSize", RemoteRollerIncrementSize);
    v("RemoteInUseContainer", RemoteInUseContainer);
    v("RemoteInUseLabel", RemoteInUseLabel);
}
// The template's body is visible in this source file alone, so a visitor of another type needs its
// own instantiation here.
template void ModuleCommonUI::Fields(engine::FieldVisitor&);

void ModuleCommonUI::Messages(engine::MessageTable<ModuleCommonUI>& m) {
    m.On("OnExtendRetractRemoteShelf", &ModuleCommonUI::OnExtendRetractRemoteShelf);
    m.On("OnChooseToControlByRemote", &ModuleCommonUI::OnChooseToControlByRemote);
    m.On("OnTakeControlByRemote", &ModuleCommonUI::OnTakeControlByRemote);
    m.On("OnExitRemote", &ModuleCommonUI::OnExitRemote);
    // LinkTo registers this same string as the damage receiver, so the two must be renamed
    // together.
    m.On("OnViewDamageEffect", &ModuleCommonUI::OnViewDamageEffect);
}

PhysSystem* ModuleCommonUI::BodyOf(engine::Component* mechanism) {
    if (!mechanism) return nullptr;
    // The cast comes first so that a mechanism which is itself a body is returned as it is;
    // anything else, such as an aim controller, is resolved through its object. Null gives null.
    if (auto* body = dynamic_cast<PhysSystem*>(mechanism)) return body;
    return mechanism->GetComponent<PhysSystem>();
}

// The order of the tests decides the row. While B is flown remotely from A, B reads "Remote" and
// cannot be chosen, and A reads "Pilot" in the warning colour and can be chosen to return; once A
// is mostly destroyed it reads "Destroyed" instead. With no direct body, the controlled one reads
// "Pilot".
ModuleCommonUI::RemoteRow ModuleCommonUI::DescribeRemoteEntry(const PhysSystem& body, const PhysSystem* crt,
                                                              const PhysSystem* direct) {
    if (&body == crt) return {!direct || &body == direct ? "Pilot" : "Remote", RowColour::Selected, false};
    if (body.IsMostlyDestroyed) return {"Destroyed", RowColour::Bad, false};
    if (&body == direct) return {"Pilot", RowColour::Warning, true};
    if (body.PhysType() != PhysTypeSystem::Aircraft) return {"Vehicle", RowColour::Normal, true};
    const auto* aircraft = dynamic_cast<const AircraftPhysics*>(&body);
    return {aircraft && aircraft->IsGrounded ? "On Ground" : "In Flight", RowColour::Normal, true};
}

// ---- Links.

void ModuleCommonUI::OneTimeInit(PanelGame* panel) {
    ModuleGameUI::OneTimeInit(panel);
    chooseForRemote.clear();
    // Room for four is only an allocation hint; the list grows past it.
    chooseForRemote.reserve(4);
    // A roller that never steps (or divides by zero) is a scene fault: said once, and the default used.
    if (RemoteRollerIncrementSize <= 0) {
        engine::Log::Debug("ModuleCommonUI: RemoteRollerIncrementSize {} is not a step; using {}",
                           RemoteRollerIncrementSize, DefaultRemoteRollerIncrementSize);
        RemoteRollerIncrementSize = DefaultRemoteRollerIncrementSize;
    }
}

// Appends to the list without clearing it, so it relies on OneTimeInit or the mission-over branch
// of LinkTo having emptied it; otherwise aircraft would be listed twice. The roller follows the
// order of the mission's controllables.
void ModuleCommonUI::AfterLinkToMission() {
    PanelGame* panel = gamePanel.get();
    Mission* m = panel ? panel->LinkedMission() : nullptr;
    if (!m) return;
    const auto& controllables = m->Controllables();
    for (int i = 0; i < controllables.Count(); ++i)
        if (PhysSystem* body = controllables[i] ? controllables[i]->GetPhysSystem() : nullptr)
            if (body->PhysType() == PhysTypeSystem::Aircraft) chooseForRemote.emplace_back(body);
    chosenForRemoteIdxArray = 0;
}

void ModuleCommonUI::LinkTo(engine::Component* mechanism, bool missionOver) {
    crtPhysSystem = BodyOf(mechanism);
    PhysSystem* body = crtPhysSystem.get();
    const PanelGame::UIMechanism mode = dynamic_cast<AimController*>(mechanism)
                                            ? PanelGame::UIMechanism::AircraftSearchCam
                                            : PanelGame::UIMechanism::None;
    // A null record means that no rule exists for this mode, and both the in-person button and the
    // shelves then count as allowed.
    const ModeParams* record = ModeParams::Find(ModesParams, mode);
    PanelGame* panel = gamePanel.get();
    Mission* m = panel ? panel->LinkedMission() : nullptr;
    if (body) {
        ShowContainers(true);
        bool inPerson = false;
        std::string inPersonFunc;
        MultiDrawerShelves* drawer = MultipurposeDrawer.get();
        if (body->PhysType() != PhysTypeSystem::Person) {
            if (auto* dmg = body->GetComponent<Damageable>())
                Useful::FindAndSetReceiver(dmg->DamageEventReceivers, "_Reserved_PanelGame_", gameObject(),
                                           "OnViewDamageEffect");
            if (drawer) drawer->transform()->SetLocalPosition(LocMechanical);
            // While flying remotely the in-person button stays hidden, because the player does not
            // sit in this body; the label names the body flown instead.
            if (IsRemoteInUse()) {
                if (engine::UILabel* l = RemoteInUseLabel.get()) l->SetText(body->InfoPrefabName);
            } else if ((!record || record->ShowInPersonButton) && m &&
                       m->GetControllableOfPhysType(PhysTypeSystem::Person)) {
                inPerson = true;
                if (body->PhysType() == PhysTypeSystem::Aircraft)
                    inPersonFunc = "OnSwitchAircraftToInPerson";
                else if (body->PhysType() == PhysTypeSystem::Vehicle)
                    inPersonFunc = "OnSwitchVehicleToInPerson";
            }
        } else if (drawer) {
            drawer->transform()->SetLocalPosition(LocPerson);
        }
        // Reads crtPhysSystem, so it must run after the new body has been stored above.
        ConfigureMultipurposeDrawer(true, record);
        if (UIButtonMessage* b = InPersonBttn.get()) {
            b->gameObject()->SetActive(inPerson);
            b->functionName = inPersonFunc;
        }
    } else {
        ShowContainers(false);
        ConfigureMultipurposeDrawer(false, nullptr);
        // Losing the body in mid-mission keeps the direct body and the list, so remote control
        // outlasts a link to nothing. Only the end of the mission drops them.
        if (missionOver) {
            directPhysSystem = nullptr;
            chooseForRemote.clear();
        }
    }
    if (HUDScreensDisplay* screens = ScreensDisplay.get()) screens->LinkToPhysSystem(body, panel);
    // Comes last because the mission-over branch may just have cleared the direct body, which
    // IsRemoteInUse tests.
    if (engine::GameObject* c = RemoteInUseContainer.get()) c->SetActive(IsRemoteInUse());
}

// Gathers the permitted shelves first and touches the drawer once. Outside free flight, without a
// body or when populate is false the list stays empty, which closes all shelves.
void ModuleCommonUI::ConfigureMultipurposeDrawer(bool populate, const ModeParams* record) {
    MultiDrawerShelves* drawer = MultipurposeDrawer.get();
    if (!drawer) return;
    PanelGame* panel = gamePanel.get();
    Mission* m = panel ? panel->LinkedMission() : nullptr;
    std::vector<Shelf> shelves;
    PhysSystem* body = crtPhysSystem.get();
    if (populate && body && m && m->TypeOfMission == Mission::TypeGameplay::FreeFlight) {
        auto allows = [&](Shelf s) { return !record || record->CanShowShelfType(s); };
        if (allows(Shelf::Remote) && Useful::UseCustomItem(FFParamType::ItemRemoteAircraft, nullptr))
            shelves.push_back(Shelf::Remote);
        const auto* decoys = body->GetComponentInChildren<FlaresChaffs>(true);
        if (allows(Shelf::Decoys) && decoys && decoys->enabled()) shelves.push_back(Shelf::Decoys);
    }
    if (shelves.empty()) {
        drawer->DeactivateAllShelves();
        return;
    }
    drawer->Step1ActivateShelves(shelves);
    for (Shelf s : shelves) drawer->Step2PopulateShelf(s, gameObject(), std::span<ButtonGeneric* const>{});
}

PhysSystem* ModuleCommonUI::GetDirectCtrlPhys() const {
    return IsRemoteInUse() ? directPhysSystem.get() : crtPhysSystem.get();
}

PhysSystem* ModuleCommonUI::CrtPhysSystem() const {
    return crtPhysSystem.get();
}

// ---- Remote control.

engine::Color ModuleCommonUI::ColourOf(RowColour colour) const {
    // Normal breaks out to the final return, so a value outside the enum also gets the normal
    // colour.
    switch (colour) {
        case RowColour::Selected:
            return GetColorSelected();
        case RowColour::Warning:
            return GetColorWarning();
        case RowColour::Bad:
            return GetColorBad();
        case RowColour::Normal:
            break;
    }
    return GetColorNormal();
}

// Draws a three-row window on the list with the chosen entry in the middle, and enables the
// control button only if that entry can be taken. An empty list leaves labels and button
// untouched.
void ModuleCommonUI::RefreshRemoteList() {
    if (chooseForRemote.empty()) return;
    const int count = static_cast<int>(chooseForRemote.size());
    bool middleSelectable = false;
    for (int row = 0; row < RemoteRollerRows; ++row) {
        engine::UILabel* nameLabel = row < static_cast<int>(ToChooseForRemoteNameLabel.size())
                                         ? ToChooseForRemoteNameLabel[row].get()
                                         : nullptr;
        engine::UILabel* infoLabel = row < static_cast<int>(ToChooseForRemoteInfoLabel.size())
                                         ? ToChooseForRemoteInfoLabel[row].get()
                                         : nullptr;
        auto show = [&](const std::string& name, const std::string& info, engine::Color colour) {
            if (nameLabel) {
                nameLabel->SetText(name);
                nameLabel->SetColor(colour);
            }
            if (infoLabel) {
                infoLabel->SetText(info);
                engine::Color c = colour;
                c.a = RemoteInfoAlpha;
                infoLabel->SetColor(c);
            }
        };
        // With entry 0 chosen the rows map to -1, 0 and 1, so the top row is blank; with the last
        // entry chosen the bottom row is.
        const int idx = chosenForRemoteIdxArray - 1 + row;
        if (idx < 0 || idx >= count) {
            show("", "", GetColorNormal());
            continue;
        }
        const PhysSystem* body = chooseForRemote[idx].get();
        // The list holds references that can go null during the mission. The entry keeps its row,
        // so the indices of the others do not shift.
        if (!body) {
            show("N/A", "", GetColorBad());
            continue;
        }
        const RemoteRow r = DescribeRemoteEntry(*body, crtPhysSystem.get(), directPhysSystem.get());
        show(body->InfoPrefabName, r.Info, ColourOf(r.Colour));
        if (row == 1) middleSelectable = r.Selectable;
    }
    if (ButtonGeneric* b = ControlByRemoteBttn.get()) b->EnableDisableButton(middleSelectable);
}

void ModuleCommonUI::OnExtendRetractRemoteShelf(engine::GameObject* sender) {
    // Destruction, landing or a change of body may have outdated the rows since they were last
    // drawn.
    RefreshRemoteList();
    if (MultiDrawerShelves* drawer = MultipurposeDrawer.get()) drawer->OnExtendRetractShelf(sender);
}

// Collects drag in UI units until it amounts to at least one row. A message with a flag other than
// Normal empties the pile, so no remainder leaks into the next gesture.
void ModuleCommonUI::OnChooseToControlByRemote(VoSimpleDrag::DragData dragData) {
    if (dragData.Flag != VoSimpleDrag::DragFlag::Normal) {
        rollerDyPile = 0;
        return;
    }
    rollerDyPile += dragData.DeltaY * Useful::UseUIScreenHeight;
    // The sign is kept apart so that rounding works on the size alone. With a step of 15, a pile
    // of -17 gives s = -1 and n = 1: the next entry moves to the middle and -2 stays in the pile.
    const int s = rollerDyPile >= 0 ? 1 : -1;
    const int n = static_cast<int>(std::floor(std::fabs(rollerDyPile))) / RemoteRollerIncrementSize;
    if (n < 1) return;
    // Dragging down brings the previous entry to the middle.
    const int next = chosenForRemoteIdxArray - s;
    if (next < 0 || next >= static_cast<int>(chooseForRemote.size())) {
        // Dropping the pile at either end of the list lets a drag the other way respond at once,
        // without first unwinding the excess.
        rollerDyPile = 0;
        return;
    }
    chosenForRemoteIdxArray = next;
    RefreshRemoteList();
    Useful::PlayRollerSound();
    rollerDyPile -= static_cast<float>(n * s * RemoteRollerIncrementSize);
}

// Every refusal comes before UseRemote, so a refused request leaves both body references as they
// were. Choosing the direct body is allowed and becomes a return inside UseRemote.
void ModuleCommonUI::OnTakeControlByRemote() {
    if (chosenForRemoteIdxArray < 0 || chosenForRemoteIdxArray >= static_cast<int>(chooseForRemote.size()))
        return;
    PhysSystem* chosen = chooseForRemote[chosenForRemoteIdxArray].get();
    // The aircraft may have been lost since the roller was drawn, so the rows are refreshed to
    // show why nothing happens.
    if (!chosen || chosen->IsMostlyDestroyed) {
        RefreshRemoteList();
        return;
    }
    PhysSystem* crt = crtPhysSystem.get();
    if (chosen == crt) return;
    if (crt && crt->PhysType() == PhysTypeSystem::Person) {
        // A person in the air would be left hanging until the return.
        auto* walker = crt->GetComponent<PersonUserInput>();
        // Vertical speed counts only off a proxy collider, so a person carried down by what they
        // stand on is not taken as falling. At -0.5 m/s the person may leave, at -3 m/s not; an
        // open parachute refuses at any speed.
        if ((!crt->IsOnProxyCollider() && crt->Velocity().y < -FallingSpeed) ||
            (walker && walker->InParachuteMode())) {
            DisplayWarning(WarningsDisplay::WarnType::CantUseRemoteFalling);
            return;
        }
        // Done only after the falling test has passed, so a refusal does not take the person out
        // of the seat.
        if (walker) walker->LeaveSeat(true);
    } else if (crt && crt->PhysType() == PhysTypeSystem::Vehicle && crt->IsOnProxyCollider()) {
        DisplayWarning(WarningsDisplay::WarnType::CantUseRemoteVehInCargo);
        return;
    }
    UseRemote(chosen);
    Useful::PlayClickButtonSound();
}

// Handles three moves: the first takeover records the direct body, a target equal to the direct
// body ends remote control, and a hop from one remote aircraft to another leaves the direct body
// as it is.
void ModuleCommonUI::UseRemote(PhysSystem* target) {
    PanelGame* panel = gamePanel.get();
    MarkersDisplay* markers = panel ? panel->MarkDisplay.get() : nullptr;
    if (!IsRemoteInUse()) {
        // Must be copied before crtPhysSystem is overwritten below, or the way back would be lost.
        directPhysSystem = crtPhysSystem;
        PhysSystem* direct = directPhysSystem.get();
        if (direct && direct->PhysType() == PhysTypeSystem::Person && markers)
            markers->AddMarker(direct, 0, MarkersDisplay::Relation::Own);
    } else if (target == directPhysSystem.get()) {
        PhysSystem* direct = directPhysSystem.get();
        if (direct && direct->PhysType() == PhysTypeSystem::Person && markers) markers->RemoveMarker(direct);
        // Cleared before the panel changes mode, since LinkTo decides from it whether to show the
        // remote label or the in-person button.
        directPhysSystem = nullptr;
        if (auto* ai = target ? target->GetComponent<AircraftAIInput>() : nullptr) ai->ArmAutoReturn();
    }
    if (!target) return;
    // The body left behind flies on under its AI.
    PhysSystem* left = crtPhysSystem.get();
    // A mostly destroyed body is not handed to its AI.
    auto* ai = left && !left->IsMostlyDestroyed ? left->GetComponent<AircraftAIInput>() : nullptr;
    if (ai && left != target) {
        // An aircraft already on autopilot keeps the path it has. Otherwise control is switched to
        // external input, and a monotone path is set only if it is off the ground.
        if (!ai->AutoPilotMode) {
            if (auto* ctrl = left->GetComponent<Controllable>()) ctrl->SetState(ControlStatus::ExternalInput);
            ai->AutoPilotMode = true;
            const auto* aircraft = dynamic_cast<const AircraftPhysics*>(left);
            if (aircraft && !aircraft->IsGrounded) ai->SetMonotonePath(true);
        }
        ai->DisarmAutoReturn(false);
    }
    crtPhysSystem = target;
    if (panel) panel->StartChangeModeByPhysSystem(target, CamPivot::Flavour::Invalid);
}

void ModuleCommonUI::ExitRemote(bool onlyIfReturnsToPerson) {
    PhysSystem* direct = directPhysSystem.get();
    if (!direct) return;
    // Passing the direct body itself is what makes UseRemote treat the call as a return.
    if (!onlyIfReturnsToPerson || direct->PhysType() == PhysTypeSystem::Person) UseRemote(direct);
}

void ModuleCommonUI::OnExitRemote(engine::GameObject* sender) {
    // Without a remote aircraft there is nothing to leave: a return to no body would start remote
    // control of the body flown now.
    if (!IsRemoteInUse()) return;
    UseRemote(directPhysSystem.get());
    // A null sender marks a call from code, as on fatal damage, and makes no click.
    if (sender) Useful::PlayClickButtonSound();
}

// ---- Damage.

void ModuleCommonUI::OnViewDamageEffect(Damageable::DamageData dmgData) {
    if (dmgData.DamageType == DamageType::None || dmgData.DamageType == DamageType::OutRunway) return;
    Damageable* dmg = dmgData.Dmgable.get();
    if (!dmg) return;
    engine::GameObject* hit = dmg->gameObject();
    PhysSystem* crt = crtPhysSystem.get();
    if (IsRemoteInUse()) {
        PhysSystem* direct = directPhysSystem.get();
        // The direct body may be riding on another one, for example a person aboard an aircraft,
        // so the loss of that carrier has to bring the player back too.
        const ProxyColliders* under = direct ? direct->IsOnProxyCollider() : nullptr;
        const PhysSystem* carrier = under ? under->GetComponentInParent<PhysSystem>() : nullptr;
        const bool concerned = (crt && hit == crt->gameObject()) || (direct && hit == direct->gameObject()) ||
                               (carrier && hit == carrier->gameObject());
        if (concerned &&
            (dmgData.DamageType == DamageType::Full || dmgData.DamageType == DamageType::PartialButDead)) {
            // The return starts a change of mode, so the damage is not drawn for the body being
            // left.
            OnExitRemote(nullptr);
            return;
        }
        if (!concerned) return;
    }
    // Lesser hits on the direct body or its carrier stop here; only the body controlled now has
    // its damage shown.
    if (!crt || hit != crt->gameObject()) return;
    ShowDamage(dmgData);
}

// Every hit that gets here updates the damage view, but only one with a non-zero warning type
// brings that screen to the front, for DamageScreenTime seconds.
void ModuleCommonUI::ShowDamage(const Damageable::DamageData& dmgData) {
    HUDScreensDisplay* screens = ScreensDisplay.get();
    if (!screens) return;
    if (ScreenDMG* screen = screens->FindScreen<ScreenDMG>()) screen->SetViewOfDamage(dmgData);
    if (dmgData.WarnType != 0) screens->SwitchToScreen<ScreenDMG>(DamageScreenTime);
}
