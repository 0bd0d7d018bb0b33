/*
 * Shows the state of a body's fuel system and, where one exists, its fuel supplier. SubLinkTo
 * finds both, records which host linked them and resets the widgets; UpdateUI then polls them for
 * the gauge, the statuses and the estimates. The two button handlers only ask for a start or stop,
 * and the new texts appear when a later UpdateUI sees the changed state. The recorded host keeps
 * one module's unlink from clearing another's link.
 */
#include "gameui/submodules/SubModuleFuelUI.h"

#include <cmath>

#include "cargo/FuelSupplier.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/ModuleAircraftCommonUI.h"
#include "gameui/widgets/DrawerShelf.h"

ENGINE_COMPONENT(SubModuleFuelUI);

using RS = FuelSystem::RefuelState;

template <class V>
void SubModuleFuelUI::Fields(V& v) {
    v("FuelDrawer", FuelDrawer);
    v("BarHUDSprite", BarHUDSprite);
    v("FuelBar", FuelBar);
    v("FuelRateArrow", FuelRateArrow);
    v("RefuelRateArrow", RefuelRateArrow);
    v("AuxFuelRateBar", AuxFuelRateBar);
    v("TopY", TopY);
    v("BottomY", BottomY);
    v("RefuelingBttnLabel", RefuelingBttnLabel);
    v("RefuelingStatusLabel", RefuelingStatusLabel);
    v("TransferringBttnLabel", TransferringBttnLabel);
    v("TransferringStatusLabel", TransferringStatusLabel);
    v("EstimatedRangeTitle", EstimatedRangeTitle);
    v("EstimatedTimeTitle", EstimatedTimeTitle);
    v("EstimatedRangeLabel", EstimatedRangeLabel);
    v("EstimatedTimeLabel", EstimatedTimeLabel);
    v("InfoEstimationLabel", InfoEstimationLabel);
}
template void SubModuleFuelUI::Fields(engine::FieldVisitor&);

void SubModuleFuelUI::Messages(engine::MessageTable<SubModuleFuelUI>& m) {
    m.On("OnRequestRefuel", &SubModuleFuelUI::OnRequestRefuel);
    m.On("OnTransferFuel", &SubModuleFuelUI::OnTransferFuel);
}

// Worded for the receiving side: both a preparing and a disconnected air refuel read as an
// available tanker, where TransferStatusText tells them apart. The default would also catch idle
// states, but StepStatus asks for a text only from state 6 upward.
const char* SubModuleFuelUI::RefuelStatusText(RefuelState state) {
    switch (state) {
        case RS::GndPreparing:
            return "Preparing";
        case RS::GndTransferring:
        case RS::AirTransferring:
            return "Receiving Fuel";
        case RS::AirPreparing:
        case RS::AirDisconnected:
            return "Tanker Available";
        default:
            return "Finishing";
    }
}

const char* SubModuleFuelUI::TransferStatusText(RefuelState state) {
    switch (state) {
        case RS::GndPreparing:
        case RS::AirPreparing:
            return "Preparing";
        case RS::GndTransferring:
        case RS::AirTransferring:
            return "Transferring Fuel";
        case RS::AirDisconnected:
            return "Disconnected";
        default:
            return "Finishing";
    }
}

// Both parts are rounded down and left-over seconds are dropped: 5459 seconds gives 1 hour, then
// 1859 / 60 gives 30 minutes.
std::string SubModuleFuelUI::EstimatedTimeText(float seconds) {
    const float hours = std::floor(seconds / 3600);
    const float minutes = std::floor((seconds - hours * 3600) / 60);
    return engine::Format("{0:F0} h {1:00} min", hours, static_cast<int>(minutes));
}

// A host that is not an aircraft module has no body here, which SubLinkTo treats like a body
// without a fuel system.
PhysSystem* SubModuleFuelUI::BodyOf(ModuleGameUI* module) {
    if (auto* aircraft = dynamic_cast<ModuleAircraftCommonUI*>(module)) return aircraft->AircraftPhys();
    return nullptr;
}

// Clears the sources, so UpdateUI and the buttons do nothing, and swaps the drawer for the compact
// bar. Callers clear moduleGameUI themselves.
void SubModuleFuelUI::Forget() {
    fuelSystem = nullptr;
    fuelSupplier = nullptr;
    if (DrawerShelf* d = FuelDrawer.get()) d->gameObject()->SetActive(false);
    if (engine::GameObject* bar = BarHUDSprite.get()) bar->SetActive(true);
}

