/*
 * Applies time-of-day and weather presets to the scene and keeps sky, water and lightning running.
 * A time-of-day preset sets the lights, fog colour, ambient colours and materials and rebuilds the
 * dome and water meshes; a weather preset sets fog density, wind and lightning. Time of day has to
 * be applied before a mission's weather, and both before ApplyAmbientConditions, since each step
 * reads flags left by the one before. A lightning strike borrows the main light for a flash and
 * then restores it from the current time-of-day preset. Camera events keep the sky and water
 * centred on the viewer.
 */
#include "world/TimeWeatherManager.h"

#include <algorithm>
#include <cmath>

#include "displays/FollowCams.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "foundation/Useful.h"
#include "world/Thunder.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(TimeWeatherManager);

using engine::Color;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// Stands in when the lists are empty, which the content must never leave them.
const TimeWeatherManager::TimeOfDayPreset kNoTimeOfDay{0, "none"};
const TimeWeatherManager::WeatherPreset kNoWeather{};

float SumRGB(const Color& c) {
    return c.r + c.g + c.b;
}

// Looks a preset up by its UniqueId, not its position. An unknown id falls back to index 0, so
// callers have to rule out an empty list first; with duplicate ids the first entry wins.
template <class P>
int IndexOfPreset(const std::vector<P>& list, int uniqueId) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].UniqueId == uniqueId) return static_cast<int>(i);
    return 0;
}

engine::Material* RendererMaterialOf(engine::MeshFilter* filter) {
    auto* r = filter ? filter->GetComponent<engine::Renderer>() : nullptr;
    return r ? r->material() : nullptr;
}

// Returns a mesh that ConstructMeshes can fill, creating and attaching one when the filter has
// none. Without a filter it returns null, and that surface is simply not built.
engine::Mesh* OwnMeshOf(engine::MeshFilter* filter, const char* name) {
    if (!filter) return nullptr;
    engine::Mesh* m = filter->sharedMesh() ? filter->mesh() : nullptr;
    if (!m) {
        m = engine::NewAsset<engine::Mesh>(name);
        filter->SetMesh(m);
    }
    return m;
}

}  // namespace

// ---- presets

float TimeWeatherManager::WeatherPreset::FogDensityLerp() const {
    // Below the minimum density the ratio is negative: clamp it first, or the root is NaN.
    float ratio = (FogDensity - MinFogDensity) / (MaxFogDensity - MinFogDensity);
    // The root undoes the square in SetFogDensityLerp, so a value between 0 and 1 survives the
    // round trip.
    return std::sqrt(engine::Mathf::Clamp01(ratio));
}

// The square gives finer control over thin fog: 0.5 lands at a quarter of the way from
// MinFogDensity to MaxFogDensity, not at half. The value is not clamped here, and a negative one
// acts like its positive counterpart.
void TimeWeatherManager::WeatherPreset::SetFogDensityLerp(float value) {
    FogDensity = MinFogDensity + (MaxFogDensity - MinFogDensity) * value * value;
}

float TimeWeatherManager::WeatherPreset::GetWindHeading() const {
    return Useful::GetVectorHeading(WindForce);
}

// A force of magnitude 1 or less counts as calm. The 1 taken off here matches WindStrength, which
// takes it off the wind object's scale, so a preset and the applied weather give the same figure.
float TimeWeatherManager::WeatherPreset::GetWindStrengthNormalized() const {
    return engine::Mathf::Clamp01((WindForce.magnitude() - 1) / MaxWindStrength);
}

// The reference points into the preset list, so it holds only as long as the list is not resized
// or replaced.
const TimeWeatherManager::TimeOfDayPreset& TimeWeatherManager::GetTimeOfDayPreset(int uniqueId) const {
    if (TimeOfDayPresets.empty()) return kNoTimeOfDay;
    return TimeOfDayPresets[IndexOfPreset(TimeOfDayPresets, uniqueId)];
}

const TimeWeatherManager::WeatherPreset& TimeWeatherManager::GetWeatherPreset(int uniqueId) const {
    if (WeatherPresets.empty()) return kNoWeather;
    return WeatherPresets[IndexOfPreset(WeatherPresets, uniqueId)];
}

const TimeWeatherManager::TimeOfDayPreset& TimeWeatherManager::CrtTimeOfDayPreset() const {
    if (crtTDPreset >= static_cast<int>(TimeOfDayPresets.size())) return kNoTimeOfDay;
    return TimeOfDayPresets[crtTDPreset];
}

const TimeWeatherManager::WeatherPreset& TimeWeatherManager::CrtWeatherPreset() const {
    if (crtWPreset >= static_cast<int>(WeatherPresets.size())) return kNoWeather;
    return WeatherPresets[crtWPreset];
}

// ---- lifecycle

void TimeWeatherManager::Awake() {
    Useful::UseTimeWeatherMng = this;
    if (engine::GameObject* editorWater = EditorWaterCollider.get()) {
        editorWater->SetActive(false);
        world().Destroy(editorWater);
    }
}

