// The walking person's control module: the interaction row laid out by its sizes, the slider set without
// a message, the row cleared, the parachute button while falling free, and the zoom joystick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/Parachute.h"
#include "flight/VoJoystick.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModulePersonUI.h"
#include "ground/PersonInteraction.h"
#include "ground/PersonPhysics.h"
#include "ground/PersonUserInput.h"
#include "tests/gameui/PanelFixture.h"
#include "tests/support/LogLines.h"

namespace gameuitest {
namespace {

// Sizes of the row's parts. The expected numbers in the tests below are worked out from 100 and
// 160, so changing either constant means working them out again.
constexpr float kButtonWidth = 100;
constexpr float kSliderWidth = 160;

// Records what reaches the item's object.
class ItemProbe : public Behaviour {
public:
    std::vector<float> sliderValues;
    // The name has to match the function given with the "LIGHT" and "BRIGHTNESS" actions, since
    // the slider sends its message to the item by that name.
    static void Messages(MessageTable<ItemProbe>& m) { m.On("OnLight", &ItemProbe::OnLight); }
    // Only x is kept, because the row's slider has its y axis switched off.
    void OnLight(Vector2 v) { sliderValues.push_back(v.x); }
};

// A person standing on the ground with a parachute, the player's input as the mission's controllable,
// and the module with a row of three buttons 100 wide and a slider 160 wide.
class PersonScene : public PanelScene {
public:
    PersonScene() {
        walker = world.Create("Walker");
        // The walker stays inactive until its body, cameras, parachute and input are all attached,
        // so no component wakes before the ones it works with exist.
        walker->SetActive(false);
        walker->AddComponent<BoxCollider>()->SetSize({0.5f, 1.8f, 0.5f});
        rb = walker->AddComponent<Rigidbody>();
        // Without gravity the fall speed is exactly what a test sets, and frames run by the start
        // don't add to it.
        rb->useGravity = false;
        person = walker->AddComponent<PersonPhysics>();
        auto* views = walker->AddComponent<CamViews>();
        views->PhysSystem = person;
        auto* eyes = world.Create("Eyes", walker->transform())->AddComponent<CamPivot>();
        eyes->Flavo = Flavour::Person_Attached;
        eyes->Categ = CamPivot::Category::Attached;
        eyes->IsZoomable = true;
        eyes->Params = {60, 0, 0};
        views->Pivots.emplace_back(eyes);
        GameObject* canopy = world.Create("Canopy", walker->transform());
        // The canopy starts hidden, as it is before the parachute opens.
        canopy->SetActive(false);
        chute = walker->AddComponent<Parachute>();
        chute->ParaContainer = canopy;
        user = walker->AddComponent<PersonUserInput>();
        user->AuxiliaryCommands.push_back({.AxisName = "Jump"});
        // Activated before the mission gets the input, so what is registered is a person already
        // awake.
        walker->SetActive(true);
        mission->AddControllable(user, 0);

        module = AddModule<ModulePersonUI>("Person");
        // Without a parent given, a child goes straight under the module. The row's parts pass the
        // row and the main line passes its container, so hiding a container hides what is in it.
        auto child = [&](const char* name, Transform* parent = nullptr) {
            return world.Create(name, parent ? parent : module->transform());
        };
        module->JumpButton = child("Jump")->AddComponent<UIButtonMessage>();
        module->ParachuteButton = child("Chute")->AddComponent<UIButtonMessage>();
        GameObject* row = child("Row");
        module->InteractBack = child("Back", row->transform())->transform();
        module->InteractTitle = child("Title", row->transform())->AddComponent<UILabel>();
        for (int i = 0; i < 3; ++i) {
            GameObject* go = child("Button", row->transform());
            auto* b = go->AddComponent<ButtonGeneric>();
            GameObject* body = world.Create("Body", go->transform());
            // The width of a button is read from its first sprite, so this scale is the 100 that
            // the layout adds up.
            body->transform()->SetLocalScale({kButtonWidth, 40, 1});
            b->Sprites.emplace_back(body->AddComponent<UISprite>());
            b->BttnMessage = go->AddComponent<UIButtonMessage>();
            b->Label = go->AddComponent<UILabel>();
            module->InteractButtons.emplace_back(b);
        }
        GameObject* slider = child("Slider", row->transform());
        slider->transform()->SetLocalScale({kSliderWidth, 20, 1});
        slider->AddComponent<UISprite>();
        GameObject* thumb = world.Create("Thumb", slider->transform());
        module->InteractSlider = slider->AddComponent<VoJoystick>();
        module->InteractSlider->thumb = thumb->transform();
        // A horizontal slider: its value travels in x alone.
        module->InteractSlider->yAxis = false;
        module->InteractSliderLabel = child("SliderLabel", row->transform())->AddComponent<UILabel>();
        module->InteractLines = child("Lines");
        GameObject* main = child("MainLine", module->InteractLines->transform());
        // The main line begins 400 to the left of the row's origin. This is the 400 in the
        // expected line length.
        main->transform()->SetLocalPosition({-400, 0, 0});
        module->InteractMainLine = main->transform();

        item = world.Create("Item");
        // The item is filled in while inactive for the same reason as the walker. The id 7 and the
        // distance 3.5 are what the module has to copy when it shows the item.
        item->SetActive(false);
        interaction = item->AddComponent<PersonInteraction>();
        interaction->SelectedItemUniqueId = 7;
        interaction->distSelectedItem = 3.5f;
        interaction->SelectedItemTitle = "CARGO DOOR";
        // The probe sits on the item's own object because the slider's messages go there and not
        // to the module.
        probe = item->AddComponent<ItemProbe>();
        item->SetActive(true);
    }

