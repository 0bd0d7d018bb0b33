// A transparent drag area: reports drags, pinches, taps and double taps to one listener.
#pragma once
#include "engine/math/Math.h"
#include "engine/ui/UIRealTime.h"
#include "foundation/UsefulEventReceivers.h"

// One finger drags, two pinch. While isPinchedFlag is above 0, touchID and pinchID name the two
// fingers; otherwise touchID alone counts, and isPressed tells whether it is down.
class VoSimpleDrag : public engine::UIRealTimeBehaviour {
public:
    enum class DragFlag : int {
        Ended = 0,
        EndedBrief = 1,
        EndedReset = 2,
        Normal = 3,
        Pinch = 4,
        Pressed = 5
    };

    // Lengths in screen heights; positions in normalised screen coordinates (x across +-aspect, y +-1).
    struct DragData {
        // The meaning depends on Flag. Normal carries the offset from the origin and the last
        // movement; Pinch carries the midpoint in Offset, the previous distance in DeltaX and the
        // current one in DeltaY.
        float OffsetX = 0;
        float OffsetY = 0;
        float DeltaX = 0;
        float DeltaY = 0;
        DragFlag Flag = DragFlag::Ended;

        DragData() = default;
        // For events that are only a signal, such as Pressed and Ended; the four numbers stay 0.
        explicit DragData(DragFlag flag) : Flag(flag) {}
        DragData(float offsetX, float offsetY, float deltaX, float deltaY, DragFlag flag)
            : OffsetX(offsetX), OffsetY(offsetY), DeltaX(deltaX), DeltaY(deltaY), Flag(flag) {}
    };

    UsefulEventReceivers Receiver;
    bool SendPressedEvent = false;

    template <class V>
    void Fields(V& v) {
        v("Receiver", Receiver);
        v("SendPressedEvent", SendPressedEvent);
    }
    static void Messages(engine::MessageTable<VoSimpleDrag>& m);

    bool IsPinched() const { return isPinchedFlag > 0; }
    void SetIsPinched(bool value) { isPinchedFlag = value ? 1 : 0; }
    bool IsPressed() const { return isPressed; }

    void OnEnable() override;
    void OnPress(bool down);
    void OnDrag(engine::Vector2 delta);
    void OnClick();
    void OnDoubleClick();

private:
    void Send(const DragData& data) const { Receiver.SendMessage(data, nullptr); }
    engine::Vector2 Normalised(const engine::Vector2& pixels) const;

    // Not cleared on release, because OnClick compares against it.
    int touchID = -1;
    int pinchID = -1;
    bool isPressed = false;
    int isPinchedFlag = 0;  // 0 none; 1 and 2 alternate so a pinch is measured every second drag event
    // In pixels; set at the press and again when a pinch ends.
    engine::Vector2 origin;
    float screenWidthInv = 1;
    float screenHeightInv = 1;
    float screenAspect = 1;
    // Finger distance at the last measurement, in screen heights.
    float crtPinchDist = 0;
};

ENGINE_ENUM(VoSimpleDrag::DragFlag, {"Ended", 0}, {"EndedBrief", 1}, {"EndedReset", 2}, {"Normal", 3},
            {"Pinch", 4}, {"Pressed", 5});
