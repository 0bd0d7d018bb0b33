// Shared static helpers every subsystem reaches: the manager registry, process-wide settings, screen
// insets, real frame time, culture-fixed text and units, colours and planar geometry.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/text/StringBuilder.h"
#include "foundation/UsefulEventReceivers.h"

namespace engine {
class Animation;
class AnimationState;
class AudioClip;
class AudioSource;
class Component;
class GameObject;
class MeshFilter;
class ParticleSystem;
class Transform;
}  // namespace engine

class AmmoTargetsManager;
class CargoManager;
class CommonMatManager;
class CommonSFXManager;
class Controllable;
class DamagedPartsManager;
class FollowCams;
class FuelingManager;
class HeightGrid;
class MarkersDisplay;
class Mission;
class MissionsManager;
class PanelGame;
class PathsManager;
class RealDTUpdate;
class TimeWeatherManager;
class TrafficManager;
class UIManager;
class WarManager;
class WarningsDisplay;
class WorldContainer;
enum class FFParamType : int;

// The "en-US" number culture: '.' decimals, no grouping in parsed text.
struct CultureInfo {
    std::string Name = "en-US";
    char DecimalSeparator = '.';
    char GroupSeparator = ',';
};

// The device's screen as the platform reports it (pixels; safe area with its origin bottom left).
struct DeviceScreen {
    float Width = 1920;
    float Height = 1080;
    engine::Rect SafeArea{0, 0, 1920, 1080};
    bool Desktop = true;
};

class Useful {
public:
    Useful() = delete;

    // ---- Registry: each manager stores itself here when it is created.
    static inline engine::Ref<FollowCams> UseFollowCams;
    static inline engine::Ref<WorldContainer> UseWorldContainer;
    static inline engine::Ref<TimeWeatherManager> UseTimeWeatherMng;
    static inline engine::Ref<HeightGrid> UseHeightGrid;
    static inline engine::Ref<UIManager> UseUIManager;
    static inline engine::Ref<PanelGame> UseGamePanel;
    static inline engine::Ref<MissionsManager> UseMissionsMng;
    static inline engine::Ref<PathsManager> UsePathsManager;
    static inline engine::Ref<TrafficManager> UseTrafficManager;
    static inline engine::Ref<CommonSFXManager> UseSFXManager;
    static inline engine::Ref<CommonMatManager> UseMatManager;
    static inline engine::Ref<FuelingManager> UseFuelingManager;
    static inline engine::Ref<CargoManager> UseCargoManager;
    static inline engine::Ref<WarManager> UseWarManager;
    static inline engine::Ref<AmmoTargetsManager> UseAmmoTargetsMng;
    static inline engine::Ref<DamagedPartsManager> UseDamagedPartsMng;

    enum class MajorComponents : int {
        None = 0,
        FollowCams = 1,
        WorldContainer = 2,
        TimeWeatherMng = 3,
        HeightGrid = 4,
        UIManager = 5
    };
    // One of the five registry entries an editor value may name; null for None and anything else.
    static engine::Component* GetMajorComponent(MajorComponents comp);

    // Shortcuts through the managers; each needs its manager registered.
    static engine::GameObject* UseTempMissionObject();
    static engine::Transform* UseTempMissionTransform();
    static Mission* UseCrtMission();
    static engine::Ref<Controllable> UseCrtControllable();
    static engine::Ref<MarkersDisplay> UseMarkDisplay();
    static engine::Ref<WarningsDisplay> UseWarnDisplay();
    // Raises a warning kind (a WarningsDisplay::WarnType number) on the game panel's warnings display.
    static void UseWarningMessage(int warnType);
    // The world container's origin. Read several times a step by every aircraft: kept with the container
    // and its node's pose version, so a read between origin moves costs a version compare.
    static engine::Vector3 UseOrigin();
    static float UseOriginY();
    // World height of the water under a point (the container's lakes, else the sea); 0 without a container.
    static float UseWaterY(const engine::Vector3& pointWorldSpace);
    // The camera system's level-of-detail distance coefficient (1 without one): detail distances are
    // compared after multiplying by it.
    static float UseDistCoefLOD();
    // The camera system's default far-clip distance, m; the main camera's without a camera system.
    static float UseMaxViewingDistance();
    static constexpr float DefaultViewingDistance = 1000;
    static engine::Transform* UseWorldTransform();
    static bool UseCustomItem(FFParamType itemType, engine::GameObject* obj);
    static void UseTrafficItemVisibleOnMap(engine::Component* component, float seconds);
    static engine::Color UseColorSelectedStandard();
    static engine::Color UseColorWarningStandard();
    static engine::Color UseColorBadStandard();

