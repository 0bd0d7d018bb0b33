/*
 * Keeps a linked aircraft's cargo bay and the airdrop controls in step. SubLinkTo finds the bay
 * and resets the block; without a bay the handlers and UpdateUI return at once. The prepare button
 * asks the flat door to move and records Opening or Closing, and UpdateUI later settles that to
 * Open or Closed from what the door reports. Dragging changes the bay's count of items to drop,
 * and the label is then read back from the bay.
 */
#include "gameui/submodules/SubModuleAirdropUI.h"

#include <cmath>

#include "cargo/CargoBay.h"
#include "cargo/CargoItem.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleAircraftCommonUI.h"
#include "gameui/widgets/DrawerShelf.h"

ENGINE_COMPONENT(SubModuleAirdropUI);

using Flag = VoSimpleDrag::DragFlag;

template <class V>
void SubModuleAirdropUI::Fields(V& v) {
    v("AirdropDrawer", AirdropDrawer);
    v("PrepLightON", PrepLightON);
    v("ItemsDropLabel", ItemsDropLabel);
    v("DropButton", DropButton);
    v("DragDelta", DragDelta);
}
// The template's body lives in this source file, so the visitor type has to be instantiated here
// for other sources to link against it.
template void SubModuleAirdropUI::Fields(engine::FieldVisitor&);

void SubModuleAirdropUI::Messages(engine::MessageTable<SubModuleAirdropUI>& m) {
    m.On("OnPrepareAirdrop", &SubModuleAirdropUI::OnPrepareAirdrop);
    m.On("OnItemsToDrop", &SubModuleAirdropUI::OnItemsToDrop);
    m.On("OnAirdrop", &SubModuleAirdropUI::OnAirdrop);
}

CargoBay* SubModuleAirdropUI::Bay() const {
    return bay.get();
}

// Written as a negated comparison so that NaN is replaced as well as zero and negative values;
// OnItemsToDrop can then divide without a check of its own.
void SubModuleAirdropUI::Awake() {
    // The drag divides by this distance: a scene without one is told once, and the default used.
    if (!(DragDelta > 0)) {
        engine::Log::Debug("{}: DragDelta {} is not a distance; using {}", name(), DragDelta,
                           DefaultDragDelta);
        DragDelta = DefaultDragDelta;
    }
}

void SubModuleAirdropUI::SubLinkTo(ModuleGameUI* module, bool enable) {
    auto* aircraftHost = enable ? dynamic_cast<ModuleAircraftCommonUI*>(module) : nullptr;
    CargoBay* found = aircraftHost ? aircraftHost->AircraftCargoBay() : nullptr;
    if (!found) {
        host = nullptr;
        bay = nullptr;
        return;
    }
    host = aircraftHost;
    bay = found;
    // Comes before the label refresh below, which reads the bay's count.
    found->RefreshNumItemsCanDrop(CargoBay::KeepChoice);
    // Closed, no drag remainder, a dark lamp and a disabled drop button belong together: UpdateUI
    // leaves all of them alone in this state until a prepare press.
    airdropPrep = DoorState::Closed;
    crtDragDelta = 0;
    if (engine::UISprite* lamp = PrepLightON.get()) lamp->SetAlpha(0);
    if (ButtonGeneric* b = DropButton.get()) b->EnableDisableButton(false);
    RefreshNumItemsLabel(found, false);
}

// With the flag set, a new total alone triggers a rewrite; a changed choice does not, so callers
// that alter the choice pass false. Three chosen out of five reads "3 / 5".
void SubModuleAirdropUI::RefreshNumItemsLabel(CargoBay* cargoBay, bool onlyIfNumTotalItemsChanged) {
    if (!cargoBay) return;
    const int total = cargoBay->NumItemsInBay();
    if (onlyIfNumTotalItemsChanged && total == numTotalItems) return;
    numTotalItems = total;
    if (engine::UILabel* l = ItemsDropLabel.get())
        l->SetText(engine::Format("{0} / {1}", cargoBay->NumItemsToDrop(), total));
}