void SubModuleFuelUI::SubLinkTo(ModuleGameUI* module, bool enable) {
    if (!enable) {
        // Only the host that linked may unlink: another host's unlink concerns another body.
        if (module == moduleGameUI.get()) {
            moduleGameUI = nullptr;
            Forget();
        }
        return;
    }
    PhysSystem* body = BodyOf(module);
    FuelSystem* fuel = body ? body->gameObject()->GetComponentInChildren<FuelSystem>(true) : nullptr;
    if (!fuel) {
        // A host without fuel resets the block if it was the linked one or if nobody is linked;
        // otherwise the existing link stays untouched.
        if (module == moduleGameUI.get() || !moduleGameUI) {
            moduleGameUI = nullptr;
            Forget();
        }
        return;
    }
    moduleGameUI = module;
    fuelSystem = fuel;
    // May be null, in which case the transfer block is hidden below and UpdateUI skips its status.
    fuelSupplier = body->gameObject()->GetComponentInChildren<FuelSupplier>(true);
    if (DrawerShelf* d = FuelDrawer.get()) {
        d->gameObject()->SetActive(true);
        d->ResetThis(true);
    }
    if (engine::GameObject* bar = BarHUDSprite.get()) bar->SetActive(false);
    // Everything starts hidden, and UpdateUI switches on what the current rates and states call
    // for.
    for (engine::UISprite* s : {FuelRateArrow.get(), RefuelRateArrow.get(), AuxFuelRateBar.get()})
        if (s) s->SetEnabled(false);
    for (engine::UILabel* l : {RefuelingStatusLabel.get(), TransferringStatusLabel.get()})
        if (l) l->SetAlpha(0);
    // Makes the next StepStatus see any state other than Unknown as a change, so texts left from
    // an earlier link are rewritten.
    prevRefuelStatus = prevTransferStatus = RS::Unknown;
    const bool flight = body->PhysType() == PhysTypeSystem::Aircraft;
    if (engine::UILabel* l = EstimatedRangeTitle.get())
        l->SetText(flight ? "ESTIMATED* FLIGHT RANGE" : "ESTIMATED* DRIVE RANGE");
    if (engine::UILabel* l = EstimatedTimeTitle.get())
        l->SetText(flight ? "ESTIMATED* FLIGHT TIME" : "ESTIMATED* DRIVE TIME");
    if (engine::UILabel* l = InfoEstimationLabel.get())
        l->SetText(flight ? "*Estimated for 80% throttle and max altitude" : "*Estimated for 80% throttle");
    // With a supplier the two blocks stand side by side; without, the refuelling block is centred.
    engine::Transform* refuelBlock = RefuelingBttnLabel ? RefuelingBttnLabel->transform()->parent() : nullptr;
    engine::Transform* transferBlock =
        TransferringBttnLabel ? TransferringBttnLabel->transform()->parent() : nullptr;
    if (refuelBlock) {
        engine::Vector3 p = refuelBlock->localPosition();
        // Mirrors the transfer block about the centre: with that block at x = 120, this one goes
        // to -120.
        p.x = fuelSupplier && transferBlock ? -transferBlock->localPosition().x : 0;
        refuelBlock->SetLocalPosition(p);
    }
    if (transferBlock) transferBlock->gameObject()->SetActive(fuelSupplier.get() != nullptr);
}

// Shared by refuelling and transfer, each with its own prev. Texts are written when the state
// changes, and the flicker is applied on every call.
void SubModuleFuelUI::StepStatus(engine::UILabel* button, engine::UILabel* status, RefuelState state,
                                 RefuelState& prev, const char* idleText, const char* busyText,
                                 const char* (*text)(RefuelState), bool occupied) {
    if (state != prev) {
        prev = state;
        // States below 6 are idle and the rest busy, the same boundary as the "> 5" tests for the
        // supplier. The numeric order of RefuelState therefore matters.
        if (static_cast<int>(state) < 6) {
            if (button) button->SetText(idleText);
            if (status) status->SetAlpha(0);
        } else {
            if (button) button->SetText(busyText);
            if (status) {
                status->SetText(text(state));
                status->SetAlpha(1);
            }
        }
    }
    // Outside the change check because the flicker must go on while the state stays the same; it
    // replaces the alpha set above.
    if (occupied && status) status->SetAlpha(Useful::FlickerOn ? 1 : 0.3f);
}

