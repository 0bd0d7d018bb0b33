// A body's cockpit seen from inside: screen slots filled from the preset of the seat in use, and where
// its head-up display goes. The camera views tell it where the view is; the aircraft and vehicle
// cockpits derive from it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "flight/Damageable.h"
#include "foundation/ExplicitInitBehaviour.h"

class FuelSystem;
class PhysSystem;

class Cockpit : public ExplicitInitBehaviour {
public:
    enum class HUDPivot : int { None = 0, Captain = 1, Copilot = 2, OtherInterior = 3, Outside = 4 };
    enum class LeverMotion : int { AngularX = 0, LinearZ = 1 };

    // One set of screens for one seat, kept in the vehicle preparation records; the presets of a seat stand
    // next to each other in their list.
    struct ScreensPreset {
        HUDPivot PivotType = HUDPivot::None;
        std::vector<int> Indices;  // per screen slot, into the screen templates; negative: empty slot
        bool InUse = false;

        template <class V>
        void Fields(V& v) {
            v("PivotType", PivotType);
            v("Indices", Indices);
            v("InUse", InUse);
        }
    };

    // A place for one screen; the screen is the pivot's only child.
    struct SlotCockpitScreen {
        engine::Ref<engine::Transform> Pivot;
        int crtIndexPrefab = -1;

        template <class V>
        void Fields(V& v) {
            v("Pivot", Pivot);
        }

        int CrtIndexPrefab() const { return crtIndexPrefab; }
        // Shows the template at that index (negative: none); a slot already showing it is left alone.
        void CreateScreen(PhysSystem* physSystem, int indexPrefab, const std::vector<std::string>& names);
        void DestroyScreen();
    };

    engine::Ref<engine::Transform> CockpitTransform;
    engine::Ref<engine::GameObject> VariousButtons;  // may be absent
    std::string NamePrepPrmsUseScrPresets = "C-400";
    bool ScreensShutOff = false;
    std::vector<SlotCockpitScreen> SlotsCockpitScreens;
    std::vector<std::string> ScreensPrefabsNames;
    std::string UIScreenDMGPrefabName;
    std::string UIScreenDTCPrefabName;

    template <class V>
    void Fields(V& v) {
        v("CockpitTransform", CockpitTransform);
        v("VariousButtons", VariousButtons);
        v("NamePrepPrmsUseScrPresets", NamePrepPrmsUseScrPresets);
        v("ScreensShutOff", ScreensShutOff);
        v("SlotsCockpitScreens", SlotsCockpitScreens);
        v("ScreensPrefabsNames", ScreensPrefabsNames);
        v("UIScreenDMGPrefabName", UIScreenDMGPrefabName);
        v("UIScreenDTCPrefabName", UIScreenDTCPrefabName);
    }
    static void Messages(engine::MessageTable<Cockpit>& m);

    void ExplicitInit() override;
    void Update() override { RefreshCockpit(); }

    bool IsInside() const { return isInside; }
    HUDPivot CrtPivotType() const { return crtPivotType; }
    virtual bool HasHUD() const { return false; }
    virtual int HUDCrtState() const { return 0; }
    // The per-frame animation of the controls and glasses.
    virtual void RefreshCockpit() {}
    // Moves the head-up display and shows the screens of the preset in use for that seat.
    virtual void SwitchHUDAndScreens(HUDPivot pivotType);
    virtual void PrepareForInsideView(bool inside) { isInside = inside; }
    virtual void OnToggleHUD() {}

    // The seat's preset in use (next false) or the next one (next true, the game panel's cycling).
    void UseScreensPreset(bool next);
    // 1-based position of the preset in use and the seat's number of presets; 0, 0 when there is none.
    void GetUsedScreensPreset(int& crt, int& total);
    ScreensPreset* GetUsedScreensPreset();
    void RemoveAllScreens();
    // Tells every damage screen in the slots.
    void OnViewDamageEffect(Damageable::DamageData dmgData);

    PhysSystem* Body() const;

protected:
    void FillSlotsFromPreset(const ScreensPreset* preset);

    bool isInside = false;
    HUDPivot crtPivotType = HUDPivot::None;
    engine::Ref<::PhysSystem> physSystem;
    engine::Ref<::FuelSystem> fuelSystem;
};

ENGINE_ENUM(Cockpit::HUDPivot, {"None", 0}, {"Captain", 1}, {"Copilot", 2}, {"OtherInterior", 3},
            {"Outside", 4});
ENGINE_ENUM(Cockpit::LeverMotion, {"AngularX", 0}, {"LinearZ", 1});