// Applies the first presets so that the scene is lit before a mission picks its own. Passing false
// for isMission leaves the low-light flag and the wind sound untouched. receiversAdded records
// that FollowCams was there to register with, and OnDestroy removes the receivers only then.
void TimeWeatherManager::Start() {
    if (FollowCams* cams = Useful::UseFollowCams.get()) {
        cams->AddCamPosMoveReceiver(gameObject(), {this, &TimeWeatherManager::OnCamMoved}, 1);
        cams->AddWorldReposReceiver(gameObject(), {this, &TimeWeatherManager::OnWorldRepositioned}, 0);
        receiversAdded = true;
    }
    if (TimeOfDayPresets.empty() || WeatherPresets.empty())
        engine::Log::Debug("TimeWeatherManager {}: a preset list is empty", name());
    ApplyTimeOfDayPreset(0);
    ApplyWeatherPreset(0, false);
}

void TimeWeatherManager::OnDestroy() {
    if (receiversAdded) {
        if (FollowCams* cams = Useful::UseFollowCams.get()) {
            cams->RemCamPosMoveReceiver({this, &TimeWeatherManager::OnCamMoved});
            cams->RemWorldReposReceiver({this, &TimeWeatherManager::OnWorldRepositioned});
        }
    }
    // Cleared only while it still points here, so a manager that has registered itself since is
    // not lost.
    if (Useful::UseTimeWeatherMng.get() == this) Useful::UseTimeWeatherMng = nullptr;
}

void TimeWeatherManager::Update() {
    UpdateWaterWaves();
    UpdateLightning(engine::Time::deltaTime());
}

// ---- time of day

void TimeWeatherManager::InstantDomeModification(float distFarClipPlane) {
    // The dome is built with radius MaxRadius, so this ratio brings its rim to the given distance:
    // a plane at half of MaxRadius scales it by 0.5. Zero or less restores full size, which
    // ApplyTimeOfDayPreset relies on.
    engine::MeshFilter* dome = DomeMesh.get();
    if (!dome) return;
    float s = distFarClipPlane > 0 ? distFarClipPlane / MaxRadius : 1.0f;
    dome->transform()->SetLocalScale(Vector3(s, s, s));
}

// Selects the preset first, because SetLightParamsFromPreset and the later steps read it through
// CrtTimeOfDayPreset. The brightness worked out here is used again by ApplyWeatherPreset to decide
// on low lighting.
void TimeWeatherManager::ApplyTimeOfDayPreset(int uniqueId) {
    InstantDomeModification(0);
    crtTDPreset = TimeOfDayPresets.empty() ? 0 : IndexOfPreset(TimeOfDayPresets, uniqueId);
    const TimeOfDayPreset& p = CrtTimeOfDayPreset();
    // Night is not a matter of elevation: a preset whose main light is not per pixel counts as
    // night, here and in GetTimeOfDayDescription.
    isNight = !p.MainLightPerPixel;

    auto* domeTex = engine::Resources::Load<engine::Texture>(SubFolderDomeTextures + p.DomeTexName);
    if (engine::MeshFilter* dome = DomeMesh.get()) {
        if (engine::Material* m = RendererMaterialOf(dome)) m->SetMainTexture(domeTex);
        if (engine::Transform* parent = dome->transform()->parent())
            parent->SetRotation(Quaternion::Euler(0, p.DomeAndWaterRotation, 0));
    }

    engine::RenderSettings& rs = engine::RenderSettings::Current();
    rs.fogColor = p.FogColor;
    // The intensity is multiplied into the three ambient colours, and ambientIntensity is then
    // held at 1 so that it is not applied twice.
    rs.ambientSkyColor = Useful::MultiplyColorRGB(p.AmbientLightColor, p.AmbientLightIntensity);
    rs.ambientEquatorColor = Useful::MultiplyColorRGB(p.AmbientEquatorLightColor, p.AmbientLightIntensity);
    rs.ambientGroundColor = Useful::MultiplyColorRGB(p.AmbientGroundLightColor, p.AmbientLightIntensity);
    rs.ambientIntensity = 1;

    SetLightParamsFromPreset(true, domeTex);

    // Both sums run over three channels, so dividing by 6 averages them: a white sun at intensity
    // 1 gives a = 3, white ambient light at 0.5 gives b = 1.5, and the result is 0.75.
    float a = p.MainLightIntensity * SumRGB(p.MainLightColor);
    float b = SumRGB(p.AmbientLightColor) * p.AmbientLightIntensity;
    perceivedLightIntens = (a + b) / 6;

    Color under = DefaultUnderwaterColor * perceivedLightIntens;
    // Scaling the colour by brightness may scale its alpha as well, so alpha is set back to
    // opaque.
    under.a = 1;
    for (engine::Material* m : {UnderwaterMaterial.get(), UnderwaterCapMaterial.get()})
        if (m) m->SetColor("_Color", under);

    // Maps elevations from -40 to 40 degrees onto 0 to 1, with the horizon at 0.5. By day e is
    // applied twice, so particles darken quickly as the sun sinks; at night the second e is a
    // fixed 0.5. With a = 3 and b = 1.5 at the horizon by day, 1.02 * 0.5 * 0.5 gives 0.255. The
    // cap at 1 keeps particles from becoming brighter than the ambient colour.
    float e = engine::Mathf::Clamp01((p.MainLightElevation + 40) / 80);
    particlesLightFactor = std::min(1.0f, (a * 0.4f * 0.7f + b * 0.4f * 0.3f) * e * (isNight ? 0.5f : e));
    particlesColorFactor = Useful::MultiplyColorRGB(p.AmbientLightColor, particlesLightFactor);

    ConstructMeshes();
}

