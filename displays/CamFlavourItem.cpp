/*
 * Shows one camera flavour as a label with two arrows, and uses colour to tell its state.
 * SetFlavour picks the text and the starting colour; for a row just moved it also starts a
 * countdown that Update fades from the important colour to white.
 */
#include "displays/CamFlavourItem.h"

#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"
#include "shell/UIManager.h"

using namespace engine;

ENGINE_COMPONENT(CamFlavourItem);

namespace {
constexpr const char* kDisabledText = "- DISABLED -";
}  // namespace

Color CamFlavourItem::ImportantColor() const {
    UIManager* m = manager.get();
    return m ? m->ImportantColor : UIManager::DefaultImportantColor;
}

void CamFlavourItem::SetFlavour(UIManager* uiManager, CamPivot::Flavour flavour, bool disabled,
                                bool movedNow) {
    manager = uiManager;
    Flavour = flavour;
    // Stops a running fade first, or Update would paint over the warning or white colour chosen
    // below.
    anim = 0;
    const Color warning = uiManager ? uiManager->WarningColor : UIManager::DefaultWarningColor;
    if (flavour == CamPivot::Flavour::Invalid) {
        if (UILabel* label = FlavourLabel.get()) label->SetText(kDisabledText);
        SetNewColor(warning);
        return;
    }
    if (UILabel* label = FlavourLabel.get())
        label->SetText(CamPivot::GetCamPivotNameFromFlavour(flavour, false));
    if (disabled) {
        SetNewColor(warning);
    } else if (movedNow) {
        SetNewColor(ImportantColor());
        anim = 1;
    } else {
        SetNewColor(Color::white);
    }
}

void CamFlavourItem::SetNewColor(const Color& color) {
    if (UILabel* label = FlavourLabel.get()) label->SetColor(color);
    for (UISprite* arrow : {UpBttnArrow.get(), DownBttnArrow.get()})
        if (arrow) arrow->SetColor(color, true);
}

void CamFlavourItem::Update() {
    if (anim <= 0) return;
    // Real time falls from 1 to 0 here; at 0.25 the colour is a quarter important and three
    // quarters white.
    anim -= Useful::RealDT() * AnimSpeed;
    SetNewColor(Color::Lerp(Color::white, ImportantColor(), anim));
}
