// A tiny widget world: a root of 720 units on a 1280 x 720 screen, a UI camera, and helpers to add
// widgets with hit areas and to drive touches frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIHitAreas.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace uitest {

using namespace engine;

// Records the touch events an object receives, with the touch id seen during each.
class EventLog : public Behaviour {
public:
    std::vector<std::string> events;
    std::vector<int> touchIds;
    std::vector<Vector2> drags;
    static void Messages(MessageTable<EventLog>& m);
    void OnPress(bool down) { Add(down ? "Press+" : "Press-"); }
    void OnHover(bool over) { Add(over ? "Hover+" : "Hover-"); }
    void OnClick() { Add("Click"); }
    void OnDoubleClick() { Add("DoubleClick"); }
    void OnDrag(Vector2 d) {
        Add("Drag");
        drags.push_back(d);
    }
    void OnDragStart() { Add("DragStart"); }
    void OnDragEnd() { Add("DragEnd"); }

private:
    void Add(const char* e);
};

class UIFixture : public ::testing::Test {
protected:
    UIFixture() : input(world) {
        UIScreen::SetSize(1280, 720);
        rootObject = world.Create("UI Root");
        root = rootObject->AddComponent<UIRoot>();
        root->activeHeight = 720;
        root->UpdateScale();
        GameObject* camObject = world.Create("Camera", rootObject->transform());
        camera = camObject->AddComponent<UICamera>();
    }

    // A sprite widget of `size` UI units at `pos` (UI units, under `parent` or the root).
    GameObject* AddWidget(const std::string& name, Vector2 pos, Vector2 size, int depth, bool hitArea = true,
                          Transform* parent = nullptr) {
        GameObject* go = world.Create(name, parent ? parent : rootObject->transform());
        go->transform()->SetLocalPosition({pos.x, pos.y, 0});
        go->transform()->SetLocalScale({size.x, size.y, 1});
        go->AddComponent<UISprite>()->depth = depth;
        if (hitArea) go->AddComponent<BoxCollider>()->SetSize(Vector3(1, 1, 0));
        return go;
    }

    // Screen pixels of a point in the root's UI units.
    Vector2 Px(Vector2 ui) const { return root->UIToScreen(ui); }

    void Frame(double dt = 0.02) { world.Frame(dt); }
    void Down(int id, Vector2 ui) { input.TouchAt(id, Px(ui)); }
    void Up(int id) { input.Lift(id); }
    // A press on one frame and the release on the next.
    void Tap(int id, Vector2 ui) {
        Down(id, ui);
        Frame();
        Up(id);
        Frame();
    }

    World world;
    ScriptedInput input;
    GameObject* rootObject = nullptr;
    UIRoot* root = nullptr;
    UICamera* camera = nullptr;
};

}  // namespace uitest
