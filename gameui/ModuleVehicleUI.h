// The control module of a ground vehicle: steering and throttle joysticks, the brakes, automatic brakes
// and reverse buttons with their lamps, the trailer hitch, the cargo-transfer button and stepping out.
#pragma once
#include <string>

#include "gameui/ModuleGameUI.h"

namespace engine {
class UILabel;
class UISprite;
class UITweener;
}  // namespace engine

class TrailerCoupling;
class UIButtonMessage;
class VehiclePhysics;
class VehicleUserInput;
class VoJoystick;

class ModuleVehicleUI : public ModuleGameUI {
public:
    static constexpr const char* NameSwitchToPersonCallback = "OnSwitchVehicleToInPerson";
    // Below this a cargo bay lets the player transfer; from it only the cargo director.
    static constexpr int PlayerTransferLimit = 10;

    engine::Ref<VoJoystick> SteerJoystick;
    engine::Ref<VoJoystick> ThrottleJoystick;
    engine::Ref<engine::UILabel> SteerLabel;
    engine::Ref<engine::Transform> Steering;  // the steering-wheel image
    engine::Ref<UIButtonMessage> BrakesButton;
    engine::Ref<UIButtonMessage> AutoBrakesButton;
    engine::Ref<UIButtonMessage> ReverseButton;
    engine::Ref<UIButtonMessage> CargoTransferButton;
    engine::Ref<UIButtonMessage> TrailerCouplingButton;
    engine::Ref<engine::UISprite> AutoBrakesLight;
    engine::Ref<engine::UISprite> ReverseLight;
    engine::Ref<engine::UITweener> CargoTransferTween;
    engine::Ref<engine::UITweener> TrailerCouplingTween;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleVehicleUI>& m);

    // "TILT {0}  |  JOYSTICK {1}" by the steering setting's bits; empty when no steering controls show.
    static std::string SteerLabelText(bool touchControls, bool showMobileControls, int steerInputType);
    // The drawn wheel's turn about z for the wheels' angle.
    static float SteeringWheelAngle(float crtSteerAngle, float maxSteerAngle, float maxWheelAngle);

    void EnableDisableInput(bool enable, bool inMainMenu) override;
    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void UpdateUI() override;
    void ResetOnLinkOrCamChanged() override;

    // Lets go of the brake button's brake.
    void ResetPressAndReleaseOperations();
    void EnableDisableTrailerCouplingBlinking(bool enableForCargoDirector);
    void RefreshCargoTransferButton(bool activateForCargoDirector);
    void OnReceiveCouplingOrder();
    void OnSwitchVehicleToInPerson();

    VehiclePhysics* VehiclePhys() const { return vehicle.get(); }
    VehicleUserInput* UserInput() const { return userInput.get(); }

private:
    void Blink(engine::UITweener* tween, bool on);

    engine::Ref<VehiclePhysics> vehicle;
    engine::Ref<VehicleUserInput> userInput;
    engine::Ref<TrailerCoupling> coupling;
};
