// The plain mission list: the mission buttons (title scale, aircraft icon, coins, lock), the selection bar,
// and the briefing that the list's own selection only fills while a tap also opens it.
#include <gtest/gtest.h>

#include "engine/ui/UIAtlas.h"
#include "shell/ButtonMission.h"
#include "shell/MenuBriefing.h"
#include "shell/MenuMissions.h"
#include "tests/shell/LevelsFixture.h"

using namespace levelstest;

namespace {

// The scale falls from 19 to 16 for any one of three reasons: the whole title is long, one word is
// long, or two neighbouring words are long together in a title of three or more words. ONE ISLANDS
// HOPPING has just 19 characters, but ISLANDS and HOPPING bring 7 + 7 = 14 letters side by side.
// An empty title keeps the wide scale.
TEST(ButtonMissionTest, LongTitlesLongWordsAndLongNeighbouringWordsGetTheNarrowScale) {
    struct Case {
        const char* title;
        float scale;
    } cases[] = {
        {"ISLAND LOOP", 19},
        {"", 19},
        {"A VERY LONG TITLE FOR A COURSE", 16},  // 25 letters and blanks or more
        {"ARCHIPELAGOS", 16},                    // a word over 10 letters
        {"TEN LETTER", 19},
        {"ONE ISLANDS HOPPING", 16},  // three words, two neighbours of 12 letters, short overall
        {"ISLANDS HOPPING", 19},      // the same pair with two words only
        {"A  B   C", 19},             // blanks in a row make no words
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(ButtonMission::TitleScaleFor(c.title), c.scale);
    }
}

// Adds a plain mission list and a briefing to the levels scene and keeps pointers to the parts the
// tests look at. The world inside the scene owns those objects, so the pointers are good for as
// long as this object lives.
class MissionListScene {
public:
    // The callback runs inside the constructor of s and writes to the other members. Members are
    // initialised in the order of their declaration, so one declared after s would be set back to
    // its default once Build() had filled it.
    MissionListScene() : s({0, 300, 600}, [this](LevelsScene& sc) { Build(sc); }) {}

    void Build(LevelsScene& sc) {
        World& w = sc.world;
        auto atlas = std::make_shared<UIAtlas>();
        atlas->name = "MissionListIcons";
        UIAtlasSprite icon;
        icon.name = "IconJet";
        // The 80 x 40 size gives the icon its 2:1 shape, from which the button works out the
        // height of 30 for a width of 60.
        icon.outer = {0, 0, 80, 40};
        atlas->sprites[icon.name] = icon;
        // Registered under its name, because the sprites below refer to the atlas by that name and
        // not by pointer.
        UIAtlas::Register(atlas);
        MissionsManager::PrefabData jet;
        jet.Name = "Jet";
        jet.AssetName = "Templates/Aircraft/Jet";
        jet.TypePrefab = MissionsManager::PrefabType::Aircraft;
        sc.manager->Prefabs = {jet};
        // Gives L-01 an aircraft that the user controls. The index points at the one entry of the
        // prefab list, from which the button gets the name to show. L-02 and L-03 get no such
        // object here, so their aircraft labels can be tested for staying empty.
        Mission::MsObj flown(0, "Jet");
        flown.PrefabIdx = 0;
        flown.Params.push_back({Mission::MsTypeParam::UserControlled, "0"});
        sc.Find("L-01")->MissionObjects.Add(flown);

        GameObject* obj = w.Create("List", UIRootObject(w, "ListRoot")->transform());
        list = obj->AddComponent<MenuMissions>();
        list->CodeFirstMission = "L-01";
        GameObject* parent = w.Create("Buttons", obj->transform());
        list->ParentMissionBttns = parent;
        float y = 0;
        for (const char* code : {"L-01", "L-02", "L-03"}) {
            GameObject* b = w.Create(code, parent->transform());
            // The step is taken before the value is used, so the buttons lie at -80, -160 and
            // -240. The highlight test relies on L-01 being at -80.
            b->transform()->SetLocalPosition(Vector3(0, y -= 80, 0));
            AddButton(b);
            auto* m = b->AddComponent<ButtonMission>();
            // The mission has to be set before the scene starts, since the button fills its labels
            // from it at start-up.
            m->Mission = sc.Find(code);
            m->CodeLabel = Widget<UILabel>(w, "Code", b);
            m->TitleLabel = Widget<UILabel>(w, "Title", b);
            m->AircraftLabel = Widget<UILabel>(w, "Aircraft", b);
            m->AircraftIcon = Widget<UISprite>(w, "Icon", b);
            m->AircraftIcon->atlas = "MissionListIcons";
            m->RewardLabel = Widget<UILabel>(w, "Reward", b);
            m->WingsRewardIcon = Widget<UISprite>(w, "Coin", b);
            GameObject* lock = w.Create("Lock", b->transform());
            m->Lock = lock;
            m->WingUnlock = Widget<UISprite>(w, "Coin", lock);
            m->CostUnlockLabel = Widget<UILabel>(w, "Cost", lock);
            m->Arrows.emplace_back(Widget<UISprite>(w, "Arrow", b));
            buttons.push_back(m);
        }
        list->StartMissionBttn = Button(w, "Start", obj);
        list->BarSelectedItems.emplace_back(w.Create("Bar", obj->transform()));
        list->BarSelectedLabel = Widget<UILabel>(w, "BarLabel", obj);
        list->BarNothingSelected = w.Create("Nothing", obj->transform());
        list->HighlightSelected = w.Create("Highlight", obj->transform())->transform();
        // The list starts closed, so that SetActive(true) in a test is its real first opening.
        obj->SetActive(false);
        // From here on the UI manager uses this list as its missions menu.
        sc.ui->MissionsMenu = list;

        GameObject* b = w.Create("Briefing");
        briefing = b->AddComponent<MenuBriefing>();
        box = w.Create("BriefBox")->AddComponent<UICheckbox>();
        box->ForceInit();
        // The briefing opens through this tick box, so its state tells a briefing that was merely
        // filled from one that was opened.
        briefing->MenuCheckboxes.emplace_back(box);
        b->SetActive(false);
        sc.ui->BriefingMenu = briefing;
    }

