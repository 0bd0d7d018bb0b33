/*
 * Checks the widget toolkit apart from touch dispatch and notifying controls: inherited alpha,
 * layout, text measuring, sprite geometry, tweens, scrolling and grids. Most tests set fields and
 * read the result at once, since those values are computed on request. Tweens and scroll momentum
 * need frames, and the tests step them with chosen time steps so that the expected factor can be
 * worked out by hand. Small fixtures on top of the common one build a tween with a receiver and a
 * scroll panel with a bar.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITweener.h"

namespace uitest {
namespace {

class UIWidgetsTest : public UIFixture {};

// The inactive inner panel still counts: 0.5 * 0.5 * 0.8 = 0.2. After the recursive set both
// panels hold 0.25 and the widget's own alpha is 1, which gives 0.0625.
TEST_F(UIWidgetsTest, PanelAlphaMultipliesThroughNestedPanelsInactiveOnesIncluded) {
    GameObject* outer = world.Create("Outer", rootObject->transform());
    outer->AddComponent<UIPanel>()->alpha = 0.5f;
    GameObject* inner = world.Create("Inner", outer->transform());
    inner->AddComponent<UIPanel>()->alpha = 0.5f;
    inner->SetActive(false);
    GameObject* w = AddWidget("W", {0, 0}, {10, 10}, 0, false, inner->transform());
    auto* widget = w->GetComponent<UIWidget>();
    widget->SetAlpha(0.8f);
    EXPECT_FLOAT_EQ(widget->finalAlpha(), 0.2f);
    // A colour write may keep the alpha.
    widget->SetColor(Color::red, true);
    EXPECT_FLOAT_EQ(widget->alpha(), 0.8f);
    // Without the second argument the colour's own alpha is written as well, which puts the widget
    // back to 1.
    widget->SetColor(Color::red);
    EXPECT_FLOAT_EQ(widget->alpha(), 1.0f);
    outer->GetComponent<UIPanel>()->SetAlphaRecursive(0.25f);
    EXPECT_FLOAT_EQ(inner->GetComponent<UIPanel>()->alpha, 0.25f);
    EXPECT_FLOAT_EQ(widget->finalAlpha(), 0.0625f);
}

// With a bottom-left pivot the position is the lower-left corner, so a 100 x 50 widget at (10, 20)
// reaches (110, 70). Corner 0 is that pivot corner and corner 2 the opposite one.
TEST_F(UIWidgetsTest, WorldCornersFollowPivotAndScale) {
    GameObject* w = AddWidget("W", {10, 20}, {100, 50}, 0, false);
    auto* widget = w->GetComponent<UIWidget>();
    widget->pivot = UIPivot::BottomLeft;
    auto c = widget->worldCorners();
    Transform* r = rootObject->transform();
    EXPECT_NEAR(c[0].x, r->TransformPoint({10, 20, 0}).x, 1e-5);
    EXPECT_NEAR(c[2].y, r->TransformPoint({110, 70, 0}).y, 1e-5);
    // The root serves both as the space to measure in and as the tree to search, so the bounds
    // come back in UI units.
    Bounds b = UIMath::CalculateRelativeWidgetBounds(*r, *r);
    EXPECT_NEAR(b.min().x, 10, 1e-3);
    EXPECT_NEAR(b.max().y, 70, 1e-3);
}

TEST_F(UIWidgetsTest, LabelWrapsWordsAndMeasuresPrintedSizeFromTheFontTable) {
    GameObject* go = world.Create("Label", rootObject->transform());
    go->SetActive(false);  // metrics hold while inactive
    auto* label = go->AddComponent<UILabel>();
    // The two scales differ so that they can't be confused: wrapping divides lineWidth by the x
    // scale of 20, while the printed height multiplies the line count by the y scale of 30.
    go->transform()->SetLocalScale({20, 30, 1});
    struct Case {
        const char* text;
        float lineWidth;
        int maxLines;
        std::vector<std::string> lines;
        float width;  // in line heights
    };
    // A line width of 0 means no wrapping and a line limit of 0 means no limit. Colour codes stay
    // in the printed lines but take no width: "[FF0000]red[-] and" measures seven glyphs. In the
    // last case 80 / 20 = 4 line heights hold eight glyphs, so "a b c d" fits with seven and
    // adding " e" would make nine; the text after the second line is dropped.
    const Case cases[] = {
        {"", 0, 0, {}, 0},
        {"hello", 0, 0, {"hello"}, 2.5f},
        {"one\ntwo three", 0, 0, {"one", "two three"}, 4.5f},
        // 100 units / 20 per line height = 5 em = 10 glyphs of 0.5.
        {"aaaa bbbb cccc", 100, 0, {"aaaa bbbb", "cccc"}, 4.5f},
        {"abcdefghijkl", 100, 0, {"abcdefghij", "kl"}, 5},
        {"[FF0000]red[-] and more words", 100, 0, {"[FF0000]red[-] and", "more words"}, 5},
        {"a b c d e f g h i j k l", 80, 2, {"a b c d", "e f g h"}, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->text = c.text;
        label->lineWidth = c.lineWidth;
        label->maxLineCount = c.maxLines;
        EXPECT_EQ(label->printedLines(), c.lines);
        EXPECT_FLOAT_EQ(label->relativeSize().x, c.width);
        EXPECT_FLOAT_EQ(label->relativeSize().y, static_cast<float>(c.lines.size()));
        EXPECT_FLOAT_EQ(label->printedSize().y, 30.0f * c.lines.size());
    }
    // [zz] is not a colour code, so it stays as ordinary text.
    EXPECT_EQ(UILabel::StripCodes("[00FF00]go[-] [zz]"), "go [zz]");
}

// Offsets are in line heights. "abcd" is 2 wide and "ab" is 1, so the short line moves by the
// whole difference of 1 when aligned right and by half of it when centred.
TEST_F(UIWidgetsTest, LabelAlignmentOffsetsShorterLines) {
    auto* label = world.Create("Label", rootObject->transform())->AddComponent<UILabel>();
    label->text = "abcd\nab";
    label->alignment = UILabel::Alignment::Right;
    EXPECT_EQ(label->lineOffsets(), (std::vector<float>{0, 1}));
    label->alignment = UILabel::Alignment::Center;
    EXPECT_EQ(label->lineOffsets(), (std::vector<float>{0, 0.5f}));
}

// The area is measured on the unit rectangle, so it must equal the fill amount in any direction;
// inverting moves the filled part without changing its size.
TEST_F(UIWidgetsTest, FilledSpritesCoverTheirShareOfTheWidget) {
    auto* sprite = AddWidget("S", {0, 0}, {100, 100}, 0, false)->GetComponent<UISprite>();
    sprite->type = UISprite::Type::Filled;
    struct Case {
        UISprite::FillDirection dir;
        float amount;
        bool invert;
        float area;  // of the unit rectangle
    };
    const Case cases[] = {
        {UISprite::FillDirection::Horizontal, 0.25f, false, 0.25f},
        {UISprite::FillDirection::Vertical, 0.6f, true, 0.6f},
        {UISprite::FillDirection::Radial90, 0.5f, false, 0.5f},
        {UISprite::FillDirection::Radial180, 0.5f, false, 0.5f},
        {UISprite::FillDirection::Radial360, 0.125f, false, 0.125f},
        {UISprite::FillDirection::Radial360, 0.75f, false, 0.75f},
        {UISprite::FillDirection::Radial360, 1, false, 1},
        {UISprite::FillDirection::Radial360, 0, false, 0},
    };
    for (const Case& c : cases) {
        // Builds a number from direction and amount, so that a failure shows which case it came
        // from.
        SCOPED_TRACE(static_cast<int>(c.dir) * 100 + c.amount * 10);
        sprite->fillDirection = c.dir;
        sprite->invert = c.invert;
        sprite->SetFillAmount(c.amount);
        EXPECT_NEAR(sprite->Geometry().Area(), c.area, 1e-4);
    }
    // Horizontal fill grows from the left; inverted from the right.
    sprite->fillDirection = UISprite::FillDirection::Horizontal;
    sprite->invert = false;
    sprite->SetFillAmount(0.25f);
    UIGeometry g = sprite->Geometry();
    ASSERT_EQ(g.polygons.size(), 1u);
    // The unit rectangle runs from -0.5 to 0.5, so a quarter filled from the left ends at -0.5 +
    // 0.25 = -0.25.
    EXPECT_NEAR(g.polygons[0][0].x, -0.5f, 1e-5);
    EXPECT_NEAR(g.polygons[0][1].x, -0.25f, 1e-5);
    // Radial 360 at a quarter covers the top-right quadrant (clockwise from the top).
    sprite->fillDirection = UISprite::FillDirection::Radial360;
    // The fill amount is still the 0.25 set above; only the direction has changed.
    UIGeometry quarter = sprite->Geometry();
    ASSERT_EQ(quarter.polygons.size(), 1u);
    for (const Vector2& p : quarter.polygons[0]) {
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_GE(p.y, -1e-5f);
    }
}

TEST_F(UIWidgetsTest, SlicedSpritesAndPixelPerfectFromTheAtlas) {
    auto atlas = std::make_shared<UIAtlas>();
    atlas->name = "TestAtlas";
    // The borders take 10 pixels on the left and right and 5 at the top and bottom, which leaves a
    // 20 x 20 centre of the 40 x 30 sprite.
    atlas->sprites["Frame"] = {"Frame", Rect(0, 0, 40, 30), Vector4(10, 5, 10, 5)};
    // Sprites refer to their atlas by name, so it has to be registered before the name can be
    // resolved.
    UIAtlas::Register(atlas);
    auto* sprite = AddWidget("S", {0, 0}, {100, 100}, 0, false)->GetComponent<UISprite>();
    sprite->atlas = "TestAtlas";
    sprite->spriteName = "Frame";
    EXPECT_EQ(sprite->innerRect(), Rect(10, 5, 20, 20));
    sprite->MakePixelPerfect();
    EXPECT_EQ(sprite->transform()->localScale(), Vector3(40, 30, 1));
    sprite->type = UISprite::Type::Sliced;
    sprite->transform()->SetLocalScale({100.4f, 3, 1});
    // A simple sprite took the atlas size, whereas a sliced one keeps its own size, rounded and
    // never smaller than its borders. The width 100.4 becomes 100, and the height 3 is raised to 5
    // + 5 = 10.
    sprite->MakePixelPerfect();
    EXPECT_EQ(sprite->transform()->localScale(), Vector3(100, 10, 1));
    // At height 10 the middle row has no height left, so three columns by two rows remain. At
    // height 40 all nine pieces appear, and switching the centre off leaves eight.
    EXPECT_EQ(sprite->Geometry().polygons.size(), 6u);  // the borders fill its height
    sprite->transform()->SetLocalScale({100, 40, 1});
    EXPECT_EQ(sprite->Geometry().polygons.size(), 9u);
    sprite->fillCenter = false;
    EXPECT_EQ(sprite->Geometry().polygons.size(), 8u);
    sprite->spriteName = "Missing";
    EXPECT_EQ(sprite->sprite(), nullptr);
}

// Counts finished messages.
class Finish : public Behaviour {
public:
    int count = 0;
    UITweener* last = nullptr;
    static void Messages(MessageTable<Finish>& m) { m.On("OnDone", &Finish::OnDone); }
    void OnDone() {
        ++count;
        // UITweener::current is set only during the message, so the sender has to be saved here.
        last = UITweener::current;
    }
};
ENGINE_COMPONENT(Finish);

class UITweenTest : public UIWidgetsTest {
protected:
    // Builds a tween that moves its object from x = 0 to x = 100, so the position is 100 times the
    // factor. The object is inactive while it is set up, so the tween doesn't start with
    // unfinished settings. A second call would replace finish, so a test makes one tween.
    TweenPosition* AddTween(float duration) {
        GameObject* go = world.Create("Moving", rootObject->transform());
        go->SetActive(false);
        auto* t = go->AddComponent<TweenPosition>();
        t->from = {0, 0, 0};
        t->to = {100, 0, 0};
        t->duration = duration;
        finish = world.Create("Finish")->AddComponent<Finish>();
        t->eventReceiver = finish->gameObject();
        t->callWhenFinished = "OnDone";
        go->SetActive(true);
        return t;
    }
    Finish* finish = nullptr;
};

// Two quarter seconds of a one-second tween give factor 0.5 and x = 50. The last two frames bring
// the total to 1.05, which is clamped to 1; the tween then switches itself off, so later frames
// send no second message.
TEST_F(UITweenTest, RunsOnRealTimeWhileTheTimeScaleIsZero) {
    Time::SetTimeScale(0);
    Frame();
    TweenPosition* t = AddTween(1);
    Frame(0.25);
    Frame(0.25);
    EXPECT_NEAR(t->tweenFactor(), 0.5f, 1e-5);
    EXPECT_NEAR(t->transform()->localPosition().x, 50, 1e-3);
    EXPECT_EQ(finish->count, 0);
    Frame(0.25);
    Frame(0.3);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 1);
    EXPECT_EQ(t->transform()->localPosition().x, 100);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(finish->count, 1);
    EXPECT_EQ(finish->last, t);
    EXPECT_EQ(UITweener::current, nullptr);
    Frame(0.25);
    EXPECT_EQ(finish->count, 1);

    // Played again forward from its end: samples it and sends the message once more.
    t->PlayForward();
    Frame(0.1);
    EXPECT_EQ(finish->count, 2);
}

// After 0.4 s forward, 0.2 s in reverse leaves 0.2. The next 0.25 s would pass the start, so the
// factor is clamped to 0, and arriving at that end also sends the finish message.
TEST_F(UITweenTest, ReverseToggleAndResets) {
    TweenPosition* t = AddTween(1);
    Frame(0.2);
    Frame(0.2);
    EXPECT_EQ(t->direction(), UITweener::Direction::Forward);
    t->Toggle();
    EXPECT_EQ(t->direction(), UITweener::Direction::Reverse);
    Frame(0.2);
    EXPECT_NEAR(t->tweenFactor(), 0.2f, 1e-5);
    Frame(0.25);
    EXPECT_EQ(t->tweenFactor(), 0);
    EXPECT_EQ(finish->count, 1);

    // A reset to a factor samples it without playing and points at the nearer end.
    t->ResetToFactor(0.9f);
    EXPECT_NEAR(t->transform()->localPosition().x, 90, 1e-3);
    EXPECT_FALSE(t->enabled());
    // 0.9 is nearer to the far end, so the direction becomes Forward although the tween last ran
    // in reverse. Toggle then turns it round, and 0.2 s later the factor is 0.9 - 0.2 = 0.7.
    EXPECT_EQ(t->direction(), UITweener::Direction::Forward);
    Frame(0.2);
    EXPECT_NEAR(t->tweenFactor(), 0.9f, 1e-5);
    t->Toggle();  // goes to the other end
    Frame(0.2);
    EXPECT_NEAR(t->tweenFactor(), 0.7f, 1e-5);

    t->PlayForward();
    // The reset puts the object at the start at once and leaves the tween playing, so the next 0.1
    // s counts from zero.
    t->ResetToBeginning();
    EXPECT_EQ(t->transform()->localPosition().x, 0);
    Frame(0.1);
    EXPECT_NEAR(t->tweenFactor(), 0.1f, 1e-5);
}

TEST_F(UITweenTest, DelayLoopAndPingPong) {
    TweenPosition* t = AddTween(1);
    t->style = UITweener::Style::PingPong;
    t->delay = 0.5f;
    t->ResetToBeginning();
    t->PlayForward();
    Frame(0.3);
    Frame(0.3);
    // The two delay frames leave the factor at 0, and none of their time is added to the travel
    // that follows.
    EXPECT_EQ(t->tweenFactor(), 0);
    Frame(0.25);
    Frame(0.25);
    Frame(0.25);
    Frame(0.25);
    Frame(0.25);
    // Five quarter seconds are 1.25 of travel: up to 1 and then 0.25 back, which leaves 0.75 in
    // reverse. Turning round at the end is not a finish, so no message has been sent.
    EXPECT_NEAR(t->tweenFactor(), 0.75f, 1e-4);
    EXPECT_EQ(t->direction(), UITweener::Direction::Reverse);
    EXPECT_EQ(finish->count, 0);
    t->style = UITweener::Style::Loop;
    t->PlayForward();
    Frame(0.25);
    Frame(0.25);
    // Forward from 0.75, another 0.5 makes 1.25, and the loop wraps this to 0.25.
    EXPECT_NEAR(t->tweenFactor(), 0.25f, 1e-4);
}

// The alpha tween runs from the widget's current 1 to 0 in 0.5 s, so it is halfway after 0.25 s.
// The colour tween has zero duration and applies its end colour without a frame; starting it does
// not stop the alpha tween.
TEST_F(UITweenTest, AlphaAndColourTweensDriveTheWidget) {
    GameObject* w = AddWidget("W", {0, 0}, {10, 10}, 0, false);
    TweenAlpha* a = TweenAlpha::Begin(*w, 0.5f, 0);
    Frame(0.25);
    EXPECT_NEAR(w->GetComponent<UIWidget>()->alpha(), 0.5f, 1e-5);
    TweenColor::Begin(*w, 0, Color::blue);
    EXPECT_EQ(w->GetComponent<UIWidget>()->color, Color::blue);
    EXPECT_TRUE(a->enabled());
}

class UIScrollTest : public UIWidgetsTest {
protected:
    // The view is 200 units wide and shows [-100, 100] of the content, so 300 units are left to
    // scroll. A scale of (1, 0, 0) allows horizontal movement only. Panel, scroll component and
    // bar share one object, and its children carry the hit areas that a drag grabs.
    UIScrollTest() {
        GameObject* go = world.Create("Scroll", rootObject->transform());
        panel = go->AddComponent<UIPanel>();
        panel->clipping = UIPanel::Clipping::SoftClip;
        panel->clipRange = {0, 0, 200, 100};
        scroll = go->AddComponent<UIDraggablePanel>();
        scroll->scale = {1, 0, 0};
        scroll->dragEffect = UIDraggablePanel::DragEffect::MomentumAndSpring;
        bar = go->AddComponent<UIScrollBar>();
        scroll->horizontalScrollBar = bar;
        // Five 100-unit items from x = -100: content spans [-100, 400].
        for (int i = 0; i < 5; ++i) {
            GameObject* item = AddWidget("Item" + std::to_string(i), {-50.0f + 100 * i, 0}, {100, 50}, 1,
                                         true, go->transform());
            item->AddComponent<UIDragPanelContents>();
        }
    }
    UIPanel* panel = nullptr;
    UIDraggablePanel* scroll = nullptr;
    UIScrollBar* bar = nullptr;
};

// Switching off the last item cuts the content to [-100, 300]. The bar then shows 200 visible
// units out of 400, a size of 0.5, and stays at 0 because the view is at the left end.
TEST_F(UIScrollTest, BoundsComeFromWidgetsActiveRelativeToThePanel) {
    Bounds b = scroll->bounds();
    EXPECT_NEAR(b.min().x, -100, 1e-3);
    EXPECT_NEAR(b.max().x, 400, 1e-3);
    scroll->transform()->GetChild(4)->gameObject()->SetActive(false);
    EXPECT_NEAR(scroll->bounds().max().x, 300, 1e-3);
    // A hidden panel measures what it will show.
    scroll->gameObject()->SetActive(false);
    EXPECT_NEAR(scroll->bounds().max().x, 300, 1e-3);
    scroll->UpdateScrollbars(true);
    EXPECT_NEAR(bar->barSize, 0.5f, 1e-5);
    EXPECT_NEAR(bar->scrollValue, 0, 1e-5);
}

// The content moves one way and the clip centre the other by the same amount, so the clip stays in
// place on screen. A shift of 150 out of 300 puts the bar at 0.5 and needs no correction. The next
// move reaches -450, and the restriction returns it to the limit of -300 at once.
TEST_F(UIScrollTest, MoveRelativeShiftsContentAgainstTheClipAndRestrictBringsItBack) {
    scroll->MoveRelative({-150, 0, 0});
    EXPECT_NEAR(scroll->transform()->localPosition().x, -150, 1e-3);
    EXPECT_NEAR(panel->clipRange.x, 150, 1e-3);
    EXPECT_NEAR(bar->scrollValue, 0.5f, 1e-5);
    EXPECT_FALSE(scroll->RestrictWithinBounds(true));
    scroll->MoveRelative({-300, 0, 0});
    EXPECT_TRUE(scroll->RestrictWithinBounds(true));
    EXPECT_NEAR(scroll->transform()->localPosition().x, -300, 1e-3);
    EXPECT_NEAR(bar->scrollValue, 1, 1e-5);
    scroll->ResetPosition();
    EXPECT_NEAR(scroll->transform()->localPosition().x, 0, 1e-3);
}

// The item under the finger passes its drag on to the panel. The time scale is 0, so any movement
// after the release can only come from real time: 20 frames make one second.
TEST_F(UIScrollTest, DraggingAChildScrollsWithMomentumAndSpringsBackOnRealTime) {
    Time::SetTimeScale(0);
    Frame();
    Down(1, {0, 0});
    Frame();
    Down(1, {-60, 0});
    Frame();
    Down(1, {-120, 0});
    Frame();
    float afterDrag = scroll->transform()->localPosition().x;
    EXPECT_LT(afterDrag, -60);  // the 40 px threshold, then the drag deltas
    Up(1);
    Frame();
    for (int i = 0; i < 20; ++i) Frame(0.05);
    EXPECT_LT(scroll->transform()->localPosition().x, afterDrag);  // momentum carried it on

    // Dragged past the start, it springs back.
    scroll->MoveRelative(Vector3(200, 0, 0) - scroll->transform()->localPosition());
    // Passing false lets the panel spring back over the following frames, where true moved it at
    // once in the earlier test.
    scroll->RestrictWithinBounds(false);
    for (int i = 0; i < 40; ++i) Frame(0.05);
    EXPECT_NEAR(scroll->transform()->localPosition().x, 0, 1e-2);
}

// C1 is inactive and takes up no cell. C2 therefore gets the second cell at x = 10, and C3 starts
// the next row at y = -20, as rows run downwards. GetChild still counts the inactive child.
TEST_F(UIWidgetsTest, GridLaysOutActiveChildrenInCells) {
    GameObject* go = world.Create("Grid", rootObject->transform());
    auto* grid = go->AddComponent<UIGrid>();
    grid->cellWidth = 10;
    grid->cellHeight = 20;
    grid->maxPerLine = 2;
    for (int i = 0; i < 4; ++i) world.Create("C" + std::to_string(i), go->transform());
    go->transform()->GetChild(1)->gameObject()->SetActive(false);
    grid->Reposition();
    EXPECT_EQ(go->transform()->GetChild(2)->localPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(go->transform()->GetChild(3)->localPosition(), Vector3(0, -20, 0));
}

}  // namespace
}  // namespace uitest
