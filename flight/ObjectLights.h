// A vehicle's lights: one main light (landing or head light) whose intensity follows the distance to what
// it shines on, and signal bulbs drawn as particles of one particle system, each with its colour, size,
// flash pattern and the part of the body that carries it.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/render/ParticleSystem.h"
#include "flight/Damageable.h"
#include "foundation/ExplicitInitBehaviour.h"

namespace engine {
class Light;
}  // namespace engine
class ButtonGeneric;
class PhysSystem;

class ObjectLights : public ExplicitInitBehaviour {
public:
    class FlashSequence {
    public:
        std::vector<float> Intervals;  // seconds, alternately off and on, starting off
        bool IsOn = false;

        template <class V>
        void Fields(V& v) {
            v("Intervals", Intervals);
        }

        // Whether the state after dt differs from the one before.
        bool UpdateChanged(float dt);
        // Drops intervals that could never pass; what is left empty is steady.
        void DropUnusableIntervals(std::string_view owner, int index);
        bool IsSteady() const { return Intervals.empty(); }

    private:
        int crtIdx = 0;
        float crtTime = 0;
        // Intervals[crtIdx] once read (below 0: not yet): the frames between toggles leave the intervals'
        // own array unread.
        float crtLength = -1;
    };

    class BulbLight {
    public:
        static constexpr float BrokenSize = 3.4028235e38f;

        engine::Vector3 Location;  // lights object's axes, or the wing parent's for wing bulbs
        engine::Color Color{1, 0, 0, 1};
        float Size = -1;            // 0 or less: the default size
        int IdxFlashSequence = -1;  // -1: steady
        Damageable::DamageType Placement = Damageable::DamageType::None;

        template <class V>
        void Fields(V& v) {
            v("Location", Location);
            v("Color", Color);
            v("Size", Size);
            v("IdxFlashSequence", IdxFlashSequence);
            v("Placement", Placement);
        }

        bool IsBroken() const { return Size == BrokenSize; }
        void Break() { Size = BrokenSize; }
        bool IsOnWing() const;
        // Alpha 0 when not on, broken or in an off interval of its flash sequence (a missing one is steady).
        engine::Color CurrentColor(bool isOn, std::span<const FlashSequence> flashes) const;
        engine::Vector3 GetLocation(const engine::Transform* lightsObject,
                                    std::span<const engine::Ref<engine::Transform>> wingParents) const;
    };

    static constexpr float MarkCountdownSwitchToDefaultFromAlt = 100;
    static constexpr float MarkSwitchNowToDefaultFromAlt = 96;
    static constexpr float MarkUsingAlt = 1;
    static constexpr float MarkDecideAltAfterStart = 1000;
    static constexpr float GroundDistStartDisplace = 1;  // m
    static constexpr float GroundDistEndDisplace = 9;    // m
    static constexpr float GroundDistInvDifDisplace = 0.125f;
    static constexpr float BulbLifetime = 1000000;  // s: bulbs never die

    // ---- Authored.
    engine::Ref<engine::Light> LightSource;  // none: signal bulbs only

private:
    // What every frame reads sits together after the light, on the object's second cache line.
    float markLightAltCond = 0;
    bool lightOn = false;
    bool bulbsOn = false;
    bool bulbsRefreshCol = false, bulbsRefreshPos = false;
    // The first 64 flash sequences that toggled since the last refresh: only their bulbs change colour.
    uint64_t flashesToggled = 0;

public:
    std::vector<FlashSequence> FlashSequences;
    float UpdateIntensityTime = 0.4f;       // s; 0 or less: fixed maximum intensity
    float LightSourceDynamicYDisplace = 0;  // m
    float LightMinAlpha = 0.07058824f, LightMaxAlpha = 0.3137255f;
    int CheckDistanceMask = 0;
    std::vector<engine::Vector2> DistToIntensity;  // (distance m, intensity), ascending
    bool StartEnabledAtNight = false;
    engine::Ref<engine::ParticleSystem> BulbsParticles;
    float BulbsDefaultSize = 1;
    int NumBulbsLightSource = 1;
    int IdxFirstAltBulbLightSource = 0;                       // 0 or less: no alternate bulbs
    std::vector<BulbLight> Bulbs;                             // main-light bulbs first
    std::vector<engine::Ref<engine::Transform>> WingParents;  // left, right

