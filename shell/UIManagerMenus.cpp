// The UI manager's menus bar, the message boxes of unlocking and reimbursement, and the hidden taps.
#include <charconv>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "gameui/ButtonsGroup.h"
#include "missions/MissionsManager.h"
#include "shell/MenuBaseMissions.h"
#include "shell/MenuBriefing.h"
#include "shell/MenuCoins.h"
#include "shell/MenuControls.h"
#include "shell/MenuEndMission.h"
#include "shell/MenuInfo.h"
#include "shell/MenuMap.h"
#include "shell/MenuPauseMission.h"
#include "shell/MenuPrivacyPolicy.h"
#include "shell/MenuSettings.h"
#include "shell/UIManager.h"

using engine::GameObject;

namespace {

// A reimbursement pays whole coins up to this; anything else on the box is no reimbursement.
constexpr int kMaxReimbursement = 99999;

// A label left unset is skipped, so the message boxes below can fill their texts without checking
// each label first.
void SetLabel(engine::UILabel* label, const std::string& text) {
    if (label) label->SetText(text);
}

// An optional sign and digits, nothing else; 0 when the text is anything else or out of range.
int ParseSignedNumber(std::string_view text) {
    // std::from_chars accepts a leading minus but no plus, so the plus is taken off here: "+250"
    // becomes "250" and gives 250. A negative such as "-5" comes back as -5, and it is left to
    // OnReimburse to refuse it by range.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return 0;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that is no digit, so the end must match too: "12a"
    // would otherwise pass as 12. An amount too large for int sets ec and also gives 0.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

void UIManager::MenuMessages(engine::MessageTable<UIManager>& m) {
    m.On("OnActivateSettings", &UIManager::OnActivateSettings);
    m.On("OnActivateControls", &UIManager::OnActivateControls);
    m.On("OnActivateInfo", &UIManager::OnActivateInfo);
    m.On("OnActivateCoins", &UIManager::OnActivateCoins);
    m.On("OnActivateMissions", &UIManager::OnActivateMissions);
    m.On("OnActivatePauseMission", &UIManager::OnActivatePauseMission);
    m.On("OnActivateEndMission", &UIManager::OnActivateEndMission);
    m.On("OnActivateMap", &UIManager::OnActivateMap);
    m.On("OnActivatePrivacyPolicy", &UIManager::OnActivatePrivacyPolicy);
    m.On("OnActivateBriefing", &UIManager::OnActivateBriefing);
    m.On("OnActivateNothing", &UIManager::OnActivateNothing);
    m.On("OnReimburse", &UIManager::OnReimburse);
    m.On("OnPrivacyPolicy", &UIManager::OnPrivacyPolicy);
}

// ---- The menus bar.

void UIManager::OnActivateSettings(int state) {
    // Settings, controls, info and coins hand on the related menu that is current at the time of
    // the call. The other handlers of the bar pass null, except the briefing, which names the
    // missions menu.
    GenericMenuActivation(state, SettingsMenu.get(), RelatedMenu());
}

void UIManager::OnActivateControls(int state) {
    GenericMenuActivation(state, ControlsMenu.get(), RelatedMenu());
}

void UIManager::OnActivateInfo(int state) {
    GenericMenuActivation(state, InfoMenu.get(), RelatedMenu());
}

void UIManager::OnActivateCoins(int state) {
    GenericMenuActivation(state, CoinsMenu.get(), RelatedMenu());
}

void UIManager::OnActivateMissions(int state) {
    GenericMenuActivation(state, MissionsMenu.get(), nullptr);
}

void UIManager::OnActivatePauseMission(int state) {
    GenericMenuActivation(state, PauseMissionMenu.get(), nullptr);
}

void UIManager::OnActivateEndMission(int state) {
    GenericMenuActivation(state, EndMissionMenu.get(), nullptr);
}

void UIManager::OnActivateMap(int state) {
    GenericMenuActivation(state, MapMenu.get(), nullptr);
}

void UIManager::OnActivatePrivacyPolicy(int state) {
    GenericMenuActivation(state, PrivacyPolicyMenu.get(), nullptr);
}

void UIManager::OnActivateBriefing(int state) {
    GenericMenuActivation(state, BriefingMenu.get(), MissionsMenu.get());
}

// The briefing is filled before it is activated, so it already holds this mission when the menu
// changes. With populateOnly the contents are replaced and the current menu stays as it is.
void UIManager::ActivateBriefing(Mission* mission, bool populateOnly) {
    if (MenuBriefing* briefing = BriefingMenu.get()) briefing->Populate(mission);
    if (!populateOnly) GenericMenuActivation(StateMenuExternal, BriefingMenu.get(), MissionsMenu.get());
}

void UIManager::OnActivateNothing(int state) {
    GenericMenuActivation(state, nullptr, nullptr);
}

// ---- Message boxes.

void UIManager::ShowMessageUnlock(const std::string& itemCategory, const std::string& itemName,
                                  int unlockCost) {
    // crtMessage remembers which box is open, so HideCrtMessage can close it without knowing its
    // kind. There is room for one box only: showing another replaces the pointer but does not hide
    // the earlier box.
    crtMessage = MessageUnlock;
    ShowObject(MessageUnlock.get(), true);
    SetLabel(TitleMessageUnlock.get(), engine::Format("UNLOCK {0}\n'{1}'", itemCategory, itemName));
    SetLabel(CostMessageUnlock.get(), engine::Format("-{0}", unlockCost));
}

void UIManager::ShowMessageCantUnlock(const std::string& message) {
    crtMessage = MessageCantUnlock;
    ShowObject(MessageCantUnlock.get(), true);
    SetLabel(TitleMessageCantUnlock.get(), "CAN'T UNLOCK YET");
    SetLabel(LabelMessageCantUnlock.get(), message);
}

// Borrows the box of ShowMessageCantUnlock under another title. Because the two share their
// labels, each must set both title and text on every call, or the words of the other would remain.
void UIManager::ShowMessageUseDependency(const std::string& message) {
    crtMessage = MessageCantUnlock;
    ShowObject(MessageCantUnlock.get(), true);
    SetLabel(TitleMessageCantUnlock.get(), "FEATURE DEPENDENCY");
    SetLabel(LabelMessageCantUnlock.get(), message);
}

void UIManager::ShowMessageReimburse(int unlockCost) {
    crtMessage = MessageReimburse;
    ShowObject(MessageReimburse.get(), true);
    // This text is also the stored amount: OnReimburse parses it back, so 250 is written as "+250"
    // and read as 250. Keep to a sign and plain digits; a thousands separator or a unit would make
    // it read as 0 and nothing would be paid.
    SetLabel(ValueMessageReimburse.get(), engine::Format("+{0}", unlockCost));
}

void UIManager::OnReimburse() {
    // Hiding the box leaves the label's text in place, so the amount can still be read below.
    // Clearing crtMessage keeps a later HideCrtMessage from acting on this box again.
    ShowObject(MessageReimburse.get(), false);
    crtMessage = nullptr;
    // The amount is read back from the box: only what it shows is ever paid.
    engine::UILabel* value = ValueMessageReimburse.get();
    int n = value ? ParseSignedNumber(value->text) : 0;
    // Zero stands for a missing label or unreadable text, and negatives fall out here as well. The
    // upper bound is inclusive: 99999 is accepted, 100000 goes to the log line.
    if (n >= 1 && n <= kMaxReimbursement) {
        if (MissionsManager* m = MissionsMng.get()) m->AddW(n, false);
        AfterReimbursement(n);
    } else {
        engine::Log::Debug("UIManager: no reimbursement in '{}'", value ? value->text : std::string());
    }
    PlayClickButtonSound();
}

void UIManager::AfterReimbursement(int numWingsReimbursed) {
    // OnReimburse passes only 1 to 99999, so this guard is for other callers: no banner may
    // announce zero or a negative amount.
    if (numWingsReimbursed <= 0) return;
    engine::Log::Info("UIManager: YOU GOT +{} AS REIMBURSEMENT", numWingsReimbursed);
    RewardedAds.ShowAfterReward(engine::Format("YOU GOT +{0}", numWingsReimbursed), "AS REIMBURSEMENT");
}

void UIManager::OnPrivacyPolicy() {
    GoToGroup(PrivacyPolicyBttns.get());
    ShowObject(VersionUpdateInfo.get(), false);
}

// ---- For the editions.

void UIManager::SetNextGroup(ButtonsGroup* group) {
    // Only stores the group, without opening it. Callers set it just ahead of starting a mission,
    // when the buttons to show belong to what comes after the start.
    nextGroup = group;
}

void UIManager::HideCrtMessage() {
    ShowObject(crtMessage.get(), false);
    crtMessage = nullptr;
}
