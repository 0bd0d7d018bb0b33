// Drawers at the screen's edge: one drawer's rest positions, arrows and content, and a stack of them
// chained, filled from a pool, one open at a time, with a shadow that follows.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "gameui/widgets/DrawerShelf.h"
#include "gameui/widgets/MultiDrawerShelves.h"
#include "tests/gameui/ClickCounter.h"

namespace gameuitest {
namespace {

using namespace engine;
using Shelf = MultiDrawerShelves::ShelfType;

// At this step two frames take 0.1 s and leave a tween half way, while six take 0.3 s and carry it
// past its end.
constexpr double kFrame = 0.05;  // real time: the tweens below take 0.2 s

// GoogleTest builds a new fixture for each test, so the world, the drawers and the click count
// start fresh. The helpers find a drawer's parts by child order and by name, exactly as MakeDrawer
// lays them out; change one and the other must follow.
class DrawerFixture : public ::testing::Test {
protected:
    DrawerFixture() { clicks = ClickCounter::Add(world); }

    // A drawer with a handle button, a plain background, an arrow and a nested drawer's stand-in.
    DrawerShelf* MakeDrawer(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = world.Create(name, parent);
        auto* tween = go->AddComponent<TweenPosition>();
        tween->duration = 0.2f;
        // The extended end is the one set here. The tests read x = 0 at the retracted end, so a
        // drawer slides left by 200 to open.
        tween->to = {-200, 0, 0};
        auto* drawer = go->AddComponent<DrawerShelf>();
        drawer->Tweener = tween;
        // The handle has to be the first child created, because Handle() takes child 0.
        GameObject* handle = world.Create(name + " handle", go->transform());
        handle->AddComponent<UIButton>();
        auto* message = handle->AddComponent<UIButtonMessage>();
        // The message gets its function here but no target. StackFixture points it at the stack;
        // the tests of a single drawer call the drawer directly.
        message->functionName = "OnExtendRetractShelf";
        // The arrow hangs under the handle, so it is a grandchild of the drawer and not one of the
        // children whose active state the tests compare.
        GameObject* arrow = world.Create(name + " arrow", handle->transform());
        drawer->Arrows.emplace_back(arrow->transform());
        // Back() looks this child up by the drawer's name followed by " back".
        world.Create(name + " back", go->transform())->AddComponent<UISprite>();
        return drawer;
    }
    GameObject* Handle(DrawerShelf* d) const { return d->transform()->GetChild(0)->gameObject(); }
    GameObject* Back(DrawerShelf* d) const { return d->transform()->Find(d->name() + " back")->gameObject(); }
    // Brings an angle above 180 to its negative equal, so that a reading of 270 compares as -90
    // while 90 stays as it is.
    float ArrowAngle(DrawerShelf* d) const {
        float z = d->Arrows[0]->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }

