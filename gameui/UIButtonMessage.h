#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

// A button's message sender with its press-and-release record.
class UIButtonMessage : public engine::Behaviour {
public:
    enum class Trigger : int {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        OnDoubleClick = 5,
        OnPressAndRelease = 6,
        Unknown = 7
    };

    // The record the button keeps while pressed and after release; Unknown until it is used.
    Trigger pressAndRelease = Trigger::Unknown;
    int idTypeOperation = 0;

    // Unknown when the issuer keeps no record; otherwise tags it with the operation id.
    static Trigger GetPressAndReleaseState(engine::GameObject* issuer, int idTypeOperation);
};