    float X(const ButtonGeneric* b) const { return b->transform()->localPosition().x; }
    ButtonGeneric* Button(int i) const { return module->InteractButtons[i].get(); }
    bool Shown(const Component* c) const { return c->gameObject()->activeSelf(); }
    // The back plate's width is its x scale, the sum of the whole row plus its margin.
    float BackWidth() const { return module->InteractBack->localScale().x; }

    GameObject* walker = nullptr;
    Rigidbody* rb = nullptr;
    PersonPhysics* person = nullptr;
    Parachute* chute = nullptr;
    PersonUserInput* user = nullptr;
    ModulePersonUI* module = nullptr;
    GameObject* item = nullptr;
    PersonInteraction* interaction = nullptr;
    ItemProbe* probe = nullptr;
};

TEST(PersonModuleTest, TheRowIsLaidOutByItsSizes) {
    struct Case {
        const char* name;
        float sliderVal;
        // Flat list of pairs, a label followed by its function, so two actions are four strings.
        // With a slider the last pair belongs to it and not to a button.
        std::vector<std::string> labelsAndFunctions;
        std::vector<float> buttonsX;  // of the buttons that show
        float backWidth;
        bool slider;
    };
    // s starts at 10; each button at w / 2 + s, then s grows by w + 10.
    const Case cases[] = {
        {"two buttons", -1, {"OPEN", "OnOpen", "CLOSE", "OnClose"}, {60, 170}, 230 + 14, false},
        {"one button is centred", -1, {"OPEN", "OnOpen"}, {62.5f}, 125 + 14, false},
        {"exactly -0.01 is no slider",
         -0.01f,
         {"OPEN", "OnOpen", "LIGHT", "OnLight"},
         {60, 170},
         230 + 14,
         false},
        {"a button and a slider",
         0.5f,
         {"OPEN", "OnOpen", "LIGHT", "OnLight"},
         {60},
         120 + 10 + 160 + 20 + 14,
         true},
        {"only a slider", 0, {"LIGHT", "OnLight"}, {}, 10 + 10 + 160 + 20 + 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so buttons shown by an earlier row can't pass for those of
        // this one.
        PersonScene s;
        s.Start();
        s.module->SetInteraction(s.interaction, c.sliderVal, c.labelsAndFunctions);
        EXPECT_EQ(s.module->CrtInteractItemUniqueId, 7);
        EXPECT_FLOAT_EQ(s.module->CrtInteractItemDist, 3.5f);
        // The interaction gets back the buttons that show and nothing for the slider. This is an
        // ASSERT because the loop below takes its indexes from the expected list.
        ASSERT_EQ(s.interaction->Buttons.size(), c.buttonsX.size());
        for (size_t i = 0; i < c.buttonsX.size(); ++i) {
            EXPECT_TRUE(s.Shown(s.Button(static_cast<int>(i))));
            EXPECT_FLOAT_EQ(s.X(s.Button(static_cast<int>(i))), c.buttonsX[i]) << i;
            EXPECT_EQ(s.Button(static_cast<int>(i))->BttnMessage->target.get(), s.item);
        }
        // Buttons beyond the row's need have to be hidden, and the slider's action must not show
        // up as one of them.
        for (size_t i = c.buttonsX.size(); i < 3; ++i) EXPECT_FALSE(s.Shown(s.Button(static_cast<int>(i))));
        EXPECT_FLOAT_EQ(s.BackWidth(), c.backWidth);
        EXPECT_EQ(s.module->InteractTitle->text, "CARGO DOOR");
        // The title is centred on the row without the back's extra 14, so for two buttons it sits
        // at 230 / 2 = 115.
        EXPECT_FLOAT_EQ(s.module->InteractTitle->transform()->localPosition().x, (c.backWidth - 14) / 2);
        EXPECT_EQ(s.Shown(s.module->InteractSlider.get()), c.slider);
        EXPECT_EQ(s.interaction->Lines.get(), s.module->InteractLines.get());
        // The line reaches from its own end to the row's edge, overlapping it by 6.
        EXPECT_FLOAT_EQ(s.module->InteractMainLine->localScale().x, 400 - c.backWidth + 6);
    }
}

TEST(PersonModuleTest, TheSliderTakesItsValueSilentlyThenSendsToTheItem) {
    PersonScene s;
    s.Start();
    s.module->SetInteraction(s.interaction, 0.5f, {"OPEN", "OnOpen", "BRIGHTNESS", "OnLight"});
    // Placing the thumb for the item's current value must not send it back to the item, which
    // would take it for input from the player.
    EXPECT_TRUE(s.probe->sliderValues.empty()) << "setting the value sends nothing";
    EXPECT_EQ(s.interaction->Slider.get(), s.module->InteractSlider.get());
    EXPECT_EQ(s.module->InteractSlider->eventReceiver.get(), s.item);
    EXPECT_EQ(s.module->InteractSlider->functionName, "OnLight");
    EXPECT_EQ(s.module->InteractSliderLabel->text, "BRIGHTNESS");
    // The slider is placed by its left end, at s = 120 plus a gap of 10, while a button is placed
    // by its middle.
    EXPECT_FLOAT_EQ(s.module->InteractSlider->transform()->localPosition().x, 120 + 10);
    // The last argument asks for the message to be sent, as a move by the player would. Exactly
    // one value may arrive, and the earlier silent 0.5 must not come with it.
    s.module->InteractSlider->CalculateAndSetThumbPos(0.25f, 0, true);
    ASSERT_EQ(s.probe->sliderValues.size(), 1u);
    EXPECT_NEAR(s.probe->sliderValues[0], 0.25f, 1e-3f);
}

TEST(PersonModuleTest, ARowWithoutInteractionReleasesEveryButton) {
    PersonScene s;
    s.Start();
    // Three actions and a slider value: the third action goes to the slider, so two buttons and
    // the slider are in use before the release.
    s.module->SetInteraction(s.interaction, 0.5f, {"OPEN", "OnOpen", "CLOSE", "OnClose", "LIGHT", "OnLight"});
    // The release goes through the same method with a null interaction, and -1 stands for no
    // slider.
    s.module->SetInteraction(nullptr, -1, {});
    EXPECT_EQ(s.module->CrtInteractItemUniqueId, -1);
    EXPECT_FLOAT_EQ(s.module->CrtInteractItemDist, -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(s.Shown(s.Button(i)));
        // Hidden is not enough. The target has to be null too, so that no button holds on to an
        // item the person has walked away from.
        EXPECT_EQ(s.Button(i)->BttnMessage->target.get(), nullptr);
    }
    EXPECT_FALSE(s.Shown(s.module->InteractSlider.get()));
    EXPECT_FALSE(s.module->InteractBack->gameObject()->activeSelf());
    EXPECT_FALSE(s.module->InteractTitle->gameObject()->activeSelf());
    EXPECT_FALSE(s.module->InteractLines->activeSelf());
}

TEST(PersonModuleTest, MoreActionsThanButtonsShowWhatFitsLoggedOnce) {
    PersonScene s;
    s.Start();
    // The capture has to exist before the first call, as the message is expected from that call.
    LogCapture log;
    const std::vector<std::string> five = {"A", "OnA", "B", "OnB", "C", "OnC", "D", "OnD", "E", "OnE"};
    s.module->SetInteraction(s.interaction, -1, five);
    // The same row is asked for twice, as repeated updates near an item would do. The row must
    // come out the same and the log must not fill up.
    s.module->SetInteraction(s.interaction, -1, five);
    EXPECT_EQ(s.interaction->Buttons.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.Shown(s.Button(i)));
    // Only the three buttons that fit count towards the width: 10 + 3 x 110 = 340, plus the back's
    // 14.
    EXPECT_FLOAT_EQ(s.BackWidth(), 340 + 14);
    EXPECT_EQ(testsupport::LinesWith(log, "offers 5 actions").size(), 1u);
}

TEST(PersonModuleTest, LinkedItClaimsThePersonAndTheParachuteButtonShowsWhileFallingFree) {
    PersonScene s;
    s.Start();
    EXPECT_EQ(s.panel->CrtUIMechanism(), Mechanism::PersonControl);
    EXPECT_EQ(s.module->Person(), s.person);
    // The link goes both ways: the buttons send to the walker, and the walker's "Jump" command
    // gets the jump button's object as its receiver.
    EXPECT_EQ(s.module->JumpButton->target.get(), s.walker);
    EXPECT_EQ(s.module->ParachuteButton->target.get(), s.walker);
    EXPECT_EQ(s.user->AuxiliaryCommands[0].CommandReceiver.ReceiverObject.get(),
              s.module->JumpButton->gameObject());

    struct Case {
        const char* name;
        float fall;  // m/s down
        bool parachute;
    } cases[] = {
        {"standing", 0, false},
        {"falling slower than the canopy can open", s.chute->MinFallSpeedForDeploy - 0.5f, false},
        {"falling at the opening speed", s.chute->MinFallSpeedForDeploy, true},
        {"falling fast", 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Falling is negative y. UpdateUI is called directly, with no frame in between, so no
        // physics step can change the speed before the module reads it.
        s.rb->SetVelocity({0, -c.fall, 0});
        s.module->UpdateUI();
        EXPECT_EQ(s.Shown(s.module->ParachuteButton.get()), c.parachute);
        EXPECT_EQ(s.Shown(s.module->JumpButton.get()), !c.parachute);
    }
    // Once the canopy is out, neither button is needed.
    s.user->ReceiveParachuteInput();
    ASSERT_TRUE(s.user->InParachuteMode());
    s.module->UpdateUI();
    EXPECT_FALSE(s.Shown(s.module->ParachuteButton.get()));

    // Unlinking must release the button as well, or it would keep sending to a person that the
    // panel no longer controls.
    s.panel->LinkToMission(nullptr);
    EXPECT_EQ(s.module->JumpButton->target.get(), nullptr);
}

TEST(PersonModuleTest, TheZoomJoystickSetsThePersonCamerasZoom) {
    PersonScene s;
    s.Start();
    // The zoom below is that of the person's own camera, so the test stops here if another camera
    // is the current one.
    ASSERT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Person_Attached);
    for (float zoom : {0.75f, 0.25f}) {
        // Only y carries the zoom. The x of 0.9 differs from both zoom values, so a mix-up of the
        // axes would fail.
        s.module->ReceiveZoomInput({0.9f, zoom});
        EXPECT_NEAR(s.cams->CrtRelativeFOVPerson(), zoom, 1e-4f);
    }
}

}  // namespace
}  // namespace gameuitest