// Toggles the door. A null sender marks the call from UpdateUI, which makes no click.
void SubModuleAirdropUI::OnPrepareAirdrop(engine::GameObject* sender) {
    CargoBay* b = bay.get();
    ModuleAircraftCommonUI* h = host.get();
    if (!b || !h) return;
    if (!b->VerifyNotHoldForAnother(CargoBay::HoldFor::ForAirdrop, true)) return;
    // Closing counts as closed, so a press during closing opens the door again, while Opening and
    // Open both lead to the closing branch.
    if (airdropPrep == DoorState::Closed || airdropPrep == DoorState::Closing) {
        b->OpenCloseFlatDoor(true);
        airdropPrep = DoorState::Opening;
        // Enabled on the request, before the door is fully open; in OnAirdrop the bay can still
        // refuse through BeginCargoDrop.
        if (ButtonGeneric* d = DropButton.get()) d->EnableDisableButton(true);
        h->SubModuleResetCamViews(CamPivot::Flavour::Cargo_Drop_Behind, CamPivot::Grouping::AirCargoAirdrop);
    } else {
        const Interior::DoorOperation* door = b->GetFlatDoorStatus();
        // A door that is not usable yet ignores the press, with state, lamp and button unchanged.
        // Having no door status does not block closing.
        if (door && !door->IsUsableNow()) return;
        b->OpenCloseFlatDoor(false);
        airdropPrep = DoorState::Closing;
        if (engine::UISprite* lamp = PrepLightON.get()) lamp->SetAlpha(0);
        if (ButtonGeneric* d = DropButton.get()) d->EnableDisableButton(false);
        h->SubModuleResetCamViews(CamPivot::Flavour::Invalid, CamPivot::Grouping::Any);
    }
    if (sender) Useful::PlayClickButtonSound();
}

void SubModuleAirdropUI::UpdateUI() {
    CargoBay* b = bay.get();
    if (!b) return;
    const Interior::DoorOperation* door = b->GetFlatDoorStatus();
    // No door status reads as Closed, which lets a Closing cycle finish.
    const DoorState doorState = door ? door->crtDoorState : DoorState::Closed;
    engine::UISprite* lamp = PrepLightON.get();
    switch (airdropPrep) {
        case DoorState::Opening:
            if (doorState == DoorState::Open) {
                airdropPrep = DoorState::Open;
                if (lamp) lamp->SetAlpha(1);
            } else if (lamp) {
                lamp->SetAlpha(Useful::FlickerAnim);
            }
            break;
        // With the state at Open the call takes the closing branch. If it returns early the state
        // stays Open, and the next UpdateUI tries again.
        case DoorState::Open:
            // Closed by other means: the block follows.
            if (!b->IsRampOrFlatDoorOpen(true, false, true, false)) OnPrepareAirdrop(nullptr);
            break;
        case DoorState::Closing:
            if (lamp) lamp->SetAlpha(0);
            if (doorState == DoorState::Closed) airdropPrep = DoorState::Closed;
            break;
        default:
            break;
    }
    const DrawerShelf* drawer = AirdropDrawer.get();
    if (drawer && drawer->IsExtended()) RefreshNumItemsLabel(b, true);
}

void SubModuleAirdropUI::OnItemsToDrop(VoSimpleDrag::DragData dragData) {
    CargoBay* b = bay.get();
    if (!b) return;
    if (dragData.Flag == Flag::Ended) {
        crtDragDelta = 0;
        return;
    }
    if (dragData.Flag != Flag::Normal) return;
    // Whole items are taken out and the rest is carried to the next event. With a DragDelta of
    // 0.025, a move of 0.035 gives 1.4, so one item, and 0.01 remains. Truncation makes leftward
    // drags symmetrical: -0.035 gives -1 and leaves -0.01, where rounding down would give -2.
    crtDragDelta += dragData.DeltaX;
    const int n = static_cast<int>(std::trunc(crtDragDelta / DragDelta));
    crtDragDelta -= static_cast<float>(n) * DragDelta;
    b->RefreshNumItemsCanDrop(b->NumItemsToDrop() + n);
    RefreshNumItemsLabel(b, false);
}

void SubModuleAirdropUI::OnAirdrop() {
    CargoBay* b = bay.get();
    if (!b || !b->BeginCargoDrop(nullptr)) return;
    RefreshNumItemsLabel(b, false);
    // Asked for after the drop has begun. With no item or no follow camera the tracking is
    // skipped, but the click still sounds.
    if (CargoItem* first = b->FirstDroppingItem())
        if (FollowCams* cams = Useful::UseFollowCams.get()) cams->SetTrackOther(first->transform(), 0, true);
    Useful::PlayClickButtonSound();
}