    template <class V>
    void Fields(V& v) {
        v("LightSource", LightSource);
        v("LightSourceDynamicYDisplace", LightSourceDynamicYDisplace);
        v("LightMinAlpha", LightMinAlpha);
        v("LightMaxAlpha", LightMaxAlpha);
        v("CheckDistanceMask", CheckDistanceMask);
        v("DistToIntensity", DistToIntensity);
        v("UpdateIntensityTime", UpdateIntensityTime);
        v("StartEnabledAtNight", StartEnabledAtNight);
        v("BulbsParticles", BulbsParticles);
        v("BulbsDefaultSize", BulbsDefaultSize);
        v("NumBulbsLightSource", NumBulbsLightSource);
        v("IdxFirstAltBulbLightSource", IdxFirstAltBulbLightSource);
        v("Bulbs", Bulbs);
        v("FlashSequences", FlashSequences);
        v("WingParents", WingParents);
    }
    static void Messages(engine::MessageTable<ObjectLights>& m);

    // ---- Lifecycle.
    void ExplicitInit() override;
    void Start() override;
    void Update() override;

    // ---- State.
    bool IsLightOn() const { return lightOn; }
    void SetLightOn(bool on);
    bool AreBulbsOn() const { return bulbsOn; }
    bool HasLightAlternateConditions() const { return IdxFirstAltBulbLightSource > 0; }
    bool HasSignalLights() const { return NumBulbsLightSource < static_cast<int>(Bulbs.size()); }
    bool ShouldLightSourceBulbBeOn(int idx) const;
    bool AreLightSourceBulbsBroken() const;
    float DesiredIntensity() const { return desiredIntens; }
    float AltSelector() const { return markLightAltCond; }

    // ---- Buttons of the game panel.
    void AssignButtons(std::span<ButtonGeneric* const> buttons, int& idxStart, float& x, float y,
                       float xDist);
    void AssignButton(ButtonGeneric* button, bool mainLight, std::string_view nameOverride);
    void EnableDisableButtonSprites(int light1Bulbs2, bool enable);

    // ---- Commands (buttons, the aircraft controls module, the AI, the mission).
    bool OnToggleLight(engine::GameObject* sender);
    // The buttons' message: a handler by name returns nothing.
    void ToggleLightMessage(engine::GameObject* sender) { OnToggleLight(sender); }
    void OnToggleBulbs(engine::GameObject* sender);
    void TurnLightOff();
    void SetBulbsOffBeforeStart();

    // ---- Messages of the body.
    virtual void OnApplyDamageEffect(Damageable::DamageData dmgData);
    void OnLandingGearToggleForLights();
    void OnWingsPositionChanged();

private:
    // Once per frame, in this order.
    void UpdateMainLight(float dt);
    void UpdateBulbs(float dt);

    void CastDistanceRay();
    float HeightDisplaceFactor() const;
    void RefreshParticles();
    void EmitBulbs();
    bool IsBulbOn(int idx) const;
    engine::Vector3 ToSimulationSpace(const engine::Vector3& lightsLocal) const;
    // Only a button that still targets this object is updated.
    ButtonGeneric* AttachedButton(int light1Bulbs2) const;

    engine::Ref<PhysSystem> physSystem;
    float lightSourceDefaultYPos = 0;
    float minIntens = 0, maxDist = 0, maxIntens = 0;
    bool hasDistanceRule = false;
    float timerUpdate = 0;
    float desiredIntens = 0;
    bool bulbsEmitted = false;
    engine::Ref<ButtonGeneric> bttnLightAttached;
    engine::Ref<ButtonGeneric> bttnBulbsAttached;
};
