// The environment of the scene: a time-of-day preset sets the sky dome, fog colour, ambient light, the sun
// and the water's colours; a weather preset sets the fog density, lightning on or off and the wind, and
// for a mission the low-light flag and the wind's sound. It follows the camera with the dome and the water
// disc, keeps the water shader aligned with the floating origin, moves the waves and shows the underwater
// overlay near or below the surface. In stormy weather it strikes lightning in front of the camera: a
// far flash, a flicker of the sun turned toward the strike, and a thunder once the sound has travelled.
// Other subsystems read its results (night, low light, perceived light, particle tint, temperature, wind).
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

class FollowCams;

class TimeWeatherManager : public engine::Behaviour {
public:
    enum class Season : int { Summer = 0, Autumn = 1, Winter = 2, Spring = 3 };
    enum class VisibilityDescr : int { Low = 0, Limited = 1, Moderate = 2, Optimal = 3 };
    enum class TimeOfDayDescr : int {
        Sunrise = 0,
        Morning = 1,
        Noon = 2,
        Day = 3,
        Evening = 4,
        Sunset = 5,
        Night = 6
    };
    // Flags.
    enum class WeatherDescr : int {
        Clear = 0,
        Rain = 1,
        Snow = 2,
        Wind = 4,
        Lightning = 8,
        Light = 16,
        Heavy = 32,
        Mild = 64,
        Strong = 128
    };

    struct TimeOfDayPreset {
        std::string Description;
        int UniqueId = 0;
        std::string DomeTexName;
        float DomeAndWaterRotation = 0;  // degrees
        engine::Color FogColor{0.5f, 0.5f, 0.5f, 1};
        float FogLimit = 1;  // the highest fog the free-flight slider may ask for
        engine::Color AmbientLightColor{0.5f, 0.5f, 0.5f, 1};
        engine::Color AmbientEquatorLightColor{0.5f, 0.5f, 0.5f, 1};
        engine::Color AmbientGroundLightColor{0.3f, 0.3f, 0.3f, 1};
        float AmbientLightIntensity = 1;
        float LightContainerAzimuth = 0;  // degrees
        float MainLightElevation = 45;    // degrees
        engine::Color MainLightColor{1, 1, 1, 1};
        float MainLightIntensity = 1;
        float MainLightShadow = 1;
        bool MainLightPerPixel = true;  // false: night
        engine::Color WaterHorizonColor{0.5f, 0.6f, 0.7f, 1};
        float WaterReflectiveRadius = 0;
        engine::Color WaterShadowColor{0, 0, 0, 1};
        float WaterShadowIntensity = 0.5f;

        TimeOfDayPreset() = default;
        TimeOfDayPreset(int uniqueId, std::string description)
            : Description(std::move(description)), UniqueId(uniqueId) {}

        template <class V>
        void Fields(V& v) {
            v("Description", Description);
            v("UniqueId", UniqueId);
            v("DomeTexName", DomeTexName);
            v("DomeAndWaterRotation", DomeAndWaterRotation);
            v("FogColor", FogColor);
            v("FogLimit", FogLimit);
            v("AmbientLightColor", AmbientLightColor);
            v("AmbientEquatorLightColor", AmbientEquatorLightColor);
            v("AmbientGroundLightColor", AmbientGroundLightColor);
            v("AmbientLightIntensity", AmbientLightIntensity);
            v("LightContainerAzimuth", LightContainerAzimuth);
            v("MainLightElevation", MainLightElevation);
            v("MainLightColor", MainLightColor);
            v("MainLightIntensity", MainLightIntensity);
            v("MainLightShadow", MainLightShadow);
            v("MainLightPerPixel", MainLightPerPixel);
            v("WaterHorizonColor", WaterHorizonColor);
            v("WaterReflectiveRadius", WaterReflectiveRadius);
            v("WaterShadowColor", WaterShadowColor);
            v("WaterShadowIntensity", WaterShadowIntensity);
        }
    };

