// One row of the camera flavour list in the settings menu: the flavour's name with its up and down
// arrows, flashing in the important colour for a second after it was moved.
#pragma once
#include "displays/CamPivot.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

class UIManager;

class CamFlavourItem : public engine::Behaviour {
public:
    static constexpr float AnimSpeed = 1;  // the highlight fades out in 1 s of real time

    CamPivot::Flavour Flavour = CamPivot::Flavour::Invalid;
    engine::Ref<engine::UILabel> FlavourLabel;
    engine::Ref<engine::UISprite> UpBttnArrow;
    engine::Ref<engine::UISprite> DownBttnArrow;

    template <class V>
    void Fields(V& v) {
        v("Flavour", Flavour);
        v("FlavourLabel", FlavourLabel);
        v("UpBttnArrow", UpBttnArrow);
        v("DownBttnArrow", DownBttnArrow);
    }

    void SetFlavour(UIManager* manager, CamPivot::Flavour flavour, bool disabled, bool movedNow);
    // The label and both arrows; each arrow keeps its own transparency.
    void SetNewColor(const engine::Color& color);
    float Anim() const { return anim; }

    void Update() override;

private:
    engine::Color ImportantColor() const;

    engine::Ref<UIManager> manager;
    float anim = 0;
};
