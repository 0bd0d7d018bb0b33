// One sliding drawer at the screen's edge: its handle slides a block of controls in and out with a
// position tween, and arrow icons show which way it will go.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
class TweenPosition;
}

class DrawerShelf : public engine::Behaviour {
public:
    engine::Ref<engine::TweenPosition> Tweener;  // its object's children are the drawer's content
    int TweenFactorWhenExtended = 1;
    int TweenFactorWhenRetracted = 0;
    std::vector<engine::Ref<engine::Transform>> Arrows;
    float ForwardAnimArrowAngle = -90;  // degrees about z, extended or extending
    float BackwardAnimArrowAngle = 90;  // retracted or retracting

    // Whether a toggle plays the click sound; a silent close lowers it for one call.
    static inline bool allowSoundEffect = true;

    // Named in DrawerShelf.cpp, where the tween type is complete.
    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<DrawerShelf>& m);

    void Awake() override;

    bool IsExtended() const;
    bool IsRetracted() const;
    // At rest at once, without playing; the plain content shows only when extended.
    void ResetThis(bool retracted);
    // Everything inside shows for the slide, then the tween turns round.
    void Toggle();
    // Acts only from the opposite rest position (not while moving).
    void ExtendRetract(bool extend, bool allowSound);
    // The handle's button message.
    void OnExtendRetract();
    // The tween's completion: a closed drawer's plain content is not drawn.
    void OnTweenComplete();

    // Whether a child of a drawer stays as it is when the drawer shows or hides its plain content.
    static bool KeepsOwnState(const engine::GameObject& child);

private:
    void HookTween();
    float TweenFactor() const;
    void TurnArrows(bool forward);
    void ShowPlainContent(bool show);
};
