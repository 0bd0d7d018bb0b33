// The game's button-to-handler link: on its touch event a button sends a named message, with its own
// object as argument, to a target object. Hold buttons keep a press-and-release record in one list shared
// by every button, so that their handlers can tell a press from a release and so that two buttons bound to
// one operation do not release it while one of them is still held.
#pragma once
#include <string>
#include <vector>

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
        Unknown = 7  // never sent; the state query's answer when there is no usable event
    };

    // One hold button currently tracked.
    struct RecordedOperation {
        int IdTypeOperation = -1;  // the operation the handler tagged it with; -1 until one asks
        engine::Ref<engine::GameObject> IssuerObject;
        Trigger TriggerType = Trigger::OnPress;  // the button's last event: OnPress or OnRelease
    };

    engine::Ref<engine::GameObject> target;  // none: the button's own object, stored here on the first send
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

    bool mStarted = false;
    bool mHighlighted = false;

    void Start() override;
    void OnEnable() override;

    // Acts as a click from code: the device's back key presses the back button this way.
    void Click() { OnClick(); }
    // The toolkit's touch events; every one is ignored while the component is disabled.
    void OnClick();
    void OnDoubleClick();
    void OnPress(bool isPressed);
    void OnHover(bool isOver);

    // ---- The shared press-and-release records.
    static void AddPressAndReleaseRecord(engine::GameObject* issuerObject, bool isPressed);
    // Null when the issuer (or the operation) has no record; valid until the list next changes.
    static RecordedOperation* FindPressAndReleaseRecord(const engine::GameObject* issuerObject);
    static RecordedOperation* FindPressAndReleaseRecord(int idTypeOperation);
    static void RemovePressAndReleaseRecord(const engine::GameObject* issuerObject);
    // Gameplay stopped (pause, menus): nothing may stay held.
    static void ClearPressAndReleaseRecords();
    static int NumPressAndReleaseRecords();
    // Unknown without a record. Otherwise the record is tagged with the operation and its last event is
    // the answer, except that a release reads Unknown while another button of the same operation is held;
    // every release record of the operation is dropped on the way, so the last button let go releases it.
    static Trigger GetPressAndReleaseState(engine::GameObject* issuerObject, int idTypeOperation);

private:
    void Send();
    static std::vector<RecordedOperation>& Records();
};

ENGINE_ENUM(UIButtonMessage::Trigger, {"OnClick", 0}, {"OnMouseOver", 1}, {"OnMouseOut", 2}, {"OnPress", 3},
            {"OnRelease", 4}, {"OnDoubleClick", 5}, {"OnPressAndRelease", 6}, {"Unknown", 7});