    // ---- Screen and interface state.
    static inline DeviceScreen Device;  // stands in for the platform's device profile

    static inline bool IsDesktopApp = true;
    static inline bool UseTouchControls = false;
    static inline float UseScreenAspect = 0;
    static inline float UseUIScreenHeight = 0;
    static inline float UseUIMaxSidesOffset = 60;
    static inline float UseUISidesOffset = 0;
    static inline float UseUIBottomOffsetMenu = 0;
    static inline float UseUIBottomOffsetGame = 0;
    static inline bool IsRenderingInTexture = false;
    static inline float FlickerAnim = 0;
    static inline bool FlickerOn = false;

    // width / height, at least 4:3; a screen under one pixel high counts as 4:3.
    static float ComputeScreenAspect(float widthPixels, float heightPixels);
    // Scales the side maximum once and derives the insets from the device's safe area.
    static void UseScreenSafeArea(float maxBottomOffsetMenu, float maxBottomOffsetGame);
    // Copies the platform's device profile (screen, safe area, desktop flag) into Device and IsDesktopApp.
    static void ReadDeviceProfile();
    // One blink period lasts 0.5 s of real time.
    static void AdvanceFlicker(float realDt);

    // ---- Shared text buffer: clear it, fill it and take the text out before calling anyone else.
    static inline engine::StringBuilder StrBuilder{256};
    static void ClearStrBuilder() { StrBuilder.Clear(); }

    // ---- Real frame time and the quitting flag.
    static float RealDT();
    static void SetRealDTUpdate(RealDTUpdate* component);
    static bool IsApplicationQuitting() { return isAppQuiting; }
    static void SetApplicationQuitting() { isAppQuiting = true; }
    static inline bool isAppQuiting = false;

    // ---- Process-wide settings (the settings menus overwrite them from the store).
    enum class UnitsStandard : int { Metric = 0, Aviation = 1, Imperial = 2, None = 99 };
    static inline UnitsStandard UnitsMeasureStandard = UnitsStandard::Metric;
    static inline float CollisionWarnTime = 0;
    static inline bool BlobSahdows = false;
    static inline bool TerrainBump = false;
    static inline float SoundMasterVolume = 0;
    static inline float MusicMasterVolume = 0;
    static inline float Gravity = 9.81f;

    static constexpr int PressAndReleaseIdBrakes = 10;
    static constexpr int PressAndReleaseIdBrakesVeh = 20;
    static constexpr int PressAndReleaseIdDecoys = 30;
    static constexpr int PressAndReleaseIdJATOL = 40;
    static constexpr int PressAndReleaseIdFire = 50;

    // ---- Culture-fixed text.
    static inline const CultureInfo CInfo{};
    static constexpr std::string_view SeparatorChars = ";,| \n";
    static constexpr char SeparatorSemicolon = ';';
    static constexpr char SeparatorSpace = ' ';
    static constexpr char SeparatorDash = '-';
    static constexpr char SeparatorSlash = '/';
    static constexpr std::string_view SeparatorSpaceAndSlash = " /";