    struct WeatherPreset {
        std::string Description;
        int UniqueId = 0;
        float FogDensity = 0.0001f;
        float Rain = 0, Snow = 0;            // carried, read by no behaviour
        float Lightning = 0;                 // strike frequency 0..1, 0 none
        engine::Vector3 WindForce{0, 0, 1};  // the wind's direction; length = strength + 1

        template <class V>
        void Fields(V& v) {
            v("Description", Description);
            v("UniqueId", UniqueId);
            v("FogDensity", FogDensity);
            v("Rain", Rain);
            v("Snow", Snow);
            v("Lightning", Lightning);
            v("WindForce", WindForce);
        }

        // The fog density as the free-flight slider's 0..1; reading gives back what was written.
        float FogDensityLerp() const;
        void SetFogDensityLerp(float value);
        // Degrees clockwise from +Z.
        float GetWindHeading() const;
        // Strength 0..9 as 0..1.
        float GetWindStrengthNormalized() const;
    };

    // One thunder clip, made for a side and a distance class of strike.
    struct ThunderSound {
        engine::Ref<engine::AudioClip> Clip;
        float Volume = 1;
        float BuildupTime = 0;  // seconds of rumble before the clap in the clip
        int SideFactor = 0;     // -1 left, 0 ahead, 1 right
        int DistFactor = 0;     // 0 near, 1 middle, 2 far
        int NumPlays = 0;       // times chosen; only grows

        template <class V>
        void Fields(V& v) {
            v("Clip", Clip);
            v("Volume", Volume);
            v("BuildupTime", BuildupTime);
            v("SideFactor", SideFactor);
            v("DistFactor", DistFactor);
            v("NumPlays", NumPlays);
        }
    };

    // Authored.
    engine::Ref<engine::Light> MainLight;
    engine::Ref<engine::Transform> LimitedLightDir;  // the sun's direction, never below 25 degrees
    engine::Ref<engine::MeshFilter> DomeMesh, WaterMesh;
    engine::Ref<engine::Material> WaterMaterial, ShadowOnWaterMaterial;
    engine::Ref<engine::GameObject> EditorWaterCollider;  // removed when the game runs
    engine::Ref<engine::Transform> Underwater;
    float UnderwaterShowBelowHeight = 10;  // metres above the surface
    engine::Ref<engine::Material> UnderwaterMaterial, UnderwaterCapMaterial;
    engine::Color DefaultUnderwaterColor{0.1f, 0.3f, 0.4f, 1};
    engine::Ref<engine::Transform> Wind;  // forward: the wind's direction; local scale x: strength + 1
    engine::Ref<engine::AudioClip> WindySoundClip;
    float WindySoundMaxVolume = 1;
    engine::Ref<engine::ParticleSystem> Lightning;
    float LgtnMinRange = 2000, LgtnMaxRange = 20000;
    float LgtnMinTimespan = 1, LgtnMaxTimespan = 10, LgtnVarTimespan = 0.9f;
    float LgtnPartLifetimeMin = 0.2f, LgtnPartLifetimeMax = 0.4f;
    float LgtnPartSizeMin = 4000, LgtnPartSizeMax = 6000;
    std::vector<ThunderSound> ThunderSounds;
    engine::Ref<engine::GameObject> ThunderPrefab;         // carries a Thunder
    std::vector<float> BaseTemperaturesPerSeason;          // by Season
    std::vector<TimeOfDayPreset> TimeOfDayPresets;         // the first is the fallback
    std::vector<WeatherPreset> WeatherPresets;             // the first is the fallback
    engine::Quaternion rotDivision;                        // turns the seeds one sector (10 degrees about up)
    engine::Vector3 dir45H{0, 0, 1};                       // a horizontal unit direction
    engine::Vector3 dir45Up{0, 0.70710678f, 0.70710678f};  // the same raised 45 degrees

