#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/data/ObjectFile.h"
#include "engine/data/Resources.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

using namespace engine;

namespace {

// Takes a UI scene file from the content folder through build, resolve and activate, in that
// order, then runs one 0.02 s frame. The controls are then looked up by their hierarchy path and
// checked for the state they came out with: references between widgets, values, text layout and
// sprite.
TEST(WidgetSceneTest, TheDemoSceneLoadsWithoutErrorsAndWiresItsControls) {
    // Constructed ahead of the load, so errors logged during any loading stage or the frame are
    // counted.
    LogCapture log;
    World world;
    std::string text;
    ASSERT_TRUE(ReadTextFile(Paths::ContentRoot() + "/UI/WidgetDemo.json", text));
    ObjectFile file(world, "UI/WidgetDemo.json", text, ObjectFile::Mode::Scene, 1);
    file.Build();
    file.Resolve();
    file.Activate();
    world.Frame(0.02);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Repeats the check per entry so that a failure prints the text of the offending message.
    for (const auto& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;

    GameObject* tick = world.Find("UI Root/Panel/TickBox");
    ASSERT_NE(tick, nullptr);
    auto* box = tick->GetComponent<UICheckbox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    ASSERT_TRUE(box->checkSprite);
    EXPECT_EQ(box->checkSprite->alpha(), 1.0f);

    auto* slider = world.Find("UI Root/Panel/Slider")->GetComponent<UISlider>();
    ASSERT_TRUE(slider->thumb && slider->foreground);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);

    auto* title = world.Find("UI Root/Panel/Title")->GetComponent<UILabel>();
    EXPECT_EQ(title->lineCount(), 2);
    EXPECT_EQ(title->alignment, UILabel::Alignment::Center);
    auto* button = world.Find("UI Root/Panel/Button")->GetComponent<UISprite>();
    ASSERT_NE(button->sprite(), nullptr);
    EXPECT_EQ(button->innerRect(), Rect(72, 8, 48, 16));
}

}  // namespace