// Serves two callers. ApplyTimeOfDayPreset passes true and the dome texture, which also updates
// the water material. The end of a flash passes false, which puts back only what
// SetLightParamsForLightning changed; domeTex is not read then and may be null.
void TimeWeatherManager::SetLightParamsFromPreset(bool onApplyTimeOfDay, engine::Texture* domeTex) {
    const TimeOfDayPreset& p = CrtTimeOfDayPreset();
    engine::Light* light = MainLight.get();
    engine::Transform* parent = light ? light->transform()->parent() : nullptr;
    if (light) {
        // Heading and elevation are split: the container turns about the vertical and the light
        // tilts within it. The position is then pulled back along the light's own forward, so the
        // light shines through the container's origin from MaxRadius away.
        if (parent) parent->SetRotation(Quaternion::Euler(0, p.LightContainerAzimuth, 0));
        engine::Transform* t = light->transform();
        t->SetLocalRotation(Quaternion::Euler(p.MainLightElevation, 0, 0));
        Vector3 origin = parent ? parent->position() : Vector3::zero;
        t->SetPosition(origin - t->forward() * MaxRadius);
        light->color = p.MainLightColor;
        light->intensity = p.MainLightIntensity;
        light->shadowStrength = p.MainLightShadow;
        light->renderMode =
            p.MainLightPerPixel ? engine::LightRenderMode::ForcePixel : engine::LightRenderMode::ForceVertex;
    }
    // This second direction never drops below 25 degrees, so a sun at 10 degrees still gives 25
    // here. Only its local tilt is set, so its heading comes from whatever it hangs under.
    if (engine::Transform* limited = LimitedLightDir.get()) {
        limited->SetLocalRotation(Quaternion::Euler(std::max(25.0f, p.MainLightElevation), 0, 0));
        Vector3 origin = parent              ? parent->position()
                         : limited->parent() ? limited->parent()->position()
                                             : Vector3::zero;
        limited->SetPosition(origin - limited->forward() * MaxRadius);
    }
    if (onApplyTimeOfDay) {
        // The count restarts with each time of day and grows with every flash and every
        // restoration after one, so a changed value shows that the light has been altered in
        // between.
        lightModificationCount = 0;
        if (engine::Material* water = WaterMaterial.get()) {
            float r = p.DomeAndWaterRotation * engine::Mathf::Deg2Rad;
            water->SetColor("_Color", p.WaterHorizonColor);
            water->SetTexture("_ReflectiveTex", domeTex);
            water->SetTexture("_ReflectiveLum",
                              engine::Resources::Load<engine::Texture>(std::string(SubFolderDomeTextures) +
                                                                       p.DomeTexName + "L"));
            // The reflection turns with the dome: sine and cosine of the shared rotation go into x
            // and y, the radius into z, where EditorModifyTimeOfDayPreset reads it back.
            water->SetVector("_ReflectSinCosRad",
                             Vector4(std::sin(r), std::cos(r), p.WaterReflectiveRadius, 0));
        }
    } else {
        ++lightModificationCount;
    }
    if (engine::Material* shadow = ShadowOnWaterMaterial.get()) {
        shadow->SetColor("_ShadowColor", p.WaterShadowColor);
        shadow->SetFloat("_ShadowIntens", p.WaterShadowIntensity);
    }
}