    template <class V>
    void Fields(V& v) {
        v("MainLight", MainLight);
        v("LimitedLightDir", LimitedLightDir);
        v("DomeMesh", DomeMesh);
        v("WaterMesh", WaterMesh);
        v("WaterMaterial", WaterMaterial);
        v("ShadowOnWaterMaterial", ShadowOnWaterMaterial);
        v("EditorWaterCollider", EditorWaterCollider);
        v("Underwater", Underwater);
        v("UnderwaterShowBelowHeight", UnderwaterShowBelowHeight);
        v("UnderwaterMaterial", UnderwaterMaterial);
        v("UnderwaterCapMaterial", UnderwaterCapMaterial);
        v("DefaultUnderwaterColor", DefaultUnderwaterColor);
        v("Wind", Wind);
        v("WindySoundClip", WindySoundClip);
        v("WindySoundMaxVolume", WindySoundMaxVolume);
        v("Lightning", Lightning);
        v("LgtnMinRange", LgtnMinRange);
        v("LgtnMaxRange", LgtnMaxRange);
        v("LgtnMinTimespan", LgtnMinTimespan);
        v("LgtnMaxTimespan", LgtnMaxTimespan);
        v("LgtnVarTimespan", LgtnVarTimespan);
        v("LgtnPartLifetimeMin", LgtnPartLifetimeMin);
        v("LgtnPartLifetimeMax", LgtnPartLifetimeMax);
        v("LgtnPartSizeMin", LgtnPartSizeMin);
        v("LgtnPartSizeMax", LgtnPartSizeMax);
        v("ThunderSounds", ThunderSounds);
        v("ThunderPrefab", ThunderPrefab);
        v("BaseTemperaturesPerSeason", BaseTemperaturesPerSeason);
        v("TimeOfDayPresets", TimeOfDayPresets);
        v("WeatherPresets", WeatherPresets);
        v("rotDivision", rotDivision);
        v("dir45H", dir45H);
        v("dir45Up", dir45Up);
    }

    static constexpr float WaterMinRadius = 2000;
    static constexpr float DownOffset = 100;
    static constexpr int NumDivisions = 36;
    static constexpr float AngDivision = 10;
    static constexpr float DirUVLengthFull = 0.495f;
    static constexpr float DirUVLengthHalf = 0.2475f;
    static constexpr float UnderwaterDepthMove = 50;
    static constexpr float MaxWindStrength = 9;
    static constexpr float MinFogDensity = 0.00006f;
    static constexpr float MaxFogDensity = 0.002f;
    static constexpr float MaxRadius = 28000;  // of the sky dome and the water disc
    static constexpr engine::Vector4 TangentWater{1, 0, 0, 1};
    static constexpr const char* SubFolderDomeTextures = "DomeTextures/";
    // Lightning: the widest arc around the camera's heading, its narrowing after a strike to a side,
    // the angle beyond which a strike counts as to a side, the distance classes and the flash.
    static constexpr float LgtnHalfRangeWidest = 160;                      // degrees
    static constexpr float LgtnHalfRangeNarrowing = 60;                    // degrees
    static constexpr float LgtnSideAngle = 45;                             // degrees
    static constexpr float LgtnNearRange = 5000, LgtnMiddleRange = 10000;  // m
    static constexpr float LgtnHeightOfSize = 0.45f;  // the flash stands this share of its size high
    static constexpr float LgtnFlashExtraTime = 0.05f;
    static constexpr float LgtnFlickerMin = 1.2f, LgtnFlickerMax = 2;
    static constexpr float LgtnFlashIntensity = 2;
    static constexpr float LgtnWaterShadowIntensity = 0.8f;
    static constexpr float LimitedLightMinElevation = 25;  // degrees
    static constexpr int DomeVertexCount = 1 + 2 * NumDivisions;
    static_assert(NumDivisions * AngDivision == 360, "the rings close after NumDivisions sectors");

