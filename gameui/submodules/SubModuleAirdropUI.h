// The airdrop block: the flat door's cycle behind the prepare button with its lamp, the number of items
// to drop chosen by a drag, and the drop that hands the camera to the first item falling out.
#pragma once
#include "flight/VoSimpleDrag.h"
#include "gameui/submodules/SubModuleUI.h"
#include "ground/Interior.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine
class ButtonGeneric;
class CargoBay;
class DrawerShelf;
class ModuleAircraftCommonUI;

class SubModuleAirdropUI : public SubModuleUI {
public:
    using DoorState = Interior::DoorState;
    static constexpr float DefaultDragDelta = 0.025f;

    engine::Ref<DrawerShelf> AirdropDrawer;
    engine::Ref<engine::UISprite> PrepLightON;
    engine::Ref<engine::UILabel> ItemsDropLabel;
    engine::Ref<ButtonGeneric> DropButton;
    float DragDelta = DefaultDragDelta;  // drag distance per item

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<SubModuleAirdropUI>& m);

    void Awake() override;
    void SubLinkTo(ModuleGameUI* module, bool enable) override;
    void UpdateUI() override;
    void OnPrepareAirdrop(engine::GameObject* sender);
    void OnItemsToDrop(VoSimpleDrag::DragData dragData);
    void OnAirdrop();
    void RefreshNumItemsLabel(CargoBay* cargoBay, bool onlyIfNumTotalItemsChanged);

    CargoBay* Bay() const;
    DoorState AirdropPrep() const { return airdropPrep; }
    float DragRemainder() const { return crtDragDelta; }

private:
    engine::Ref<ModuleAircraftCommonUI> host;
    engine::Ref<CargoBay> bay;
    int numTotalItems = -1;
    float crtDragDelta = 0;
    DoorState airdropPrep = DoorState::Closed;
};