    World world;
    ClickCounter* clicks = nullptr;
};

// No frame runs in this test: position, arrows and content must all be right as soon as ResetThis
// returns. True asks for the retracted rest, false for the extended one.
TEST_F(DrawerFixture, AResetRestsTheDrawerAtOnceWithItsArrowsAndPlainContent) {
    DrawerShelf* d = MakeDrawer("Fuel");
    // A drawer as a child of another is how the stack chains its shelves, so hiding it with the
    // plain content would take the rest of the chain off the screen.
    GameObject* nested = MakeDrawer("Nested", d->transform())->gameObject();
    d->ResetThis(false);
    EXPECT_TRUE(d->IsExtended());
    EXPECT_FLOAT_EQ(ArrowAngle(d), -90);
    EXPECT_TRUE(Back(d)->activeSelf());
    EXPECT_FLOAT_EQ(d->transform()->localPosition().x, -200);
    d->ResetThis(true);
    EXPECT_TRUE(d->IsRetracted());
    EXPECT_FLOAT_EQ(ArrowAngle(d), 90);
    EXPECT_FALSE(Back(d)->activeSelf());
    EXPECT_TRUE(Handle(d)->activeSelf()) << "buttons keep their state";
    EXPECT_TRUE(nested->activeSelf()) << "nested drawers keep theirs";
    EXPECT_FLOAT_EQ(d->transform()->localPosition().x, 0);
}

// Opening and closing are not symmetrical: content appears at the start of the opening but goes
// away at the end of the closing, so the drawer is never seen sliding empty.
TEST_F(DrawerFixture, AToggleShowsEverythingAndTheClosedEndHidesThePlainContentAgain) {
    DrawerShelf* d = MakeDrawer("Fuel");
    d->ResetThis(true);
    // Hidden by hand so that the toggle has something to bring back; a reset leaves the handle's
    // state alone and would not show it.
    Handle(d)->SetActive(false);
    d->OnExtendRetract();
    EXPECT_TRUE(Back(d)->activeSelf());
    EXPECT_TRUE(Handle(d)->activeSelf()) << "a toggle shows every child";
    // The arrow has turned before any frame has run: it points to where the drawer is going, not
    // to where it is.
    EXPECT_FLOAT_EQ(ArrowAngle(d), -90);
    EXPECT_EQ(clicks->clicks, 1);
    Frames(6);
    EXPECT_TRUE(d->IsExtended());
    EXPECT_TRUE(Back(d)->activeSelf());
    d->OnExtendRetract();
    EXPECT_FLOAT_EQ(ArrowAngle(d), 90);
    // 0.1 s into a closing of 0.2 s, so the drawer is still on its way.
    Frames(2);
    EXPECT_TRUE(Back(d)->activeSelf()) << "shown until the end of the closing";
    Frames(4);
    EXPECT_TRUE(d->IsRetracted());
    EXPECT_FALSE(Back(d)->activeSelf());
    EXPECT_TRUE(Handle(d)->activeSelf());
}

// The first argument of ExtendRetract is the wanted state, true for extended, and the second says
// whether the click may sound. A request is dropped while the drawer moves or when it already
// rests where it is asked to go.
TEST_F(DrawerFixture, ExtendRetractActsOnlyFromTheOppositeRestAndSilentlyWhenAsked) {
    DrawerShelf* d = MakeDrawer("Fuel");
    d->ResetThis(true);
    d->ExtendRetract(true, false);
    EXPECT_EQ(clicks->clicks, 0);
    // The flag is static, so if it stayed lowered it would outlast this drawer and silence the
    // tests that follow.
    EXPECT_TRUE(DrawerShelf::allowSoundEffect) << "raised again after a silent call";
    Frames(2);
    float moving = d->Tweener->tweenFactor();
    // A factor strictly between 0 and 1 proves the drawer is at neither rest; without that the two
    // calls below would not test the moving case.
    ASSERT_GT(moving, 0);
    ASSERT_LT(moving, 1);
    d->ExtendRetract(true, true);  // moving: nothing
    d->ExtendRetract(false, true);
    // The request to retract came in mid-travel and was dropped, so the tween still runs forward.
    EXPECT_EQ(d->Tweener->direction(), UITweener::Direction::Forward);
    Frames(4);
    ASSERT_TRUE(d->IsExtended());
    d->ExtendRetract(true, true);  // already there: nothing
    EXPECT_EQ(clicks->clicks, 0);
    EXPECT_TRUE(d->IsExtended());
    d->ExtendRetract(false, true);
    EXPECT_EQ(clicks->clicks, 1);
    Frames(6);
    EXPECT_TRUE(d->IsRetracted());
}

// A stack of three shelves on the right edge: Cargo and Modes filled from the pool, Fuel with two fixed
// buttons, and a pool of five buttons.
class StackFixture : public DrawerFixture {
protected:
    // The base constructor has already run, so the world and the click counter exist. The order of
    // this list becomes the order of Shelves, which decides the order on the screen.
    StackFixture() {
        GameObject* go = world.Create("Stack");
        stack = go->AddComponent<MultiDrawerShelves>();
        for (auto [type, name, fixed] :
             {std::tuple{Shelf::Cargo, "Cargo", false}, std::tuple{Shelf::Decoys, "Decoys", true},
              std::tuple{Shelf::Modes, "Modes", false}}) {
            DrawerShelf* d = MakeDrawer(name, go->transform());
            // The handle reports to the stack and not to its own drawer, which lets the stack
            // close the open drawer when another is asked for.
            Handle(d)->GetComponent<UIButtonMessage>()->target = go;
            MultiDrawerShelves::ShelfData shelf;
            shelf.TypeShelf = type;
            shelf.Drawer = d;
            // The back, the frame and any fixed buttons share this parent, so they move together
            // when the row is placed.
            GameObject* row = world.Create(std::string(name) + " row", d->transform());
            shelf.ContainerBack = world.Create("Back", row->transform())->AddComponent<UISprite>();
            shelf.ContainerFrame = world.Create("Frame", row->transform())->AddComponent<UISprite>();
            // The base depth of the row's buttons: the tests expect a button's body at 20 and its
            // icon at 21.
            shelf.DepthBttnsBack = 20;
            // Decoys alone owns buttons; the other two shelves start empty and borrow from the
            // pool.
            if (fixed)
                for (const char* b : {"Flares", "Chaff"})
                    shelf.FixedBttns.emplace_back(Button(b, row->transform()));
            stack->Shelves.push_back(shelf);
        }
        for (int i = 0; i < 5; ++i)
            stack->GenericBttns.emplace_back(Button("Pool " + std::to_string(i), go->transform()));
        shadow = world.Create("Shadow", go->transform())->AddComponent<UISprite>();
        stack->BackShadow = shadow;
        receiver = world.Create("Module");
    }
    // Builds a button of two sprites, the body first and the icon second. The order matters, since
    // IdxFirstFrontSprite splits the list by index.
    ButtonGeneric* Button(const std::string& name, Transform* parent) {
        GameObject* go = world.Create(name, parent);
        auto* b = go->AddComponent<ButtonGeneric>();
        GameObject* body = world.Create(name + " body", go->transform());
        // The body's width of 110 is what the row widths in the tests come from: three buttons
        // make 330 and one makes 110, each with 13 added for the back.
        body->transform()->SetLocalScale({110, 54, 1});
        b->Sprites.emplace_back(body->AddComponent<UISprite>());
        GameObject* icon = world.Create(name + " icon", go->transform());
        b->Sprites.emplace_back(icon->AddComponent<UISprite>());
        b->IdxFirstFrontSprite = 1;
        b->BttnMessage = go->AddComponent<UIButtonMessage>();
        // A function named after the button lets a test tell that lending changed the target and
        // left the function alone.
        b->BttnMessage->functionName = "On" + name;
        return b;
    }
    // The result is dereferenced unchecked, so the type must be one of the three shelves built
    // above.
    MultiDrawerShelves::ShelfData& ShelfOf(Shelf t) { return *stack->FindDrawerShelf(t); }
    ButtonGeneric* Pool(int i) const { return stack->GenericBttns[i].get(); }