// Builds the dome and the water disc on the same layout: vertex 0 in the middle, then NumDivisions
// vertices of the inner ring, then as many of the outer one. Each sector adds three triangles, one
// at the centre and two in the band between the rings.
void TimeWeatherManager::ConstructMeshes() {
    const float F = FogLimit(), R = MaxRadius;
    std::vector<Vector3> h(NumDivisions), up(NumDivisions);
    // Each direction is the previous one turned by rotDivision, so both rings share the same
    // headings and their sectors line up.
    Vector3 seedH = dir45H, seedUp = dir45Up;
    for (int k = 0; k < NumDivisions; ++k) {
        h[k] = seedH;
        up[k] = seedUp;
        seedH = rotDivision * seedH;
        seedUp = rotDivision * seedUp;
    }
    // Per sector k: I = inner ring, O = outer ring, k' the next sector.
    auto inner = [](int k) { return static_cast<uint32_t>(1 + k % NumDivisions); };
    // The remainder closes the ring: the last sector asks for k + 1 = NumDivisions and gets the
    // first vertex again.
    auto outer = [](int k) { return static_cast<uint32_t>(1 + NumDivisions + k % NumDivisions); };

    if (engine::Mesh* dome = OwnMeshOf(DomeMesh.get(), "SkyDome")) {
        std::vector<Vector3> v(DomeVertexCount);
        std::vector<Vector2> uv(DomeVertexCount), uv2(DomeVertexCount);
        // The first UV set lays the texture out as a disc seen along the vertical, with its middle
        // at the apex and the rings at two distances from it. The second holds 0 at the apex and
        // inner ring and 1 at the outer one, so its x changes only across the lower band; its y
        // carries the fog limit everywhere.
        v[0] = Vector3(0, R, 0);
        uv[0] = Vector2(0.5f, 0.5f);
        uv2[0] = Vector2(0, F);
        for (int k = 0; k < NumDivisions; ++k) {
            v[inner(k)] = up[k] * R;
            uv[inner(k)] = Vector2(0.5f + h[k].x * DirUVLengthHalf, 0.5f - h[k].z * DirUVLengthHalf);
            uv2[inner(k)] = Vector2(0, F);
            // The rim is lowered by DownOffset, so the dome reaches below the level of its own
            // origin.
            v[outer(k)] = h[k] * R + Vector3(0, -DownOffset, 0);
            uv[outer(k)] = Vector2(0.5f + h[k].x * DirUVLengthFull, 0.5f - h[k].z * DirUVLengthFull);
            uv2[outer(k)] = Vector2(1, F);
        }
        std::vector<uint32_t> t;
        for (int k = 0; k < NumDivisions; ++k)
            t.insert(t.end(), {0, inner(k + 1), inner(k), inner(k), inner(k + 1), outer(k), inner(k + 1),
                               outer(k + 1), outer(k)});
        dome->Clear();
        dome->SetVertices(std::move(v));
        dome->SetUVs(0, std::move(uv));
        dome->SetUVs(1, std::move(uv2));
        dome->SetTriangles(std::move(t));
        dome->RecalculateBounds();
    }

    if (engine::Mesh* water = OwnMeshOf(WaterMesh.get(), "WaterDisc")) {
        std::vector<Vector3> v(DomeVertexCount);
        // Vertex 0 keeps its default of zero, the centre of the disc.
        for (int k = 0; k < NumDivisions; ++k) {
            v[inner(k)] = h[k] * WaterMinRadius;
            v[outer(k)] = h[k] * R;
        }
        // The corners run the opposite way round from the dome's, so the water disc and the dome's
        // cap face each other. Changing the order in one of them turns that surface's faces away.
        std::vector<uint32_t> t;
        for (int k = 0; k < NumDivisions; ++k)
            t.insert(t.end(), {0, inner(k), inner(k + 1), inner(k), outer(k), inner(k + 1), inner(k + 1),
                               outer(k), outer(k + 1)});
        water->Clear();
        water->SetVertices(std::move(v));
        water->SetNormals(std::vector<Vector3>(DomeVertexCount, Vector3::up));
        water->SetTangents(std::vector<Vector4>(DomeVertexCount, TangentWater));
        water->SetTriangles(std::move(t));
        water->RecalculateBounds();
    }
}

// ---- weather

void TimeWeatherManager::ApplyWeatherPreset(int uniqueId, bool isMission) {
    crtWPreset = WeatherPresets.empty() ? 0 : IndexOfPreset(WeatherPresets, uniqueId);
    const WeatherPreset& w = CrtWeatherPreset();
    engine::RenderSettings::Current().fogDensity = w.FogDensity;
    isFoggy = w.FogDensity > 0.0004f;

    if (engine::ParticleSystem* lightning = Lightning.get()) {
        engine::GameObject* go = lightning->gameObject();
        if (w.Lightning > 0) {
            if (!go->activeSelf()) go->SetActive(true);
            lightning->Play(true);
        } else if (go->activeSelf()) {
            lightning->Clear(true);
            lightning->Stop(true);
            go->SetActive(false);
        }
    }
    // A flash cut short by the new weather would leave the sun pointing at its strike.
    if (flashLightningTimer > 0) SetLightParamsFromPreset(false, nullptr);
    // UpdateLightning returns at once in weather without lightning, so a running flash would never
    // time out there; that is why it is ended here. The first strike of the new weather waits one
    // second.
    coolOffLightningTimer = 1;
    flashLightningTimer = 0;

    // The wind object is the store for the current wind: its forward holds the direction and its x
    // scale the magnitude, which WindDirection and WindStrength read back. A zero force has no
    // direction, so the old heading stays.
    if (engine::Transform* wind = Wind.get()) {
        if (w.WindForce.sqrMagnitude() > 0) wind->SetForward(w.WindForce);
        Vector3 s = wind->localScale();
        s.x = w.WindForce.magnitude();
        wind->SetLocalScale(s);
    }

    if (!isMission) return;
    // Any one of the three is enough. isNight and perceivedLightIntens come from the last
    // ApplyTimeOfDayPreset, so applying a time of day afterwards leaves this flag out of date.
    lowLighting = isNight || isFoggy || perceivedLightIntens < 0.5f;
    ApplyWindSound();
}