    // Pins the calling thread's C locale to the classic one, so that nothing locale-aware drifts.
    static void SetThreadCulture();
    static float TryParseFloat(std::string_view str);
    static int TryParseInt(std::string_view str);
    static std::string TimeString(float timeInMinutes);
    static std::string TimeStringSec(float timeInSeconds);
    static bool IsOdd(int number) { return (number & 1) != 0; }
    static int Sign(int number) { return number < 0 ? -1 : 1; }
    static float Sign(float number) { return number >= 0 ? 1.0f : -1.0f; }

    // ---- Units.
    static constexpr float MItoM = 1609.3f;
    static constexpr float NMItoM = 1852;
    static constexpr float MStoKMH = 3.6f;
    static constexpr float MStoMPH = 2.23694f;
    static constexpr float MStoKN = 1.94384f;
    static constexpr float MtoFT = 3.28084f;
    static constexpr float MtoKM = 0.001f;
    static constexpr float MtoMI = 0.00062138814f;
    static constexpr float MtoNMI = 0.0005399568f;
    static constexpr float KMtoMI = 0.62138814f;
    static constexpr float KMtoNMI = 0.5399568f;
    static constexpr float KMHtoMS = 0.2777778f;
    static constexpr float KMHtoMPH = 0.6213722f;
    static constexpr float KMHtoKN = 0.5399556f;
    static constexpr float RPMtoDegS = 6;
    static constexpr float SecondsToMinutes = 0.016666668f;
    static constexpr float ColorByteToFloat = 0.003921569f;

    static float GetSpeedConversion();
    static float GetSpeedConversion(int units);
    static float GetSpeedConversionFromKMH();
    static float GetSpeedConversionFromKMH(int units);
    static float GetAltitudeConversion();
    static float GetAltitudeConversion(int units);
    static float GetDistanceConversion(bool close);
    static float GetDistanceConversionFromKM();

    static const char* GetSpeedUnitString(UnitsStandard units);
    static const char* GetSpeedUnitStringUpper(UnitsStandard units);
    static const char* GetAltitudeUnitString();
    static const char* GetAltitudeUnitStringUpper();
    static const char* GetDistanceUnitString(bool close, UnitsStandard units);
    static const char* GetDistanceUnitStringUpper(bool close, UnitsStandard units);
    // Rewrites the metric speeds and far distances of an authored text into the current units.
    static std::string ReplaceSpeedAndFarDist(std::string_view text);

    // ---- Colours.
    enum class ColorElemName : int { A = 0, R = 1, G = 2, B = 3, RGB = 4 };
    static constexpr engine::Color ColorEmpty{0, 0, 0, 0};
    static engine::Color ColorFromInt(int r, int g, int b);
    static engine::Color ColorFromInt(int r, int g, int b, int a);
    static engine::Color ChangeColorElements(engine::Color color, ColorElemName elemName,
                                             std::span<const float> vals);
    static engine::Color ChangeColorElements(engine::Color color, ColorElemName elemName,
                                             std::span<const int> vals);
    static engine::Color MultiplyColorRGB(const engine::Color& color, float factor);
    static engine::Color MultiplyColorRGB(const engine::Color& color, const engine::Color& factor);
    static engine::Color HSLToRGB(float h, float s, float l);
    static engine::Color HSLToRGB2(float h, float s, float l);
    static float HueTransform(float p, float q, float t);
    static float HSLFunc(int n, float h, float s, float l);

    // ---- Planar geometry: headings in degrees clockwise from +Z seen from above.
    enum class ElemName : int { X = 0, Y = 1, Z = 2, XY = 3, XZ = 4, YZ = 5, XYZ = 6 };
    static constexpr float SmallNumber = 1e-6f;
    static constexpr float PIp2 = 1.5707964f;