    // Before the scene: its start fills them.
    MenuMissions* list = nullptr;
    MenuBriefing* briefing = nullptr;
    UICheckbox* box = nullptr;
    std::vector<ButtonMission*> buttons;
    LevelsScene s;
};

// The three buttons cover the three lock states: L-01 is open, L-02 is for sale and L-03 is out of
// reach. No refresh is called, so the texts are those set at start-up.
TEST(ButtonMissionTest, TheButtonShowsCodeAircraftCoinsAndLock) {
    MissionListScene m;
    ButtonMission* first = m.buttons[0];
    EXPECT_EQ(first->CodeLabel->text, "L-01");
    EXPECT_EQ(first->CodeLabel->color, ButtonMission::EnabledColor);
    EXPECT_EQ(first->AircraftLabel->text, "Jet");
    EXPECT_EQ(first->AircraftIcon->spriteName, "IconJet");
    EXPECT_FLOAT_EQ(first->AircraftIcon->transform()->localScale().x, 60);
    EXPECT_FLOAT_EQ(first->AircraftIcon->transform()->localScale().y, 30) << "60 x 40 / 80";
    EXPECT_EQ(first->RewardLabel->text, "+250");
    EXPECT_EQ(first->RewardLabel->color, ButtonMission::IncompleteColor);
    EXPECT_FALSE(first->Lock->activeSelf());

    ButtonMission* locked = m.buttons[1];
    EXPECT_TRUE(locked->Lock->activeSelf());
    EXPECT_EQ(locked->CostUnlockLabel->text, "-300");
    // A mission out of reach keeps its button on screen but disabled and dimmed, and its price is
    // hidden because it cannot be bought from here.
    ButtonMission* away = m.buttons[2];
    EXPECT_FALSE(away->Button()->isEnabled());
    EXPECT_EQ(away->CodeLabel->color, ButtonMission::DisabledColor);
    EXPECT_FLOAT_EQ(away->TitleLabel->alpha(), 72 / 255.0f);
    EXPECT_FALSE(away->CostUnlockLabel->gameObject()->activeSelf()) << "out of reach shows no price";
    EXPECT_EQ(away->AircraftLabel->text, "") << "no user aircraft";
}

// The label shows the coins still to be won and the fill the share already won: with 150 of 250
// won, "+100" and 150 / 250 = 0.6. With no coins at all the share would be 0 / 0, so the fill is
// then 1 if a reward is won and 0 if none is. The arrow is lit as soon as one reward is won.
TEST(ButtonMissionTest, FullOnlyWhenSomeRewardIsWonAndNothingRemains) {
    struct Case {
        const char* name;
        const char* p0;
        const char* p1;
        bool won0, won1;
        const char* text;
        float fill;
        float arrow;
    } cases[] = {
        {"none won", "150", "100", false, false, "+250", 0, 72 / 255.0f},
        {"one won", "150", "100", true, false, "+100", 0.6f, 1},
        {"both won", "150", "100", true, true, "FULL", 1, 1},
        {"no coins at all, none won", "0", "0", false, false, "+0", 0, 72 / 255.0f},
        {"no coins at all, one won", "0", "0", true, false, "FULL", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionListScene m;
        Mission* l1 = m.s.Find("L-01");
        l1->Rewards = {MakeReward("A", TC::Complete_Mission, "", c.p0),
                       MakeReward("B", TC::Complete_Mission, "", c.p1)};
        l1->Rewards[0].SetIsWon(c.won0);
        l1->Rewards[1].SetIsWon(c.won1);
        // The rewards were replaced after the button had filled itself at start-up, so it must be
        // refreshed to show them.
        m.buttons[0]->RefreshStatus();
        EXPECT_EQ(m.buttons[0]->RewardLabel->text, c.text);
        EXPECT_FLOAT_EQ(m.buttons[0]->WingsRewardIcon->fillAmount, c.fill);
        EXPECT_FLOAT_EQ(m.buttons[0]->Arrows[0]->alpha(), c.arrow);
    }
}

// Follows the selection through its three ways of changing: the list's own choice on opening, a
// tap by the player, and a reset of the bar.
TEST(MissionListTest, TheListsOwnSelectionOnlyFillsTheBriefingATapAlsoOpensIt) {
    MissionListScene m;
    ASSERT_EQ(m.list->MissionBttns().size(), 3u);
    EXPECT_EQ(m.list->SelectedMissionCode, "L-01") << "the bar starts on the mission the list opens on";
    // The code is preset, but nothing counts as selected until the list opens, so the start button
    // is off and the empty bar shows.
    EXPECT_FALSE(m.list->StartMissionBttn->isEnabled());
    EXPECT_TRUE(m.list->BarNothingSelected->activeSelf());

    // Opening the list on the start mission selects its first button, silently for the briefing.
    m.list->SelectedMissionCode = "L-02";
    m.list->StartMissionCode = "L-02";
    m.list->SetActive(true);
    EXPECT_EQ(m.list->SelectedMissionCode, "L-01");
    EXPECT_EQ(m.briefing->ShownMission(), m.s.Find("L-01"));
    EXPECT_FALSE(m.box->isChecked()) << "only filled";
    EXPECT_TRUE(m.list->StartMissionBttn->isEnabled());
    EXPECT_EQ(m.list->BarSelectedLabel->text, "L-01");
    EXPECT_FALSE(m.list->BarNothingSelected->activeSelf());
    // This is the height of L-01's button, so the highlight has moved onto the selected row.
    EXPECT_FLOAT_EQ(m.list->HighlightSelected->localPosition().y, -80);

    // The handler is called directly with the button's object, as a tap would do. Here it is the
    // opening of the briefing that matters, not whether L-03 can be played.
    m.list->OnMissionSelect(m.buttons[2]->gameObject());
    EXPECT_EQ(m.briefing->ShownMission(), m.s.Find("L-03"));
    EXPECT_TRUE(m.box->isChecked()) << "a tap opens the briefing";

    // The reset takes back everything the selection had set: the code, the bar's items and the use
    // of the start button.
    m.list->ResetBar(false);
    EXPECT_EQ(m.list->SelectedMissionCode, "");
    EXPECT_FALSE(m.list->BarSelectedItems[0]->activeSelf());
    EXPECT_FALSE(m.list->StartMissionBttn->isEnabled());
}

}  // namespace