// Keeps a single looping source for the wind clip, found again by the clip itself. Calm weather
// removes it, a source already playing only changes volume, and otherwise a new one is started, so
// repeated calls do not stack sounds.
void TimeWeatherManager::ApplyWindSound() {
    engine::AudioClip* clip = WindySoundClip.get();
    if (!clip) return;
    float n = WindStrengthNormalized();
    engine::AudioSource* source = Useful::FindSoundSourceByClip(clip);
    if (n <= 0) {
        if (source) Useful::RemoveSoundSource(source, clip);
        return;
    }
    float volume = n * WindySoundMaxVolume;
    if (source) {
        Useful::ChangeSoundSourceVolumeSelf(source, volume);
        return;
    }
    source = Useful::AddSoundEffect(gameObject(), clip, true, volume, 1, false, Useful::Not2DSound,
                                    Useful::Not3DSound, 1, 500);
    if (source) source->Play();
}

// Season is an index into the base temperatures. An index out of range uses the first entry and an
// empty list uses 0; both are logged.
void TimeWeatherManager::ApplyAmbientConditions(int season) {
    float base = 0;
    if (BaseTemperaturesPerSeason.empty()) {
        engine::Log::Debug("TimeWeatherManager {}: no base temperatures; 0 used", name());
    } else if (season < 0 || season >= static_cast<int>(BaseTemperaturesPerSeason.size())) {
        engine::Log::Debug("TimeWeatherManager {}: no base temperature for season {}; the first one used",
                           name(), season);
        base = BaseTemperaturesPerSeason[0];
    } else {
        base = BaseTemperaturesPerSeason[season];
    }
    // Night takes precedence over low light, and the two drops are not added up. Wind takes off up
    // to 8 more in whole steps: a base of 20 at night with a normalized wind of 0.5 gives 20 - 10
    // - 4 = 6.
    float drop = isNight ? 10.0f : lowLighting ? 6.0f : 0.0f;
    ambientTemperature = base - drop - std::floor(8 * WindStrengthNormalized());
}

Vector3 TimeWeatherManager::WindDirection() const {
    engine::Transform* wind = Wind.get();
    return wind ? wind->forward() : Vector3::forward;
}

// Can be negative: a preset without wind sets the scale to 0 and yields -1 here, which
// WindStrengthNormalized clamps to 0. Without a wind object the answer is 0.
float TimeWeatherManager::WindStrength() const {
    engine::Transform* wind = Wind.get();
    return wind ? wind->localScale().x - 1 : 0.0f;
}

float TimeWeatherManager::WindStrengthNormalized() const {
    return engine::Mathf::Clamp01(WindStrength() / MaxWindStrength);
}

Color TimeWeatherManager::GetAmbientLightColorScaled(float factor) const {
    return Useful::MultiplyColorRGB(CrtTimeOfDayPreset().AmbientLightColor, factor);
}

// ---- lightning

void TimeWeatherManager::UpdateLightning(float dt) {
    if (CrtWeatherPreset().Lightning <= 0) return;
    if (flashLightningTimer > 0) {
        // The flash runs on real time, so it ends also while the game is paused.
        flashLightningTimer -= Useful::RealDT();
        if (flashLightningTimer <= 0) {
            SetLightParamsFromPreset(false, nullptr);
        } else if (engine::Light* light = MainLight.get()) {
            light->intensity = world().random().Range(LgtnFlickerMin, LgtnFlickerMax);
        }
    }
    if (coolOffLightningTimer <= 0)
        StrikeLightning();
    else
        coolOffLightningTimer -= dt;
}

