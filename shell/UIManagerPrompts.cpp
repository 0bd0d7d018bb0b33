// The UI manager's two prompts: how far adverts may use personal data, and rating the game.
#include "engine/core/Analytics.h"
#include "engine/core/Platform.h"
#include "engine/core/Time.h"
#include "engine/store/Settings.h"
#include "shell/AdsSystem.h"
#include "shell/UIManager.h"

void UIManager::PromptMessages(engine::MessageTable<UIManager>& m) {
    m.On("OnGDPRFullConsent", &UIManager::OnGDPRFullConsent);
    m.On("OnGDPRPartialConsent", &UIManager::OnGDPRPartialConsent);
    m.On("OnGDPRNoConsent", &UIManager::OnGDPRNoConsent);
    m.On("OnATTNext", &UIManager::OnATTNext);
    m.On("OnRateNow", &UIManager::OnRateNow);
    m.On("OnAlreadyRated", &UIManager::OnAlreadyRated);
    m.On("OnConfirmRateQuit", &UIManager::OnConfirmRateQuit);
}

// The adverts system may be absent; the box still closes, and the choice still goes to analytics.
void UIManager::OnGDPRConsentType(int gdprConsent) {
    HideCrtMessage();
    if (::AdsSystem* ads = AdsSystem.get()) ads->SetGDPRConsentAndInit(gdprConsent);
    engine::Analytics::CustomEvent("GDPR", {{"Consent", gdprConsent}});
    PlayClickButtonSound();
}

void UIManager::OnATTNext() {
    PlayClickButtonSound();
    HideCrtMessage();
    if (::AdsSystem* ads = AdsSystem.get()) ads->ShowATTDialog();
}

void UIManager::OnRateNow() {
    // Set before OnAlreadyRated is called, so its test for an unrated game fails and the click
    // counts once, as RateNow, not also as RatedAlready. That call still stores the rating and
    // closes the box.
    rated = 1;
    RecordClickForAnalytics(TypeAnalyticsClicks::RateNow);
    OnAlreadyRated();
    engine::Application::OpenURL(StorePageURL);
}

void UIManager::OnAlreadyRated() {
    // True only when the player came here directly and had not rated before; a repeated call
    // records no second click but writes the setting again.
    if (rated <= 0) {
        rated = 1;
        RecordClickForAnalytics(TypeAnalyticsClicks::RatedAlready);
    }
    engine::Settings::SetInt(GameRatedKey, 1);
    OnCloseMsg();
}

void UIManager::OnConfirmRateQuit() {
    rated = 1;
    // Saved before the store page opens, since opening it can send the game to the background.
    engine::Settings::SetInt(GameRatedKey, 1);
    OnCloseMsg();
    engine::Application::OpenURL(StorePageURL);
}
