// The two prompts of the UI manager: the consent box of the first start (its answers stored, reported and
// handed to the networks) and the rating prompt that comes at most every third success.
#include <gtest/gtest.h>

#include "engine/core/Analytics.h"
#include "engine/core/Platform.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// Deletes the stored answer so that the scene starts as on a first run. The scene parameter is
// unused and is there to fit the setup callback.
void NoConsentYet(ShellScene&) {
    Settings::DeleteKey(AdsSystem::GDPRConsentKey);
}

// Gathers the consent values of the GDPR events in the order they were sent. Events without that
// entry are skipped, since at() would throw on them. Comparing the whole list also catches an
// answer that was reported twice.
std::vector<int> ConsentEvents(World& world) {
    std::vector<int> out;
    for (const AnalyticsSystem::Event& e : world.GetSystem<AnalyticsSystem>().events())
        if (e.name == "GDPR" && e.entries.count("Consent")) out.push_back(e.entries.at("Consent"));
    return out;
}

TEST(ConsentTest, EachAnswerIsStoredReportedLoggedAndStartsTheNetworks) {
    struct Case {
        const char* name;
        // A pointer to the button's handler, so that one body checks all three answers.
        void (UIManager::*button)();
        int consent;
        const char* logLine;
        bool warning;
    } cases[] = {
        {"full", &UIManager::OnGDPRFullConsent, 3, "GDPR FULL CONSENT", false},
        {"partial", &UIManager::OnGDPRPartialConsent, 2, "GDPR PARTIAL CONSENT", true},
        {"none", &UIManager::OnGDPRNoConsent, 1, "GDPR NO CONSENT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each answer gets a store of its own, otherwise the second case would find the first
        // one's answer and not ask.
        StoreFolder store;
        // Created before the scene, so that lines logged during its start are captured too.
        LogCapture log;
        ShellScene s(store, NoConsentYet);
        s.FramesUntilFadeInEnds();
        ASSERT_EQ(s.ui->CrtMessage(), s.ui->MessageGDPR.get()) << "asked at the end of the first fade-in";
        EXPECT_FALSE(s.ui->AdsSystem->InitsCalledAlready()) << "no network before an answer";
        (s.ui->*c.button)();
        EXPECT_EQ(s.ui->CrtMessage(), nullptr);
        EXPECT_FALSE(s.ui->MessageGDPR->activeSelf());
        EXPECT_EQ(s.ui->AdsSystem->Consent, c.consent);
        EXPECT_EQ(Settings::GetInt(AdsSystem::GDPRConsentKey), c.consent);
        EXPECT_EQ(ConsentEvents(s.world), std::vector<int>{c.consent});
        // Number 1 means that nothing was written to the advert log before the answer, which fits
        // networks that have not been started yet.
        EXPECT_TRUE(log.Contains("Advert log 1. " + std::string(c.logLine)));
        EXPECT_TRUE(s.ui->AdsSystem->InitsCalledAlready());
        // Full consent leaves the info text empty, while the two lesser answers must put a warning
        // there.
        EXPECT_EQ(s.ui->RewardedAds.infoText.empty(), !c.warning);
    }
}

TEST(ConsentTest, ClosingTheBoxKeepsAnEarlierAnswerAndWithoutOneRecordsNoConsent) {
    StoreFolder store;
    {
        // This start lives in its own block, so it is gone before the next one opens the same
        // store.
        LogCapture log;
        ShellScene s(store, NoConsentYet);
        s.FramesUntilFadeInEnds();
        ASSERT_EQ(s.ui->CrtMessage(), s.ui->MessageGDPR.get());
        s.Press(KeyCode::Escape);
        EXPECT_EQ(s.ui->AdsSystem->Consent, 1) << "no choice is no consent";
        EXPECT_TRUE(ConsentEvents(s.world).empty()) << "closing sends no event";
        EXPECT_TRUE(log.Contains("GDPR NO CONSENT"));
        EXPECT_TRUE(s.ui->AdsSystem->InitsCalledAlready()) << "started with the no-consent settings";

        // Shown again from the privacy-policy screen: an answer, then closing keeps it.
        s.ui->ShowConsentMessage(s.ui->gameObject());
        s.ui->OnGDPRPartialConsent();
        s.ui->ShowConsentMessage(s.ui->gameObject());
        s.ui->OnCloseMsg();
        EXPECT_EQ(s.ui->AdsSystem->Consent, 2);
        // The partial answer is the only event, although the box was closed twice: neither closing
        // without an answer nor closing after one reports anything.
        EXPECT_EQ(ConsentEvents(s.world), std::vector<int>{2});
    }
    // The next start asks nothing and starts the networks at once.
    ShellScene again(store);
    // One frame is enough here, long before the fade-in ends, because with a stored answer there
    // is no box to wait for.
    again.Frames(1);
    EXPECT_EQ(again.ui->AdsSystem->Consent, 2);
    EXPECT_TRUE(again.ui->AdsSystem->InitsCalledAlready());
    again.FramesUntilFadeInEnds();
    EXPECT_EQ(again.ui->CrtMessage(), nullptr);
    EXPECT_FALSE(again.ui->MessageGDPR->activeSelf());
}

// Successes as the pause handling counts them, with the current mission at a list position.
class RatingScene {
public:
    explicit RatingScene(const StoreFolder& store, int beginIdx = 1)
        : s(store, [beginIdx](ShellScene& sc) { sc.ui->BeginRateAtMissionIdx = beginIdx; }) {
        s.FramesUntilFadeInEnds();
    }
    // Whether the prompt came.
    bool Success(const char* code = "T-01", bool success = true) {
        // The prompt depends on where the current mission stands in the list, so it has to be set
        // before TryRate is asked.
        s.manager->CrtMission = s.Find(code);
        bool prompted = s.ui->TryRate(success);
        // The return value and the box on screen must agree. This holds only if no earlier prompt
        // is still open, which is why the next line closes it.
        EXPECT_EQ(prompted, s.ui->CrtMessage() == s.ui->MessageRate.get());
        if (prompted) s.ui->OnCloseMsg();  // later
        return prompted;
    }
    ShellScene s;
};

TEST(RatingTest, TheFirstPromptComesAtTheStartIndexThenEveryThirdSuccess) {
    struct Case {
        const char* name;
        int beginIdx;
        const char* code;
        bool success;
        // The expected result of each success in turn. In the first row the first one prompts, the
        // next two don't and the fourth does again.
        std::vector<bool> prompts;
    } cases[] = {
        {"from the start index", 1, "T-01", true, {true, false, false, true, false, false, true}},
        {"a mission before the start index", 2, "T-01", true, {false, false, false}},
        {"the start index past the list", 99, "T-02", true, {false, false, false, false}},
        {"failures do not count", 1, "T-01", false, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder store;
        RatingScene r(store, c.beginIdx);
        for (size_t i = 0; i < c.prompts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.Success(c.code, c.success), c.prompts[i]);
            // The successes counted between two prompts must not reach the store. A saved running
            // count would show up here as some other number.
            int stored = Settings::GetInt(UIManager::GameRatedKey, 0);
            EXPECT_TRUE(stored == 0 || stored == -3) << "only -3 and 1 are ever written";
        }
    }
}

TEST(RatingTest, AfterRatingNowOrAlreadyRatedThePromptNeverComesAgainAlsoAfterARestart) {
    struct Case {
        const char* name;
        void (UIManager::*answer)();
        bool storePage;
    } cases[] = {
        {"rate now", &UIManager::OnRateNow, true},
        {"already rated", &UIManager::OnAlreadyRated, false},
        {"rate before quitting", &UIManager::OnConfirmRateQuit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder store;
        {
            RatingScene r(store);
            // TryRate is called directly because Success would close the prompt, and the answer
            // has to be given while it is open.
            r.s.manager->CrtMission = r.s.Find("T-01");
            ASSERT_TRUE(r.s.ui->TryRate(true));
            (r.s.ui->*c.answer)();
            EXPECT_EQ(r.s.ui->CrtMessage(), nullptr);
            EXPECT_EQ(r.s.ui->Rated(), 1);
            EXPECT_EQ(Settings::GetInt(UIManager::GameRatedKey), 1);
            const auto& urls = Platform::System().openedURLs();
            EXPECT_EQ(urls.size(), c.storePage ? 1u : 0u);
            // The size check above does not stop the test, so the emptiness is tested again before
            // the first element is read.
            if (c.storePage && !urls.empty()) {
                EXPECT_EQ(urls[0], r.s.ui->StorePageURL);
            }
            // Six successes are twice the usual interval, so a prompt that was merely postponed
            // would appear.
            for (int i = 0; i < 6; ++i) EXPECT_FALSE(r.Success());
        }
        // A new scene on the same store, built after the first has ended with its block: the
        // rating has to come from the stored value.
        RatingScene again(store);
        EXPECT_EQ(again.s.ui->Rated(), 1);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(again.Success());
    }
}

TEST(RatingTest, ASuccessLeftByRestartingDoesNotCountOneReachingThePauseDoes) {
    StoreFolder store;
    ShellScene s(store, [](ShellScene& sc) { sc.ui->BeginRateAtMissionIdx = 1; });
    s.FramesUntilFadeInEnds();
    // Choosing the code and calling OnStart stands for the player starting the mission from the
    // menu.
    s.ui->MissionsMenu->SelectedMissionCode = "T-01";
    s.ui->OnStart();
    s.FramesUntilFadeInEnds();
    ASSERT_TRUE(s.GameShown());
    s.manager->OnMissionOver(true, "WELL DONE", false, false);
    // Backspace restarts the mission straight from its end, so the success never passes through
    // the pause, where it would be counted.
    s.Press(KeyCode::Backspace);
    EXPECT_EQ(s.ui->Rated(), 0) << "a restart is no pause";
    s.FramesUntilFadeInEnds();
    ASSERT_TRUE(s.GameShown());
    s.manager->OnMissionOver(true, "WELL DONE", false, false);
    // The same success, but left through the pause. It is the first one counted, so the prompt
    // comes at once. Had the restarted one counted as well, the value above would not have been 0.
    s.Press(KeyCode::Escape);
    EXPECT_EQ(s.ui->Rated(), -3);
    EXPECT_EQ(s.ui->CrtMessage(), s.ui->MessageRate.get());
}

}  // namespace