    static engine::Vector3 Normalize2D(const engine::Vector2& v, float& len);
    static engine::Vector3 Normalize3D(const engine::Vector3& v, float& len);
    static float Length2D(const engine::Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
    static float Length2DSq(const engine::Vector2& v) { return v.x * v.x + v.y * v.y; }
    static float LengthPlanar(const engine::Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
    static float LengthPlanarSq(const engine::Vector3& v) { return v.x * v.x + v.z * v.z; }
    static float DotPlanar(const engine::Vector3& a, const engine::Vector3& b) {
        return a.x * b.x + a.z * b.z;
    }
    // Positive when b lies clockwise of a.
    static float CrossPlanar(const engine::Vector3& a, const engine::Vector3& b) {
        return a.z * b.x - a.x * b.z;
    }
    static float Cross2D(const engine::Vector2& a, const engine::Vector2& b) { return a.y * b.x - a.x * b.y; }
    static float TanAnglePlanarVectors(const engine::Vector3& a, const engine::Vector3& b);
    static engine::Vector3 GetPlanarVector(const engine::Vector3& v) { return {v.x, 0, v.z}; }
    static engine::Vector3 GetPlanarVector(const engine::Vector3& v, bool normalize);
    static engine::Vector2 GetPlanarVector2D(const engine::Vector3& v, bool normalize);
    static float GetVectorHeading(const engine::Vector3& v);
    static engine::Vector3 RotateVectorInPlane90(const engine::Vector3& v, float signTurn);
    static engine::Vector3 RotateVectorInPlane(const engine::Vector3& v, float angle);
    static engine::Vector2 RotateVector2D(const engine::Vector2& v, float angle);
    static float ClampAngle(float angle, float lowerLimit);
    static float ClampAngle180(float angle);
    static float ClampAngle(float angle, float min, float max);
    static const char* HeadingString(float angle);
    static int ChooseRandomFromArray(std::span<const float> arrayProbabilities, float sum);
    static float GetOutputFromGraph(float x, std::span<const engine::Vector2> graph);
    static float GetOutputFromUniformGraph(float x, std::span<const engine::Vector2> graph);
    static engine::Vector2 SolveTwoEquationsTwoUnknowns(float ax, float ay, float ac, float bx, float by,
                                                        float bc);
    static engine::Vector2 SolveTwoEquationsTwoUnknownsDouble(double ax, double ay, double ac, double bx,
                                                              double by, double bc);
    static engine::Vector3 ComputePointOnBezier(const engine::Vector3& p0, const engine::Vector3& p1,
                                                const engine::Vector3& p2, float t);

    // ---- Transforms.
    static void SetChildToParentCentered(engine::Transform* child, engine::Transform* parent);
    static void SetChildToParent(engine::Transform* child, engine::Transform* parent,
                                 const engine::Vector3& localPos, const engine::Quaternion& localRot);
    static engine::Vector3 ChangeVector3(engine::Vector3 p, ElemName elemName, std::span<const float> vals);
    static engine::Vector2 ChangeVector2(engine::Vector2 p, ElemName elemName, std::span<const float> vals);
    static void ChangeTransformPos(engine::Transform* t, ElemName elemName, std::span<const float> vals);
    static void ChangeTransformLocalPos(engine::Transform* t, ElemName elemName, std::span<const float> vals);
    static void ChangeTransformForward(engine::Transform* t, ElemName elemName, std::span<const float> vals);
    static void ChangeTransformEulers(engine::Transform* t, ElemName elemName, std::span<const float> vals);
    static void ChangeTransformLocalEulers(engine::Transform* t, ElemName elemName,
                                           std::span<const float> vals);
    static void ChangeTransformLocalScale(engine::Transform* t, ElemName elemName,
                                          std::span<const float> vals);
    static engine::Transform* FindChildRecursive(engine::Transform* parent, std::string_view childName,
                                                 int depthLimit);
    static void CreateAxisSystem(const engine::Quaternion& rot, engine::Vector3& axisFwd,
                                 engine::Vector3& axisUp, engine::Vector3& axisRight);
    static engine::Vector3 TransformIntoAxisSystem(const engine::Vector3& posWS,
                                                   const engine::Vector3& originWS,
                                                   const engine::Vector3& axisFwd,
                                                   const engine::Vector3& axisUp,
                                                   const engine::Vector3& axisRight);
    static engine::Vector3 TransformIntoQuaternionSystem(const engine::Vector3& posWS,
                                                         const engine::Vector3& originWS,
                                                         const engine::Quaternion& rot);
    static engine::Vector3 TransformOutOfQuaternionSystem(const engine::Vector3& posLocal,
                                                          const engine::Vector3& originWS,
                                                          const engine::Quaternion& rot);
    static float GetTraverseAngle(engine::Transform* pivot, engine::Transform* pivotParent);
    static float GetElevationAngle(engine::Transform* pivot, engine::Transform* pivotParent);

    // ---- Intersections and constructions.
    static bool IntersectRays(engine::Vector3& posInters, const engine::Vector3& pos1,
                              const engine::Vector3& dir1, const engine::Vector3& pos2,
                              const engine::Vector3& dir2);
    // Lines, not rays: the parameter may be negative; the height follows dir1.
    static bool IntersectPlanarRays(engine::Vector3& posInters, const engine::Vector3& pos1,
                                    const engine::Vector3& dirPlanar1, const engine::Vector3& pos2,
                                    const engine::Vector3& dirPlanar2);
    static float IntersectPlane(const engine::Vector3& pos, const engine::Vector3& dir,
                                const engine::Vector3& planeOrigin, const engine::Vector3& planeNorm);
    static float IntersectPlane(const engine::Vector3& pos, const engine::Vector3& dir,
                                engine::Transform* planeTr, const engine::Vector4& extents);
    static float TangentCirclePlanar(const engine::Vector3& pos, const engine::Vector3& dir,
                                     const engine::Vector3& posLine, const engine::Vector3& dirLine,
                                     float& distApexToTangent);
    static float TangentCirclePlanar(const engine::Vector3& pos, const engine::Vector3& dir,
                                     const engine::Vector3& posLine, const engine::Vector3& dirLine,
                                     float& distApexToTangent, engine::Vector3& circleParam);
    static float TangentCirclePlanar(const engine::Vector3& pos, const engine::Vector3& dir,
                                     const engine::Vector3& posLine, const engine::Vector3& dirLine,
                                     float& distApexToTangent, engine::Vector3& circleCenter,
                                     engine::Vector3& circlePosTangentLineOrApex, int fill);
    static bool TangentsTwoCirclesPlanar(engine::Vector3& val1, engine::Vector3& val2, float sens1,
                                         float sens2, float radius);
    static engine::Vector3 ComputeInterceptionPos(bool& interceptPossible, const engine::Vector3& ownPos,
                                                  float ownSpeed, const engine::Vector3& targetPos,
                                                  const engine::Vector3& targetVelocity, float targetSpeed);
    static engine::Vector3 ComputeInterceptionPos(bool& interceptPossible, const engine::Vector3& ownPos,
                                                  float ownSpeed, engine::Transform* target,
                                                  engine::Vector3 targetPos);

private:
    static inline engine::Ref<RealDTUpdate> realDtUpdate;
    // ==== Event receivers, tags, layers, sound forwarding (UsefulReceivers.cpp, UsefulSound.cpp).
public:
    using EventReceivers = UsefulEventReceivers;
    // Callbacks without arguments or result, run in the order they were added.
    using SimpleEventHandler = engine::Event<>;
    // Index of the first entry with that callback name, -1 when none.
    static int FindReceiverByFunctionName(std::span<const EventReceivers> evReceivers,
                                          std::string_view funcNameSearch);
    // Points the first entry with that callback name elsewhere; its index, -1 (nothing changed) when none.
    static int FindAndSetReceiver(std::span<EventReceivers> evReceivers, std::string_view funcNameSearch,
                                  engine::GameObject* newReceiver, std::string_view newFunc);

    static constexpr std::string_view TagUntagged = "Untagged";
    static constexpr std::string_view TagWreckNoDamageableCollisions = "WNDC";
    static constexpr std::string_view TagWreckMassColliderPrefix = "WM";
    static constexpr std::string_view TagStartsOff = "SOFF";
    static constexpr std::string_view TagStartsOnlyOne = "SOONE";
    static constexpr std::string_view TagLadder = "Ladder";
    // "WMdd" gives (d1 + 0.1 d2)^2; anything else, digits included, gives -1.
    static float ExtractMassFromTag(std::string_view tag);
    static float ExtractMassFromCollidersTag(const engine::Component* coll);
    // Inactive children too.
    static void SetTagToObjAndAllItsChildren(engine::GameObject* obj, std::string_view tag);

    static constexpr std::string_view DefaultLayerName = "Default";
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int PathsLayer = 17;
    // Resolved from the engine's layer table on first read; -1 for a name the table lacks.
    static int TerrainsLayer();
    static int WaterLayer();
    static int RunwayLayer();
    static int StructuresLayer();
    static int AircraftLayer();
    static int VehiclesLayer();
    static int PersonsLayer();
    static int ProxyCollidersLayer();
    static int ProxyCollPersOnlyLayer();
    static int CargoItemsLayer();
    static int WrecksLayer();
    static int NearRenderLayer();
    static int FarRenderLayer();
    static int IgnoreAllOthersLayer();
    static int IgnoreCtrlLayer();
    // Bit of one layer; 0 for -1 or any number outside the 32 layers.
    static int LayerMaskOf(int layer) { return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0; }
    static int MaskEnviro();
    static int MaskProxyFullPerson();
    static int MaskFullPersonAndCargo();
    // After the layer table changed (tests, a reloaded table).
    static void ResetLayerCache();

    static constexpr float Not2DSound = -99;
    static constexpr float Not3DSound = 99;
    static inline float TimeRollerLastSoundPlayed = 0;

    // ---- Legacy animations and particle effects (UsefulEffects.cpp).
    // Plays the state forward from its start or backward from its end; the clip's length, -1 without one.
    static float PlayAnimation(engine::Animation* animation, engine::AnimationState* animState,
                               bool playForward);
    // The same for the named state after putting it on the layer; -1 when the animation has no such state.
    static float PlayAnimation(engine::Animation* animation, std::string_view animClipName, int animLayer,
                               bool playForward);
    // A system simulating in world space moves to the custom space, the world container's transform when
    // none is given, so that it follows the floating origin. Returns the system (its main settings are
    // its `main`).
    static engine::ParticleSystem* ParticleCustomSimSpace(engine::ParticleSystem* particleSys,
                                                          engine::Transform* customSimSpace);
    static engine::ParticleSystem* ParticleGetChildSystem(engine::ParticleSystem* parentParticleSys,
                                                          int idxChild);
    static void ParticleAdjustColor(engine::ParticleSystem* particleSys, const engine::Color& color);
    // Scales the start colour (a smoke after its flame: the lifetime colours after the first) by the
    // time of day's light; alpha is kept.
    static void ParticleAdjustToLight(engine::ParticleSystem* particleSys, bool isSmokeAfterFlame);
    static void ParticleFlameSmokeAdjustToLight(engine::ParticleSystem* particleSys, bool isSmokeParent);

    // ---- The skyhook's rope: a tube of rings of vertices (UsefulEffects.cpp).
    // Builds the mesh with its first ring placed and returns the ring's profile (vertices, then normals);
    // an empty profile is built from the radius.
    static std::vector<engine::Vector3> CreateProceduralRopeMesh(
        engine::MeshFilter* meshFilter, int numSections, int numVertsPerSection, float radius,
        const engine::Vector2& uv, std::vector<engine::Vector3> vertsNormsSection);
    // One ring at each locator's pose (the first ring only when asked); bounds: 0 kept, 1 from the rope's
    // ends, 2 recalculated.
    static void UpdateProceduralRopeMesh(engine::MeshFilter* meshFilter,
                                         std::span<engine::Transform* const> locatorsSections,
                                         int numVertsPerSection,
                                         std::span<const engine::Vector3> vertsNormsSection,
                                         bool updateFirstSection, int boundsSame0Code1Auto2);
    static void DestroyProceduralRopeMesh(engine::MeshFilter* meshFilter);

    // Forwarded to the sound-effects manager; without one registered they log and do nothing.
    static void ChangeSoundMasterVolume(float volume);
    static void ChangeMusicMasterVolume(float volume);
    static void PlayOneSoundEffect(engine::AudioClip* clip, engine::GameObject* parentObj,
                                   const engine::Vector3& localPos, float volumeSelf, float pitch,
                                   float pan2D, float dopplerLevel, float minDist, float maxDist,
                                   float delay);
    static engine::AudioSource* AddSoundEffect(engine::GameObject* owner, engine::AudioClip* clip, bool loop,
                                               float startVolumeSelf, float startPitch, bool playOnAwake,
                                               float pan2D, float dopplerLevel, float minDist, float maxDist);
    static engine::AudioSource* AddMusicSource(engine::GameObject* owner, engine::AudioClip* clip,
                                               float startVolumeSelf);
    static void RemoveSoundSource(engine::AudioSource* audioSrc, engine::AudioClip* clip);
    static engine::AudioSource* FindSoundSourceByClip(engine::AudioClip* clip);
    static engine::AudioSource* SetSoundSourceForOneShotClips(engine::GameObject* owner, bool is3D,
                                                              float pitch, float minDist, float maxDist);
    static float GetSoundSourceVolumeSelf(engine::AudioSource* audioSrc);
    static void ChangeSoundSourceVolumeSelf(engine::AudioSource* audioSrc, float volumeSelf);
    static void ChangeSoundSourceVolumeSelf(engine::AudioClip* clip, float volumeSelf);
    static void FadeOutSoundSourceVolumeSelf(engine::AudioSource* audioSrc, float lerp);
    // The interface sounds belong to the UI manager; sent by name so it need not know us.
    static void PlayClickButtonSound();
    static void PlayRollerSound();
    // At most one roller sound per 0.1 s of game time.
    static void PlayRollerSoundLimited();

    // ==== Small records (UsefulRecords.cpp).
    struct DualDataInt {
        int Data1 = 0, Data2 = 0;
        DualDataInt() = default;
        DualDataInt(int d1, int d2) : Data1(d1), Data2(d2) {}
    };
    struct TripleDataInt {
        int Data1 = 0, Data2 = 0, Data3 = 0;
        TripleDataInt() = default;
        TripleDataInt(int d1, int d2, int d3) : Data1(d1), Data2(d2), Data3(d3) {}
    };
    struct QuadDataFloat {
        float Data1 = 0, Data2 = 0, Data3 = 0, Data4 = 0;
        QuadDataFloat() = default;
        QuadDataFloat(float d1, float d2, float d3, float d4) : Data1(d1), Data2(d2), Data3(d3), Data4(d4) {}
    };
    // A running mean; given a limit it turns into a moving average of weight 1 / (limit - 1) once the
    // count reaches limit - 1.
    struct Averager {
        float CrtAverage = 0;
        int CrtNumDataPoints = 0;
        void Reset();
        void Reset(float startValue);
        void AddDataPoint(float dataPoint);
        void AddDataPoint(float dataPoint, int limitDataPoints);
    };
    struct AveragerVector3 {
        engine::Vector3 CrtAverage;
        int CrtNumDataPoints = 0;
        void Reset();
        void Reset(const engine::Vector3& startValue);
        void AddDataPoint(const engine::Vector3& dataPoint);
        void AddDataPoint(const engine::Vector3& dataPoint, int limitDataPoints);
    };
    // A box about a transform: half sizes along its right, up and forward axes.
    struct Area {
        engine::Ref<engine::Transform> CenterTrans;
        engine::Vector3 Extents;

        template <class V>
        void Fields(V& v) {
            v("CenterTrans", CenterTrans);
            v("Extents", Extents);
        }
        // In the transform's space (its scale applies); a point on a face is inside.
        bool CheckInside(const engine::Vector3& worldPos) const;
        // On the ground plan, scale ignored; a point on an edge is outside.
        bool CheckInsidePlanar(const engine::Vector3& worldPos) const;
        // The planar bounding box: min x, max x, min z, max z.
        QuadDataFloat ComputeMinMax() const;
    };

    // ==== Control-response curves and tilt calibration (UsefulControls.cpp).
    enum class MobileControlMethod : int {
        Joystick = 0,
        Tilt = 1,
        TiltAndJoystick = 1,
        Circular = 2,
        Angle = 2,
        TiltAndCircular = 3,
        AngSpeed = 3,
        Elevation = 4
    };
    static constexpr int CurvePoints = 16;
    static constexpr float RollMedInputFactor = 0.4f;
    static constexpr float RollAngleMaxInput = 90;
    static constexpr float RollMedOutput = 90;
    static constexpr float RollMaxOutput = 150;
    static constexpr float PitchMedInputFactor = 0.2f;
    static constexpr float PitchAngleMaxInput = 90;
    static constexpr float PitchMaxOutput = 90;
    static constexpr float MinSteeringWheelAngle = 45;
    static constexpr float MaxSteeringWheelAngle = 135;
    static constexpr float NoAverageElevation = -3.4028235e38f;

    static inline MobileControlMethod RollInputType = MobileControlMethod::Joystick;
    static inline MobileControlMethod RollOutputType = MobileControlMethod::Joystick;
    static inline MobileControlMethod PitchInputType = MobileControlMethod::Joystick;
    static inline MobileControlMethod PitchOutputType = MobileControlMethod::Joystick;
    static inline float RollSensitivity = 0;
    static inline float RollSmoothness = 0;
    static inline float PitchSensitivity = 0;
    static inline float PitchSmoothness = 0;
    static inline bool PitchInvert = false;
    static inline std::array<engine::Vector2, CurvePoints> RollInputOutput{};
    static inline std::array<engine::Vector2, CurvePoints> PitchInputOutput{};
    static inline MobileControlMethod SteerInputType = MobileControlMethod::Joystick;
    static inline bool SteerDependsOnSpeed = false;
    static inline bool SteerSmooth = false;
    static inline float SteerSensitivity = 0;
    static inline float MoveSensitivity = 0;
    static inline float RotateSensitivity = 0;
    static inline bool AutoCalibrate = true;
    static inline bool IsTiltCalibrated = false;
    static inline engine::Matrix4x4 tiltCalibrationMatrix = engine::Matrix4x4::identity;
    static inline float averageElevationInput = NoAverageElevation;

    static void GenerateRollCurves();
    static void GeneratePitchCurves();
    // One overall sensitivity 0..1 spread over roll and pitch: their mean moves to it, their spread kept.
    static void SpreadRollPitchSensitivity(float sensitivity, float& roll, float& pitch);
    // Odd-symmetric: the curve is read with the input's magnitude.
    static float GetRollOutput(float input);
    static float GetPitchOutput(float input);
    static float GetSteerOutput(float input, bool fromTilt);
    // A more sensitive steering turns the drawn wheel less.
    static float GetMaxSteeringWheelAngle();
    static float GetAverageElevationInput(float elevationInput, float lerp);
    static void ResetAverageElevationInput() { averageElevationInput = NoAverageElevation; }
    // The present device attitude becomes neutral: it reads (0, 0, -1) from now on.
    static void CalibrateTiltControl();
    // The gyroscope is not used: getGyro stays as the caller set it.
    static engine::Vector3 GetCalibratedTilt(bool& getGyro);
    static void InitiateGyro() {}
};
