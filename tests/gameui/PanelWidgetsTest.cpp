// The panel's standard pieces: generic buttons (interaction, stretch, depths, the shared highlight),
// table items, button groups and the switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ButtonsGroup.h"
#include "gameui/UIButtonMessage.h"
#include "gameui/widgets/ButtonTableItem.h"
#include "gameui/widgets/UISwitch.h"

namespace gameuitest {
namespace {

using namespace engine;

// Keeps every state it is sent, in order, so a test can check both that nothing was sent and what
// was sent. The message table ties the name "OnSwitch" to the method; without that entry the
// switch's message by name would not arrive.
class Listener : public Behaviour {
public:
    std::vector<bool> states;
    static void Messages(MessageTable<Listener>& m) { m.On("OnSwitch", &Listener::OnSwitch); }
    void OnSwitch(bool state) { states.push_back(state); }
};

class PanelWidgetsTest : public ::testing::Test {
protected:
    // A button 120 x 60: two back sprites (the body and its frame), a label at y 10 and two front sprites
    // (an icon at y -15 and a value label at y 12).
    ButtonGeneric* MakeButton(const char* name = "Button") {
        GameObject* go = world.Create(name);
        auto* b = go->AddComponent<ButtonGeneric>();
        b->Sprites.emplace_back(Child<UISprite>(go, "Body", {0, 0}, {120, 60}));
        // The frame is 4 larger than the body on both axes. The stretch test relies on this margin
        // surviving a change of height.
        b->Sprites.emplace_back(Child<UISprite>(go, "Frame", {0, 0}, {124, 64}));
        b->Sprites.emplace_back(Child<UISprite>(go, "Icon", {30, -15}, {20, 20}));
        // A label stands among the sprites on purpose: the list holds widgets of either kind, and
        // the front text goes to a label found there.
        b->Sprites.emplace_back(Child<UILabel>(go, "Value", {0, 12}, {1, 16}));
        // Splits the list in two: sprites 0 and 1 are the back, 2 and 3 the front. Stretching,
        // depths and front switching all go by this index, so the order of the four lines above
        // matters.
        b->IdxFirstFrontSprite = 2;
        b->Label = Child<UILabel>(go, "Label", {0, 10}, {1, 18});
        b->BttnMessage = go->AddComponent<UIButtonMessage>();
        b->BttnMessage->functionName = "OnOwnFunction";
        b->Label->SetText("OWN TITLE");
        b->BttnCollider = go->AddComponent<BoxCollider>();
        b->BttnCollider->SetSize({120, 60, 0});
        return b;
    }
    // A widget's size is its local scale, so the scale passed in is the width and height that the
    // tests later read back. For a label the height is what counts, which is why the labels here
    // have a width of 1.
    template <class T>
    T* Child(GameObject* parent, const char* name, Vector2 pos, Vector2 scale) {
        GameObject* go = world.Create(name, parent->transform());
        go->transform()->SetLocalPosition({pos.x, pos.y, 0});
        go->transform()->SetLocalScale({scale.x, scale.y, 1});
        return go->AddComponent<T>();
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty world.
    World world;
};

TEST_F(PanelWidgetsTest, AnInteractionWithEmptyTextsOnlyRetargetsAndNoTargetHides) {
    ButtonGeneric* b = MakeButton();
    GameObject* lights = world.Create("Lights");
    // An empty text means "keep what is there": only the target changes, and the button's own
    // function and title stay.
    b->SetInteraction(lights, "", "");
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_EQ(b->MessageTarget(), lights);
    EXPECT_EQ(b->MessageFunction(), "OnOwnFunction");
    EXPECT_EQ(b->LabelText(), "OWN TITLE");
    b->SetInteraction(lights, "OnToggleLight", "MAIN\nLIGHT");
    EXPECT_EQ(b->MessageFunction(), "OnToggleLight");
    EXPECT_EQ(b->LabelText(), "MAIN\nLIGHT");
    // Without a target the texts are ignored although they are not empty. The last function stays
    // in place, so a button must be judged released by its null target and not by its function.
    b->SetInteraction(nullptr, "OnOther", "OTHER");
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(b->MessageTarget(), nullptr);
    EXPECT_EQ(b->MessageFunction(), "OnToggleLight") << "a release changes nothing else";
}

TEST_F(PanelWidgetsTest, AStretchedButtonGrowsItsBackMovesItsLabelAndFrontAwayAndResizesItsCollider) {
    ButtonGeneric* b = MakeButton();
    // The height goes from 60 to 100, a growth of 40. The body gets 60 + 40 = 100 and the frame 64
    // + 40 = 104, so the growth is added to each back sprite and they don't all take the new
    // height.
    b->SetNewPosAndHeight(40, -20, 100);
    EXPECT_EQ(b->transform()->localPosition(), Vector3(40, -20, 0));
    EXPECT_FLOAT_EQ(b->Sprites[0]->transform()->localScale().y, 100);
    EXPECT_FLOAT_EQ(b->Sprites[1]->transform()->localScale().y, 104);
    EXPECT_FLOAT_EQ(b->Sprites[0]->transform()->localScale().x, 120) << "only the height changes";
    // The label moves from 10 to 18, by 8, which is less than the 20 each edge moves.
    EXPECT_FLOAT_EQ(b->Label->transform()->localPosition().y, 18);
    // Front sprites follow the edge on their own side of the centre by half the growth: the icon
    // goes from -15 to -35 and the value from 12 to 32. The sign of the old y decides the
    // direction.
    EXPECT_FLOAT_EQ(b->Sprites[2]->transform()->localPosition().y, -35);
    EXPECT_FLOAT_EQ(b->Sprites[3]->transform()->localPosition().y, 32);
    EXPECT_FLOAT_EQ(b->Sprites[2]->transform()->localScale().y, 20) << "front sprites only move";
    // The collider follows the new height, otherwise the added part of the button would show but
    // not take touches.
    EXPECT_EQ(b->BttnCollider->size(), Vector3(120, 100, 0));

    // A height of zero or less means "move only". The button takes the new position and every size
    // stays as the last stretch left it, at 100.
    for (float height : {0.0f, -1.0f}) {
        SCOPED_TRACE(height);
        b->SetNewPosAndHeight(7, 8, height);
        EXPECT_EQ(b->transform()->localPosition(), Vector3(7, 8, 0));
        EXPECT_FLOAT_EQ(b->Sprites[0]->transform()->localScale().y, 100);
        EXPECT_FLOAT_EQ(b->Label->transform()->localPosition().y, 18);
        EXPECT_EQ(b->BttnCollider->size(), Vector3(120, 100, 0));
    }
}

TEST_F(PanelWidgetsTest, DepthsRiseFromTheBackAndTheFrontSitsAboveIt) {
    struct Case {
        const char* name;
        int idxFirstFront;
        std::vector<int> sprites;  // expected depth of each sprite
        int label;
    } cases[] = {
        {"two back sprites", 2, {10, 11, 12, 12}, 12},
        {"one back sprite", 1, {10, 11, 11, 11}, 11},
        {"no back sprite: the body and the label just above", 0, {11, 11, 11, 11}, 11},
        {"no front sprite: nothing changes", -1, {-1, -1, -1, -1}, -1},
        {"an index beyond the sprites: every sprite is a back one", 9, {10, 11, 12, 13}, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonGeneric* b = MakeButton();
        // Depths start at -1, a value that base 10 can't produce, so a widget that was not touched
        // can be told from one that was.
        for (auto& s : b->Sprites) s->depth = -1;
        b->Label->depth = -1;
        b->IdxFirstFrontSprite = c.idxFirstFront;
        b->SetDepths(10);
        for (size_t i = 0; i < c.sprites.size(); ++i) EXPECT_EQ(b->Sprites[i]->depth, c.sprites[i]) << i;
        EXPECT_EQ(b->Label->depth, c.label);
    }
}

TEST_F(PanelWidgetsTest, SpritesAreSwitchedByIndexAndIndexesBeyondTheArrayAreIgnored) {
    ButtonGeneric* b = MakeButton();
    b->EnableDisableFrontSprites(false);
    EXPECT_FALSE(b->AreFrontSpritesEnabled());
    EXPECT_FALSE(b->IsSpecificSpriteEnabled(3));
    EXPECT_TRUE(b->IsSpecificSpriteEnabled(1));
    // Sprite 3 is still off at this point, so the front counts as enabled with only sprite 2 on.
    b->EnableDisableSpecificSprite(2, true);
    EXPECT_TRUE(b->AreFrontSpritesEnabled());
    // Indexes on both sides of the array are tried. Writing to them does nothing and reading them
    // gives false, so a caller needs no range check of its own.
    b->EnableDisableSpecificSprite(7, false);
    b->EnableDisableSpecificSprite(-1, false);
    EXPECT_FALSE(b->IsSpecificSpriteEnabled(7));
    EXPECT_FALSE(b->IsSpecificSpriteEnabled(-1));
    // The value text goes to the first front sprite only when it is a label.
    b->SetFrontTextValue("42");
    // Until now the first front sprite was the icon, which can't show text, so "42" had nowhere to
    // go. After the swap the label stands at index 2 and takes "7".
    std::swap(b->Sprites[2], b->Sprites[3]);
    b->SetFrontTextValue("7");
    EXPECT_EQ(static_cast<UILabel*>(b->Sprites[2].get())->text, "7");
    // An index of -1 means no front at all, which reads as not enabled even though the sprites
    // themselves exist.
    b->IdxFirstFrontSprite = -1;
    EXPECT_FALSE(b->AreFrontSpritesEnabled());
    // The toolkit button on the object.
    auto* toolkit = b->gameObject()->AddComponent<UIButton>();
    // The toolkit button was added after the generic one was built, so it has to be found on the
    // object at the time of the call or later, not when the button is made.
    b->EnableDisableButton(false);
    EXPECT_FALSE(toolkit->isEnabled());
    b->EnableDisableButton(true);
    EXPECT_TRUE(toolkit->isEnabled());
}

TEST_F(PanelWidgetsTest, TheSharedHighlightFramesAnEnabledWidgetAndUnderlinesADisabledOne) {
    ButtonGeneric* first = MakeButton("First");
    ButtonGeneric* second = MakeButton("Second");
    auto* light = world.Create("Highlight")->AddComponent<UISprite>();
    // The light starts switched off, so the check that it is enabled shows that highlighting turns
    // it on by itself.
    light->SetEnabled(false);
    const Color tint(0.2f, 0.9f, 0.4f, 0.5f);

    // Sprite 0 is the enabled body of 120 x 60. The light becomes a sliced frame 18 larger on both
    // axes, 138 x 78, and the tint's alpha of 0.5 is raised to 1.
    first->HighlightWithCommonLight(0, light, tint);
    EXPECT_EQ(light->transform()->parent(), first->transform());
    EXPECT_EQ(light->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(light->spriteName, "ButtonCheckLight");
    EXPECT_EQ(light->type, UISprite::Type::Sliced);
    EXPECT_TRUE(light->fillCenter);
    EXPECT_EQ(light->transform()->localScale(), Vector3(138, 78, 1));
    EXPECT_EQ(light->color, Color(0.2f, 0.9f, 0.4f, 1)) << "fully opaque";
    EXPECT_TRUE(light->enabled());
    EXPECT_TRUE(first->IsThisHighlighted(0, light));
    EXPECT_FALSE(second->IsThisHighlighted(0, light));

    // A disabled widget gets the other look: a simple line at the icon's own place and size, 20 x
    // 20 with no margin, and the tint keeps its alpha of 0.5.
    second->Sprites[2]->SetEnabled(false);
    second->HighlightWithCommonLight(2, light, tint);
    // There is one light for all buttons, and it moves by changing its parent. Highlighting the
    // second button therefore takes the highlight from the first without a separate call to clear
    // it.
    EXPECT_EQ(light->transform()->parent(), second->transform());
    EXPECT_EQ(light->transform()->localPosition(), Vector3(30, -15, 0));
    EXPECT_EQ(light->spriteName, "TinyLine2");
    EXPECT_EQ(light->type, UISprite::Type::Simple);
    EXPECT_EQ(light->transform()->localScale(), Vector3(20, 20, 1));
    EXPECT_FLOAT_EQ(light->alpha(), 0.5f);
    EXPECT_TRUE(second->IsThisHighlighted(0, light)) << "by parent: any widget of the button";
    EXPECT_FALSE(first->IsThisHighlighted(0, light));
    // The parent matches here, but an index beyond the sprites still gives false.
    EXPECT_FALSE(second->IsThisHighlighted(9, light));
    // Being the light's parent is not enough: a light that is switched off highlights nothing.
    light->SetEnabled(false);
    EXPECT_FALSE(second->IsThisHighlighted(0, light));
    second->HighlightWithCommonLight(9, light, tint);
    EXPECT_FALSE(light->enabled()) << "an index beyond the sprites is ignored";
}

TEST_F(PanelWidgetsTest, TableItemsFillRowsOfThreeAndTheirDragsScrollTheTable) {
    GameObject* table = world.Create("Table");
    auto* panel = table->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->clipRange = {0, 0, 600, 160};
    auto* scroll = table->AddComponent<UIDraggablePanel>();
    GameObject* grid = world.Create("Grid", table->transform());
    GameObject* target = world.Create("Menu");
    // The position and the index in the row are passed to every item and moved on by it, so the
    // caller keeps no layout of its own. Both must start at zero and be carried from item to item.
    Vector2 pos(0, 0);
    int idxInRow = 0;
    std::vector<Vector3> placed;
    for (int i = 0; i < 4; ++i) {
        GameObject* go = world.Create("Item " + std::to_string(i));
        auto* item = go->AddComponent<ButtonTableItem>();
        item->Label = Child<UILabel>(go, "Label", {0, 0}, {1, 18});
        item->Label->SetText("DEFAULT");
        item->BttnMessage = go->AddComponent<UIButtonMessage>();
        item->Drag = go->AddComponent<UIDragPanelContents>();
        // The scale is set wrong beforehand, so the later check for a scale of one shows that Init
        // resets it.
        go->transform()->SetLocalScale({2, 2, 2});
        // The fourth item gets an empty text and has to keep its authored label, the same rule as
        // for the generic button's texts.
        item->Init(i == 3 ? "" : "ENTRY " + std::to_string(i), scroll, grid->transform(), target, "OnEntry");
        // Init comes first because it puts the item under the grid; the local position set here is
        // then relative to the grid.
        item->SetLocalPosition(pos, {200, 80}, idxInRow, 3);
        placed.push_back(go->transform()->localPosition());
        EXPECT_EQ(go->transform()->parent(), grid->transform());
        EXPECT_EQ(go->transform()->localScale(), Vector3::one);
        EXPECT_EQ(item->Drag->draggablePanel.get(), scroll) << "found among the parent's ancestors";
        EXPECT_EQ(item->BttnMessage->target.get(), target);
        EXPECT_EQ(item->Attachement.get(), scroll);
        EXPECT_EQ(item->Label->text, i == 3 ? "DEFAULT" : "ENTRY " + std::to_string(i));
    }
    // Cells are 200 x 80 in rows of three: x runs 0, 200, 400, then the row wraps to x 0 and y
    // goes down to -80. After the fourth item the cursor already stands on the next free cell,
    // (200, -80), with index 1.
    EXPECT_EQ(placed, (std::vector<Vector3>{{0, 0, 0}, {200, 0, 0}, {400, 0, 0}, {0, -80, 0}}));
    EXPECT_EQ(pos, Vector2(200, -80));
    EXPECT_EQ(idxInRow, 1);
    // The press is sent to an item and not to the table. It has to travel through the item's drag
    // component to the scrolling panel found above the grid.
    grid->transform()->GetChild(0)->gameObject()->SendMessage("OnPress", true);
    EXPECT_TRUE(scroll->isDragging());
}

TEST_F(PanelWidgetsTest, AGroupShownTicksItsStartBox) {
    GameObject* go = world.Create("Group");
    auto* group = go->AddComponent<ButtonsGroup>();
    auto* box = world.Create("Start")->AddComponent<UICheckbox>();
    group->StartCheckbox = box;
    // Hiding is tried first, since a box that got ticked by any change of the group would
    // otherwise pass the check that follows.
    group->SetActive(false);
    EXPECT_FALSE(group->ActiveSelf());
    EXPECT_FALSE(box->isChecked());
    group->SetActive(true);
    EXPECT_TRUE(group->ActiveSelf());
    EXPECT_TRUE(box->isChecked());
}

TEST_F(PanelWidgetsTest, ASwitchStartsOnItsAuthoredStateSilentlyAndAClickFlipsItAndTellsTheListener) {
    GameObject* go = world.Create("Switch");
    // The object stays inactive while its fields are filled, so the switch wakes with its state,
    // labels, thumb and listener in place.
    go->SetActive(false);
    auto* sw = go->AddComponent<UISwitch>();
    sw->State = true;
    sw->LabelLeft = Child<UILabel>(go, "Off", {-40, 0}, {1, 18});
    sw->LabelRight = Child<UILabel>(go, "On", {40, 0}, {1, 18});
    // The thumb is authored at x 40, on the side of the false state, while State is true. Finding
    // it at -40 later proves that the switch placed it from its state.
    sw->Thumb = Child<UISprite>(go, "Thumb", {40, 0}, {44, 30});
    auto* listener = world.Create("Settings")->AddComponent<Listener>();
    sw->EventReceiver.SetObjectAndFunc(listener->gameObject(), "OnSwitch");
    go->SetActive(true);
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(sw->Thumb->transform()->localPosition().x, -40) << "true covers the left label";
    // Taking up the authored state is not a change, so the listener must hear nothing until the
    // first click.
    EXPECT_TRUE(listener->states.empty());
    go->SendMessage("OnClick");
    EXPECT_FALSE(sw->State);
    EXPECT_FLOAT_EQ(sw->Thumb->transform()->localPosition().x, 40);
    go->SendMessage("OnClick");
    // Each click sends the state after the flip: the first turns true into false, the second turns
    // it back.
    EXPECT_EQ(listener->states, (std::vector<bool>{false, true}));
    EXPECT_EQ(sw->LeftText, "OFF");
    EXPECT_EQ(sw->RightText, "ON");
}

}  // namespace
}  // namespace gameuitest