    MultiDrawerShelves* stack = nullptr;
    UISprite* shadow = nullptr;
    GameObject* receiver = nullptr;
};

TEST_F(StackFixture, ThreePoolButtonsMakeARow343WideCentredBehindTheHandle) {
    const Shelf shown[] = {Shelf::Cargo};
    stack->Step1ActivateShelves(shown);
    stack->Step2PopulateShelf(Shelf::Cargo, receiver, 3);
    MultiDrawerShelves::ShelfData& cargo = ShelfOf(Shelf::Cargo);
    // 3 x 110 + 13 = 343; the frame is 10 narrower.
    EXPECT_FLOAT_EQ(cargo.ContainerBack->transform()->localScale().x, 343);
    EXPECT_FLOAT_EQ(cargo.ContainerFrame->transform()->localScale().x, 333);
    // Half the row plus half a handle: 171.5 + 27 = 198.5. The row thus begins where the handle,
    // 54 wide, ends.
    EXPECT_FLOAT_EQ(cargo.BttnsContainer()->localPosition().x, 198.5f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ButtonGeneric* b = Pool(i);
        EXPECT_EQ(b->transform()->parent(), cargo.BttnsContainer());
        // The buttons stand one body width apart around the container's centre, at -110, 0 and
        // 110.
        EXPECT_FLOAT_EQ(b->transform()->localPosition().x, -110.0f + 110 * i);
        EXPECT_TRUE(b->gameObject()->activeSelf());
        EXPECT_EQ(b->MessageTarget(), receiver);
        EXPECT_EQ(b->MessageFunction(), "OnPool " + std::to_string(i)) << "a lent button keeps its function";
        EXPECT_EQ(b->Sprites[0]->depth, 20);
        EXPECT_EQ(b->Sprites[1]->depth, 21);
    }
    EXPECT_FALSE(Pool(3)->gameObject()->activeSelf());
    TweenPosition* tween = cargo.Drawer->Tweener.get();
    // Closed, the drawer shows its handle of 54; open, it has moved by the row's width as well:
    // -54 - 343 = -397.
    EXPECT_FLOAT_EQ(tween->from.x, -54);
    EXPECT_FLOAT_EQ(tween->to.x, -397);
    EXPECT_FLOAT_EQ(cargo.Trans()->localPosition().x, -54);
    EXPECT_TRUE(shadow->gameObject()->activeSelf());
}

TEST_F(StackFixture, TheScreenOrderIsThatOfTheShelvesWhateverTheOrderAsked) {
    // Asked for in reverse, to show that the order of the request plays no part.
    const Shelf shown[] = {Shelf::Modes, Shelf::Cargo};
    stack->Step1ActivateShelves(shown);
    EXPECT_FALSE(ShelfOf(Shelf::Decoys).IsActive());
    EXPECT_EQ(ShelfOf(Shelf::Cargo).Trans()->parent(), stack->transform());
    // With Decoys left out, Modes hangs directly on Cargo. Each shown shelf is the child of the
    // one before it, so a drawer that slides carries the later ones along.
    EXPECT_EQ(ShelfOf(Shelf::Modes).Trans()->parent(), ShelfOf(Shelf::Cargo).Trans());
    EXPECT_FLOAT_EQ(ShelfOf(Shelf::Modes).Trans()->localPosition().x, -54);
    // Seen from the stack the offsets add up: -54 for Cargo and -54 for Modes.
    EXPECT_FLOAT_EQ(stack->transform()->InverseTransformPoint(ShelfOf(Shelf::Modes).Trans()->position()).x,
                    -108);
    // A second activation with no deactivation in between has to rebuild the chain, putting Decoys
    // between the two that were linked.
    const Shelf all[] = {Shelf::Modes, Shelf::Decoys, Shelf::Cargo};
    stack->Step1ActivateShelves(all);
    EXPECT_EQ(ShelfOf(Shelf::Decoys).Trans()->parent(), ShelfOf(Shelf::Cargo).Trans());
    EXPECT_EQ(ShelfOf(Shelf::Modes).Trans()->parent(), ShelfOf(Shelf::Decoys).Trans());
}

TEST_F(StackFixture, AFixedShelfOnlyChangesItsButtonsTargets) {
    MultiDrawerShelves::ShelfData& decoys = ShelfOf(Shelf::Decoys);
    ButtonGeneric* flares = decoys.FixedBttns[0].get();
    // An uneven position that a row layout would overwrite, so a shelf laid out by mistake would
    // show.
    flares->transform()->SetLocalPosition({12, 3, 0});
    const float backWidth = decoys.ContainerBack->transform()->localScale().x;
    const Shelf shown[] = {Shelf::Decoys};
    stack->Step1ActivateShelves(shown);
    EXPECT_EQ(flares->MessageTarget(), nullptr);
    // A pool button is offered as well, to show that a shelf with fixed buttons does not borrow
    // it.
    ButtonGeneric* extra[] = {Pool(0)};
    stack->Step2PopulateShelf(Shelf::Decoys, receiver, extra);
    EXPECT_EQ(flares->MessageTarget(), receiver);
    EXPECT_EQ(decoys.FixedBttns[1]->MessageTarget(), receiver);
    EXPECT_EQ(flares->transform()->localPosition(), Vector3(12, 3, 0));
    EXPECT_FLOAT_EQ(decoys.ContainerBack->transform()->localScale().x, backWidth);
    EXPECT_FALSE(stack->IsLent(Pool(0))) << "a fixed row takes no other button";
}

TEST_F(StackFixture, OneDrawerIsOpenAtATime) {
    const Shelf shown[] = {Shelf::Cargo, Shelf::Modes};
    stack->Step1ActivateShelves(shown);
    stack->Step2PopulateShelf(Shelf::Cargo, receiver, 2);
    stack->Step2PopulateShelf(Shelf::Modes, receiver, 1);
    DrawerShelf* cargo = ShelfOf(Shelf::Cargo).Drawer.get();
    DrawerShelf* modes = ShelfOf(Shelf::Modes).Drawer.get();
    // The click goes through the handle's message to the stack, the path that closes the other
    // drawer; calling the drawer directly would skip it.
    Handle(cargo)->SendMessage("OnClick");
    Frames(6);
    EXPECT_TRUE(cargo->IsExtended());
    EXPECT_EQ(clicks->clicks, 1);
    Handle(modes)->SendMessage("OnClick");
    // Two drawers start moving but the count rises by one, from 1 to 2.
    EXPECT_EQ(clicks->clicks, 2) << "the open one closes silently";
    Frames(6);
    EXPECT_TRUE(modes->IsExtended());
    EXPECT_TRUE(cargo->IsRetracted());
    Handle(modes)->SendMessage("OnClick");
    EXPECT_EQ(clicks->clicks, 3) << "its own handle closes it with a click";
    Frames(6);
    EXPECT_TRUE(modes->IsRetracted());
    // A sender of no shelf does nothing.
    stack->OnExtendRetractShelf(receiver);
    stack->OnExtendRetractShelf(nullptr);
    EXPECT_EQ(clicks->clicks, 3);
}

TEST_F(StackFixture, AfterDeactivationEveryPoolButtonIsHiddenWithoutATarget) {
    const Shelf shown[] = {Shelf::Cargo, Shelf::Modes};
    stack->Step1ActivateShelves(shown);
    // Three and two use up the pool of five, so every button checked below has really been lent.
    stack->Step2PopulateShelf(Shelf::Cargo, receiver, 3);
    stack->Step2PopulateShelf(Shelf::Modes, receiver, 2);
    stack->DeactivateAllShelves();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Pool(i)->gameObject()->activeSelf());
        EXPECT_EQ(Pool(i)->MessageTarget(), nullptr);
        EXPECT_EQ(Pool(i)->transform()->parent(), stack->transform());
        EXPECT_FALSE(stack->IsLent(Pool(i)));
    }
    for (Shelf t : {Shelf::Cargo, Shelf::Decoys, Shelf::Modes}) {
        EXPECT_FALSE(ShelfOf(t).IsActive());
        // Modes hung on Cargo until now; the deactivation has to undo the chain and return each
        // drawer to the stack.
        EXPECT_EQ(ShelfOf(t).Trans()->parent(), stack->transform());
    }
    EXPECT_FALSE(shadow->gameObject()->activeSelf());
}

