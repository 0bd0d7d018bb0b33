// The fuel block: the gauge with the consumption and refuelling arrows and the auxiliary burn, the
// refuelling and transfer buttons with their statuses, and the estimated range and time. Without a fuel
// system on the host's body the compact bar of the head-up display stands in for it.
#pragma once
#include <string>

#include "flight/FuelSystem.h"
#include "gameui/submodules/SubModuleUI.h"

namespace engine {
class Transform;
class UILabel;
class UISprite;
}  // namespace engine
class DrawerShelf;
class FuelSupplier;
class PhysSystem;

class SubModuleFuelUI : public SubModuleUI {
public:
    using RefuelState = FuelSystem::RefuelState;

    engine::Ref<DrawerShelf> FuelDrawer;
    engine::Ref<engine::GameObject> BarHUDSprite;
    engine::Ref<engine::Transform> FuelBar;
    engine::Ref<engine::UISprite> FuelRateArrow;
    engine::Ref<engine::UISprite> RefuelRateArrow;
    engine::Ref<engine::UISprite> AuxFuelRateBar;
    float TopY = 0, BottomY = 0;
    engine::Ref<engine::UILabel> RefuelingBttnLabel;
    engine::Ref<engine::UILabel> RefuelingStatusLabel;
    engine::Ref<engine::UILabel> TransferringBttnLabel;
    engine::Ref<engine::UILabel> TransferringStatusLabel;
    engine::Ref<engine::UILabel> EstimatedRangeTitle;
    engine::Ref<engine::UILabel> EstimatedTimeTitle;
    engine::Ref<engine::UILabel> EstimatedRangeLabel;
    engine::Ref<engine::UILabel> EstimatedTimeLabel;
    engine::Ref<engine::UILabel> InfoEstimationLabel;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<SubModuleFuelUI>& m);

    // ---- Texts.
    static const char* RefuelStatusText(RefuelState state);
    static const char* TransferStatusText(RefuelState state);
    static std::string EstimatedTimeText(float seconds);

    void SubLinkTo(ModuleGameUI* module, bool enable) override;
    void UpdateUI() override;
    void OnRequestRefuel();
    void OnTransferFuel();

    FuelSystem* Fuel() const { return fuelSystem.get(); }
    FuelSupplier* Supplier() const { return fuelSupplier.get(); }

private:
    static PhysSystem* BodyOf(ModuleGameUI* module);
    void Forget();
    void StepStatus(engine::UILabel* button, engine::UILabel* status, RefuelState state, RefuelState& prev,
                    const char* idleText, const char* busyText, const char* (*text)(RefuelState),
                    bool occupied);

    engine::Ref<ModuleGameUI> moduleGameUI;
    engine::Ref<FuelSystem> fuelSystem;
    engine::Ref<FuelSupplier> fuelSupplier;
    RefuelState prevRefuelStatus = RefuelState::Unknown;
    RefuelState prevTransferStatus = RefuelState::Unknown;
};
