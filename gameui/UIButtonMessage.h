// The game's button-to-handler link: on its touch event a button sends a named message, with its own
// object as argument, to a target object. Hold buttons keep a press-and-release record, so that their
// handlers can tell a press from a release.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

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

    engine::Ref<engine::GameObject> target;  // none: the button's own object
    std::string functionName;                // empty: the button sends nothing
    Trigger trigger = Trigger::OnClick;
    bool includeChildren = false;  // also every active object below the target

    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("functionName", functionName);
        v("trigger", trigger);
        v("includeChildren", includeChildren);
    }
    static void Messages(engine::MessageTable<UIButtonMessage>& m);

    // The record the button keeps while pressed and after release; Unknown until it is used.
    Trigger pressAndRelease = Trigger::Unknown;
    int idTypeOperation = 0;

    // Acts as a click whatever the trigger: the device's back key presses the back button this way.
    void Click();
    // The toolkit's touch events.
    void OnClick();
    void OnDoubleClick();
    void OnPress(bool isPressed);
    void OnHover(bool isOver);

    // Unknown when the issuer keeps no record; otherwise tags it with the operation id.
    static Trigger GetPressAndReleaseState(engine::GameObject* issuer, int idTypeOperation);
    // Every button forgets its press: gameplay stopped (pause, menus), nothing may stay held.
    static void ClearPressAndReleaseRecords();

private:
    void Send();
};

ENGINE_ENUM(UIButtonMessage::Trigger, {"OnClick", 0}, {"OnMouseOver", 1}, {"OnMouseOut", 2}, {"OnPress", 3},
            {"OnRelease", 4}, {"OnDoubleClick", 5}, {"OnPressAndRelease", 6}, {"Unknown", 7});