TEST_F(StackFixture, AShortPoolShowsWhatFitsAndNoButtonIsLentTwice) {
    const Shelf shown[] = {Shelf::Cargo, Shelf::Modes};
    stack->Step1ActivateShelves(shown);
    // Capturing starts after the activation, so the count below covers the two calls that fill the
    // shelves.
    LogCapture log;
    stack->Step2PopulateShelf(Shelf::Cargo, receiver, 4);
    stack->Step2PopulateShelf(Shelf::Modes, receiver, 3);
    ASSERT_EQ(log.entries().size(), 1u) << "one line for the shelf that ran short";
    EXPECT_NE(log.entries()[0].text.find("asks for 3 buttons, the pool has 1 free"), std::string::npos)
        << log.entries()[0].text;
    // The back is sized for the buttons obtained, not for those asked for: 110 + 13 = 123.
    EXPECT_FLOAT_EQ(ShelfOf(Shelf::Modes).ContainerBack->transform()->localScale().x, 123) << "a row of one";
    EXPECT_EQ(Pool(4)->transform()->parent(), ShelfOf(Shelf::Modes).BttnsContainer());
    // Handing over a button that is in another row already leaves it there.
    log.Clear();
    // The same button twice, and it is in Cargo's row. Each mention is refused with a log line of
    // its own, hence two entries.
    ButtonGeneric* again[] = {Pool(0), Pool(0)};
    stack->Step2PopulateShelf(Shelf::Modes, receiver, again);
    EXPECT_EQ(Pool(0)->transform()->parent(), ShelfOf(Shelf::Cargo).BttnsContainer());
    EXPECT_EQ(log.entries().size(), 2u);
    // Refilling a shelf first gives back what it held, so Modes ends with an empty row here.
    EXPECT_FALSE(stack->IsLent(Pool(4))) << "the row's earlier button went back to the pool";
    EXPECT_FALSE(Pool(4)->gameObject()->activeSelf());
}