// Places a bolt at a random range and angle around the view, emits it as one particle, turns the
// main light into its flash, starts the matching thunder and sets the timers for what follows.
void TimeWeatherManager::StrikeLightning() {
    engine::RandomSource& random = world().random();
    const float range = random.Range(LgtnMinRange, LgtnMaxRange);
    const float angle = random.Range(-angHalfRangeLightning, angHalfRangeLightning);
    const float size = random.Range(LgtnPartSizeMin, LgtnPartSizeMax);
    const float lifetime = random.Range(LgtnPartLifetimeMin, LgtnPartLifetimeMax);

    engine::Camera* cam = nullptr;
    if (FollowCams* cams = Useful::UseFollowCams.get()) cam = cams->MainCamera();
    if (!cam) cam = engine::Camera::main();
    Vector3 camPos = cam ? cam->transform()->position() : transform()->position();
    // The view direction is flattened before it is normalized, so that the range is measured along
    // the ground and does not shrink when the camera looks up or down.
    Vector3 ahead =
        cam ? Useful::GetPlanarVector(cam->transform()->forward()).normalized() : Vector3::forward;
    // Looking straight down the top of the view is ahead.
    if (cam && ahead == Vector3::zero) ahead = Useful::GetPlanarVector(cam->transform()->up()).normalized();
    if (ahead == Vector3::zero) ahead = Vector3::forward;
    ahead = Useful::RotateVectorInPlane(ahead, angle);
    WorldContainer* container = Useful::UseWorldContainer.get();
    const float originY = container ? container->OriginY() : 0.0f;
    Vector3 strike = camPos + ahead * range;
    // The height is taken from the world's origin and not from the camera, and grows with the
    // bolt's size.
    strike.y = originY + LgtnHeightOfSize * size;

    if (engine::ParticleSystem* lightning = Lightning.get()) {
        engine::ParticleSystem::EmitParams p;
        p.SetPosition(strike);
        p.SetVelocity(Vector3::zero);
        p.SetStartSize(size);
        p.SetStartLifetime(lifetime);
        p.SetStartColor(engine::Color32(lightning->main.startColor.color()));
        lightning->Emit(p, 1);
    }
    // The vector runs from the strike to this object, which OnCamMoved keeps above or below the
    // camera, so the light shines from the bolt towards the viewer.
    SetLightParamsForLightning((transform()->position() - strike).normalized());

    // Classes 0, 1 and 2 stand for near, middle and far. A range equal to a limit belongs to the
    // farther class.
    const int distClass = range < LgtnNearRange ? 0 : range < LgtnMiddleRange ? 1 : 2;
    const int side = angle < -LgtnSideAngle ? -1 : angle > LgtnSideAngle ? 1 : 0;
    if (int chosen = ChooseThunderSound(distClass); chosen >= 0) {
        ThunderSound& sound = ThunderSounds[chosen];
        // Counted before the thunder is made, so the choice moves on to other clips even when no
        // thunder comes of it.
        ++sound.NumPlays;
        MakeThunder(sound, distClass, side, range);
    }

    // Strikes to a side narrow the next arc; one ahead opens it again.
    if (std::abs(angle) > LgtnSideAngle)
        angHalfRangeLightning -= LgtnHalfRangeNarrowing;
    else
        angHalfRangeLightning = LgtnHalfRangeWidest;
    // The flash outlasts the particle by LgtnFlashExtraTime, so the light does not go out before
    // the bolt does.
    flashLightningTimer = lifetime + LgtnFlashExtraTime;
    const float frequency = CrtWeatherPreset().Lightning;
    // The preset's value blends the waiting time: 0 would give LgtnMaxTimespan, 1 gives
    // LgtnMinTimespan and 0.5 the middle, each then shifted at random by up to LgtnVarTimespan.
    coolOffLightningTimer = LgtnMaxTimespan + (LgtnMinTimespan - LgtnMaxTimespan) * frequency +
                            random.Range(-LgtnVarTimespan, LgtnVarTimespan);
}

// Picks the least played clip made for this distance class or a nearer one. The first clip is
// always a candidate, so -1 comes back only for an empty list. Ties go to the later entry: three
// suitable clips with equal counts are played in the order 2, 1, 0 and then 2 again.
int TimeWeatherManager::ChooseThunderSound(int distClass) const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(ThunderSounds.size()); ++i) {
        const ThunderSound& s = ThunderSounds[i];
        if (i > 0 && s.DistFactor > distClass) continue;
        if (best < 0 || s.NumPlays <= ThunderSounds[best].NumPlays) best = i;
    }
    return best;
}

void TimeWeatherManager::MakeThunder(ThunderSound& sound, int distClass, int sideFactor, float range) {
    engine::GameObject* prefab = ThunderPrefab.get();
    if (!prefab) {
        engine::Log::Debug("TimeWeatherManager {}: no thunder template", name());
        return;
    }
    engine::GameObject* made = world().Instantiate(*prefab);
    Thunder* thunder = made ? made->GetComponent<Thunder>() : nullptr;
    if (!thunder) {
        engine::Log::Debug("TimeWeatherManager {}: the thunder template has no Thunder", name());
        // A copy without the component would never remove itself, so it is destroyed here.
        if (made) world().Destroy(made);
        return;
    }
    // InitThunder may destroy the new object when it cannot play, so nothing here should use it
    // after this call.
    thunder->InitThunder(sound, distClass, sideFactor, range);
}