void SubModuleFuelUI::UpdateUI() {
    FuelSystem* fuel = fuelSystem.get();
    if (!fuel) return;
    if (engine::Transform* bar = FuelBar.get()) {
        engine::Vector3 s = bar->localScale();
        // The full height times the fill: with TopY 100 and BottomY -100, a quarter tank gives a
        // scale of 50.
        s.y = (TopY - BottomY) * fuel->CrtQuantityNormalized();
        bar->SetLocalScale(s);
    }
    // The sign picks the arrow: zero or more shows consumption, below zero shows refuelling, so
    // the two are not enabled together.
    const float rate = fuel->CrtConsRateNormalized();
    if (engine::UISprite* arrow = FuelRateArrow.get()) {
        arrow->SetEnabled(rate >= 0);
        if (rate >= 0) {
            engine::Vector3 p = arrow->transform()->localPosition();
            // Runs downward from the top: with TopY 100 and BottomY -100, a rate of 0.25 puts the
            // arrow at 50 and fills a quarter of it.
            p.y = engine::Mathf::Lerp(TopY, BottomY, rate);
            arrow->transform()->SetLocalPosition(p);
            arrow->SetFillAmount(rate);
        }
    }
    if (engine::UISprite* arrow = RefuelRateArrow.get()) {
        arrow->SetEnabled(rate < 0);
        if (rate < 0) arrow->SetAlpha(Useful::FlickerAnim);
    }
    if (engine::UISprite* aux = AuxFuelRateBar.get()) {
        const float auxRate = fuel->AuxConsRateNormalized();
        aux->SetEnabled(auxRate > 0);
        if (auxRate > 0) {
            engine::Vector3 p = aux->transform()->localPosition();
            p.y = engine::Mathf::Lerp(TopY, BottomY, auxRate);
            aux->transform()->SetLocalPosition(p);
            aux->SetFillAmount(auxRate);
            // Halves the depth of the flicker: an animation value of 0 gives 0.5, and 1 stays 1.
            aux->SetAlpha((Useful::FlickerAnim + 1) / 2);
        }
    }
    const DrawerShelf* drawer = FuelDrawer.get();
    // The gauge above is updated even with the drawer retracted; statuses and estimates are not.
    // Because prev is left alone meanwhile, a state that changed is picked up once the drawer
    // leaves that position.
    if (drawer && drawer->IsRetracted()) return;
    StepStatus(RefuelingBttnLabel.get(), RefuelingStatusLabel.get(), fuel->RefuelStatus(), prevRefuelStatus,
               "REQUEST REFUEL", "REFUELING\nSTATUS", &RefuelStatusText, fuel->IsOccupied());
    if (FuelSupplier* supplier = fuelSupplier.get())
        StepStatus(TransferringBttnLabel.get(), TransferringStatusLabel.get(), supplier->refuelStatus,
                   prevTransferStatus, "TRANSFER FUEL", "FUEL TRANSFER\nSTATUS", &TransferStatusText,
                   static_cast<int>(supplier->refuelStatus) > 5);
    // Computed once and used for both labels, so range and time describe the same estimate.
    const float t = fuel->GetEstimatedMovingTime();
    if (engine::UILabel* l = EstimatedRangeLabel.get())
        l->SetText(engine::Format("{0:F1} {1}",
                                  fuel->GetEstimatedMovingRangeKM(t) * Useful::GetDistanceConversionFromKM(),
                                  Useful::GetDistanceUnitString(false, Useful::UnitsMeasureStandard)));
    if (engine::UILabel* l = EstimatedTimeLabel.get()) l->SetText(EstimatedTimeText(t));
}

void SubModuleFuelUI::OnRequestRefuel() {
    FuelSystem* fuel = fuelSystem.get();
    if (!fuel) return;
    // The same test that makes the status flicker in UpdateUI, so a press during a flickering
    // status stops the refuelling.
    if (fuel->IsOccupied())
        fuel->StopRefuel(false);
    else
        fuel->RequestRefuelFromNearest();
    Useful::PlayClickButtonSound();
}

void SubModuleFuelUI::OnTransferFuel() {
    FuelSupplier* supplier = fuelSupplier.get();
    if (!fuelSystem || !supplier) return;
    // A busy supplier is stopped and an idle one is sent to look for a receiver, matching the text
    // StepStatus puts on the button.
    if (static_cast<int>(supplier->refuelStatus) > 5)
        supplier->StopFuelTransfer(false);
    else
        supplier->PrepTransferFuelToNearest();
    Useful::PlayClickButtonSound();
}