    // Results.
    float PerceivedLightIntens() const { return perceivedLightIntens; }
    float ParticlesLightFactor() const { return particlesLightFactor; }
    engine::Color ParticlesColorFactor() const { return particlesColorFactor; }
    bool IsNight() const { return isNight; }
    bool IsFoggy() const { return isFoggy; }
    // Only a mission's weather sets it: false until the first mission.
    bool LowLighting() const { return lowLighting; }
    float AmbientTemperature() const { return ambientTemperature; }
    int LightModificationCount() const { return lightModificationCount; }
    float CoolOffLightningTimer() const { return coolOffLightningTimer; }
    float FlashLightningTimer() const { return flashLightningTimer; }
    float AngHalfRangeLightning() const { return angHalfRangeLightning; }

    // Once per frame after the waves, with the frame's game time: flashes, strikes and their thunder.
    void UpdateLightning(float dt);
    // Points the sun along a direction for a flash.
    void SetLightParamsForLightning(const engine::Vector3& lightNormal);

    // The first preset with that id, else the first of the list.
    const TimeOfDayPreset& GetTimeOfDayPreset(int uniqueId) const;
    const WeatherPreset& GetWeatherPreset(int uniqueId) const;
    const TimeOfDayPreset& CrtTimeOfDayPreset() const;
    const WeatherPreset& CrtWeatherPreset() const;

    void ApplyTimeOfDayPreset(int uniqueId);
    void ApplyWeatherPreset(int uniqueId, bool isMission);
    // The temperature of a season (a Season number), the night or low light and the wind.
    void ApplyAmbientConditions(int season);
    // The dome scaled to a far-clip distance (metres) when above 0, else back to its own size.
    void InstantDomeModification(float distFarClipPlane);

    engine::Vector3 WindDirection() const;
    float WindStrength() const;
    float WindStrengthNormalized() const;
    engine::Vector3 WindForceVector() const { return WindDirection() * WindStrength(); }
    float FogLimit() const { return CrtTimeOfDayPreset().FogLimit; }
    engine::Color GetAmbientLightColorScaled(float factor) const;

    // For the briefing; a null preset means the current one.
    TimeOfDayDescr GetTimeOfDayDescription(const TimeOfDayPreset* preset) const;
    TimeOfDayDescr GetTimeOfDayDescription(int uniqueId) const;
    VisibilityDescr GetVisibilityDescription(const WeatherPreset* preset) const;
    VisibilityDescr GetVisibilityDescription(int uniqueId) const;
    WeatherDescr GetWeatherDescription(const WeatherPreset* preset) const;
    WeatherDescr GetWeatherDescription(int uniqueId) const;

    // Editor aids: the scene's present state read back into a preset.
    void EditorModifyTimeOfDayPreset(TimeOfDayPreset& preset) const;
    void EditorModifyWeatherPreset(WeatherPreset& preset) const;

    // Camera callbacks.
    void OnCamMoved(FollowCams& followCams);
    void OnWorldRepositioned(const engine::Vector3& deltaVector);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetLightParamsFromPreset(bool onApplyTimeOfDay, engine::Texture* domeTex);
    void ConstructMeshes();
    void UpdateWaterWaves();
    void ApplyWindSound();
    void StrikeLightning();
    // The clip for a strike of that distance class: the fewest plays, a later one winning ties; -1 none.
    int ChooseThunderSound(int distClass) const;
    void MakeThunder(ThunderSound& sound, int distClass, int sideFactor, float range);

    int crtTDPreset = 0, crtWPreset = 0;  // indices of the presets applied last
    float perceivedLightIntens = 0;
    float particlesLightFactor = 0;
    engine::Color particlesColorFactor{0, 0, 0, 1};
    bool isNight = false, isFoggy = false, lowLighting = false;
    float ambientTemperature = 0;
    int lightModificationCount = 0;
    float coolOffLightningTimer = 1, flashLightningTimer = 0;
    float angHalfRangeLightning = LgtnHalfRangeWidest;
    bool receiversAdded = false;
};

ENGINE_ENUM(TimeWeatherManager::Season, {"Summer", 0}, {"Autumn", 1}, {"Winter", 2}, {"Spring", 3});