// Turns the main light into the flash of a strike, with lightNormal as the direction the light
// travels. What is changed here has to be put back by SetLightParamsFromPreset, so a new setting
// needs its counterpart there.
void TimeWeatherManager::SetLightParamsForLightning(const Vector3& lightNormal) {
    engine::Light* light = MainLight.get();
    engine::Transform* parent = light ? light->transform()->parent() : nullptr;
    float e = 0;
    if (light) {
        engine::Transform* t = light->transform();
        // The light is first aimed in world space, only to read elevation and heading from the
        // result. The container then takes the heading, which drags the light along, so its local
        // rotation has to be written again afterwards.
        t->SetRotation(Quaternion::LookRotation(lightNormal));
        // Brings the angle into the range from -180 to 180. An upward tilt reported as 350 becomes
        // -10; left at 350 it would win against the minimum elevation below.
        e = Mathf::DeltaAngle(0, t->localEulerAngles().x);
        // The container takes the strike's heading and the sun its elevation, as a preset sets them, so
        // the sun shines from the strike.
        if (parent) parent->SetRotation(Quaternion::Euler(0, t->eulerAngles().y, 0));
        t->SetLocalRotation(Quaternion::Euler(e, 0, 0));
        t->SetPosition((parent ? parent->position() : Vector3::zero) - t->forward() * MaxRadius);
        light->color = Color(1, 1, 1, 1);
        light->intensity = LgtnFlashIntensity;
        light->shadowStrength = 1;
        light->renderMode = engine::LightRenderMode::ForcePixel;
    }
    if (engine::Transform* limited = LimitedLightDir.get()) {
        limited->SetLocalRotation(Quaternion::Euler(std::max(LimitedLightMinElevation, e), 0, 0));
        Vector3 origin = parent              ? parent->position()
                         : limited->parent() ? limited->parent()->position()
                                             : Vector3::zero;
        limited->SetPosition(origin - limited->forward() * MaxRadius);
    }
    if (engine::Material* shadow = ShadowOnWaterMaterial.get()) {
        shadow->SetColor("_ShadowColor", Color(0, 0, 0, 1));
        shadow->SetFloat("_ShadowIntens", LgtnWaterShadowIntensity);
    }
    ++lightModificationCount;
}

// ---- descriptions

TimeWeatherManager::TimeOfDayDescr TimeWeatherManager::GetTimeOfDayDescription(
    const TimeOfDayPreset* preset) const {
    // Null stands for the current preset.
    const TimeOfDayPreset& p = preset ? *preset : CrtTimeOfDayPreset();
    if (!p.MainLightPerPixel) return TimeOfDayDescr::Night;
    // The limits fall from test to test, so the first match decides: an azimuth of 180 fails 250
    // and 200 and is Noon. At 120 or less, elevation separates Evening from Sunset.
    if (p.LightContainerAzimuth > 250) return TimeOfDayDescr::Sunrise;
    if (p.LightContainerAzimuth > 200) return TimeOfDayDescr::Morning;
    if (p.LightContainerAzimuth > 160) return TimeOfDayDescr::Noon;
    if (p.LightContainerAzimuth > 120) return TimeOfDayDescr::Day;
    return p.MainLightElevation > 16 ? TimeOfDayDescr::Evening : TimeOfDayDescr::Sunset;
}

TimeWeatherManager::TimeOfDayDescr TimeWeatherManager::GetTimeOfDayDescription(int uniqueId) const {
    // An unknown id describes the first preset, as GetTimeOfDayPreset falls back to it.
    return GetTimeOfDayDescription(&GetTimeOfDayPreset(uniqueId));
}

TimeWeatherManager::VisibilityDescr TimeWeatherManager::GetVisibilityDescription(
    const WeatherPreset* preset) const {
    // The limits are upper bounds that belong to the next class: a density of 0.0004 is already
    // Limited, and 0.003 is Low.
    float fog = (preset ? *preset : CrtWeatherPreset()).FogDensity;
    if (fog < 0.0001f) return VisibilityDescr::Optimal;
    if (fog < 0.0004f) return VisibilityDescr::Moderate;
    if (fog < 0.003f) return VisibilityDescr::Limited;
    return VisibilityDescr::Low;
}

TimeWeatherManager::VisibilityDescr TimeWeatherManager::GetVisibilityDescription(int uniqueId) const {
    return GetVisibilityDescription(&GetWeatherPreset(uniqueId));
}

TimeWeatherManager::WeatherDescr TimeWeatherManager::GetWeatherDescription(const WeatherPreset*) const {
    return WeatherDescr::Clear;
}

TimeWeatherManager::WeatherDescr TimeWeatherManager::GetWeatherDescription(int) const {
    return WeatherDescr::Clear;
}

// ---- editor aids

