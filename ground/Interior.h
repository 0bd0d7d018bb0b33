#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

class ButtonGeneric;

// The inside of a vehicle with its doors: its inner objects, shown while any reason (camera, doors,
// windows, person) wants them visible, and a panel button per door the player opens from outside.
class Interior : public engine::Behaviour {
public:
    enum class DoorState : int {
        Closed = 0,
        Closing = 1,
        Open = 10,
        Opening = 11,
        ToOpen = 12,
        JammedClosed = 20,
        JammedOpen = 21,
        Removed = 30,
    };

    // One door, hatch or ramp that can be opened.
    struct DoorOperation {
        DoorState crtDoorState = DoorState::Closed;
        int IdxTwinOperation = -1;
        int Removable = 0;   // 1: a door that can be taken off
        bool Inner = false;  // inside the hull: not the player's from the panel
        std::string Title = "DOOR";
        bool OpenInViewerMenu = false;  // authored open for show: the aircraft viewer closes it once

        template <class V>
        void Fields(V& v) {
            v("crtDoorState", crtDoorState);
            v("IdxTwinOperation", IdxTwinOperation);
            v("Removable", Removable);
            v("Inner", Inner);
            v("Title", Title);
            v("OpenInViewerMenu", OpenInViewerMenu);
        }
        bool IsUsableNow() const { return crtDoorState < DoorState::JammedClosed; }
        bool IsClosedOrClosing() const {
            return crtDoorState == DoorState::Closed || crtDoorState == DoorState::Closing ||
                   crtDoorState == DoorState::JammedClosed;
        }
        // Jammed open or torn off counts as open (water comes in); jammed shut as closed.
        bool IsOpenOrOpening() const {
            return crtDoorState == DoorState::Open || crtDoorState == DoorState::Opening ||
                   crtDoorState == DoorState::ToOpen ||
                   static_cast<int>(crtDoorState) > static_cast<int>(DoorState::JammedClosed);
        }
        // Open at once, without the animation: how a mission sets a door before the body starts.
        void ForceSetOpen() { crtDoorState = DoorState::Open; }
        // A door authored to start open in the viewer is closed the first time the viewer shows it.
        void CloseIfStartsOpenInViewerMenu() {
            if (!OpenInViewerMenu) return;
            OpenInViewerMenu = false;
            crtDoorState = DoorState::Closed;
        }
        // The player's open or close; false for a jammed or removed door. So far the state moves at once,
        // where the door's own animation will run later.
        bool Toggle();
    };

    // Why the inside is shown.
    static constexpr int ReasonCamera = 1;
    static constexpr int ReasonDoors = 2;
    static constexpr int ReasonWindows = 3;
    static constexpr int ReasonPerson = 4;

    std::vector<engine::Ref<engine::GameObject>> InnerObjects;
    int IdxLastInnerUseChildren = -1;  // entries 0 .. this index also move their renderers below them
    std::vector<DoorOperation> DoorsOperations;

    template <class V>
    void Fields(V& v) {
        v("InnerObjects", InnerObjects);
        v("IdxLastInnerUseChildren", IdxLastInnerUseChildren);
        v("DoorsOperations", DoorsOperations);
    }

    // False for an index without a door, or a door that cannot move now.
    bool DoorOperationToggle(int idxDoorOp, bool playSound);

    // One button per outer door the player may operate, placed at (x, y) from buttons[idxStart] on;
    // idxStart and x move on by one button and xDist each.
    void AssignButtons(std::span<ButtonGeneric* const> buttons, int& idxStart, float& x, float y,
                       float xDist);
    // A door button's message: toggles the door it was given.
    void OnDoorOperation(engine::GameObject* sender);
    static void Messages(engine::MessageTable<Interior>& m);

    // Records the reason's wish; the inner objects are active while any reason holds.
    void ChangeInnerObjectsVisibility(bool visible, int reason);
    bool IsInteriorVisible() const { return visibleReasons != 0; }

private:
    unsigned visibleReasons = 0;
    struct DoorButton {
        engine::Ref<engine::GameObject> Button;
        int IdxDoor = -1;
    };
    std::vector<DoorButton> doorButtons;
};

ENGINE_ENUM(Interior::DoorState, {"Closed", 0}, {"Closing", 1}, {"Open", 10}, {"Opening", 11}, {"ToOpen", 12},
            {"JammedClosed", 20}, {"JammedOpen", 21}, {"Removed", 30});
