// The black cover: held while a mission is prepared, then a fade-in of one second of real time.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// The networks' answer, for the advert that comes between missions.
class AlwaysShowingAds : public AdsSystem {
public:
    bool ShowAd(AdType adType) override {
        if (adType == AdType::Video) ++videos;
        return true;
    }
    int videos = 0;
};

struct CoverState {
    bool shown;
    float alpha;
    bool blocking;
};

CoverState Cover(const ShellScene& s) {
    UISprite* cover = s.ui->BlackCover.get();
    return {cover->gameObject()->activeSelf(), cover->alpha(), cover->GetComponent<Collider>()->enabled()};
}

bool LoadingShown(const ShellScene& s) {
    return s.ui->InitContainer->activeSelf();
}

// Frames of 70 ms: the marks of the fade fall between frames, never on one.
constexpr double kFadeFrame = 0.07;

TEST(FadeTest, TheFirstStartHoldsTheCoverUntilItsLastStageThenFadesInOverOneSecond) {
    StoreFolder store;
    ShellScene s(store);
    s.frameDt = kFadeFrame;
    Useful::IsTiltCalibrated = true;  // the start itself clears it
    Ref<GameObject> prep = s.ui->PrepRenderObject.get();
    s.Frames(1);
    int held = 0;
    while (s.ui->FadeOutTime() < 0 && held < 50) {
        CoverState c = Cover(s);
        EXPECT_TRUE(c.shown && c.alpha == 1 && c.blocking);
        EXPECT_TRUE(LoadingShown(s));
        s.Frames(1);
        ++held;
    }
    ASSERT_GT(held, 0) << "held black while the stages ran";
    EXPECT_FLOAT_EQ(s.ui->FadeOutTime(), UIManager::FadeInSeconds);
    EXPECT_FALSE(Useful::IsTiltCalibrated);

    struct Mark {
        int frame;  // the cover's alpha is then 1 - 0.07 frame
        bool loading, blocking, calibrated, starting;
    } marks[] = {
        {1, true, true, false, true},    // 0.93
        {2, false, true, false, false},  // 0.86: past 0.9 the loading box goes, the first start is over
        {7, false, true, false, false},  // 0.51
        {8, false, false, true, false},  // 0.44: past 0.5 touches pass, the tilt is calibrated
    };
    int frame = 0;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.frame);
        s.Frames(m.frame - frame);
        frame = m.frame;
        EXPECT_EQ(LoadingShown(s), m.loading);
        EXPECT_EQ(Cover(s).blocking, m.blocking);
        EXPECT_EQ(Useful::IsTiltCalibrated, m.calibrated);
        EXPECT_EQ(s.ui->IsStarting(), m.starting);
        EXPECT_NEAR(Cover(s).alpha, 1 - kFadeFrame * m.frame, 1e-4);
    }
    s.Frames(14 - frame);  // 0.98 s
    EXPECT_GT(s.ui->FadeOutTime(), 0);
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.ui->FadeOutTime(), 0);
    EXPECT_FALSE(Cover(s).shown);
    // The first fade-in ends on the main screen.
    EXPECT_TRUE(s.AtMainScreen());
    EXPECT_EQ(s.ui->InitLabel->text, "LOADING");
    EXPECT_FALSE(prep);
}

TEST(FadeTest, TheFadeRunsOnRealTimeAlsoWhenTheGameStands) {
    StoreFolder store;
    ShellScene s(store);
    s.frameDt = kFadeFrame;
    s.FramesUntil([&] { return s.ui->FadeOutTime() > 0; });
    Time::SetTimeScale(0);
    EXPECT_EQ(s.FramesUntil([&] { return s.ui->FadeOutTime() == 0; }), 15);
}

TEST(FadeTest, AVideoShownAsTheFadeInBeginsKeepsTheScreenBlackTwoSecondsMore) {
    StoreFolder store;
    ShellScene s(store);
    s.frameDt = kFadeFrame;
    auto* ads = s.world.Create("FakeAds")->AddComponent<AlwaysShowingAds>();
    s.ui->AdsSystem = ads;
    s.FramesUntilFadeInEnds();
    // A mission ended and the player goes back to the list: a video is queued for that start.
    s.ui->OnStart();
    s.FramesUntilFadeInEnds();
    s.manager->MissionOver = -1;
    s.ui->OnGoToMissions();
    EXPECT_EQ(s.ui->ToShowAds(), 1);
    s.FramesUntil([&] { return s.ui->FadeOutTime() > 0; });
    EXPECT_EQ(s.ui->ToShowAds(), 2);
    int frames = s.FramesUntil([&] { return s.ui->FadeOutTime() == 0; });
    EXPECT_EQ(ads->videos, 1);
    EXPECT_EQ(frames, 43) << "3 s of 70 ms frames";
    EXPECT_EQ(s.ui->CrtGroup(), s.ui->SelectMissionBttns.get()) << "the list opens at the end of the start";
}

TEST(FadeTest, AFadeOutOutsideAMissionStartGoesBlackAndBack) {
    StoreFolder store;
    ShellScene s(store);
    s.frameDt = kFadeFrame;
    s.FramesUntilFadeInEnds();
    ASSERT_FLOAT_EQ(s.ui->FadeOutTime(), 0);
    // The game panel switches body.
    s.ui->FadeOut(false);
    EXPECT_FLOAT_EQ(s.ui->FadeOutTime(), 1);
    EXPECT_TRUE(Cover(s).shown && Cover(s).alpha == 1 && Cover(s).blocking);
    EXPECT_EQ(s.FramesUntil([&] { return s.ui->FadeOutTime() == 0; }), 15);
    EXPECT_FALSE(Cover(s).shown);
}

TEST(FadeTest, AFadeOutOutsideAMissionStartDropsAQueuedAdvert) {
    StoreFolder store;
    ShellScene s(store);
    auto* ads = s.world.Create("FakeAds")->AddComponent<AlwaysShowingAds>();
    s.ui->AdsSystem = ads;
    s.FramesUntilFadeInEnds();
    s.ui->OnStart();
    s.FramesUntilFadeInEnds();
    s.manager->MissionOver = 1;
    s.ui->OnRestart();  // armed for this start
    ASSERT_EQ(s.ui->ToShowAds(), 1);
    LogCapture log;
    s.ui->FadeOut(false);
    EXPECT_EQ(s.ui->ToShowAds(), 0);
    ASSERT_GT(s.FramesUntil([&] { return log.Contains("Mission 'T-01' start: stage 4"); }), 0);
    s.FramesUntil([&] { return s.ui->FadeOutTime() == 0; });
    EXPECT_EQ(ads->videos, 0);
}

}  // namespace