void TimeWeatherManager::EditorModifyTimeOfDayPreset(TimeOfDayPreset& preset) const {
    if (engine::MeshFilter* dome = DomeMesh.get()) {
        if (auto* r = dome->GetComponent<engine::Renderer>())
            if (engine::Material* m = r->sharedMaterial())
                if (engine::Texture* tex = m->mainTexture()) preset.DomeTexName = tex->name();
        if (engine::Transform* parent = dome->transform()->parent())
            preset.DomeAndWaterRotation = parent->eulerAngles().y;
    }
    const engine::RenderSettings& rs = engine::RenderSettings::Current();
    preset.FogColor = rs.fogColor;
    // The scene's colours already contain the intensity. A colour of 0.8 applied at intensity 0.5
    // is read back as 0.4 with an intensity of 1, which gives the same light when applied again.
    preset.AmbientLightColor = rs.ambientSkyColor;
    preset.AmbientEquatorLightColor = rs.ambientEquatorColor;
    preset.AmbientGroundLightColor = rs.ambientGroundColor;
    preset.AmbientLightIntensity = rs.ambientIntensity;
    if (engine::Light* light = MainLight.get()) {
        if (engine::Transform* parent = light->transform()->parent())
            preset.LightContainerAzimuth = parent->eulerAngles().y;
        preset.MainLightElevation = light->transform()->localEulerAngles().x;
        preset.MainLightColor = light->color;
        preset.MainLightIntensity = light->intensity;
        preset.MainLightShadow = light->shadowStrength;
        // Any mode but ForceVertex counts as per pixel, and so as day.
        preset.MainLightPerPixel = light->renderMode != engine::LightRenderMode::ForceVertex;
    }
    if (engine::Material* water = WaterMaterial.get()) {
        preset.WaterHorizonColor = water->GetColor("_Color");
        preset.WaterReflectiveRadius = water->GetVector("_ReflectSinCosRad").z;
    }
    if (engine::Material* shadow = ShadowOnWaterMaterial.get()) {
        preset.WaterShadowColor = shadow->GetColor("_ShadowColor");
        preset.WaterShadowIntensity = shadow->GetFloat("_ShadowIntens");
    }
}

void TimeWeatherManager::EditorModifyWeatherPreset(WeatherPreset& preset) const {
    preset.FogDensity = engine::RenderSettings::Current().fogDensity;
    engine::ParticleSystem* lightning = Lightning.get();
    // The scene shows only whether lightning is on, not how frequent it is, so an active system is
    // stored as 0.5.
    preset.Lightning = lightning && lightning->gameObject()->activeSelf() ? 0.5f : 0.0f;
    if (engine::Transform* wind = Wind.get()) preset.WindForce = wind->forward() * wind->localScale().x;
}

// ---- camera and waves

void TimeWeatherManager::OnCamMoved(FollowCams& followCams) {
    engine::Camera* cam = followCams.MainCamera();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return;
    Vector3 camPos = cam->transform()->position();
    Vector3 here = transform()->position();
    transform()->SetPosition(Vector3(camPos.x, here.y, camPos.z));

    WorldContainer* container = Useful::UseWorldContainer.get();
    float y = container ? container->GetWaterY(camPos) : 0.0f;
    // Height above the water, negative below it. With water at 0, a camera at 2 that is low enough
    // to show the object puts it at -2, one at -10 leaves it at 0, and one at -80 puts it at -30.
    // The cases meet without a jump.
    float d = camPos.y - y;
    engine::Transform* under = Underwater.get();
    if (!under) return;
    if (d > UnderwaterShowBelowHeight) {
        under->gameObject()->SetActive(false);
        return;
    }
    under->gameObject()->SetActive(true);
    // Mirrored below the surface near it; following 50 m above a deep camera.
    float at = d > 0 ? y - d : d < -UnderwaterDepthMove ? y + d + UnderwaterDepthMove : y;
    Vector3 p = under->position();
    under->SetPosition(Vector3(p.x, at, p.z));
}

// Passes on the container's whole origin and not the shift it is called with, so the offset cannot
// drift over many repositionings.
void TimeWeatherManager::OnWorldRepositioned(const Vector3&) {
    engine::Material* water = WaterMaterial.get();
    WorldContainer* container = Useful::UseWorldContainer.get();
    if (water && container) water->SetVector("_ReposOffset", container->Origin4());
}

// Works out the scroll of four wave components from the time since the level was loaded, so the
// waves depend on the clock and not on the frame rate.
void TimeWeatherManager::UpdateWaterWaves() {
    engine::Material* water = WaterMaterial.get();
    if (!water) return;
    Vector4 s = water->GetVector("WaveSpeed");
    float c = water->GetFloat("_WaveScale");
    // The offsets below use the same four scales that go to the material, so changing them here
    // changes the size and the scroll of each component together.
    Vector4 scale4(c, c, 0.4f * c, 0.45f * c);
    // In double: after days of play t × speed is large, and only its fraction matters.
    const auto& clock = world().clock();
    double t = (clock.time - clock.levelLoadTime) / 20.0;
    auto offset = [t](float speed, float scale) {
        // Keeps only the distance to the nearest whole number, between -0.5 and 0.5: 1234.75
        // becomes -0.25, the same phase as 0.75 in a pattern that repeats every 1. The conversion
        // to float then loses no visible precision.
        return static_cast<float>(engine::Mathf::IEEERemainder(t * speed * scale, 1.0));
    };
    water->SetVector("_WaveOffset", Vector4(offset(s.x, scale4.x), offset(s.y, scale4.y),
                                            offset(s.z, scale4.z), offset(s.w, scale4.w)));
    water->SetVector("_WaveScale4", scale4);
}
