// A two-state switch: its thumb slides over the label of the other state, and a listener hears each new
// state as a bool.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "foundation/UsefulEventReceivers.h"

namespace engine {
class UILabel;
class UIWidget;
}  // namespace engine

class UISwitch : public engine::Behaviour {
public:
    std::string LeftText = "OFF";  // texts for the two labels; the switch itself never reads them
    std::string RightText = "ON";
    bool State = false;
    engine::Ref<engine::UILabel> LabelLeft;
    engine::Ref<engine::UILabel> LabelRight;
    engine::Ref<engine::UIWidget> Thumb;
    UsefulEventReceivers EventReceiver;  // no receiver object: the switch's own object

    // Named in UISwitch.cpp, where the widget types are complete.
    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<UISwitch>& m);

    // Shows the authored state without telling anyone.
    void Start() override;
    // True puts the thumb on the left label, false on the right one.
    void SetState(bool state, bool notify);
    void OnClick();
};
