// The drawer stack and the table of the fixture scene, worked by scripted touches on a 1280 x 720 screen
// (one UI unit is one pixel, the centre at (640, 360)).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UIScreen.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/widgets/ButtonTableItem.h"
#include "gameui/widgets/DrawerShelf.h"
#include "gameui/widgets/MultiDrawerShelves.h"

namespace gameuitest {
namespace {

using namespace engine;
using Shelf = MultiDrawerShelves::ShelfType;

class Module : public Behaviour {
public:
    std::vector<std::string> got;
    static void Messages(MessageTable<Module>& m) {
        m.On("OnPool0", &Module::OnPool0);
        m.On("OnFlares", &Module::OnFlares);
    }
    void OnPool0() { got.push_back("OnPool0"); }
    void OnFlares() { got.push_back("OnFlares"); }
};

class ShelvesScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.05;

    ShelvesScene() : input(world) {
        UIScreen::SetSize(1280, 720);
        std::string text;
        ReadTextFile((std::filesystem::path(__FILE__).parent_path() / "fixtures" / "Shelves.json").string(),
                     text);
        LogCapture log;
        file = std::make_unique<ObjectFile>(world, "Shelves.json", text, ObjectFile::Mode::Scene, 1);
        file->Build();
        file->Resolve();
        file->Activate();
        loadErrors = file->errorCount();
        loadWarnings = log.Count(LogLevel::Warning) + log.Count(LogLevel::Error);
        stack = world.Find("UI/Stack")->GetComponent<MultiDrawerShelves>();
        module = world.Find("Module")->AddComponent<Module>();
        world.Frame(kFrame);
    }
    // A finger down and up on a point of the UI.
    void Tap(Vector2 ui) {
        input.TouchAt(1, Px(ui));
        world.Frame(kFrame);
        input.Lift(1);
        world.Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    static Vector2 Px(Vector2 ui) { return {ui.x + 640, ui.y + 360}; }
    // Where a drawer's handle is now, in UI units (the root's origin is the screen's centre).
    float HandleX(Shelf type) const {
        Transform* t = stack->FindDrawerShelf(type)->Trans();
        return t->position().x / (2.0f / 720);
    }
    DrawerShelf* Drawer(Shelf type) const { return stack->FindDrawerShelf(type)->Drawer.get(); }

    World world;
    ScriptedInput input;
    std::unique_ptr<ObjectFile> file;
    int loadErrors = -1;
    int loadWarnings = -1;
    MultiDrawerShelves* stack = nullptr;
    Module* module = nullptr;
};

TEST_F(ShelvesScene, TheSceneLoadsWithoutErrors) {
    EXPECT_EQ(loadErrors, 0);
    EXPECT_EQ(loadWarnings, 0);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Shelves.size(), 3u);
    EXPECT_EQ(stack->GenericBttns.size(), 4u);
    EXPECT_EQ(stack->FindDrawerShelf(Shelf::Decoys)->FixedBttns.size(), 2u);
}

TEST_F(ShelvesScene, DrawersOpenAndCloseByTouchOneAtATime) {
    const Shelf shown[] = {Shelf::Modes, Shelf::Decoys, Shelf::Cargo};
    stack->Step1ActivateShelves(shown);
    stack->Step2PopulateShelf(Shelf::Cargo, module->gameObject(), 2);
    stack->Step2PopulateShelf(Shelf::Decoys, module->gameObject(), std::span<ButtonGeneric* const>());
    stack->Step2PopulateShelf(Shelf::Modes, module->gameObject(), 2);
    Frames(1);
    // Handles one width apart from the edge, in the stack's order.
    EXPECT_FLOAT_EQ(HandleX(Shelf::Cargo), 546);
    EXPECT_FLOAT_EQ(HandleX(Shelf::Decoys), 492);
    EXPECT_FLOAT_EQ(HandleX(Shelf::Modes), 438);

    Tap({546, 0});
    Frames(5);
    ASSERT_TRUE(Drawer(Shelf::Cargo)->IsExtended());
    // Out by its row of two (13 + 220): the handles behind it ride along.
    EXPECT_FLOAT_EQ(HandleX(Shelf::Cargo), 600 - 287);
    EXPECT_FLOAT_EQ(HandleX(Shelf::Modes), 600 - 287 - 108);

    // A pool button in the open drawer sends its own message to the module.
    Tap({600 - 287 + 143.5f - 55, 0});
    EXPECT_EQ(module->got, std::vector<std::string>{"OnPool0"});

    Tap({HandleX(Shelf::Modes), 0});
    Frames(5);
    EXPECT_TRUE(Drawer(Shelf::Modes)->IsExtended());
    EXPECT_TRUE(Drawer(Shelf::Cargo)->IsRetracted()) << "the open one closed";
    EXPECT_FALSE(Drawer(Shelf::Cargo)->transform()->Find("Row")->gameObject()->activeSelf())
        << "a closed drawer's row is not drawn";

    Tap({HandleX(Shelf::Modes), 0});
    Frames(5);
    EXPECT_TRUE(Drawer(Shelf::Modes)->IsRetracted());

    // The fixed row answers once its drawer is open.
    Tap({HandleX(Shelf::Decoys), 0});
    Frames(5);
    ASSERT_TRUE(Drawer(Shelf::Decoys)->IsExtended());
    ButtonGeneric* flares = stack->FindDrawerShelf(Shelf::Decoys)->FixedBttns[0].get();
    Tap({flares->transform()->position().x / (2.0f / 720), 0});
    EXPECT_EQ(module->got, (std::vector<std::string>{"OnPool0", "OnFlares"}));
}

TEST_F(ShelvesScene, TableEntriesLineUpThreeARowAndADragScrollsTheTable) {
    GameObject* entry = world.Find("UI")->transform()->Find("Templates/Entry")->gameObject();
    ASSERT_NE(entry, nullptr);
    Transform* grid = world.Find("UI/Table/Grid")->transform();
    Vector2 pos(0, 0);
    int idxInRow = 0;
    for (int i = 0; i < 5; ++i) {
        GameObject* copy = world.Instantiate(*entry);
        copy->SetActive(true);
        auto* item = copy->GetComponent<ButtonTableItem>();
        item->Init("ENTRY " + std::to_string(i), nullptr, grid, module->gameObject(), "OnEntry");
        item->SetLocalPosition(pos, {200, 80}, idxInRow, 3);
    }
    EXPECT_EQ(grid->GetChild(2)->localPosition(), Vector3(400, 0, 0));
    EXPECT_EQ(grid->GetChild(4)->localPosition(), Vector3(200, -80, 0));
    Frames(1);
    Transform* table = world.Find("UI/Table")->transform();
    const float before = table->localPosition().x;
    input.TouchAt(1, Px({-300, 0}));
    Frames(1);
    for (int step = 1; step <= 6; ++step) {
        input.TouchAt(1, Px({-300 - 20.0f * step, 0}));
        Frames(1);
    }
    EXPECT_LT(table->localPosition().x, before - 40) << "dragged left with the finger";
    input.Lift(1);
    Frames(1);
}

}  // namespace
}  // namespace gameuitest
