// The head-up display's common part: the pitch ladder with the bank pointer and the flight-path vector,
// height above ground and the load factor. The aircraft's own HUD is moved by its cockpit between the
// glasses; the game panel's HUDs are drawn over the screen. Every text goes through the HUD's own builder.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/StringBuilder.h"
#include "engine/ui/UILabel.h"

class AircraftPhysics;

class HeadsUpDisplayBase : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> HUDContainer;
    bool IsAircraftComponent = true;
    engine::Ref<engine::UILabel> GyroTape;
    float GyroTapeMaxMoveIntervals = 3;
    int GyroTapeValPerInterval = 5;
    int GyroTapeTextMidLineIdx = 5;
    int GyroSpaceEmptyLines = 1;
    engine::Ref<engine::UILabel> GyroFivePlus, GyroFiveMinus;
    int GyroHorizonLineVisualType = 0;  // groups of five blanks in the horizon line
    engine::Ref<engine::Transform> BankAngleIcon, BankAngleRuler, PitchAngIcon, VectorIcon;
    engine::Ref<engine::GameObject> DistGndItem;
    engine::Ref<engine::UILabel> DistGndLabel, GFactor;
    int GFactorVisualType = 0;

    template <class V>
    void Fields(V& v) {
        v("HUDContainer", HUDContainer);
        v("IsAircraftComponent", IsAircraftComponent);
        v("GyroTape", GyroTape);
        v("GyroTapeMaxMoveIntervals", GyroTapeMaxMoveIntervals);
        v("GyroTapeValPerInterval", GyroTapeValPerInterval);
        v("GyroTapeTextMidLineIdx", GyroTapeTextMidLineIdx);
        v("GyroSpaceEmptyLines", GyroSpaceEmptyLines);
        v("GyroFivePlus", GyroFivePlus);
        v("GyroFiveMinus", GyroFiveMinus);
        v("GyroHorizonLineVisualType", GyroHorizonLineVisualType);
        v("BankAngleIcon", BankAngleIcon);
        v("BankAngleRuler", BankAngleRuler);
        v("PitchAngIcon", PitchAngIcon);
        v("VectorIcon", VectorIcon);
        v("DistGndItem", DistGndItem);
        v("DistGndLabel", DistGndLabel);
        v("GFactor", GFactor);
        v("GFactorVisualType", GFactorVisualType);
    }

    static constexpr std::size_t BuilderCapacity = 256;

    void Start() override;
    void Update() override;

    virtual std::string GetSpecialCharacter() const = 0;
    virtual void LinkToAircraft(AircraftPhysics* aircraft);
    virtual void SetGyroParams(float gyroTapeMaxMoveIntervals, int gyroTapeValPerInterval,
                               int gyroTapeTextMidLineIdx, float compassClipFactor);
    virtual void UpdateSpeedDisplay() = 0;
    virtual void UpdateAltDisplay() = 0;
    virtual void UpdateCompassDisplay() {}
    virtual void UpdateMiscDisplay();
    void UpdateGyroDisplay();
    void SetActiveContainer(bool active);
    // One refresh of everything, when shown and linked.
    void Refresh();

    AircraftPhysics* Aircraft() const;
    bool IsStarted() const { return isStarted; }
    float FactorGyroTape() const { return factorGyroTape; }

protected:
    // The start-up, once; subclasses derive their own values first.
    virtual void StartUp();
    void StartUpBase();

    engine::Ref<AircraftPhysics> aircraft;
    std::string specialCharTape;
    engine::StringBuilder sb{BuilderCapacity};
    float maxValGyroTape = 0, factorGyroTape = 0;
    std::string charSequenceGyroTapePlus, charSequenceGyroTapeMinus, charSequenceGyroHorizon;
    std::string gyroSeparator;
    bool isStarted = false;
};