TEST_F(StackFixture, TheShadowFollowsTheLastShownDrawerLateInEachFrame) {
    const Shelf shown[] = {Shelf::Cargo, Shelf::Decoys};
    stack->Step1ActivateShelves(shown);
    stack->Step2PopulateShelf(Shelf::Cargo, receiver, 3);
    // The explicit empty span picks the overload that takes buttons rather than a count; Decoys
    // needs none, as its own are fixed.
    stack->Step2PopulateShelf(Shelf::Decoys, receiver, std::span<ButtonGeneric* const>());
    Frames(1);
    // The second handle sits two handle widths out: d = 108.
    EXPECT_FLOAT_EQ(shadow->transform()->localPosition().x, -(108.0f + 54) / 2);
    // The shadow's width is the distance d plus 14, and its centre lies at half of d plus one
    // handle: 122 wide at -81 here.
    EXPECT_FLOAT_EQ(shadow->transform()->localScale().x, 108 + 14);
    Handle(ShelfOf(Shelf::Cargo).Drawer.get())->SendMessage("OnClick");
    Frames(6);
    // The first drawer slid out by its row: the second rides 397 + 54 out.
    EXPECT_FLOAT_EQ(shadow->transform()->localPosition().x, -(451.0f + 54) / 2);
    // With Cargo open d grows to 397 + 54 = 451, so the shadow is 465 wide with its centre at
    // -252.5.
    EXPECT_FLOAT_EQ(shadow->transform()->localScale().x, 451 + 14);
}

}  // namespace
}  // namespace gameuitest
