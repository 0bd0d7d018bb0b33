// Turns the mouse (touch 0 on the desktop) and touches into events sent by name to the widget hit.
#pragma once
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UIRealTime.h"

namespace engine {

class UICamera : public UIRealTimeBehaviour {
public:
    enum class ClickNotification { None, Always, BasedOnDelta };

    struct MouseOrTouch {
        int id = 0;
        bool isMouse = false;
        Vector2 pos;  // pixels
        Vector2 lastPos;
        Vector2 delta;       // since the previous frame
        Vector2 totalDelta;  // since the press
        Ref<GameObject> pressed;
        Ref<GameObject> current;  // under the touch now
        ClickNotification clickNotification = ClickNotification::Always;
        // Sends OnDrag every held frame, zero delta included, threshold or not (pinches count them).
        bool dragWithZeroDelta = false;
        bool dragStarted = false;
        bool down = false;
        float clickTime = -1000;
        Ref<GameObject> lastClicked;
    };

    struct RaycastHit {
        Ref<GameObject> object;
        Vector3 point;
        float distance = 0;
    };

    int eventReceiverMask = -1;  // layers whose hit areas take events
    float orthographicSize = 1;  // half the screen height in world units
    bool useMouse = true;
    bool useTouch = true;
    float mouseDragThreshold = 4;
    float mouseClickThreshold = 10;
    float touchDragThreshold = 40;
    float touchClickThreshold = 40;
    float doubleClickTime = 0.25f;
    static constexpr float kNearOffset = 10;

    template <class V>
    void Fields(V& v) {
        v("eventReceiverMask", eventReceiverMask);
        v("orthographicSize", orthographicSize);
        v("useMouse", useMouse);
        v("useTouch", useTouch);
        v("mouseDragThreshold", mouseDragThreshold);
        v("mouseClickThreshold", mouseClickThreshold);
        v("touchDragThreshold", touchDragThreshold);
        v("touchClickThreshold", touchClickThreshold);
    }

    // Valid while an event is being sent.
    static MouseOrTouch* currentTouch;
    static int currentTouchID;
    static UICamera* current;
    // The last hit of any raycast by the event camera (its point is where the touch met the widget).
    static RaycastHit lastHit;
    static Vector2 lastTouchPosition;

    // The first enabled UI camera, which the statics below read.
    static UICamera* main();
    static GameObject* hoveredObject();
    // A touch held (or the mouse) by id, null when not down.
    static MouseOrTouch* GetTouch(int id);

    // Front-most enabled hit area under a screen point; sets lastHit.
    bool Raycast(const Vector2& screenPos, RaycastHit& hit) const;
    // The ray of a screen point, for controls that intersect their own planes.
    Ray ScreenPointToRay(const Vector2& screenPos) const;
    Vector3 ScreenToWorldPoint(const Vector2& screenPos) const;

    // Feeds one touch in: what Update does with the sampled input, and what tools may call directly.
    void ProcessTouch(int id, const Vector2& pos, TouchPhase phase, bool isMouse = false);
    void ProcessMouse(const Vector2& pos, bool down, bool up, bool held);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Notify(GameObject* go, const char* message);
    template <class A>
    void Notify(GameObject* go, const char* message, const A& arg);
    void SetHover(GameObject* go);
    void Press(MouseOrTouch& t);
    void Move(MouseOrTouch& t);
    void Release(MouseOrTouch& t, bool canceled);

    std::map<int, MouseOrTouch> touches_;
    MouseOrTouch mouse_;
    Ref<GameObject> hovered_;
    Vector2 lastMousePos_;
    bool mouseSeen_ = false;
    static std::vector<Ref<UICamera>> cameras_;
};

}  // namespace engine

ENGINE_ENUM(engine::UICamera::ClickNotification, {"None", 0}, {"Always", 1}, {"BasedOnDelta", 2});
