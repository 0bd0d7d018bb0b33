// The control module present for every kind of controlled body: links the cockpit screens to it, places
// the multipurpose drawer, shows the in-person button that lets the pilot or driver step out, shows the
// body's damage, and runs remote control: in a free flight that allows it, the player takes over another
// aircraft of the mission from a three-row roller and later returns to the body left behind (the direct
// body), which waits under its AI or, as a person, marked on screen.
#pragma once
#include <string>
#include <vector>

#include "flight/Damageable.h"
#include "flight/VoSimpleDrag.h"
#include "gameui/ModuleGameUI.h"

namespace engine {
class UILabel;
}  // namespace engine
class ButtonGeneric;
class HUDScreensDisplay;
class PhysSystem;
class UIButtonMessage;

class ModuleCommonUI : public ModuleGameUI {
public:
    static constexpr int DefaultRemoteRollerIncrementSize = 15;  // UI units of drag per row
    static constexpr int RemoteRollerRows = 3;
    static constexpr float RemoteInfoAlpha = 0.66f;
    static constexpr float DamageScreenTime = 3;  // s
    static constexpr float FallingSpeed = 1;      // m/s down: too fast to leave the body

    // How the roller shows one of the mission's aircraft.
    enum class RowColour { Normal, Selected, Warning, Bad };
    struct RemoteRow {
        std::string Info;
        RowColour Colour = RowColour::Normal;
        bool Selectable = false;
    };
    // The body, the one controlled now and the direct one (none while no remote aircraft is flown).
    static RemoteRow DescribeRemoteEntry(const PhysSystem& body, const PhysSystem* crt,
                                         const PhysSystem* direct);

    engine::Ref<HUDScreensDisplay> ScreensDisplay;
    engine::Ref<UIButtonMessage> InPersonBttn;
    std::vector<ModeParams> ModesParams;
    engine::Ref<MultiDrawerShelves> MultipurposeDrawer;
    engine::Vector3 LocMechanical;
    engine::Vector3 LocPerson;
    std::vector<engine::Ref<engine::UILabel>> ToChooseForRemoteNameLabel;  // the roller's rows, top first
    std::vector<engine::Ref<engine::UILabel>> ToChooseForRemoteInfoLabel;
    engine::Ref<ButtonGeneric> ControlByRemoteBttn;
    int RemoteRollerIncrementSize = DefaultRemoteRollerIncrementSize;
    engine::Ref<engine::GameObject> RemoteInUseContainer;
    engine::Ref<engine::UILabel> RemoteInUseLabel;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleCommonUI>& m);

    void OneTimeInit(PanelGame* panel) override;
    void AfterLinkToMission() override;
    void LinkTo(engine::Component* mechanism, bool missionOver) override;

    bool IsRemoteInUse() const { return directPhysSystem.object() != nullptr; }
    // The body the player sits in: the one left behind while flying remotely, else the one linked now.
    PhysSystem* GetDirectCtrlPhys() const;
    PhysSystem* CrtPhysSystem() const;

    // The body of a mechanism: itself when it is one, else the body on its object.
    static PhysSystem* BodyOf(engine::Component* mechanism);

    void ConfigureMultipurposeDrawer(bool populate, const ModeParams* record);
    // Flies another body from here, or, given the direct body, returns to it; the panel then relinks.
    void UseRemote(PhysSystem* physSystemToControl);
    // Back to the direct body, when it is a person or whatever it is.
    void ExitRemote(bool onlyIfReturnsToPerson);
    void RefreshRemoteList();
    const std::vector<engine::Ref<PhysSystem>>& ChooseForRemote() const { return chooseForRemote; }
    int ChosenForRemote() const { return chosenForRemoteIdxArray; }
    float RollerDyPile() const { return rollerDyPile; }

    void OnExtendRetractRemoteShelf(engine::GameObject* sender);
    void OnChooseToControlByRemote(VoSimpleDrag::DragData dragData);
    void OnTakeControlByRemote();
    void OnExitRemote(engine::GameObject* sender);
    void OnViewDamageEffect(Damageable::DamageData dmgData);

private:
    engine::Color ColourOf(RowColour colour) const;
    void ShowDamage(const Damageable::DamageData& dmgData);

    engine::Ref<PhysSystem> crtPhysSystem;
    engine::Ref<PhysSystem> directPhysSystem;
    std::vector<engine::Ref<PhysSystem>> chooseForRemote;
    int chosenForRemoteIdxArray = 0;
    float rollerDyPile = 0;
};
